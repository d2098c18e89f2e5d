/*
 * Holds a map's start poses and its sky and lamp settings, and works out where aircraft enter.
 * Awake stores the starts, passes latitude and sea level to the sky and collects glowing
 * materials; Update then follows the sky's hour with their brightness. The spawn points are worked
 * out in absolute coordinates about the origin and turned into scene coordinates as the last step,
 * so a shift of the floating origin does not change them.
 */
#include "game/core/stage/stage_environment.h"

#include "engine/base/random.h"
#include "engine/render/environment/sky.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/register.h"
#include "game/core/runtime/floating_origin.h"

namespace velkor {
namespace {

const RegisterTypes<StageEnvironment> registered;

constexpr const char* EMISSION_COLOR = "_EmissionColor";
constexpr float DAY_EMISSION = 0.01f;
constexpr Vec3 DEFAULT_AIR_SPAWN_POINT{0, 450, 1000};

}  // namespace

void StageEnvironment::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, latitude, seaLevelY, lowestTerrainY, randomizeAircraftPosition, playerGroundStartPosition,
                playerAircraftStartPosition, playerHelicopterStartPosition, playerNavalStartPosition,
                playerCharacterStartPosition, groundSpawnPointParent, navalSpawnPointParent, airUnitSpawnPoint,
                heliUnitSpawnPoint, emissionRenderers);
}

Ref<SceneObject> StageEnvironment::PlayerStart(UnitType type) const {
  switch (type) {
    case UnitType::Ground: return playerGroundStartPosition;
    case UnitType::Navy: return playerNavalStartPosition;
    case UnitType::Air: return playerAircraftStartPosition;
    case UnitType::Heli: return playerHelicopterStartPosition;
    case UnitType::Character: return playerCharacterStartPosition;
    default: return {};
  }
}

void StageEnvironment::ResetPlayerStartPositions() {
  for (const auto& [start, position, rotation] : _originalStarts) {
    // Start poses are kept in absolute coordinates, because the floating origin may have moved
    // since Awake. A start whose reference is now empty is skipped.
    if (start) start->SetPose(FloatingOrigin::ToScene(position), rotation);
  }
}

void StageEnvironment::RandomizeAirSpawnPoint() {
  if (!airUnitSpawnPoint) return;
  const Vec3 point = FloatingOrigin::ToAbsolute(airUnitSpawnPoint->Position());
  const auto angle = static_cast<float>(Random().RangeInt(0, 360));
  // Only the direction is new; the distance from the origin and the height stay. A point at (0,
  // 450, 1000) with angle 0 goes to (1000, 450, 0) and looks along -x.
  const Vec3 outward{CosDeg(angle), 0, SinDeg(angle)};
  airUnitSpawnPoint->SetPose(FloatingOrigin::ToScene((outward * point.XZ().Length()).WithY(point.y)),
                             Quat::LookRotation(-outward));
}

Vec3 StageEnvironment::GetMidAirSpawnPointAbsolute() {
  const Vec3 point = Instance && Instance->airUnitSpawnPoint
                         ? FloatingOrigin::ToAbsolute(Instance->airUnitSpawnPoint->Position())
                         : DEFAULT_AIR_SPAWN_POINT;
  const float distance = point.XZ().Length();
  // Within a metre of the origin the direction is unreliable and the division could be by zero, so
  // a fixed one is used.
  const Vec3 outward = distance > 1 ? point.Horizontal() / distance : Vec3::FORWARD;
  // The point moves outward by as much as it is raised. The default (0, 450, 1000) rises 5550 m,
  // so its distance becomes 6550 m. A point already above the altitude keeps its distance.
  return (outward * (distance + Max(MID_AIR_ALTITUDE - point.y, 0))).WithY(MID_AIR_ALTITUDE);
}

Vec3 StageEnvironment::GetMidAirStrikeSpawnPointAbsolute() {
  const Vec3 outward = GetMidAirSpawnPointAbsolute().Horizontal().Normalized();
  // Only the direction comes from the mid-air point. The distance is 6000 / tan 20°, about 16.5
  // km, from where the origin lies 20° below the horizon.
  return (outward * (MID_AIR_ALTITUDE / TanDeg(MID_AIR_STRIKE_DEPRESSION_DEG))).WithY(MID_AIR_ALTITUDE);
}

Vec3 StageEnvironment::GetMidAirSpawnPoint() { return FloatingOrigin::ToScene(GetMidAirSpawnPointAbsolute()); }
Vec3 StageEnvironment::GetMidAirStrikeSpawnPoint() {
  return FloatingOrigin::ToScene(GetMidAirStrikeSpawnPointAbsolute());
}

float StageEnvironment::GetEmissionIntensity(float hour) {
  // One ramp rises from 17 to 18 h; the other has its ends swapped, so it falls from 6 to 7 h. At
  // 17.5 h the larger share is 0.5, which gives 0.505.
  return Lerp(DAY_EMISSION, 1, Max(InverseLerp(17, 18, hour), InverseLerp(7, 6, hour)));
}

void StageEnvironment::Awake() {
  Instance = this;
  for (const UnitType type : {UnitType::Ground, UnitType::Air, UnitType::Heli, UnitType::Navy, UnitType::Character}) {
    if (const auto start = PlayerStart(type)) {
      _originalStarts.push_back({start, FloatingOrigin::ToAbsolutePrecise(start->Position()), start->Rotation()});
    }
  }
  if (Sky::Instance) {
    Sky::Instance->latitude = latitude;
    Sky::Instance->seaLevel = seaLevelY;
  }
  for (const auto renderer : emissionRenderers) {
    if (!renderer) continue;
    for (const auto material : renderer->materials) {
      // The material's own colour is stored, so Update brightens from it each time and not from
      // its last result.
      if (material && material->Has(EMISSION_COLOR))
        _emitters.push_back({renderer, material->GetColor(EMISSION_COLOR)});
    }
  }
}

void StageEnvironment::Update() {
  if (_emitters.empty() || !Sky::Instance) return;
  const float intensity = GetEmissionIntensity(Sky::Instance->TimeOfDay());
  // Spares the renderers while the light is steady. The stored value starts at -1, outside the
  // range of intensities, so the first pass with a sky does write.
  if (Approximately(intensity, _lastEmissionIntensity)) return;
  _lastEmissionIntensity = intensity;
  for (const auto& [renderer, color] : _emitters) {
    if (renderer) renderer->properties.SetColor(EMISSION_COLOR, color.Brightened(intensity));
  }
}

}  // namespace velkor
