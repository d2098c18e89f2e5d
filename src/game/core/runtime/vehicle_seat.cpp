/*
 * Seats a player or an AI at a crew position and gives them its controls. EnterSeat records the
 * user, lets the driver's or gunner's HandOver decide which components to enable through
 * SwitchControls, then updates the shared HUD and tells MatchEvents. Apart from that, camera
 * signals decide which objects are hidden or shown in the first-person view. The seat needs its
 * parent seat system set before anyone can enter.
 */
#include "game/core/runtime/vehicle_seat.h"

#include "engine/scene/object_lists.h"
#include "engine/scene/register.h"
#include "game/ai/ai.h"
#include "game/core/match_events.h"
#include "game/core/runtime/camera_rig.h"
#include "game/core/runtime/crew_control.h"
#include "game/core/runtime/seat_system.h"
#include "game/core/runtime/unit.h"
#include "game/core/velkor.h"
#include "game/weapons/argumented_weapon_system.h"

namespace velkor {
namespace {

const RegisterTypes<VehicleSeatDriver, VehicleSeatGunner> registered;

}  // namespace

void VehicleSeat::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, argumentedWeaponSystem, povCam, povCamParent, actionCam, opticsMaxZoom, generalHUDPrefab,
                objectsToHideOnInPOV, objectsToShowOnlyInPOV);
}

Ref<IUnit> VehicleSeat::Unit() const { return parent ? parent->parent : nullptr; }

void VehicleSeat::EnterSeat(SeatUser user) {
  const auto unit = Unit();
  // Without a unit the user is not recorded, so the same call can succeed once the seat has its
  // parent.
  if (!unit || user == _currentUser) return;
  // Set before the handover, because InitializeHUD and the listeners of seatUserChanged read the
  // new user.
  _currentUser = user;
  if (user == SeatUser::Player && argumentedWeaponSystem) argumentedWeaponSystem->ClaimDefaultTurrets();
  HandOver(*unit, user);
  OnSeatUserChanged();
}

bool VehicleSeat::HasInputHandler() const {
  return Unit() && std::ranges::any_of(Unit()->Node().Components(), [&](Ref<Component> component) {
           return UserOf(component, SeatType()) == SeatUser::Player;
         });
}

// Takes the first HUD found among the unit's seats. A guided missile borrows none.
void VehicleSeat::InitializeHUD() {
  if (_currentUser != SeatUser::Player || !Unit() || Unit()->IsGuidedMissile()) return;
  for (const auto seat : parent->vehicleSeats) {
    if (seat && !generalHUD) generalHUD = seat->generalHUD;
  }
}

// Components that UserOf assigns to nobody are left as they are. Passing SeatUser::None matches no
// owner, so it switches off the controls of both player and AI for this kind of seat.
void VehicleSeat::SwitchControls(SeatUser user) const {
  const std::vector<Ref<Component>> components = Unit()->Node().Components();
  for (const bool enable : {false, true}) {  // the old hands let go before the new ones take hold
    for (const auto component : components) {
      const SeatUser owner = UserOf(component, SeatType());
      if (owner != SeatUser::None && (owner == user) == enable) component->SetEnabled(enable);
    }
  }
}

void VehicleSeat::Awake() {
  if (!argumentedWeaponSystem) argumentedWeaponSystem = GetComponent<ArgumentedWeaponSystem>();
  if (argumentedWeaponSystem) argumentedWeaponSystem->Init(*this);
  if (povCam && povCamParent) povCam->SetParent(povCamParent);
}

void VehicleSeat::OnEnable() {
  const auto cameras = CameraRig::Instance;
  if (!cameras) return;
  _cameraChanged = cameras->onCameraTypeChanged.Connect([this](auto) { UpdateObjectVisibility(); });
  _selectedSeatChanged = cameras->onSelectedSeatChanged.Connect([this](auto) { UpdateObjectVisibility(); });
  // The camera may have changed while the seat was disabled and not listening.
  UpdateObjectVisibility();
}

void VehicleSeat::OnDisable() {
  _cameraChanged.Disconnect();
  _selectedSeatChanged.Disconnect();
}

void VehicleSeat::OnDestroy() { Destroy(std::exchange(generalHUD, {})); }

void VehicleSeat::OnSeatUserChanged() {
  if (!generalHUD) InitializeHUD();
  // Depends on whether the player has a seat anywhere in the unit, not on this seat, since the
  // seats share the HUD.
  if (generalHUD) generalHUD->SetActive(static_cast<bool>(parent->GetPlayerSeat()));
  MatchEvents::Get().seatUserChanged(*this);
}

void VehicleSeat::UpdateObjectVisibility() {
  const auto cameras = CameraRig::Instance;
  if (!cameras) return;
  const bool hidden = cameras->currentGameCameraType == GameCameraType::UNIT_FPS_POV && cameras->selectedSeat == this;
  // Acts only on a change. The remembered state starts as false, so until the first-person view is
  // first entered the objects keep the active state they were made with.
  if (std::exchange(_lastHiddenState, hidden) == hidden) return;
  SetAllActive(objectsToHideOnInPOV, !hidden);
  SetAllActive(objectsToShowOnlyInPOV, hidden);
}

void VehicleSeatDriver::Describe(Fields& fields) {
  VehicleSeat::Describe(fields);
  VELKOR_FIELDS(fields, unzoomedPOVOffset);
}

// Does nothing without a POV camera or an offset. The first call takes the camera's current local
// position as the zoomed place and starts from the full offset. With an offset of -0.2 on one axis
// and blend 0.25, zooming in gives -0.15, then -0.1125, so the eye nears its place by ever smaller
// steps.
void VehicleSeatDriver::UpdatePOVZoomPosition(bool zoomed, float blend) {
  if (!povCam || unzoomedPOVOffset.Normalized() == Vec3{}) return;
  if (!_zoomPOVBasePosition) {
    _zoomPOVBasePosition = povCam->LocalPosition();
    _zoomPOVOffset = unzoomedPOVOffset;
  }
  _zoomPOVOffset = Lerp(_zoomPOVOffset, zoomed ? Vec3{} : unzoomedPOVOffset, blend);
  povCam->SetLocalPosition(*_zoomPOVBasePosition + _zoomPOVOffset);
}

// The unit hears of the real user even where the controls are given to nobody. Unit types outside
// the cases keep their controls unchanged.
void VehicleSeatDriver::HandOver(IUnit& unit, SeatUser user) {
  unit.OnDriverChanged(user);
  switch (unit.GetUnitType()) {
    // An AI in the driver's seat of the player's helicopter gets no controls unless autopilot is
    // on; any other user is passed through.
    case UnitType::Heli:  // it hovers by itself while the player is at the guns
      return SwitchControls(user == SeatUser::AI && unit.IsPlayerUnit() && !Velkor::IsOnAutopilot() ? SeatUser::None
                                                                                                    : user);
    case UnitType::MissileProjectile: unit.SetEnabled(user == SeatUser::Player); return SwitchControls(user);
    case UnitType::Air:
    case UnitType::Ground: return SwitchControls(user);
    default: return;
  }
}

void VehicleSeatGunner::Describe(Fields& fields) {
  VehicleSeat::Describe(fields);
  VELKOR_FIELDS(fields, ai);
}

void VehicleSeatGunner::HandOver(IUnit&, SeatUser user) {
  if (ai) {
    // Set before the AI's object is activated, so that whatever runs on activation already finds
    // its seat.
    ai->currentSeat = this;
    ai->Node().SetActive(user == SeatUser::AI);
  }
  SwitchControls(user);
}

}  // namespace velkor
