#pragma once

#include <vector>

#include "engine/scene/component.h"
#include "game/core/game_types.h"

namespace velkor {

class Ai;
class ArgumentedWeaponSystem;
class IUnit;
class SeatSystem;

/// One crew position: the weapons that are fired from it, the places that it is seen from, and its HUD. Whoever enters
/// it gets its controls (see `CrewControl`).
class VehicleSeat : public Component {
 public:
  Ref<ArgumentedWeaponSystem> argumentedWeaponSystem;
  Ref<SceneObject> povCam;        ///< the first-person camera point
  Ref<SceneObject> povCamParent;  ///< if set, `povCam` is moved under it
  Ref<SceneObject> actionCam;
  float opticsMaxZoom = 4;
  Ref<SceneObject> generalHUDPrefab;
  std::vector<Ref<SceneObject>> objectsToHideOnInPOV;
  std::vector<Ref<SceneObject>> objectsToShowOnlyInPOV;

  void Describe(Fields& fields);

  Ref<SeatSystem> parent;       ///< the seat system fills it in
  Ref<SceneObject> generalHUD;  ///< made by the HUD; a unit's seats share one

  Ref<IUnit> Unit() const;
  SeatUser CurrentUser() const { return _currentUser; }
  virtual InputSeatType SeatType() const = 0;

  /// Nothing happens for the user who sits there already.
  void EnterSeat(SeatUser user);

  /// Whether the player could do anything from here.
  bool HasInputHandler() const;

  /// Borrows the HUD that another of the unit's seats has, if the player sits here.
  void InitializeHUD();

 protected:
  /// Enables the unit's controls of this kind of seat that belong to `user`, and disables the others.
  void SwitchControls(SeatUser user) const;

 private:
  virtual void HandOver(IUnit& unit, SeatUser user) = 0;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnSeatUserChanged();
  void UpdateObjectVisibility();

  SeatUser _currentUser = SeatUser::None;
  bool _lastHiddenState = false;
  Connection _cameraChanged;
  Connection _selectedSeatChanged;
};

class VehicleSeatDriver final : public VehicleSeat {
 public:
  Vec3 unzoomedPOVOffset;  ///< of `povCam` from where it is when zoomed

  void Describe(Fields& fields);

  InputSeatType SeatType() const override { return InputSeatType::Driver; }

  /// Moves the eye by the share `blend` toward its zoomed or unzoomed place.
  void UpdatePOVZoomPosition(bool zoomed, float blend);

 private:
  void HandOver(IUnit& unit, SeatUser user) override;

  std::optional<Vec3> _zoomPOVBasePosition;
  Vec3 _zoomPOVOffset;
};

class VehicleSeatGunner final : public VehicleSeat {
 public:
  Ref<Ai> ai;  ///< on an object of its own, which is active while an AI sits here

  void Describe(Fields& fields);

  InputSeatType SeatType() const override { return InputSeatType::Gunner; }

 private:
  void HandOver(IUnit& unit, SeatUser user) override;
};

}  // namespace velkor
