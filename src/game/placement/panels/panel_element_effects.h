#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/base/vector.h"
#include "engine/scene/component.h"
#include "engine/scene/fields.h"
#include "engine/ui/pointer_handler.h"

namespace velkor {

class ActionMap;
class ActionMapAsset;
class Canvas;
class ColumnLayout;
class GridLayout;
class RowLayout;
class UiRect;

/// A panel that the pointer drags about, in canvas units, until it is put back.
class UIElementDraggable final : public PointerHandler {
 public:
  Ref<Canvas> canvas;  ///< whose scale turns pixels into units; none: the nearest above
  Ref<UiRect> rectTransform;

  void Describe(Fields& fields);

  Drags TakesDrags() const override { return Drags::AtOnce; }
  void ResetPosition();
  bool GetIsDragging() const { return isDragging; }

 private:
  void Awake() override;
  void OnPointerDown(const PointerEvent& event) override;
  void OnPointerUp(const PointerEvent& event) override;
  void OnDrag(const PointerEvent& event) override;

  // NOLINTBEGIN(readability-identifier-naming)
  Vec2 originalPosition;
  bool isDragging = false;
  // NOLINTEND(readability-identifier-naming)
};

/// Slides an element out by an offset while the pointer is over it, and back when it leaves.
class UIElementsMaskMoveEffect final : public PointerHandler {
 public:
  Ref<SceneObject> movingRectTransform;  ///< none: its own element
  Vec3 targetPositionOffset{100, 100, 0};
  float animationSpeed = 0.1f;  ///< seconds a slide takes

  void Describe(Fields& fields);
  bool TakesPresses() const override { return false; }

 private:
  void Awake() override;
  void OnPointerEnter(const PointerEvent& event) override;
  void OnPointerExit(const PointerEvent& event) override;
  Task<> MoveUIElement(Vec3 target);

  // NOLINTNEXTLINE(readability-identifier-naming)
  Vec3 originalPosition;
};

/// Grows an element while the pointer is over it, and shrinks it back when it leaves.
class UIElementsPopUpEffect final : public PointerHandler {
 public:
  Ref<SceneObject> buttonRectTransform;  ///< none: its own element
  float scaleFactor = 1.2f;
  float animationSpeed = 0.1f;  ///< seconds a change takes

  void Describe(Fields& fields);
  bool TakesPresses() const override { return false; }

 private:
  void Awake() override;
  void OnPointerEnter(const PointerEvent& event) override;
  void OnPointerExit(const PointerEvent& event) override;
  Task<> ScaleUIElement(Vec3 target);

  // NOLINTNEXTLINE(readability-identifier-naming)
  Vec3 originalScale;
};

/// Which of a panel's sides a grid resizer sets.
enum class ResizeMode : std::int32_t { Horizontal = 0, Vertical = 1, Both = 2 };

/// The size that fits `count` items in a row: each `item` long, `spacing` apart, between two margins. None for none.
float FittedLength(int count, float item, float spacing, float margins);

/// Sizes a panel to the active children of a grid layout.
class UIGridLayoutGroupParentResizer final : public Component {
 public:
  Ref<UiRect> parentPanel;
  Ref<GridLayout> gridLayoutGroup;
  int maxRows = 1;     ///< rows there are room for when the width is worked out
  int maxColumns = 1;  ///< columns there are room for when the height is worked out
  ResizeMode resizeMode = ResizeMode::Horizontal;
  bool updateEveryFrame = false;

  void Describe(Fields& fields);
  void AdjustPanelSize();

 private:
  void Start() override { AdjustPanelSize(); }
  void OnEnable() override { AdjustPanelSize(); }
  void Update() override;
};

/// Sizes a panel's width to the active children of a row.
class UIHorizontalLayoutGroupParentResizer final : public Component {
 public:
  Ref<UiRect> parentPanel;
  Ref<RowLayout> horizontalLayoutGroup;
  float childWidth = 100;  ///< units
  bool updateEveryFrame = false;

  void Describe(Fields& fields);
  void AdjustPanelWidth();

 private:
  void Start() override { AdjustPanelWidth(); }
  void OnEnable() override { AdjustPanelWidth(); }
  void Update() override;
};

/// Sizes a panel's height to the active children of a column.
class UIVerticalLayoutGroupParentResizer final : public Component {
 public:
  Ref<UiRect> parentPanel;
  Ref<ColumnLayout> verticalLayoutGroup;
  float childHeight = 100;  ///< units
  bool updateEveryFrame = false;

  void Describe(Fields& fields);
  void AdjustPanelHeight();

 private:
  void Start() override { AdjustPanelHeight(); }
  void OnEnable() override { AdjustPanelHeight(); }
  void Update() override;
};

/// Locks and frees the pointer on an action, and shows a pointer mark in the middle of the screen while it is locked.
class UIThirdPersonCursorHandler final : public Component {
 public:
  Ref<SceneObject> cursorPointerPanel;  ///< with its group opacity
  bool keepCursorLockedAtStart = false;
  Ref<ActionMapAsset> inputActionsAsset;        ///< where the toggle action is
  std::string cursorLockAndUnlockToggleAction;  ///< its name there
  bool hideCursorPointerWhenCursorIsUnlocked = false;

  void Describe(Fields& fields);

  void ToggleCursorLock();

  UIThirdPersonCursorHandler();
  ~UIThirdPersonCursorHandler() override;

 private:
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void ApplyPanelRule();

  std::unique_ptr<ActionMap> _actions;
  Connection _toggled;
};

}  // namespace velkor
