/*
 * Animates, drags and resizes interface elements, and ties the pointer lock to an input action.
 * The slide and pop-up effects record a resting value in Awake, and each hover event replaces the
 * running task with one that goes through the shared Animate coroutine. The three resizers count
 * the active children of a panel and turn that count into a length with FittedLength, either on
 * request or every frame. The cursor handler connects its action while enabled and sets the
 * panel's opacity again after each change of the lock.
 */
#include "game/placement/panels/panel_element_effects.h"

#include <algorithm>
#include <cmath>

#include "engine/input/action_map.h"
#include "engine/input/action_map_asset.h"
#include "engine/input/input.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui_rect.h"

namespace velkor {
namespace {

const RegisterTypes<UIElementDraggable, UIElementsMaskMoveEffect, UIElementsPopUpEffect, UIGridLayoutGroupParentResizer,
                    UIHorizontalLayoutGroupParentResizer, UIVerticalLayoutGroupParentResizer,
                    UIThirdPersonCursorHandler>
    registered;

/// The children that are switched on themselves, whatever their parents are.
int ActiveChildren(const UiRect& panel) {
  const auto& children = panel.Node().Children();
  return static_cast<int>(std::count_if(children.begin(), children.end(),
                                        [](const Ref<SceneObject>& c) { return c && c->IsActiveSelf(); }));
}

/// From where it stands to `target` in `duration` seconds along a straight line, a step a frame.
template <class Read, class Write>
Task<> Animate(Vec3 target, float duration, Read read, Write write) {
  // The start is read once, so the path stays fixed even if something else moves the element
  // meanwhile. With a duration of 0.2 and frames of 0.1 seconds, it writes the start, then the
  // halfway point, then the target.
  const Vec3 start = read();
  float elapsed = 0;
  while (elapsed < duration) {
    const float t = std::clamp(elapsed / duration, 0.0f, 1.0f);
    write(start + (target - start) * t);
    elapsed += Time::Delta();
    co_await NextFrame();
  }
  // The loop ends before the fraction reaches 1, so this write is what lands exactly on the
  // target. It is also the only write when the duration is zero or negative.
  write(target);
}

}  // namespace

// Gaps lie only between items, hence one fewer than the count. Three items of 100 with spacing 10
// and margins 20 give 300 + 20 + 20 = 340. A count of zero would subtract a gap, so the callers
// return before that.
float FittedLength(int count, float item, float spacing, float margins) {
  const auto n = static_cast<float>(count);
  return item * n + spacing * (n - 1) + margins;
}

// Dragging.

void UIElementDraggable::Describe(Fields& fields) { VELKOR_FIELDS(fields, canvas); }

void UIElementDraggable::Awake() {
  rectTransform = GetComponent<UiRect>();
  // A canvas that is already assigned wins; the search through the parents is only a fallback.
  if (!canvas) canvas = Node().GetComponentInParent<Canvas>();
  if (rectTransform) originalPosition = rectTransform->AnchoredPosition();
}

void UIElementDraggable::OnPointerDown(const PointerEvent&) { isDragging = true; }

void UIElementDraggable::OnPointerUp(const PointerEvent&) { isDragging = false; }

void UIElementDraggable::OnDrag(const PointerEvent& event) {
  // Movement counts only between a press and a release received by this element.
  if (!isDragging || !rectTransform) return;
  const float scale = canvas ? canvas->ScaleFactor() : 1;
  // The pointer's movement is divided by the canvas scale so that the element keeps up with the
  // pointer: a delta of 30 at scale 2 moves it by 15. A scale of zero or less is treated as 1,
  // which avoids dividing by zero.
  rectTransform->SetAnchoredPosition(rectTransform->AnchoredPosition() + event.delta / (scale > 0 ? scale : 1));
}

void UIElementDraggable::ResetPosition() {
  if (rectTransform) rectTransform->SetAnchoredPosition(originalPosition);
}

// Hover slide and pop-up.

void UIElementsMaskMoveEffect::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, movingRectTransform, targetPositionOffset, animationSpeed);
}

void UIElementsMaskMoveEffect::Awake() {
  if (!movingRectTransform) movingRectTransform = Ref<SceneObject>(&Node());
  // Both hover targets are derived from this resting position and not from the current one, so
  // repeated hovering cannot make the element drift.
  originalPosition = movingRectTransform->LocalPosition();
}

void UIElementsMaskMoveEffect::OnPointerEnter(const PointerEvent&) {
  // The running slide must stop first, or two tasks would write the position in turn. The new one
  // starts from wherever the element is at that moment, so an interrupted slide does not jump.
  StopTasks();
  StartTask(MoveUIElement(originalPosition + targetPositionOffset));
}

void UIElementsMaskMoveEffect::OnPointerExit(const PointerEvent&) {
  StopTasks();
  StartTask(MoveUIElement(originalPosition));
}

// animationSpeed is passed on as a duration in seconds, so a larger value makes the slide slower.
// A slide that was cut short takes just as long to return, whatever distance is left.
Task<> UIElementsMaskMoveEffect::MoveUIElement(Vec3 target) {
  const Ref<SceneObject> element = movingRectTransform;
  co_await Animate(
      target, animationSpeed, [element] { return element ? element->LocalPosition() : Vec3{}; },
      [element](Vec3 value) {
        if (element) element->SetLocalPosition(value);
      });
}

void UIElementsPopUpEffect::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, buttonRectTransform, scaleFactor, animationSpeed);
}

void UIElementsPopUpEffect::Awake() {
  if (!buttonRectTransform) buttonRectTransform = Ref<SceneObject>(&Node());
  // Leaving the element goes back to this recorded scale, so no rounding builds up over many
  // hovers.
  originalScale = buttonRectTransform->LocalScale();
}

void UIElementsPopUpEffect::OnPointerEnter(const PointerEvent&) {
  StopTasks();
  StartTask(ScaleUIElement(originalScale * scaleFactor));
}

void UIElementsPopUpEffect::OnPointerExit(const PointerEvent&) {
  StopTasks();
  StartTask(ScaleUIElement(originalScale));
}

Task<> UIElementsPopUpEffect::ScaleUIElement(Vec3 target) {
  // The reference is copied into the coroutine, so the whole animation works on one element even
  // if the field is reassigned. The lambdas test it on each use.
  const Ref<SceneObject> element = buttonRectTransform;
  co_await Animate(
      target, animationSpeed, [element] { return element ? element->LocalScale() : Vec3{1, 1, 1}; },
      [element](Vec3 value) {
        if (element) element->SetLocalScale(value);
      });
}

// Resizers.

void UIGridLayoutGroupParentResizer::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, parentPanel, gridLayoutGroup, maxRows, maxColumns, resizeMode, updateEveryFrame);
}

void UIGridLayoutGroupParentResizer::Update() {
  if (updateEveryFrame) AdjustPanelSize();
}

void UIGridLayoutGroupParentResizer::AdjustPanelSize() {
  if (!parentPanel || !gridLayoutGroup) return;
  const int n = ActiveChildren(*parentPanel);
  // An empty panel keeps its last size and does not shrink to its margins.
  if (n == 0) return;
  const GridLayout& grid = *gridLayoutGroup;
  Vec2 size = parentPanel->SizeDelta();
  if (resizeMode != ResizeMode::Vertical) {
    // Rounds up so that a partly filled column still gets its room: 7 children with maxRows 2 give
    // 3.5, hence 4 columns. The limit is raised to at least 1, which avoids a division by zero;
    // the float casts keep the fraction that integer division would drop.
    const int columns = static_cast<int>(std::ceil(static_cast<float>(n) / static_cast<float>(std::max(1, maxRows))));
    size.x = FittedLength(columns, grid.cellSize.x, grid.spacing.x, grid.padding.left + grid.padding.right);
  }
  if (resizeMode != ResizeMode::Horizontal) {
    const int rows = static_cast<int>(std::ceil(static_cast<float>(n) / static_cast<float>(std::max(1, maxColumns))));
    size.y = FittedLength(rows, grid.cellSize.y, grid.spacing.y, grid.padding.top + grid.padding.bottom);
  }
  parentPanel->SetSizeDelta(size);
}

void UIHorizontalLayoutGroupParentResizer::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, parentPanel, horizontalLayoutGroup, childWidth, updateEveryFrame);
}

void UIHorizontalLayoutGroupParentResizer::Update() {
  if (updateEveryFrame) AdjustPanelWidth();
}

// Uses the configured childWidth for every child and does not measure them, so children of other
// widths will not fit exactly. The height is written back unchanged.
void UIHorizontalLayoutGroupParentResizer::AdjustPanelWidth() {
  if (!parentPanel || !horizontalLayoutGroup) return;
  const int n = ActiveChildren(*parentPanel);
  if (n == 0) return;
  const RowLayout& row = *horizontalLayoutGroup;
  const Vec2 size = parentPanel->SizeDelta();
  parentPanel->SetSizeDelta({FittedLength(n, childWidth, row.spacing, row.padding.left + row.padding.right), size.y});
}

void UIVerticalLayoutGroupParentResizer::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, parentPanel, verticalLayoutGroup, childHeight, updateEveryFrame);
}

void UIVerticalLayoutGroupParentResizer::Update() {
  if (updateEveryFrame) AdjustPanelHeight();
}

// The vertical counterpart: only the height is fitted, from childHeight and the top and bottom
// padding, and the width is kept.
void UIVerticalLayoutGroupParentResizer::AdjustPanelHeight() {
  if (!parentPanel || !verticalLayoutGroup) return;
  const int n = ActiveChildren(*parentPanel);
  if (n == 0) return;
  const ColumnLayout& column = *verticalLayoutGroup;
  const Vec2 size = parentPanel->SizeDelta();
  parentPanel->SetSizeDelta(
      {size.x, FittedLength(n, childHeight, column.spacing, column.padding.top + column.padding.bottom)});
}

// Pointer lock.

UIThirdPersonCursorHandler::UIThirdPersonCursorHandler() = default;
// Defined here, where action_map.h is included, because destroying the owned ActionMap needs its
// complete type.
UIThirdPersonCursorHandler::~UIThirdPersonCursorHandler() = default;

void UIThirdPersonCursorHandler::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, cursorPointerPanel, keepCursorLockedAtStart, inputActionsAsset, cursorLockAndUnlockToggleAction,
                hideCursorPointerWhenCursorIsUnlocked);
}

void UIThirdPersonCursorHandler::OnEnable() {
  if (!inputActionsAsset) return;
  // The map is created on the first enable and reused afterwards. If the action's name is not
  // found, the map is not enabled and nothing is connected.
  if (!_actions) _actions = std::make_unique<ActionMap>(*inputActionsAsset);
  InputAction* toggle = _actions->Find(cursorLockAndUnlockToggleAction);
  if (!toggle) return;
  _actions->Enable();
  _toggled = toggle->performed.Connect([this](const ActionContext&) { ToggleCursorLock(); });
}

void UIThirdPersonCursorHandler::OnDisable() {
  // Matches the connection made in OnEnable, so turning the component off and on leaves one
  // handler; two would toggle the lock twice per press and cancel out. The null check covers an
  // enable that returned early.
  _toggled.Disconnect();
  if (_actions) _actions->Disable();
}

void UIThirdPersonCursorHandler::Start() {
  // The lock is set before the panel rule runs, because the rule reads the lock state back from
  // Input.
  Input::SetCursorLocked(keepCursorLockedAtStart);
  ApplyPanelRule();
}

void UIThirdPersonCursorHandler::ToggleCursorLock() {
  // The platform knows a free and a locked pointer; one held to the window counts as locked and is freed.
  Input::SetCursorLocked(!Input::IsCursorLocked());
  ApplyPanelRule();
}

void UIThirdPersonCursorHandler::ApplyPanelRule() {
  if (!hideCursorPointerWhenCursorIsUnlocked || !cursorPointerPanel) return;
  if (const Ref<CanvasGroup> group = cursorPointerPanel->GetComponent<CanvasGroup>()) {
    // Changes only the opacity, so the panel object stays active while it cannot be seen. With the
    // option off, the alpha is never touched.
    group->alpha = Input::IsCursorLocked() ? 1.0f : 0.0f;
  }
}

}  // namespace velkor
