#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "game/hud/camera/camera_manager.h"

namespace velkor {

/// What a camera follows.
enum class CameraMount { None, Seat, Muzzle, TurretRing, TurretSight, ActionCam, PovCam, SeatSight, Bomb, Observer };

enum class CameraLag { Authored, Rigid, Turret };

/// How one type of camera is set up. What more a type needs is done in `CameraManager::EnterType`.
struct CameraView {
  GameCameraType type;
  std::string_view name;                                 ///< for the spectator; empty: the enumerator's
  Ref<VirtualCamera> CameraManager::* camera = nullptr;  ///< none: whichever is on stays
  CameraMount mount = CameraMount::Seat;
  std::optional<Vec3> offset;  ///< metres in the camera's own axes; none leaves it as it is
  CameraLag lag = CameraLag::Authored;
};

/// A seat's main gun changes how `GUNNER_SIGHT` is set up.
const CameraView& ViewOf(GameCameraType type, Ref<VehicleSeat> seat = {});
std::string_view DisplayName(GameCameraType type);

/// The views that are bolted to their vehicle.
bool IsAttachedCamera(GameCameraType type);
/// Those, and the gunner's sight: the views from in or on the vehicle, which a wreck fills with its own pieces.
bool SeesFromOnBoard(GameCameraType type);

/// What a seat offers, in the order of cycling.
std::vector<GameCameraType> CameraTypesOf(Ref<VehicleSeat> seat);

std::span<const Ref<Turret>> ReadyTurrets(Ref<VehicleSeat> seat);
Ref<Turret> FirstReadyTurret(Ref<VehicleSeat> seat);
bool IsDrone(const IUnit& unit);

/// Degrees: the pitch (x, downward) and heading (y) of a direction, each in -180..180.
Vec2 LookAngles(Vec3 direction);

// Where a camera's `PovAim` points in the world, whatever axes it counts in. Without one: none, and nothing.
std::optional<Vec3> AimDirection(Ref<VirtualCamera> camera);
void AimAlong(Ref<VirtualCamera> camera, Vec3 direction);

}  // namespace velkor
