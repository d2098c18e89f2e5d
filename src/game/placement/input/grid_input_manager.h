#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/action_map_asset.h"
#include "engine/scene/component.h"
#include "engine/scene/fields.h"
#include "game/placement/grid/grid_types.h"

namespace velkor {

class ActionMap;
class InputAction;
struct ActionContext;
class Tessarel;

/// The grid input's bindings: six action maps, by name.
class GridInputActionsAsset final : public Asset {
 public:
  std::map<std::string, Ref<ActionMapAsset>> actionMaps;

  void Describe(Fields& fields);
};

/// Turns keyboard, mouse and touch into the operations of the grid placement core. It keeps no grid state: every
/// action ends in a call on the registered grid systems, the destroy, select and move modes, the undo history or the
/// heat-map and save managers.
///
/// No callback acts at once. Each queues a step, and the steps of a frame run together late in it, where one is
/// dropped while the window has just regained focus or, if its action is listed, while the pointer is over the user
/// interface. The pointer actions (build, destroy, select, move) tell a finger from a mouse: a finger acts on a second
/// tap that follows the first within `doubleTapTime` and is held; a mouse acts on a click, a release after less than
/// `mouseDragThreshold` pixels of travel. A mouse dragged that far from where it was pressed acts as the finger's held
/// second tap does at that moment, so that it draws the same boxes, strokes and rectangles.
class GridInputManager final : public Component {
 public:
  static constexpr float FOCUSED_APPLICATION_INPUT_ENABLE_DELAY = 0.1f;  // seconds
  // NOLINTNEXTLINE(readability-identifier-naming)
  static constexpr float mouseDragThreshold = 5.0f;  // pixels of pointer travel

  static constexpr std::string_view CORE_GRID_ACTIONS = "Core Grid Actions";
  static constexpr std::string_view BUILD_ACTIONS = "Build Actions";
  static constexpr std::string_view DESTROY_ACTIONS = "Destroy Actions";
  static constexpr std::string_view SELECT_ACTIONS = "Select Actions";
  static constexpr std::string_view MOVE_ACTIONS = "Move Actions";
  static constexpr std::string_view HEAT_MAP_ACTIONS = "Heat Map Actions";

  static constexpr std::string_view GRID_MODE_RESET = "Grid Mode Reset";
  static constexpr std::string_view PLACEMENT_AND_SELECTION_RESET = "Placement And Selection Reset";
  static constexpr std::string_view VERTICAL_GRID_SCROLL = "Vertical Grid Scroll";
  static constexpr std::string_view VERTICAL_GRID_MOVE_UP = "Vertical Grid Move Up";
  static constexpr std::string_view VERTICAL_GRID_MOVE_DOWN = "Vertical Grid Move Down";
  static constexpr std::string_view UNDO = "Undo";
  static constexpr std::string_view REDO = "Redo";
  static constexpr std::string_view GRID_SAVE = "Grid Save";
  static constexpr std::string_view GRID_LOAD = "Grid Load";
  static constexpr std::string_view BUILD_MODE_ACTIVATION = "Build Mode Activation";
  static constexpr std::string_view BUILD = "Build";
  static constexpr std::string_view BUILDABLE_LIST_SCROLL = "Buildable List Scroll";
  static constexpr std::string_view BUILDABLE_LIST_MOVE_UP = "Buildable List Move Up";
  static constexpr std::string_view BUILDABLE_LIST_MOVE_DOWN = "Buildable List Move Down";
  static constexpr std::string_view PLACEMENT_TYPE_SCROLL = "Active Buildable Placement Type Scroll";
  static constexpr std::string_view PLACEMENT_TYPE_MOVE_UP = "Active Buildable Placement Type Move Up";
  static constexpr std::string_view PLACEMENT_TYPE_MOVE_DOWN = "Active Buildable Placement Type Move Down";
  static constexpr std::string_view ROTATE_SCROLL = "Buildable Rotate Scroll";
  static constexpr std::string_view ROTATE_CLOCKWISE = "Buildable Rotate Clockwise";
  static constexpr std::string_view ROTATE_COUNTER_CLOCKWISE = "Buildable Rotate Counter Clockwise";
  static constexpr std::string_view EDGE_OBJECT_FLIP = "Buildable Edge Object Flip";
  static constexpr std::string_view SPLINE_PLACEMENT_COMPLETE = "Buildable Free Object Spline Placement Complete";
  static constexpr std::string_view SPLINE_SPACE_SCROLL = "Buildable Free Object Spline Placement Space Scroll";
  static constexpr std::string_view SPLINE_SPACE_MOVE_UP = "Buildable Free Object Spline Placement Space Move Up";
  static constexpr std::string_view SPLINE_SPACE_MOVE_DOWN = "Buildable Free Object Spline Placement Space Move Down";
  static constexpr std::string_view DESTROY_MODE_ACTIVATION = "Destroy Mode Activation";
  static constexpr std::string_view DESTROY = "Destroy";
  static constexpr std::string_view SELECT_MODE_ACTIVATION = "Select Mode Activation";
  static constexpr std::string_view SELECT = "Select";
  static constexpr std::string_view MULTI_SELECTION_HOLD = "Multi Selection Hold";
  static constexpr std::string_view SELECTION_DESTROY = "Selection Destroy";
  static constexpr std::string_view SELECTION_COPY = "Selection Copy";
  static constexpr std::string_view SELECTION_MOVE = "Selection Move";
  static constexpr std::string_view MOVE_MODE_ACTIVATION = "Move Mode Activation";
  static constexpr std::string_view MOVE = "Move";
  static constexpr std::string_view HEAT_MAP_MODE_TOGGLE = "Heat Map Mode Toggle";
  static constexpr std::string_view HEAT_MAP_MODE_ENABLE = "Heat Map Mode Enable";
  static constexpr std::string_view HEAT_MAP_MODE_DISABLE = "Heat Map Mode Disable";
  static constexpr std::string_view HEAT_MAP_SWITCH_SCROLL = "Heat Map Switch Scroll";
  static constexpr std::string_view HEAT_MAP_SWITCH_MOVE_UP = "Heat Map Switch Move Up";
  static constexpr std::string_view HEAT_MAP_SWITCH_MOVE_DOWN = "Heat Map Switch Move Down";
  static constexpr std::string_view HEAT_MAP_BRUSH_SIZE_SCROLL = "Heat Map Brush Size Scroll";
  static constexpr std::string_view HEAT_MAP_BRUSH_SIZE_MOVE_UP = "Heat Map Brush Size Move Up";
  static constexpr std::string_view HEAT_MAP_BRUSH_SIZE_MOVE_DOWN = "Heat Map Brush Size Move Down";
  static constexpr std::string_view HEAT_MAP_PAINT = "Heat Map Paint";
  static constexpr std::string_view HEAT_MAP_READ = "Heat Map Read";

  Ref<GridInputActionsAsset> inputActionsAsset;
  std::vector<std::string> actionsToBlockWhenPointerOverUI;
  bool useBuildModeActivationInput = true;
  bool useDestroyModeActivationInput = true;
  bool useSelectModeActivationInput = true;
  bool useMoveModeActivationInput = true;
  bool setThisBuildModeInputAsAToggle = true;
  bool setThisDestroyModeInputAsAToggle = true;
  bool setThisSelectModeInputAsAToggle = true;
  bool setThisMoveModeInputAsAToggle = true;
  bool placeMovingObjectOnInputRelease = false;
  bool splineCompleteUsePlacementResetAction = true;
  float doubleTapTime = 0.3f;  ///< seconds between the starts of two taps that make a double tap

  GridInputManager();
  ~GridInputManager() override;
  void Describe(Fields& fields);

  Ref<GridInputActionsAsset> GetInputActionAsset() const { return inputActionsAsset; }
  /// Whether some control of one is a control of the other.
  bool AreActionsBoundToSameKey(std::string_view mapA, std::string_view actionA, std::string_view mapB,
                                std::string_view actionB) const;
  /// Whether the mouse is over an object of the user-interface layer.
  static bool IsPointerOverUILayer();

 private:
  /// What a callback knows: its action, its value, and whether a finger drove it and held it long enough.
  struct Context {
    std::string_view action;
    InputAction* source = nullptr;  ///< none for a finger
    Vec2 value;
    bool touch = false;
    bool hold = false;
    bool release = false;  ///< ends what the press held, which a control under the pointer never holds back

    /// As the action stands when the step runs.
    Vec2 Value() const;
  };
  /// Whether a finger drove the callback.
  static bool IsTouchInput(const Context& context) { return context.touch; }
  using Step = std::function<void(const Context&)>;
  using Handler = std::function<void(const Context&)>;

  /// The gesture state of one pointer action, and what its held second tap does.
  struct PointerGesture {
    std::string_view action;
    Step press;
    bool isSelect = false;
    float lastTapTime = -1;  ///< of a finger, in seconds of game time
    bool isSecondTapInProgress = false;
    bool isMouseActionInProgress = false;
    bool isMouseDragStarted = false;
    bool isMousePressedOverUI = false;  ///< the press belongs to the control under it, whatever lies there later
  };

  struct TableEntry {
    std::string_view map;
    std::string_view action;
    Handler started, performed, canceled;
  };

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;
  void OnFocusChanged(bool focused) override;

  std::vector<TableEntry> BuildSubscriptionTable();
  void Subscribe();
  ActionMap* MapNamed(std::string_view name) const;
  void Queue(const Context& context, Step step);
  void RunPendingActions();
  bool IsBlockedOverUI(std::string_view action) const;
  Task<> EnableInputAfterFocus();
  void SetTessarelList(const std::vector<Ref<Tessarel>>& tessarels) const;
  bool HasGrid() const;
  template <class Operation>
  void EachGrid(Operation operation) const;
  /// Steps the placement type of the active definition of every grid system, each definition once.
  void StepPlacementTypeInEachGrid(Vec2 direction) const;

  // The pointer gestures: a started, performed and cancelled handler for an action of the four, whose `press` step is
  // what a held second tap (or a drag) does, `click` what a mouse click does, and `release` what every release does.
  TableEntry PointerEntry(std::string_view map, PointerGesture& gesture, bool needsGrid, const Step& click,
                          const Step& release);
  void TouchStarted(PointerGesture& gesture);
  void MouseStarted(PointerGesture& gesture);
  void UpdateMouseTravel();
  void UpdateTouches();

  std::map<std::string, std::unique_ptr<ActionMap>, std::less<>> _maps;
  std::vector<TableEntry> _table;
  std::vector<Connection> _subscriptions;
  // NOLINTBEGIN(readability-identifier-naming): the names that the record gives these
  std::vector<std::pair<Context, Step>> pendingActions;
  bool isApplicationFocused = true;
  PointerGesture _build, _destroy, _select, _move, _heatMapPaint;
  Vec2 mouseStartPos;
  Vec2 _mousePressPos;
  float mouseAccumulatedDelta = 0;
  bool wasSelectStartedOverUI = false;
  // NOLINTEND(readability-identifier-naming)
  std::optional<int> _finger;  ///< the touch that drives the pointer actions
  float _fingerStart = 0;
  bool _fingerHeld = false;
  Connection _gridSystemCreated;
};

}  // namespace velkor
