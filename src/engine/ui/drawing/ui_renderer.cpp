/*
 * Draws the UI through one shared paint list, in two passes triggered by graphics signals:
 * canvases laid over the screen, and world canvases plus loose world graphics for a camera. Both
 * passes bring the layout up to date first, and flush the list before it is begun again. Within a
 * canvas, a recursive walk nests transform, fade and clip on the list's stack, so a parent's state
 * covers its children until it is popped. The walk also hands down the nearest selectable, so a
 * face on a child object can light up with the control above it.
 */
#include "engine/ui/drawing/ui_renderer.h"

#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/material.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_stack.h"
#include "engine/ui/drawing/dev_overlay_frame.h"
#include "engine/ui/enabled.h"
#include "engine/ui/layout.h"
#include "engine/ui/painter.h"
#include "engine/ui/theme.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets/selectable.h"

namespace velkor {
namespace {

constexpr float DISABLED_ALPHA = 0.4f;
constexpr Color HOVER_LIGHT{1, 1, 1, 0.07f};
constexpr Color PRESS_LIGHT{1, 1, 1, 0.18f};
constexpr float FOCUS_GAP = 3;
constexpr float FOCUS_THICKNESS = 3;

float CornerRadius(Ref<Graphic> graphic) {
  const auto image = graphic.As<UiImage>();
  return image ? image->radius : 0;
}

/// A box is lit all over; a picture or a text can only give way.
void PaintFace(PaintList& list, Graphic& face, const Selectable& control) {
  Painter painter(list);
  const auto image = Ref(face).As<UiImage>();
  const bool isBox = image && !image->sprite && !image->texture;
  // The fade has to precede the painting it applies to; the caller's Push and Pop keep it from
  // reaching the next graphic.
  if (!isBox && control.IsPressed()) list.Fade(0.6f);
  face.Paint(painter);
  // Without a press this is the hover light, because the caller comes here only for a hovered or
  // pressed control.
  if (isBox) painter.Box(face.GetRect().LocalRect(), control.IsPressed() ? PRESS_LIGHT : HOVER_LIGHT, image->radius);
}

}  // namespace

UiRenderer::UiRenderer()
    : _overlay(Graphics::Overlay().Connect(this, &UiRenderer::PaintOverlay)),
      _camera(Graphics::BeginCamera().Connect(this, &UiRenderer::PaintWorld)) {}

void UiRenderer::PaintOverlay(DrawList& draws) {
  Layout::Flush();
  _list.Begin(draws, Assets::Load<Material>("ui/materials/screen"));
  for (const CanvasLayer& layer : CanvasStack()) {
    if (layer.root->mode != CanvasMode::World) PaintLayer(layer);
  }
  PaintDevOverlay(_list);
  _list.Flush();
}

void UiRenderer::PaintWorld(RenderView& view) {
  Layout::Flush();
  for (const CanvasLayer& layer : CanvasStack()) {
    if (layer.root->mode != CanvasMode::World || !view.camera.cullingMask.Has(layer.root->Node().Layer())) continue;
    _list.Begin(view.draws, Assets::Load<Material>("ui/materials/world"), &view);
    PaintLayer(layer);
    _list.Flush();
  }
  PaintLooseGraphics(view, false);
  PaintLooseGraphics(view, true);
}

void UiRenderer::PaintLooseGraphics(RenderView& view, bool onTop) {
  _byDepth.clear();
  for (const auto& graphic : UiSystem::Get().worldGraphics) {
    if (!graphic || graphic->alwaysOnTop != onTop || !view.camera.cullingMask.Has(graphic->Node().Layer())) continue;
    // Negated so that an ascending sort puts the farthest first: graphics 10 and 4 units ahead get
    // -10 and -4, and the nearer one is painted over the other.
    _byDepth.emplace_back(-Dot(graphic->Position() - view.eye.position, view.eye.rotation.Forward()), graphic.Get());
  }
  if (_byDepth.empty()) return;
  std::ranges::stable_sort(_byDepth, {}, [](const auto& entry) { return entry.first; });

  _list.Begin(view.draws, Assets::Load<Material>(onTop ? "ui/materials/world-on-top" : "ui/materials/world"), &view);
  Painter painter(_list);
  for (const auto& [depth, graphic] : _byDepth) {
    _list.SetTransform(graphic->Node().LocalToWorld());
    graphic->Paint(painter);
  }
  _list.Flush();
}

void UiRenderer::PaintLayer(const CanvasLayer& layer) {
  _list.Push();
  _list.Fade(layer.alpha);
  SceneObject& root = layer.canvas->Node();
  const auto parent = root.Parent();
  // The walk starts at the canvas's own object, so a control above a nested canvas has to be
  // looked up here.
  PaintTree(root, parent ? parent->GetComponentInParent<Selectable>() : nullptr);
  _list.Pop();
}

void UiRenderer::PaintTree(SceneObject& object, Ref<Selectable> above) {
  const auto* group = Enabled<CanvasGroup>(object);
  // Returning before the Push keeps the stack balanced and skips the children too.
  if (group && group->alpha <= 0) return;
  const auto* mask = Enabled<Mask>(object);
  const auto own = object.GetComponent<Selectable>();
  auto* control = own && own->IsEnabled() ? own.Get() : nullptr;
  // A disabled selectable still counts as the nearest one, so what is below it does not light up
  // with a control further up.
  const Ref<Selectable> nearest = own ? own : above;

  _list.Push();
  _list.SetTransform(object.LocalToWorld());
  // A group at 0.5 on a control that is not interactable gives 0.5 * 0.4 = 0.2; a group alpha
  // above 1 counts as 1.
  _list.Fade((group ? Min(1, group->alpha) : 1) * (control && !control->interactable ? DISABLED_ALPHA : 1));
  if (!mask || mask->showGraphic) PaintGraphics(object, nearest);
  // Clipping starts after the object's own graphics, so the mask cuts the children only.
  if (mask) Painter(_list).PushClip(UiRect::Of(object).LocalRect(), mask->round);
  for (const auto& child : object.Children()) {
    if (IsDrawnWithParent(*child)) PaintTree(*child, nearest);
  }
  // The clip must end before the focus frame, which lies outside the control's rectangle and would
  // be cut off by its own mask.
  if (mask) _list.Pop();
  if (control) PaintFocus(*control);
  _list.Pop();
}

void UiRenderer::PaintGraphics(SceneObject& object, Ref<Selectable> control) {
  Painter painter(_list);
  for (std::size_t i = 0; i < object.Components().size(); ++i) {
    const auto graphic = object.Components()[i].As<Graphic>();
    if (!graphic || !graphic->IsEnabled()) continue;
    const bool lit = control && control->face == graphic && (control->IsHovered() || control->IsPressed());
    _list.Push();
    lit && control->IsInteractable() ? PaintFace(_list, *graphic, *control) : graphic->Paint(painter);
    _list.Pop();
  }
}

void UiRenderer::PaintFocus(Selectable& control) {
  const Focus& focus = UiSystem::Get().focus;
  if (!focus.shown || !focus.navigationEnabled || focus.Current() != &control) return;
  const Rect rect =
      Insets{-FOCUS_GAP, -FOCUS_GAP, -FOCUS_GAP, -FOCUS_GAP}.Shrink(UiRect::Of(control.Node()).LocalRect());
  Painter(_list).Frame(rect, {Theme::TEXT, FOCUS_THICKNESS}, CornerRadius(control.face) + FOCUS_GAP);
}

}  // namespace velkor
