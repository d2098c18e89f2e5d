/*
 * Turns input actions into calls on the grids and on the destroy, select, move, heat-map and save
 * managers. Awake builds one table of handlers; Subscribe connects it to the action maps, while
 * UpdateTouches calls its pointer entries directly for a finger. Handlers check their conditions
 * and queue steps, and LateUpdate runs or drops those by focus and by what lies under the pointer.
 * Mouse gestures share one press position and one travelled distance, which tell a click from a
 * drag. Awake has to come before OnEnable, which needs the maps and the table.
 */
#include "game/placement/input/grid_input_manager.h"

#include <algorithm>
#include <cctype>

#include "engine/input/action_map.h"
#include "engine/input/input.h"
#include "engine/scene/clock.h"
#include "engine/scene/layers.h"
#include "engine/scene/register.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/ui.h"
#include "game/placement/grid/grid_command_invoker.h"
#include "game/placement/grid/grid_manager.h"
#include "game/placement/grid/mouse_interaction_utilities.h"
#include "game/placement/grid/tessarel.h"
#include "game/placement/heatmap/grid_heat_map_manager.h"
#include "game/placement/modes/buildable_object_destroyer.h"
#include "game/placement/modes/buildable_object_mover.h"
#include "game/placement/modes/buildable_object_selector.h"
#include "game/placement/save/grid_save_and_load_manager.h"

namespace velkor {
namespace {

const RegisterTypes<GridInputActionsAsset, GridInputManager> registered;

/// How far the spline spacing and the heat-map brush step per press.
constexpr float SPLINE_SPACING_STEP = 1.0f;   // metres
constexpr float HEAT_MAP_BRUSH_STEP = 10.0f;  // the brush's own units

// Compares without regard to letter case. The sizes are tested first because this form of
// std::equal reads b for as long as a lasts, and would run past a shorter b.
bool SamePath(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // std::tolower is undefined for negative values other than EOF, so a char is made
           // unsigned before it goes in.
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

/// Every control path that a binding reads.
std::vector<std::string_view> PathsOf(const BindingDefinition& binding) {
  // The views point into the binding's own strings, so the result must not outlive the binding.
  std::vector<std::string_view> paths;
  for (const std::string* path : {&binding.path, &binding.negative, &binding.positive, &binding.up, &binding.down,
                                  &binding.left, &binding.right}) {
    // Unused parts stay out. If they were kept, two bindings that both leave a part empty would
    // look as if they shared a control.
    if (!path->empty()) paths.push_back(*path);
  }
  return paths;
}

// The result may be empty, so each caller tests it before use.
Ref<GridManager> Hub() { return GridManager::Instance; }

// Asks the hub for a mode through the getter passed in. The result is empty both when there is no
// hub and when the getter reports failure, so callers need a single test. They look the mode up
// again at each use and hold no reference between presses.
template <class Mode>
Ref<Mode> ModeOf(bool (GridManager::*tryGet)(Ref<Mode>&) const) {
  Ref<Mode> mode;
  const Ref<GridManager> hub = Hub();
  if (!hub || !(hub.Get()->*tryGet)(mode)) return {};
  return mode;
}

Ref<BuildableObjectDestroyer> Destroyer() { return ModeOf(&GridManager::TryGetBuildableObjectDestroyer); }
Ref<BuildableObjectSelector> Selector() { return ModeOf(&GridManager::TryGetBuildableObjectSelector); }
Ref<BuildableObjectMover> Mover() { return ModeOf(&GridManager::TryGetBuildableObjectMover); }
Ref<GridHeatMapManager> HeatMap() { return ModeOf(&GridManager::TryGetGridHeatMapManager); }
Ref<GridSaveAndLoadManager> SaveAndLoad() { return ModeOf(&GridManager::TryGetGridSaveAndLoadManager); }

}  // namespace

void GridInputActionsAsset::Describe(Fields& fields) { VELKOR_FIELDS(fields, actionMaps); }

GridInputManager::GridInputManager() = default;
GridInputManager::~GridInputManager() = default;

void GridInputManager::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, inputActionsAsset, actionsToBlockWhenPointerOverUI, useBuildModeActivationInput,
                useDestroyModeActivationInput, useSelectModeActivationInput, useMoveModeActivationInput,
                setThisBuildModeInputAsAToggle, setThisDestroyModeInputAsAToggle, setThisSelectModeInputAsAToggle,
                setThisMoveModeInputAsAToggle, placeMovingObjectOnInputRelease, splineCompleteUsePlacementResetAction,
                doubleTapTime);
}

// With a source, the value is asked for at the time of the call. A queued step therefore sees what
// the action reads when LateUpdate runs it, not what it read at the event. The stored value serves
// contexts without a source, such as those made for a finger or a mouse drag.
Vec2 GridInputManager::Context::Value() const { return source ? source->Value() : value; }

// Set-up.

void GridInputManager::Awake() {
  // The gestures get their action names before the table is built, because PointerEntry copies the
  // name into its entry. Built the other way round, the pointer entries would carry no name and
  // Subscribe would find no action for them.
  _build = {.action = BUILD};
  _destroy = {.action = DESTROY};
  _select = {.action = SELECT, .isSelect = true};
  _move = {.action = MOVE};
  _heatMapPaint = {.action = HEAT_MAP_PAINT};
  // Without an asset both the maps and the table stay empty, so Subscribe connects nothing and a
  // finger raises nothing.
  if (!inputActionsAsset) return;
  for (const std::string_view name :
       {CORE_GRID_ACTIONS, BUILD_ACTIONS, DESTROY_ACTIONS, SELECT_ACTIONS, MOVE_ACTIONS, HEAT_MAP_ACTIONS}) {
    const auto found = inputActionsAsset->actionMaps.find(std::string(name));
    // An asset may lack a map or hold a null one. MapNamed then returns null for it, and Subscribe
    // passes over the entries of that map.
    if (found == inputActionsAsset->actionMaps.end() || !found->second) continue;
    // The manager owns its ActionMap objects, and Subscribe keeps raw pointers to actions inside
    // them, so they have to live as long as the connections do.
    _maps.emplace(std::string(name), std::make_unique<ActionMap>(*found->second));
  }
  _table = BuildSubscriptionTable();
}

// Returns a pointer that _maps still owns, or null when Awake created no map of that name.
ActionMap* GridInputManager::MapNamed(std::string_view name) const {
  const auto found = _maps.find(name);
  return found == _maps.end() ? nullptr : found->second.get();
}

void GridInputManager::OnEnable() {
  // Maps in the order of the table, so that a build click is heard before a move click of the same release.
  for (const std::string_view name :
       {CORE_GRID_ACTIONS, BUILD_ACTIONS, DESTROY_ACTIONS, SELECT_ACTIONS, MOVE_ACTIONS, HEAT_MAP_ACTIONS}) {
    if (ActionMap* map = MapNamed(name)) map->Enable(ActionMap::Held::WaitForRelease);
  }
  Subscribe();
}

void GridInputManager::OnDisable() {
  // The connections go before the maps are disabled, so that whatever a map signals while it shuts
  // down starts no new step here.
  _subscriptions.clear();
  for (const auto& [name, map] : _maps) map->Disable();
}

void GridInputManager::Subscribe() {
  // Old connections are dropped first, so that enabling again does not leave a handler connected
  // twice.
  _subscriptions.clear();
  // Connections are made in table order, one entry after another. An entry whose map or action is
  // absent is skipped and the rest still work, so an asset may leave actions out.
  for (const TableEntry& entry : _table) {
    ActionMap* map = MapNamed(entry.map);
    InputAction* action = map ? map->Find(entry.action) : nullptr;
    if (!action) continue;
    const auto bind = [&](Signal<const ActionContext&>& signal, const Handler& handler) {
      // A phase left empty in the table gets no connection, so an empty handler is never called
      // from a signal.
      if (!handler) return;
      const std::string_view name = entry.action;
      // The handler is copied into the connection, while the action is held as a raw pointer owned
      // by its map. Setting it as the source is what lets Context::Value read the action later.
      _subscriptions.push_back(signal.Connect([handler, name, action](const ActionContext& context) {
        handler({.action = name, .source = action, .value = context.value});
      }));
    };
    bind(action->started, entry.started);
    bind(action->performed, entry.performed);
    bind(action->canceled, entry.canceled);
  }
}

void GridInputManager::Start() {
  pendingActions.clear();
  isApplicationFocused = true;
  // Grids created from now on receive the settings through this signal, and those that already
  // exist receive them from the list below. Either one alone would miss some grids.
  _gridSystemCreated = Tessarel::OnGridSystemCreated().Connect([this](Ref<Tessarel> tessarel) {
    if (tessarel) SetTessarelList({tessarel});
  });
  if (const Ref<GridManager> hub = Hub()) SetTessarelList(hub->GetTessarelSystemsList());
}

// The connected lambda holds this, so it must be cut before the manager goes away; a grid created
// afterwards would otherwise call into a dead object.
void GridInputManager::OnDestroy() { _gridSystemCreated.Disconnect(); }

void GridInputManager::SetTessarelList(const std::vector<Ref<Tessarel>>& tessarels) const {
  for (const Ref<Tessarel>& tessarel : tessarels) {
    if (tessarel) {
      tessarel->SetInputGridModeVariables(useBuildModeActivationInput, useDestroyModeActivationInput,
                                          useSelectModeActivationInput, useMoveModeActivationInput);
    }
  }
}

// Null entries in the hub's list do not count, so a list holding only those gives false, as does
// an absent hub.
bool GridInputManager::HasGrid() const {
  const Ref<GridManager> hub = Hub();
  if (!hub) return false;
  const auto& list = hub->GetTessarelSystemsList();
  return std::any_of(list.begin(), list.end(), [](const Ref<Tessarel>& tessarel) { return bool(tessarel); });
}

// Runs the operation on each grid that is not null, in the hub's order, and does nothing without a
// hub.
template <class Operation>
void GridInputManager::EachGrid(Operation operation) const {
  const Ref<GridManager> hub = Hub();
  if (!hub) return;
  // A copy: an operation may register or drop grids.
  for (const Ref<Tessarel>& tessarel : std::vector(hub->GetTessarelSystemsList())) {
    if (tessarel) operation(*tessarel);
  }
}

void GridInputManager::StepPlacementTypeInEachGrid(Vec2 direction) const {
  // The placement type lives in the definition, which grid systems share: the first grid system that steps a
  // definition steps it for all, and each later one holding it only ends its own drag, as a step of no direction does.
  // Otherwise a press would step the shape once for every grid system that offers the object.
  std::vector<Ref<BuildableObjectSO>> stepped;
  EachGrid([&](Tessarel& grid) {
    const Ref<BuildableObjectSO> definition = grid.GetActiveBuildableObjectSO();
    // These values are read before the grid is given its input. Only a grid in build mode, with a
    // definition and no object being moved, counts as stepping the shared type.
    const bool steps = definition && grid.GetActiveGridMode() == GridMode::BuildMode && !grid.GetIsObjectMoving();
    const bool already = steps && std::find(stepped.begin(), stepped.end(), definition) != stepped.end();
    // For a direction of {0, 1} and three building grids with the same definition, the first gets
    // {0, 1} and the other two get {0, 0}. A grid that does not count still gets the full
    // direction, but its definition is not recorded, so a later building grid can still step it.
    grid.SetInputCycleThroughActiveBuildableObjectSOPlacementType(already ? Vec2{} : direction);
    if (steps && !already) stepped.push_back(definition);
  });
}

// Deferring.

void GridInputManager::Queue(const Context& context, Step step) {
  pendingActions.emplace_back(context, std::move(step));
}

void GridInputManager::LateUpdate() { RunPendingActions(); }

void GridInputManager::RunPendingActions() {
  // Steps queued while these run wait for the next pass.
  std::vector<std::pair<Context, Step>> steps;
  // The swap also keeps the loop valid: a step that calls Queue appends to the emptied member and
  // not to the vector being walked.
  steps.swap(pendingActions);
  // Read once for the whole pass, so a step that opens or closes a panel does not change how the
  // steps after it are judged.
  const bool overUI = MouseInteractionUtilities::IsMousePointerOverUI();
  for (const auto& [context, step] : steps) {
    // The step is dropped, not postponed. It has already left pendingActions, so nothing pressed
    // without focus is carried out once focus returns.
    if (!isApplicationFocused) continue;
    // A step marked as a release goes through even over the interface. Otherwise a rotation begun
    // over the grid and let go over a button would never be told to end.
    if (overUI && !context.release && IsBlockedOverUI(context.action)) continue;
    step(context);
  }
}

// Action names are compared exactly, including case, unlike the control paths in SamePath.
bool GridInputManager::IsBlockedOverUI(std::string_view action) const {
  return std::find(actionsToBlockWhenPointerOverUI.begin(), actionsToBlockWhenPointerOverUI.end(), action) !=
         actionsToBlockWhenPointerOverUI.end();
}

void GridInputManager::OnFocusChanged(bool focused) {
  // Losing focus takes effect at once, while regaining it goes through a delay.
  if (!focused) {
    isApplicationFocused = false;
    return;
  }
  StartTask(EnableInputAfterFocus());
}

Task<> GridInputManager::EnableInputAfterFocus() {
  // Until the delay has passed RunPendingActions drops what it finds, which covers a click that
  // brought the window back to the front.
  co_await Seconds(FOCUSED_APPLICATION_INPUT_ENABLE_DELAY);
  isApplicationFocused = true;
}

// Gestures.

void GridInputManager::TouchStarted(PointerGesture& gesture) {
  const float now = Time::Now();
  // A negative lastTapTime stands for no tap so far. With doubleTapTime at 0.3, taps at 1.0 and
  // 1.2 seconds are 0.2 apart, so the second one counts; a tap at 1.6 would not.
  gesture.isSecondTapInProgress = gesture.lastTapTime >= 0 && now - gesture.lastTapTime <= doubleTapTime;
  // Every tap becomes the reference for the next, so a quick third tap counts as a second tap
  // again.
  gesture.lastTapTime = now;
}

void GridInputManager::MouseStarted(PointerGesture& gesture) {
  const Vec3 position = Input::HasMouse() ? MouseInteractionUtilities::GetCurrentMousePosition() : Vec3{};
  // Two positions start out equal here. mouseStartPos then follows the pointer from frame to
  // frame, while _mousePressPos stays where the button went down until the next press.
  mouseStartPos = {position.x, position.y};
  _mousePressPos = mouseStartPos;
  mouseAccumulatedDelta = 0;
  // This flag brings the gesture under UpdateMouseTravel until the button is released.
  gesture.isMouseActionInProgress = true;
  gesture.isMouseDragStarted = false;
  // A control pressed may close itself before the step runs, baring the grid under the pointer.
  gesture.isMousePressedOverUI = MouseInteractionUtilities::IsMousePointerOverUI();
}

// Builds the entry for an action that a mouse and a finger use differently. A mouse press queues
// nothing by itself: released in place it queues click, and dragged it gets gesture.press from
// UpdateMouseTravel. A finger queues gesture.press when its second tap is held. Letting go queues
// release in each case, if there is one. The gesture is captured by reference, so it must be a
// member that lives as long as the table.
GridInputManager::TableEntry GridInputManager::PointerEntry(std::string_view map, PointerGesture& gesture,
                                                            bool needsGrid, const Step& click, const Step& release) {
  // The question is put at each event, not when the table is built, since grids may come and go.
  const auto gate = [this, needsGrid] { return !needsGrid || HasGrid(); };
  return {
      map,
      gesture.action,
      [this, &gesture, gate](const Context& context) {
        if (!gate()) return;
        if (IsTouchInput(context)) {
          TouchStarted(gesture);
        } else {
          MouseStarted(gesture);
        }
      },
      [this, &gesture, gate](const Context& context) {
        // The mouse is ignored in this phase, because its clicks are settled on release and its
        // drags in UpdateMouseTravel.
        if (!gate() || !IsTouchInput(context)) return;
        // Both conditions are needed: a long first tap and a quick second tap each do nothing by
        // themselves.
        if (gesture.isSecondTapInProgress && context.hold) Queue(context, gesture.press);
      },
      [this, &gesture, gate, click, release](const Context& context) {
        if (!gate()) return;
        if (IsTouchInput(context)) {
          gesture.isSecondTapInProgress = false;
        } else {
          gesture.isMouseActionInProgress = false;
          // Two measures count as a drag. With a threshold of 10, moving 6 out and 6 back never
          // gets 10 away from the press, but the path adds up to 12, so the release is no click.
          const bool dragged = gesture.isMouseDragStarted || mouseAccumulatedDelta >= mouseDragThreshold;
          // Where the press began decides here, even if the pointer has since left the interface
          // or the control under it has closed.
          const bool tookByUI = gesture.isMousePressedOverUI && IsBlockedOverUI(gesture.action);
          // The click is queued ahead of the release step below, so in the same pass the action
          // begins before it is completed.
          if (!dragged && click && !tookByUI && !(gesture.isSelect && wasSelectStartedOverUI)) Queue(context, click);
        }
        if (release) Queue(context, release);
      },
  };
}

void GridInputManager::Update() {
  UpdateTouches();
  UpdateMouseTravel();
  // The answer is kept until the next left press, so it still tells where the press began when a
  // drag or the release asks for it.
  if (Input::HasMouse() && Input::WasPressed(MouseButton::Left)) wasSelectStartedOverUI = IsPointerOverUILayer();
}

void GridInputManager::UpdateMouseTravel() {
  // Heat-map painting is left out, since its mouse handler queues paint steps by itself and needs
  // no drag.
  PointerGesture* gestures[] = {&_build, &_destroy, &_select, &_move};
  if (std::none_of(std::begin(gestures), std::end(gestures),
                   [](const PointerGesture* gesture) { return gesture->isMouseActionInProgress; })) {
    return;
  }
  const Vec3 position = MouseInteractionUtilities::GetCurrentMousePosition();
  const Vec2 pointer{position.x, position.y};
  // Adds the distance since the last look, so the sum is the length of the path and not the
  // distance from the press. Moving mouseStartPos along afterwards keeps a stretch from being
  // counted twice.
  mouseAccumulatedDelta += (pointer - mouseStartPos).Length();
  mouseStartPos = pointer;
  // Dragged this far from where it was pressed, the mouse does what a held second tap does.
  if ((pointer - _mousePressPos).Length() < mouseDragThreshold) return;
  for (PointerGesture* gesture : gestures) {
    // A drag is announced once per press; after that the gesture is passed over until MouseStarted
    // clears the flag.
    if (!gesture->isMouseActionInProgress || gesture->isMouseDragStarted) continue;
    // Set before the two tests below, so a drag they reject is not tried again each frame and its
    // release is not taken for a click.
    gesture->isMouseDragStarted = true;
    if (gesture->isSelect && wasSelectStartedOverUI) continue;
    if (gesture->isMousePressedOverUI && IsBlockedOverUI(gesture->action)) continue;
    // Carried out where the button went down, so that a box or a rectangle begins there.
    const Vec3 pressedAt{_mousePressPos.x, _mousePressPos.y, 0};
    // The press step and the position are copied, since the step runs later and _mousePressPos may
    // have changed by then. With a threshold of 20, a press at (100, 100) dragged to (130, 100)
    // starts its box at (100, 100).
    Queue({.action = gesture->action}, [press = gesture->press, pressedAt](const Context& context) {
      // The object has to have a name: an unnamed temporary would end at the semicolon, before
      // press runs.
      const MouseInteractionUtilities::ScopedPointerPosition at(pressedAt);
      press(context);
    });
  }
}

void GridInputManager::UpdateTouches() {
  // The first finger that lands off the user interface drives the pointer actions, until it lifts; a finger on a
  // button drives the button alone.
  const Touch* finger = nullptr;
  for (const Touch& touch : Input::Touches()) {
    // While a finger is tracked only that finger matches. Otherwise it must have landed in this
    // very frame and off the interface, so one that lands on a button and slides off it is never
    // picked up.
    if (_finger ? touch.finger == *_finger : touch.phase == TouchPhase::Began && !Ui::Raycast(touch.position)) {
      finger = &touch;
      break;
    }
  }
  if (!finger) {
    _finger.reset();
    return;
  }
  PointerGesture* gestures[] = {&_build, &_destroy, &_select, &_move, &_heatMapPaint};
  // Calls one phase of the table's pointer entries, chosen through a member pointer, and skips
  // empty handlers. The contexts are marked as touch and have no source. The handlers are called
  // directly, without the signals, but still queue their steps like any others.
  const auto raise = [&](Handler TableEntry::* phase, bool hold) {
    for (PointerGesture* gesture : gestures) {
      for (const TableEntry& entry : _table) {
        if (entry.action == gesture->action && entry.*phase)
          (entry.*phase)({.action = entry.action, .touch = true, .hold = hold});
      }
    }
  };
  // A new finger raises started once, and its landing time is what the hold is measured from.
  if (!_finger) {
    _finger = finger->finger;
    _fingerStart = Time::Now();
    _fingerHeld = false;
    raise(&TableEntry::started, false);
  }
  const bool ended = finger->phase == TouchPhase::Ended || finger->phase == TouchPhase::Canceled;
  // Raised at most once per touch, and not in the frame in which the finger lifts. This is where
  // hold becomes true, which the touch handlers require before they act.
  if (!_fingerHeld && !ended && Time::Now() - _fingerStart >= HOLD_SECONDS) {
    _fingerHeld = true;
    raise(&TableEntry::performed, true);
  }
  if (ended) {
    raise(&TableEntry::canceled, false);
    // Forgetting the finger after canceled lets the next one that lands begin a new gesture.
    _finger.reset();
  }
}

// Looks through everything under the pointer, not just the topmost hit, and counts only objects on
// the UI layer. Without a mouse the answer is false.
bool GridInputManager::IsPointerOverUILayer() {
  if (!Input::HasMouse()) return false;
  std::vector<Ref<SceneObject>> hits;
  Ui::RaycastAll(Input::MousePosition(), hits);
  return std::any_of(hits.begin(), hits.end(),
                     [](const Ref<SceneObject>& hit) { return hit && hit->Layer() == UI_LAYER; });
}

// Compares the definitions in the asset, path by path. One shared path is enough, and the parts of
// a composite binding count like a plain one: an action with Q as its negative part matches
// another bound to Q alone. An action that cannot be found shares nothing.
bool GridInputManager::AreActionsBoundToSameKey(std::string_view mapA, std::string_view actionA, std::string_view mapB,
                                                std::string_view actionB) const {
  if (!inputActionsAsset) return false;
  // The pointer leads into the asset, so nothing is copied, and it is used only within this call.
  const auto definition = [this](std::string_view map, std::string_view action) -> const ActionDefinition* {
    const auto foundMap = inputActionsAsset->actionMaps.find(std::string(map));
    if (foundMap == inputActionsAsset->actionMaps.end() || !foundMap->second) return nullptr;
    const auto foundAction = foundMap->second->actions.find(std::string(action));
    return foundAction == foundMap->second->actions.end() ? nullptr : &foundAction->second;
  };
  const ActionDefinition* a = definition(mapA, actionA);
  const ActionDefinition* b = definition(mapB, actionB);
  if (!a || !b) return false;
  for (const BindingDefinition& first : a->bindings) {
    for (const BindingDefinition& second : b->bindings) {
      for (const std::string_view x : PathsOf(first)) {
        for (const std::string_view y : PathsOf(second)) {
          if (SamePath(x, y)) return true;
        }
      }
    }
  }
  return false;
}

// The table: what each action does.

// NOLINTNEXTLINE(readability-function-size): the one table of every action, in the order it is subscribed
std::vector<GridInputManager::TableEntry> GridInputManager::BuildSubscriptionTable() {
  // The step runs when the action is performed. Whether a grid exists is checked at the event,
  // before queueing, and not again when the step runs.
  const auto performed = [this](std::string_view map, std::string_view action, const Step& step,
                                bool needsGrid = false) {
    return TableEntry{map, action, {}, [this, step, needsGrid](const Context& context) {
                        if (!needsGrid || HasGrid()) Queue(context, step);
                      }};
  };
  // For actions that last while held: press is queued on performed and release on canceled.
  const auto heldAndReleased = [this](std::string_view map, std::string_view action, const Step& press,
                                      const Step& release, bool needsGrid = false) {
    return TableEntry{map,
                      action,
                      {},
                      [this, press, needsGrid](const Context& context) {
                        if (!needsGrid || HasGrid()) Queue(context, press);
                      },
                      [this, release, needsGrid](const Context& context) {
                        // The incoming context is const, so a copy carries the release mark that
                        // lets the step past the interface check in RunPendingActions.
                        Context released = context;
                        released.release = true;
                        if (!needsGrid || HasGrid()) Queue(released, release);
                      }};
  };
  const auto C = CORE_GRID_ACTIONS, B = BUILD_ACTIONS, D = DESTROY_ACTIONS, S = SELECT_ACTIONS, M = MOVE_ACTIONS,
             H = HEAT_MAP_ACTIONS;

  // The press steps are filled in before any PointerEntry call, because the same steps are handed
  // over there as clicks and copied. Assigned later, the copies would be empty and a mouse click
  // would do nothing.
  _build.press = [this](const Context&) {
    EachGrid([](Tessarel& grid) {
      grid.SetInputBuildableObjectPlacement(false, true, {}, {}, FourDirectionalRotation::North,
                                            EightDirectionalRotation::North, 0, false, -1, false, false);
    });
  };
  _destroy.press = [](const Context&) {
    if (const auto destroyer = Destroyer()) destroyer->SetInputDestroyBuildableObject();
  };
  _select.press = [](const Context&) {
    if (const auto selector = Selector()) selector->SetInputSelectBuildableObject();
  };
  _move.press = [](const Context&) {
    if (const auto mover = Mover()) mover->SetInputStartMoveBuildableObject();
  };
  _heatMapPaint.press = [](const Context&) {
    if (const auto heatMap = HeatMap()) heatMap->SetInputHeatMapPainting();
  };

  std::vector<TableEntry> table;
  table.push_back(performed(C, GRID_MODE_RESET, [this](const Context&) {
    EachGrid([](Tessarel& grid) { grid.SetInputGridModeReset(); });
    if (const auto destroyer = Destroyer()) destroyer->SetInputGridModeReset();
    if (const auto selector = Selector()) selector->SetInputGridModeReset();
    if (const auto mover = Mover()) mover->SetInputGridModeReset();
  }));
  table.push_back(performed(C, PLACEMENT_AND_SELECTION_RESET, [this](const Context&) {
    // One key may both complete a spline and reset the placement. With the setting on and a shared
    // path, the grids receive true; with the setting off or separate keys, they receive false. The
    // destroyer, selector and mover are reset either way. The check is made when the step runs, so
    // a changed setting applies from the next press.
    const bool blocked = splineCompleteUsePlacementResetAction &&
                         AreActionsBoundToSameKey(BUILD_ACTIONS, SPLINE_PLACEMENT_COMPLETE, CORE_GRID_ACTIONS,
                                                  PLACEMENT_AND_SELECTION_RESET);
    EachGrid([blocked](Tessarel& grid) { grid.SetInputPlacementReset(blocked); });
    if (const auto destroyer = Destroyer()) destroyer->SetInputAreaDestructionReset();
    if (const auto selector = Selector()) selector->SetInputAreaSelectionReset();
    if (const auto mover = Mover()) mover->SetInputObjectMovingReset();
  }));
  table.push_back(performed(C, VERTICAL_GRID_SCROLL, [this](const Context& context) {
    EachGrid([&](Tessarel& grid) { grid.SetInputCycleThroughVerticalGrids(context.Value()); });
  }));
  table.push_back(performed(C, VERTICAL_GRID_MOVE_UP, [this](const Context&) {
    EachGrid([](Tessarel& grid) { grid.SetInputMoveUpVerticalGrid(); });
  }));
  table.push_back(performed(C, VERTICAL_GRID_MOVE_DOWN, [this](const Context&) {
    EachGrid([](Tessarel& grid) { grid.SetInputMoveDownVerticalGrid(); });
  }));
  // Undo and redo go once to the hub's invoker, not once to each grid, so one press asks for one
  // command.
  table.push_back(performed(C, UNDO, [](const Context&) {
    if (const Ref<GridManager> hub = Hub(); hub && hub->GetGridCommandInvoker())
      hub->GetGridCommandInvoker()->UndoCommand();
  }));
  table.push_back(performed(C, REDO, [](const Context&) {
    if (const Ref<GridManager> hub = Hub(); hub && hub->GetGridCommandInvoker())
      hub->GetGridCommandInvoker()->RedoCommand();
  }));
  table.push_back(performed(C, GRID_SAVE, [](const Context&) {
    if (const auto save = SaveAndLoad()) save->SetInputSave();
  }));
  table.push_back(performed(C, GRID_LOAD, [](const Context&) {
    if (const auto save = SaveAndLoad()) save->SetInputLoad();
  }));

  // Build mode has its own entry because, unlike the modes that use modeActivation below, it can
  // be switched on before any grid exists. The setting that allows it is read at the event, and
  // the toggle setting when the step runs.
  table.push_back(TableEntry{B, BUILD_MODE_ACTIVATION, {}, [this](const Context& context) {
                               if (!useBuildModeActivationInput) return;
                               Queue(context, [this](const Context&) {
                                 if (const Ref<GridManager> hub = Hub()) {
                                   hub->SetActiveGridModeInAllGrids(GridMode::BuildMode,
                                                                    setThisBuildModeInputAsAToggle);
                                 }
                               });
                             }});
  // On release each grid is told to complete its placement, after a click as well as after a drag.
  // The setting for moved objects is read at that time.
  table.push_back(PointerEntry(B, _build, false, _build.press, [this](const Context&) {
    EachGrid(
        [this](Tessarel& grid) { grid.SetInputBuildableObjectPlacementComplete(placeMovingObjectOnInputRelease); });
  }));
  table.push_back(performed(B, BUILDABLE_LIST_SCROLL, [](const Context&) {}));
  table.push_back(performed(B, BUILDABLE_LIST_MOVE_UP, [this](const Context&) {
    EachGrid([](Tessarel& grid) { grid.SetInputCycleThroughBuildableObjectsSOListUp(); });
  }));
  table.push_back(performed(B, BUILDABLE_LIST_MOVE_DOWN, [this](const Context&) {
    EachGrid([](Tessarel& grid) { grid.SetInputCycleThroughBuildableObjectsSOListDown(); });
  }));
  table.push_back(performed(B, PLACEMENT_TYPE_SCROLL,
                            [this](const Context& context) { StepPlacementTypeInEachGrid(context.Value()); }));
  // A key press has no direction of its own, so these two entries supply a fixed one where the
  // scroll passes its value.
  table.push_back(
      performed(B, PLACEMENT_TYPE_MOVE_UP, [this](const Context&) { StepPlacementTypeInEachGrid({0, 1}); }));
  table.push_back(
      performed(B, PLACEMENT_TYPE_MOVE_DOWN, [this](const Context&) { StepPlacementTypeInEachGrid({0, -1}); }));
  // Rotation goes both to the grids and to the selector, so the same keys serve an object being
  // placed and one that is selected. Each press has a matching completion, which must reach the
  // same receivers.
  table.push_back(heldAndReleased(
      B, ROTATE_SCROLL,
      [this](const Context& context) {
        EachGrid([&](Tessarel& grid) { grid.SetInputBuildableObjectRotationScroll(context.Value()); });
        if (const auto selector = Selector()) selector->SetInputSelectedBuildableObjectRotationScroll(context.Value());
      },
      [this](const Context&) {
        EachGrid([](Tessarel& grid) { grid.SetInputBuildableObjectRotationScrollComplete(); });
        if (const auto selector = Selector()) selector->SetInputSelectedBuildableObjectRotationScrollComplete();
      }));
  table.push_back(heldAndReleased(
      B, ROTATE_CLOCKWISE,
      [this](const Context&) {
        EachGrid([](Tessarel& grid) { grid.SetInputBuildableObjectClockwiseRotation(false); });
        if (const auto selector = Selector()) selector->SetInputSelectedBuildableObjectClockwiseRotation();
      },
      [this](const Context&) {
        EachGrid([](Tessarel& grid) { grid.SetInputBuildableObjectClockwiseRotationComplete(); });
        if (const auto selector = Selector()) selector->SetInputSelectedBuildableObjectClockwiseRotationComplete();
      }));
  table.push_back(heldAndReleased(
      B, ROTATE_COUNTER_CLOCKWISE,
      [this](const Context&) {
        EachGrid([](Tessarel& grid) { grid.SetInputBuildableObjectCounterClockwiseRotation(false); });
        if (const auto selector = Selector()) selector->SetInputSelectedBuildableObjectCounterClockwiseRotation();
      },
      [this](const Context&) {
        EachGrid([](Tessarel& grid) { grid.SetInputBuildableObjectCounterClockwiseRotationComplete(); });
        if (const auto selector = Selector()) {
          selector->SetInputSelectedBuildableObjectCounterClockwiseRotationComplete();
        }
      }));
  table.push_back(performed(B, EDGE_OBJECT_FLIP, [this](const Context&) {
    EachGrid([](Tessarel& grid) { grid.SetInputBuildableEdgeObjectFlip(); });
    if (const auto selector = Selector()) selector->SetInputSelectedBuildableEdgeObjectFlip();
  }));
  table.push_back(performed(B, SPLINE_PLACEMENT_COMPLETE, [this](const Context&) {
    EachGrid([](Tessarel& grid) { grid.SetInputBuildableFreeObjectSplinePlacementComplete(); });
  }));
  table.push_back(performed(B, SPLINE_SPACE_SCROLL, [this](const Context& context) {
    EachGrid([&](Tessarel& grid) { grid.SetInputCycleThroughBuildableFreeObjectSplineSpacing(context.Value()); });
  }));
  // The keys change the spacing by a fixed step: three presses ask each grid for 3 metres more,
  // however long each press lasts.
  table.push_back(performed(B, SPLINE_SPACE_MOVE_UP, [this](const Context&) {
    EachGrid([](Tessarel& grid) { grid.SetInputIncreaseBuildableFreeObjectSplineSpacing(SPLINE_SPACING_STEP); });
  }));
  table.push_back(performed(B, SPLINE_SPACE_MOVE_DOWN, [this](const Context&) {
    EachGrid([](Tessarel& grid) { grid.SetInputDecreaseBuildableFreeObjectSplineSpacing(SPLINE_SPACING_STEP); });
  }));

  // Both settings are taken by reference, so a change made after the table is built still counts.
  // The arguments must therefore be members that live as long as the table; a temporary would
  // leave a dangling reference.
  const auto modeActivation = [this](std::string_view map, std::string_view action, const bool& use, GridMode mode,
                                     const bool& toggle) {
    return TableEntry{map, action, {}, [this, &use, mode, &toggle](const Context& context) {
                        if (!HasGrid() || !use) return;
                        Queue(context, [mode, &toggle](const Context&) {
                          if (const Ref<GridManager> hub = Hub()) hub->SetActiveGridModeInAllGrids(mode, toggle);
                        });
                      }};
  };
  table.push_back(modeActivation(D, DESTROY_MODE_ACTIVATION, useDestroyModeActivationInput, GridMode::DestroyMode,
                                 setThisDestroyModeInputAsAToggle));
  table.push_back(PointerEntry(D, _destroy, true, _destroy.press, [](const Context&) {
    if (const auto destroyer = Destroyer()) destroyer->SetInputDestroyBuildableObjectComplete();
  }));
  table.push_back(modeActivation(S, SELECT_MODE_ACTIVATION, useSelectModeActivationInput, GridMode::SelectMode,
                                 setThisSelectModeInputAsAToggle));
  table.push_back(PointerEntry(S, _select, true, _select.press, [](const Context&) {
    if (const auto selector = Selector()) selector->SetInputSelectBuildableObjectComplete();
  }));
  // Letting go is marked as a release, so multi-selection is also ended when the key comes up over
  // a blocking interface.
  table.push_back(heldAndReleased(
      S, MULTI_SELECTION_HOLD,
      [](const Context&) {
        if (const auto selector = Selector()) selector->SetInputMultiSelection();
      },
      [](const Context&) {
        if (const auto selector = Selector()) selector->SetInputMultiSelectionComplete();
      },
      true));
  table.push_back(performed(
      S, SELECTION_DESTROY,
      [](const Context&) {
        if (const auto selector = Selector()) selector->SetInputSelectionDestroy();
      },
      true));
  table.push_back(performed(
      S, SELECTION_COPY,
      [](const Context&) {
        if (const auto selector = Selector()) selector->SetInputSelectionCopy();
      },
      true));
  table.push_back(performed(
      S, SELECTION_MOVE,
      [](const Context&) {
        if (const auto selector = Selector()) selector->SetInputSelectionMove();
      },
      true));
  table.push_back(modeActivation(M, MOVE_MODE_ACTIVATION, useMoveModeActivationInput, GridMode::MoveMode,
                                 setThisMoveModeInputAsAToggle));
  // Moving has no release step. The empty one is skipped by PointerEntry, so a click queues the
  // press step alone.
  table.push_back(PointerEntry(M, _move, true, _move.press, {}));

  // Wraps a call on the heat-map manager so that it needs a grid at the event and a manager when
  // the step runs. The returned entry holds its own copy of call and nothing of this function's
  // locals, which are gone by then.
  const auto heatMap = [&](std::string_view action, auto call) {
    return performed(
        H, action,
        [call](const Context& context) {
          if (const auto manager = HeatMap()) call(*manager, context);
        },
        true);
  };
  table.push_back(
      heatMap(HEAT_MAP_MODE_TOGGLE, [](GridHeatMapManager& m, const Context&) { m.SetInputToggleHeatMapMode(); }));
  table.push_back(
      heatMap(HEAT_MAP_MODE_ENABLE, [](GridHeatMapManager& m, const Context&) { m.SetInputEnableHeatMapMode(); }));
  table.push_back(
      heatMap(HEAT_MAP_MODE_DISABLE, [](GridHeatMapManager& m, const Context&) { m.SetInputDisableHeatMapMode(); }));
  table.push_back(heatMap(HEAT_MAP_SWITCH_SCROLL,
                          [](GridHeatMapManager& m, const Context& c) { m.SetInputHeatMapSwitchScroll(c.Value()); }));
  table.push_back(
      heatMap(HEAT_MAP_SWITCH_MOVE_UP, [](GridHeatMapManager& m, const Context&) { m.SetInputSwitchNextHeatMap(); }));
  table.push_back(heatMap(HEAT_MAP_SWITCH_MOVE_DOWN,
                          [](GridHeatMapManager& m, const Context&) { m.SetInputSwitchPreviousHeatMap(); }));
  table.push_back(heatMap(HEAT_MAP_BRUSH_SIZE_SCROLL, [](GridHeatMapManager& m, const Context& c) {
    m.SetInputHeatMapBrushSizeScroll(c.Value());
  }));
  // Brush keys work like the spacing keys, with a fixed step: two presses ask for 20 more.
  table.push_back(heatMap(HEAT_MAP_BRUSH_SIZE_MOVE_UP, [](GridHeatMapManager& m, const Context&) {
    m.SetInputHeatMapBrushSizeIncrease(HEAT_MAP_BRUSH_STEP);
  }));
  table.push_back(heatMap(HEAT_MAP_BRUSH_SIZE_MOVE_DOWN, [](GridHeatMapManager& m, const Context&) {
    m.SetInputHeatMapBrushSizeDecrease(HEAT_MAP_BRUSH_STEP);
  }));
  // Painting: a finger paints on its held second tap, a mouse while its button is down.
  table.push_back(TableEntry{H, HEAT_MAP_PAINT,
                             [this](const Context& context) {
                               if (HasGrid() && IsTouchInput(context)) TouchStarted(_heatMapPaint);
                             },
                             [this](const Context& context) {
                               if (!HasGrid()) return;
                               // A mouse passes the first test at once. A finger must pass the
                               // second, so a single tap or a long first tap paints nothing.
                               if (!IsTouchInput(context) || (_heatMapPaint.isSecondTapInProgress && context.hold)) {
                                 Queue(context, _heatMapPaint.press);
                               }
                             },
                             [this](const Context& context) {
                               if (!HasGrid()) return;
                               // The tap flag is cleared at once, but the cancellation is queued,
                               // so it runs behind any paint step already waiting.
                               if (IsTouchInput(context)) _heatMapPaint.isSecondTapInProgress = false;
                               Queue(context, [](const Context&) {
                                 if (const auto manager = HeatMap()) manager->SetInputHeatMapPaintCancelled();
                               });
                             }});
  table.push_back(heatMap(HEAT_MAP_READ, [](GridHeatMapManager& m, const Context&) { m.SetInputReadHeatMapValue(); }));
  // The handlers hold this and references to its gestures and settings, so the table belongs to
  // this one manager and cannot be shared with another.
  return table;
}

}  // namespace velkor
