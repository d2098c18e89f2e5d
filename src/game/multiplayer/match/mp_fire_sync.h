#pragma once

// The few weapon and flight facts that travel from the peer that runs a vehicle to the peers that show its ghost:
// whether its default turrets fire and where they aim, single shots of its other turrets, and an aeroplane's throttle,
// stick, rudder and gear. Aim points travel absolute; the zero vector means no aim point and is never converted.

#include <optional>
#include <string>
#include <string_view>

#include "engine/base/vector.h"
#include "engine/scene/ref.h"

namespace velkor {

class IUnit;
class SceneObject;
class Turret;

namespace MpFireSync {

struct FireState {
  bool firing = false;
  Vec3 aim;  ///< absolute, zero for none
};

struct FlightState {
  float throttle = 0;
  Vec3 input;  ///< pitch, roll, rudder
  bool gearDown = false;
};

bool IsNoAim(Vec3 aim);
Vec3 AimToNetwork(Vec3 scenePoint);
Vec3 AimFromNetwork(Vec3 absolutePoint);

/// The aim of the first seat with always-ready turrets, unless a later seat fires: then the last firing seat's.
FireState ReadFireState(const IUnit& unit);
/// Turns the ghost's default turrets to the aim, and fires them while the owner's do; their cooldowns pace the shots.
void DriveGhost(const SceneObject& ghost, bool firing, Vec3 aim);

/// The turret's number among the unit's turrets that are not default ones, seat by seat, in each seat's weapon list
/// order; -1 when it is not one of them.
int NonDefaultTurretIndex(const IUnit& unit, const Turret& turret);
/// Turns the ghost's turret of that number to the aim at once and fires it once; a number past the last does nothing.
void FireGhostTurret(const SceneObject& ghost, int index, Vec3 aim);

/// False, with zeroes, for anything but an aeroplane.
bool ReadFlightState(const IUnit& unit, FlightState& state);
/// What the ghost's moving parts follow: they read the replay input while its flight models are off.
void DriveGhostFlight(const SceneObject& ghost, const FlightState& state);

/// A single shot on the wire: the turret's number and the absolute aim. Nothing for bytes that are not one.
struct Shot {
  int turret = 0;
  Vec3 aim;
};
std::string EncodeShot(int turret, Vec3 aim);
std::optional<Shot> DecodeShot(std::string_view payload);

/// A turret has fired a round or a salvo: a shot of a non-default turret of the local player's vehicle, or of a unit
/// that this peer mirrors, goes to the other peers.
void NotifyTurretFired(Turret& turret);

}  // namespace MpFireSync

namespace MpNetworkFrame {

/// Hangs the networked object's transform under a new root that marks the absolute origin, which the floating origin
/// moves with the world: the transform's local position is then an absolute position. Gives the root.
Ref<SceneObject> Attach(SceneObject& networked);

}  // namespace MpNetworkFrame
}  // namespace velkor
