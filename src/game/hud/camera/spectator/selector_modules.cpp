/*
 * Keeps two selectors in step with the camera manager: one lists the camera types of the shown
 * seat, the other the stage's units. A user's choice arrives in OnSelectorChanged and is passed on
 * to the manager. The manager's events come back through ShowCurrentType and ShowSelection, which
 * set the index with Notify::No so that showing a state is not taken for a new choice. Option
 * names are built in the order of the stored vector, because the selector's index is used directly
 * on that vector.
 */
#include "engine/camera/virtual_camera.h"
#include "engine/scene/register.h"
#include "engine/ui/widgets/choice.h"
#include "game/core/match_events.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/runtime/seat_system.h"
#include "game/core/runtime/unit.h"
#include "game/core/stage/stage.h"
#include "game/core/stage/stage_environment.h"
#include "game/hud/camera/camera_types.h"
#include "game/hud/camera/fly_man.h"
#include "game/weapons/player.h"

namespace velkor {

/// Lets the `Selector` on its object choose among the cameras of the seat that is shown.
class CameraSelectorModule final : public Component {
 private:
  void Awake() override {
    _selector = GetComponent<Selector>();
    Listen(_selector->changed, &CameraSelectorModule::OnSelectorChanged);
    if (!CameraManager::Instance) return;
    Listen(CameraManager::Instance->onCameraTypeChanged, &CameraSelectorModule::ShowCurrentType);
    Listen(CameraManager::Instance->onSelectedSeatChanged, &CameraSelectorModule::UpdateCameraList);
  }

  void OnEnable() override { UpdateCameraList(); }

  void UpdateCameraList() {
    if (!CameraManager::Instance) return;
    _types = CameraManager::Instance->AvailableCameraTypes();
    std::vector<std::string> names;
    for (const GameCameraType type : _types) names.emplace_back(DisplayName(type));
    _selector->SetOptions(std::move(names));
    // The fallback when the current type is not among those listed, since ShowCurrentType then
    // leaves the index alone.
    _selector->SetIndex(0, Notify::No);
    ShowCurrentType();
  }

  void ShowCurrentType() {
    const auto found = std::ranges::find(_types, CameraManager::Instance->currentGameCameraType);
    if (found != _types.end()) _selector->SetIndex(static_cast<int>(found - _types.begin()), Notify::No);
  }

  void OnSelectorChanged(int index) {
    const auto cameras = CameraManager::Instance;
    // ExitPassingCamera is asked last, so that an index out of range does not end a passing
    // camera. When it returns true, the user's step is spent on that and no other camera is set.
    if (!cameras || index < 0 || index >= std::ssize(_types) || cameras->ExitPassingCamera()) return;
    if (_types[index] != cameras->currentGameCameraType) cameras->SetCameraByType(_types[index]);
  }

  Ref<Selector> _selector;
  std::vector<GameCameraType> _types;
};

/// Lets the `Selector` on its object choose among the stage's units and, last, the free observer.
class UnitSelectorModule final : public Component {
 public:
  Ref<CameraSelectorModule> cameraSelectorModule;  ///< hidden for the observer

  void Describe(Fields& fields) { VELKOR_FIELDS(fields, cameraSelectorModule); }

 private:
  static constexpr float FLY_MAN_START_HEIGHT = 5;  ///< metres

  void Awake() override {
    _selector = GetComponent<Selector>();
    Listen(_selector->changed, &UnitSelectorModule::OnSelectorChanged);
    if (!CameraManager::Instance) return;
    Listen(MatchEvents::Get().stageStarted, &UnitSelectorModule::UpdateUnitList);
    Listen(CameraManager::Instance->onCameraTypeChanged, &UnitSelectorModule::ShowSelection);
    Listen(CameraManager::Instance->onSelectedSeatChanged, &UnitSelectorModule::ShowSelection);
  }

  void OnEnable() override {
    // Makes Observe place the free observer anew the first time it is chosen after each enabling.
    _flyManHasPosition = false;
    if (Stage::Instance && CameraManager::Instance) UpdateUnitList();
  }

  void UpdateUnitList() {
    _units = Stage::Instance->AllUnitsExceptPlayer();
    _units.insert(_units.begin(), Player::CurrentUnit());
    // Player::CurrentUnit may have put a null at the front. Nulls must go before the names are
    // read below, as that loop dereferences each unit.
    std::erase_if(_units, [](Ref<IUnit> unit) { return !unit; });

    std::vector<std::string> names;
    for (const auto unit : _units) names.push_back(unit->unitName);
    names.emplace_back("FlyMan");
    _selector->SetOptions(std::move(names));
    ShowSelection();
  }

  void ShowSelection() {
    const CameraManager& cameras = *CameraManager::Instance;
    const bool observing = cameras.currentGameCameraType == GameCameraType::FLY_MAN;
    const auto found = std::ranges::find(_units, cameras.selectedUnit);
    // With three units, observing gives index 3, the FlyMan entry behind them. A selected unit
    // that is not in the list falls back to index 0.
    const auto index = observing ? std::ssize(_units) : found == _units.end() ? 0 : found - _units.begin();
    _selector->SetIndex(static_cast<int>(index), Notify::No);
    if (cameraSelectorModule) cameraSelectorModule->Node().SetActive(!observing);
  }

  void OnSelectorChanged(int index) {
    const auto cameras = CameraManager::Instance;
    if (!cameras) return;
    // The selector has already moved to the new index, so it is set back to what is really shown.
    if (cameras->ExitPassingCamera()) return ShowSelection();
    if (index >= std::ssize(_units)) return Observe(*cameras);

    const auto unit = _units[index];
    // The list may be older than the unit's end, so the reference is tested again here.
    if (unit && unit->seatSystem) cameras->SetCamera(unit->seatSystem->GetAnySeat());
    // Looked up after SetCamera, which may have changed the type. It is still FLY_MAN when, for
    // instance, the unit is gone or has no seat system and no camera was set; the observer is then
    // switched off explicitly.
    if (cameras->currentGameCameraType != GameCameraType::FLY_MAN) return;
    cameras->DeactivateFlyMan();
    _selector->SetIndex(index, Notify::No);  // so that the next step goes on past a unit that is gone
  }

  void Observe(CameraManager& cameras) {
    if (cameras.currentGameCameraType == GameCameraType::FLY_MAN || !cameras.flyMan) return;
    // The exchange tests and sets the flag in one step, so only the first visit moves the body;
    // later ones find it where it was left.
    if (!std::exchange(_flyManHasPosition, true)) {
      cameras.flyMan->Node().SetPosition(GetInitialFlyManPosition() + Vec3::UP * FLY_MAN_START_HEIGHT);
    }
    cameras.ActivateFlyMan();
    if (cameras.flyManCamera) cameras.flyManCamera->ForgetState();
  }

  /// At the ground unit nearest to where the player would start on the ground, or else at the first unit.
  Vec3 GetInitialFlyManPosition() const {
    const auto start = StageEnvironment::Instance ? StageEnvironment::Instance->playerGroundStartPosition : nullptr;
    // Without a start position, the zero point is converted to scene coordinates, since the
    // scene's own origin can float.
    const Vec3 base = start ? start->Position() : FloatingOrigin::ToScene(Vec3{});
    const auto nearest = std::ranges::min_element(_units, {}, [base](Ref<IUnit> unit) {
      // Other units count as infinitely far. With no ground unit all distances are equal, and
      // min_element then returns the first element, which gives the fallback to the first unit.
      return unit && unit->GetUnitType() == UnitType::Ground ? Distance(unit->Position(), base) : INF;
    });
    // The base point itself serves when there are no units, or when the one found is gone.
    return nearest != _units.end() && *nearest ? (*nearest)->Position() : base;
  }

  Ref<Selector> _selector;
  std::vector<Ref<IUnit>> _units;
  bool _flyManHasPosition = false;
};

namespace {
const RegisterTypes<CameraSelectorModule, UnitSelectorModule> registered;
}  // namespace

}  // namespace velkor
