/*
 * Gathers the wheel probes of the registered vehicles into one array, casts them together, and
 * leaves each vehicle the index of its first probe. A vehicle adds its wheel number to that index
 * to read its hits through HitsOf. An index of -1 sends it to cast for itself.
 */
#include "game/units/ground/geared_vehicle_cast_batcher.h"

#include "game/units/ground/geared_vehicle_physics.h"

namespace velkor {

void GearedVehicleCastBatcher::Register(GearedVehiclePhysics& vehicle) {
  if (!Instance) {
    const auto holder = SceneObject::Create("__GearedVehicleCastBatcher");
    holder->KeepAcrossScenes();  // vehicles outlive the map's scene
    holder->AddComponent<GearedVehicleCastBatcher>();
  }
  Instance->_vehicles.emplace_back(vehicle);
  Instance->_rebuildNeeded = true;
}

void GearedVehicleCastBatcher::Unregister(GearedVehiclePhysics& vehicle) {
  // Cleared even when no batcher is left, so the vehicle cannot read hits by a stale index.
  vehicle._castBatchStart = -1;
  if (!Instance) return;
  std::erase(Instance->_vehicles, Ref(vehicle));
  Instance->_rebuildNeeded = true;
}

std::span<const RayHit> GearedVehicleCastBatcher::HitsOf(int index) const {
  return std::span(_hits).subspan(index * MAX_HITS_PER_RAY, MAX_HITS_PER_RAY);
}

void GearedVehicleCastBatcher::Awake() {
  if (Instance) return Destroy(Node());
  Instance = this;
}

void GearedVehicleCastBatcher::FixedUpdate() {
  if (std::exchange(_rebuildNeeded, false)) Rebuild();
  int count = 0;
  for (const auto vehicle : _vehicles) {
    // One that is woken later in the step probes for itself.
    vehicle->_castBatchStart = vehicle->NeedsProbes() ? count : -1;
    if (vehicle->_castBatchStart < 0) continue;
    const Pose body = vehicle->BodyPose();
    for (const WheelSetup& wheel : vehicle->wheels) _commands[count++] = vehicle->ProbeOf(wheel, body);
  }
  _probesCast = count;
  Physics::RaycastBatch(std::span(_commands).first(count), std::span(_hits).first(count * MAX_HITS_PER_RAY));
}

// Makes room for resting vehicles too, so waking one needs no resize: three vehicles of four
// wheels take 12 commands and 48 hits.
void GearedVehicleCastBatcher::Rebuild() {
  int total = 0;
  for (const auto vehicle : _vehicles) total += vehicle->WheelCount();
  _commands.resize(total);
  _hits.resize(_commands.size() * MAX_HITS_PER_RAY);
}

}  // namespace velkor
