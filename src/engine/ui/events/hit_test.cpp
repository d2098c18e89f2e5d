/*
 * Finds what lies under a screen point, and which controls can be seen, reached or stepped to.
 * Both searches go through the canvas layers in stack order and visit a parent before its
 * children, so raycast hits are reversed to put the topmost first. Collecting controls and
 * raycasting both flush the layout beforehand, so that rectangles are current. Choosing a
 * neighbour combines the two: visible controls are collected, ranked by cost, and raycast in turn
 * until one proves reachable.
 */
#include "engine/ui/events/hit_test.h"

#include <ranges>

#include "engine/base/text.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_stack.h"
#include "engine/ui/layout.h"
#include "engine/ui/screen_space.h"
#include "engine/ui/text.h"
#include "engine/ui/ui.h"
#include "engine/ui/widgets/selectable.h"

namespace velkor {
namespace {

/// How much worse a neighbour is for lying to the side of a step than for lying further along it.
constexpr float SIDEWAYS_COST = 4;

template <class T, class Test>
bool AnyEnabled(const SceneObject& object, Test test) {
  return std::ranges::any_of(object.Components(), [&](Ref<Component> component) {
    // The type check must come first, as it is what makes the cast valid.
    return component.Is<T>() && component->IsEnabled() && test(static_cast<T&>(*component));
  });
}

bool TakesPresses(const SceneObject& object) {
  return AnyEnabled<PointerHandler>(object, [](PointerHandler& handler) { return handler.TakesPresses(); });
}

bool InsideEllipse(const Rect& rect, Vec2 point) {
  const Vec2 offset = point - rect.Center();
  // Offsets are fractions of the full size, so the rim lies at 0.5 squared, or 0.25. In a 100 by
  // 40 rectangle, a point 40 right and 10 up of the center gives 0.16 + 0.0625 and is inside; a
  // corner gives 0.5 and is not.
  return Square(offset.x / rect.width) + Square(offset.y / rect.height) <= 0.25f;
}

void CollectHits(SceneObject& object, const ScreenSpace& space, Vec2 point, std::vector<Ref<SceneObject>>& hits) {
  if (AnyEnabled<CanvasGroup>(object, [](CanvasGroup& group) { return !group.blocksRaycasts; })) return;
  const auto isInside = [&](bool round) {
    const Rect rect = UiRect::Of(object).LocalRect();
    const Vec2 local = space.ToLocal(object, point);
    return rect.Contains(local) && (!round || InsideEllipse(rect, local));
  };
  if (const auto mask = object.GetComponent<Mask>(); mask && mask->IsEnabled() && !isInside(mask->round)) return;

  // A raycast target is a hit even if it takes no presses, which is how a plain picture can cover
  // a control behind it.
  const bool stops = TakesPresses(object) || AnyEnabled<Graphic>(object, [](Graphic& g) { return g.raycastTarget; });
  if (stops && isInside(false)) hits.emplace_back(object);
  // Children are tried even if the point misses this object, since without a mask they can extend
  // beyond its rectangle.
  for (const auto& child : object.Children()) {
    if (IsDrawnWithParent(*child)) CollectHits(*child, space, point, hits);
  }
}

void CollectControls(SceneObject& object, std::vector<Ref<SceneObject>>& controls) {
  if (AnyEnabled<CanvasGroup>(object, [](CanvasGroup& group) { return group.alpha <= 0; })) return;
  if (TakesPresses(object)) controls.emplace_back(object);
  for (const auto& child : object.Children()) {
    if (IsDrawnWithParent(*child)) CollectControls(*child, controls);
  }
}

bool HasLabel(SceneObject& control, std::string_view label) {
  return std::ranges::any_of(control.GetComponentsInChildren<Text>(), [&](Ref<Text> text) {
    // The text must lead back to this control, so the label of another control nested inside it
    // does not count.
    return EqualsIgnoreCase(Trim(text->GetText()), label) && PressTarget(text->Node()) == &control;
  });
}

/// Nothing for a rectangle that does not lie that way.
std::optional<float> StepCost(const Rect& from, const Rect& to, Vec2 direction) {
  const int along = direction.x != 0 ? 0 : 1, across = 1 - along;
  const float advance = Dot(to.Center() - from.Center(), direction);
  const float gap = advance - (from.Size()[along] + to.Size()[along]) / 2;
  // Some overlap along the step is allowed, up to half the smaller extent: two buttons 30 high may
  // overlap by 15.
  if (gap < -Min(from.Size()[along], to.Size()[along]) / 2) return std::nullopt;
  const float offset = std::abs(to.Center()[across] - from.Center()[across]);
  const float sideGap = Max(0, offset - (from.Size()[across] + to.Size()[across]) / 2);
  // Stepping down between buttons of 100 by 30 whose centers are 40 apart costs 10. If the lower
  // one is also 150 to the side, the side gap is 50 and the cost 10 + 200 + 1.5 = 211.5. The small
  // last term favours the better aligned of two that are otherwise equal.
  return Max(0, gap) + SIDEWAYS_COST * sideGap + offset / 100;
}

}  // namespace

Ref<SceneObject> PressTarget(Ref<SceneObject> hit) {
  while (hit && !TakesPresses(*hit)) hit = hit->Parent();
  return hit;
}

std::vector<Ref<SceneObject>> VisibleControls() {
  Layout::Flush();
  std::vector<Ref<SceneObject>> controls;
  for (const CanvasLayer& layer : CanvasStack()) {
    if (layer.takesInput && layer.alpha > 0) CollectControls(layer.canvas->Node(), controls);
  }
  return controls;
}

bool IsReachable(SceneObject& control) {
  Ref<SceneObject> seen = control;
  for (auto above = control.Parent(); above; above = above->Parent()) {
    const Vec2 center = UiRect::Of(*seen).ScreenRect().Center();
    // Once the center is outside a mask, the masked window stands in for the control, and the
    // climb goes on with the window's center.
    if (above->GetComponent<Mask>() && !UiRect::Of(*above).ContainsScreenPoint(center)) seen = above;
  }
  const auto hit = Ui::Raycast(UiRect::Of(*seen).ScreenRect().Center());
  // The window itself may not be a raycast target, so a hit on one of its ancestors also counts
  // when it stands in for the control.
  return hit && (hit->IsUnder(*seen) || (seen != &control && seen->IsUnder(*hit)));
}

Ref<Selectable> FindNeighbour(Ref<Selectable> from, Vec2 direction) {
  std::vector<std::pair<float, Ref<Selectable>>> candidates;
  for (const auto& object : VisibleControls()) {
    const auto control = object->GetComponent<Selectable>();
    if (!control || control == from || !control->navigable || !control->IsInteractable()) continue;
    const auto cost =
        from ? StepCost(UiRect::Of(from->Node()).ScreenRect(), UiRect::Of(*object).ScreenRect(), direction) : 0;
    if (cost) candidates.emplace_back(*cost, control);
  }
  // Without `from` every cost is 0, and the stable sort then keeps drawing order, which makes the
  // first reachable control the result.
  std::ranges::stable_sort(candidates, {}, [](const auto& candidate) { return candidate.first; });
  for (const auto& [cost, control] : candidates) {
    if (IsReachable(control->Node())) return control;
  }
  return {};
}

void Ui::RaycastAll(Vec2 screenPoint, std::vector<Ref<SceneObject>>& hits) {
  Layout::Flush();
  hits.clear();
  for (const CanvasLayer& layer : CanvasStack()) {
    SceneObject& root = layer.canvas->Node();
    if (layer.takesInput) CollectHits(root, ScreenSpace::Of(root), screenPoint, hits);
  }
  std::ranges::reverse(hits);
}

Ref<SceneObject> Ui::Raycast(Vec2 screenPoint) {
  std::vector<Ref<SceneObject>> hits;
  RaycastAll(screenPoint, hits);
  return hits.empty() ? nullptr : hits.front();
}

Vec2 Ui::LocateControl(std::string_view name) {
  std::string problem = fmt::format("no visible control is named or labelled \"{}\"", name);
  const auto controls = VisibleControls();
  // Names are tried on all controls before labels, so a matching name takes precedence over a
  // label.
  for (const bool byLabel : {false, true}) {
    for (const auto& control : controls) {
      if (byLabel ? !HasLabel(*control, name) : control->Name() != name) continue;
      const Vec2 center = UiRect::Of(*control).ScreenRect().Center();
      const auto hit = Raycast(center);
      if (PressTarget(hit) == control) return center;
      // The search goes on after a covered match, since another control may fit; the last problem
      // is thrown if none does.
      problem = hit ? fmt::format("the control \"{}\" is covered by {}", name, hit->Path())
                    : fmt::format("the control \"{}\" is out of reach", name);
    }
  }
  throw std::runtime_error(problem);
}

}  // namespace velkor
