/*
 * Enabled canvases enter themselves in a list held by `UiSystem`, and `CanvasStack` turns that
 * list into layers from back to front, each with the alpha and input that the objects above it
 * leave. An outermost canvas that is not in `World` mode is also scaled and sized to the screen,
 * so that its world space is pixels. `ScreenSpace` relies on this and looks for a camera only for
 * objects outside such a canvas.
 */
#include "engine/ui/canvas.h"

#include "engine/render/camera.h"
#include "engine/scene/register.h"
#include "engine/ui/canvas_stack.h"
#include "engine/ui/screen_space.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"

namespace velkor {
namespace {

const RegisterTypes<Canvas, CanvasGroup, Mask> registered;

/// Nothing if it is hidden, or drawn as a part of the canvas that it is in.
std::optional<CanvasLayer> LayerOf(Canvas& canvas) {
  CanvasLayer layer{&canvas, &canvas, 1, canvas.takesInput};
  for (auto above = canvas.Node().Parent(); above; above = above->Parent()) {
    if (const auto group = above->GetComponent<CanvasGroup>(); group && group->IsEnabled()) {
      // Groups multiply: two at 0.5 leave 0.25. The walk starts at the parent, so a group on the
      // canvas's own object is not in this figure.
      layer.alpha *= group->alpha;
      layer.takesInput &= group->blocksRaycasts;
    }
    if (const auto outer = above->GetComponent<Canvas>()) {
      // An inner canvas of order 0 is painted with its parent's tree, so a layer here would draw
      // it twice. `IsDrawnWithParent` must keep to the same rule.
      if (!outer->IsEnabled() || canvas.order == 0) return std::nullopt;
      layer.root = outer.Get();
    }
  }
  const Canvas& root = *layer.root;
  if (root.mode == CanvasMode::Camera && root.camera && !root.camera->IsActiveAndEnabled()) return std::nullopt;
  return layer;
}

}  // namespace

void Canvas::Describe(Fields& fields) { VELKOR_FIELDS(fields, mode, order, camera, referenceSize, match, takesInput); }
void CanvasGroup::Describe(Fields& fields) { VELKOR_FIELDS(fields, alpha, interactable, blocksRaycasts); }
void Mask::Describe(Fields& fields) { VELKOR_FIELDS(fields, round, showGraphic); }

Ref<Canvas> Canvas::RootOf(const SceneObject& object) {
  Ref<Canvas> root = object.GetComponent<Canvas>();
  for (auto above = object.Parent(); above; above = above->Parent()) {
    if (const auto canvas = above->GetComponent<Canvas>()) root = canvas;
  }
  return root;
}

float Canvas::ScaleFactor() const {
  const Canvas& root = *RootOf(Node());
  if (root.mode == CanvasMode::World || root.referenceSize.x <= 0 || root.referenceSize.y <= 0) return 1;
  // At least one pixel, because `FitToScreen` divides by the result.
  const Vec2 screen = Max(Ui::ScreenSize(), Vec2{1, 1});
  const float byWidth = screen.x / root.referenceSize.x, byHeight = screen.y / root.referenceSize.y;
  // With a reference of 1920x1080, a 2560x1080 screen gives 1.33 by width and 1 by height. Without
  // `match` the smaller wins and the canvas is 2560x1080 units; a `match` of 0 makes it 1920x810.
  return root.match ? std::pow(byWidth, 1 - *root.match) * std::pow(byHeight, *root.match) : Min(byWidth, byHeight);
}

void Canvas::FitToScreen() {
  if (mode == CanvasMode::World || RootOf(Node()) != this) return;
  UiRect& rect = UiRect::Of(Node());
  const float scale = ScaleFactor();
  const Vec2 screen = Ui::ScreenSize(), origin = Scale(screen, rect.Pivot());
  const Pose pose{{origin.x, origin.y, 0}};
  // The parent's scale is divided out, so that the world scale is the factor itself.
  const Vec3 localScale = Vec3::ONE * scale / (Node().Parent() ? Node().Parent()->WorldScale().x : 1);
  if (Node().LocalScale() != localScale) Node().SetLocalScale(localScale);
  if (Node().GetPose() != pose) Node().SetPose(pose);
  if (rect.SizeDelta() != screen / scale) rect.SetSizeDelta(screen / scale);
}

void Canvas::Awake() {
  if (mode != CanvasMode::World && !Node().Parent()) Node().SetShiftMode(ShiftMode::Stay);
  FitToScreen();
}

void Canvas::OnEnable() {
  UiSystem::Get().canvases.emplace_back(this);
  FitToScreen();
}

void Canvas::OnDisable() { std::erase(UiSystem::Get().canvases, Ref(this)); }

std::vector<CanvasLayer> CanvasStack() {
  std::vector<CanvasLayer> layers;
  for (const auto& canvas : UiSystem::Get().canvases) {
    if (const auto layer = LayerOf(*canvas)) layers.push_back(*layer);
  }
  // Modes are negated, so `World` sorts first and `Overlay` last, in front. At equal order a root
  // precedes the canvases inside it, and remaining ties keep their place in the list.
  std::ranges::stable_sort(layers, {}, [](const CanvasLayer& layer) {
    return std::tuple(-static_cast<int>(layer.root->mode), layer.canvas->order, layer.canvas != layer.root);
  });
  return layers;
}

bool IsDrawnWithParent(const SceneObject& child) {
  if (!child.IsActiveSelf()) return false;
  const auto canvas = child.GetComponent<Canvas>();
  return !canvas || (canvas->IsEnabled() && canvas->order == 0);
}

ScreenSpace ScreenSpace::Of(const SceneObject& object) {
  const auto canvas = Canvas::RootOf(object);
  if (canvas && canvas->mode != CanvasMode::World) return {};
  return {canvas && canvas->camera ? canvas->camera : Camera::Main()};
}

Vec2 ScreenSpace::ToLocal(const SceneObject& object, Vec2 screenPoint) const {
  if (!camera) return object.InverseTransformPoint({screenPoint.x, screenPoint.y, 0}).XY();
  const Ray ray = camera->ScreenPointToRay(screenPoint);
  // A ray that misses the object's plane gives a point too far off to lie in any ordinary
  // rectangle.
  const auto distance = Plane::Through(object.Position(), object.Forward()).Raycast(ray);
  return distance ? object.InverseTransformPoint(ray.At(*distance)).XY() : Vec2{1e9f, 1e9f};
}

Vec2 ScreenSpace::ToScreen(const SceneObject& object, Vec2 localPoint) const {
  const Vec3 world = object.TransformPoint({localPoint.x, localPoint.y, 0});
  return (camera ? camera->WorldToScreenPoint(world) : world).XY();
}

}  // namespace velkor
