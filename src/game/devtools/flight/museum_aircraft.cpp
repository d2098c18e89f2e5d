/*
 * Turns an aircraft prefab into a display copy that no player steers, and offers the few
 * operations that flight scenes need on it. Spawn works on an inactive copy: it strips or disables
 * components by type name, looks up the parts and puts in the gains, and then activates it. The
 * autopilot comes out disabled, so a caller must enable it itself or through HoldStable.
 */
#include "game/devtools/flight/museum_aircraft.h"

#include "engine/base/text.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/effects/trail_renderer.h"
#include "engine/scene/type_info.h"
#include "game/ai/flight/flight_ai_controller.h"
#include "game/units/air/aircraft.h"

namespace velkor {
namespace {

enum class Fate { Remove, Disable };

struct StripRule {
  std::string_view types;  ///< a wildcard
  Fate fate;
  bool neededToFight = false;
};

// The first rule that matches decides, and a component that matches none is left alone. For a
// fighting aircraft the rules marked true are skipped, but its *AIController components are still
// disabled.
constexpr StripRule STRIP_RULES[] = {
    {"*InputHandler", Fate::Remove},
    {"EjectionAddon", Fate::Disable},
    {"*AIController", Fate::Disable},
    {"*AIFighter*", Fate::Remove, true},
    {"LineOfSightSensor", Fate::Disable, true},
    {"RangeSensor", Fate::Disable, true},
    {"SensorKel", Fate::Disable, true},
    {"UnitSensor", Fate::Disable, true},
    {"Missile*", Fate::Disable, true},
    {"ArgumentedWeaponSystem", Fate::Disable, true},
    {"SonicBoom", Fate::Disable, true},
    {"TurretLoopSound", Fate::Disable, true},
};

constexpr float TRAIL_VERTEX_DISTANCE = 10;  // metres

void Strip(const SceneObject& copy, bool fighting) {
  // Inactive objects have to be included, since the copy is itself inactive at this point.
  for (const auto component : copy.GetComponentsInChildren<Component>(Search::IncludeInactive)) {
    const auto rule = std::ranges::find_if(STRIP_RULES, [&](const StripRule& candidate) {
      return !(fighting && candidate.neededToFight) && MatchesWildcard(component->Type().name, candidate.types);
    });
    if (rule == std::end(STRIP_RULES)) continue;
    rule->fate == Fate::Remove ? DestroyImmediate(component) : component->SetEnabled(false);
  }
}

Ref<TrailRenderer> AddTrail(SceneObject& object, const TrailLook& look) {
  const auto trail = object.AddComponent<TrailRenderer>();
  trail->time = look.seconds;
  trail->minVertexDistance = TRAIL_VERTEX_DISTANCE;
  trail->glow = 1;
  trail->SetWidths(look.startWidth, look.endWidth);
  trail->SetColors(look.color, look.color.WithAlpha(0));
  return trail;
}

}  // namespace

MuseumAircraft MuseumAircraft::Spawn(Ref<SceneObject> prefab, SceneObject& parent, const AircraftSetup& setup) {
  // Inactive until it has been stripped and given its gains, so that unwanted components do not
  // start running first.
  const auto go = InstantiateInactive(prefab, &parent);
  go->SetPose(setup.pose);
  go->SetName(setup.label.empty() ? prefab->Name() : setup.label + "_" + prefab->Name());
  Strip(*go, setup.fighting);

  MuseumAircraft spawned{.go = go,
                         .rb = go->GetComponent<Rigidbody>(),
                         .kel = go->GetComponent<AircraftKel>(),
                         .aircraft = go->GetComponent<Aircraft>(),
                         .controller = go->GetComponent<FlightAIController>(),
                         .setup = setup};
  if (spawned.controller && setup.gains) spawned.controller->pidConfig = setup.gains;
  go->SetActive(true);
  // Craft that lack a Rigidbody, an AircraftKel or an Aircraft skip this, and keep their own
  // flight settings.
  if (spawned.IsAeroplane()) {
    spawned.kel->overrideStartSpeed = setup.speed;
    spawned.kel->SetAirCraftControllerType(AircraftControllerType::Realistic);
    spawned.aircraft->useTurbulence = spawned.aircraft->useWind = false;
  }
  if (setup.trail.seconds > 0) spawned.trail = AddTrail(*go, setup.trail);
  return spawned;
}

float MuseumAircraft::Speed() const { return rb ? rb->Velocity().Length() : 0; }

void MuseumAircraft::HoldStable() const {
  if (!controller) return;
  // State and lock are in place before the autopilot is enabled, so it does not run with its
  // earlier state.
  controller->state = LowLevelState::Stable;
  controller->lockState = true;
  controller->SetEnabled(true);
}

void MuseumAircraft::Reset(const Pose& pose, float speed) const {
  if (!rb) return;
  rb->SetPose(pose.position, pose.rotation);
  rb->SetVelocity(pose.rotation.Forward() * speed);
  rb->SetAngularVelocity({});
  if (controller) controller->ResetControllers();
  if (trail) trail->Clear();
}

Pose Facing(Vec3 from, Vec3 to) {
  const Vec3 way = (to - from).Horizontal();
  // Under 0.1 m of horizontal offset there is no usable direction. A target straight below, say
  // from (0, 100, 0) to (0, 0, 0), therefore gives the identity rotation.
  return {from, way.LengthSquared() < 0.01f ? Quat::IDENTITY : Quat::LookRotation(way)};
}

}  // namespace velkor
