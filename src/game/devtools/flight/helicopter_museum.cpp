/*
 * Flies eight autopilot helicopters in exhibits 2 km apart and gives their autopilots a new
 * steering point every frame. Start fills the exhibits through ResetExhibit, which spawns a craft,
 * switches its autopilot on and steers it once; Update then goes on calling Steer. The steering
 * code moves no aircraft itself: it writes targets and mode flags to the autopilot, and reads back
 * position, heading and mode. One index ties together LAYOUTS, the exhibits and the free camera's
 * target list, so the three must keep the same order.
 */
#include "game/devtools/flight/helicopter_museum.h"

#include "engine/input/input.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/scene/register.h"
#include "engine/ui/dev_overlay.h"
#include "game/ai/heli/helicopter_ai_controller.h"
#include "game/devtools/flight/museum_free_camera.h"
#include "game/units/rotor/helicopter_physics.h"

namespace velkor {
namespace {

const RegisterTypes<HelicopterMuseum> registered;

using MuseumHeli = HelicopterMuseum::MuseumHeli;
using enum HelicopterMuseum::Pattern;

// Metres.
constexpr float EXHIBIT_SPACING = 2000;
constexpr float EXHIBIT_HEIGHT = 100;
constexpr float CARROT_DISTANCE = 500;
constexpr float WAYPOINT_ARRIVAL = 150;
constexpr float HOVER_DISTANCE = 500;
constexpr float HOVER_HEIGHT = 70;
constexpr float HOVER_ARRIVAL = 50;
constexpr float DISENGAGE_ARRIVAL = 100;
constexpr float MARKER_SIZE = 10;

// On the default 400 m circle this puts the steering point about 120 m of arc ahead of the craft.
constexpr float ORBIT_LEAD = 0.3f;  // radians
// Offsets from the exhibit's centre. The first is where the craft starts, which is why zigzagIndex
// begins at 1; after the last the index wraps, and the craft flies the 4 km back.
constexpr Vec3 ZIGZAG[] = {{0, 0, 0}, {500, 0, 800}, {-500, 0, 1600}, {500, 0, 2400}, {-500, 0, 3200}, {0, 0, 4000}};

/// Places are from the exhibit's centre.
struct Layout {
  const char* label;
  const char* cameraName;
  HelicopterMuseum::Pattern pattern;
  Vec3 start;
  Vec3 target = Vec3::FORWARD;
  const char* marker = nullptr;
  Color markerColor;
  float cruisePitch = 0;  ///< degrees, if above 0
};

// A target height of -100 cancels EXHIBIT_HEIGHT, which puts the marker at height 0. Without a
// marker, the target serves just to set the opening heading.
constexpr Layout LAYOUTS[] = {
    {"Straight", "Straight", Straight},
    {"Zigzag", "Zigzag", Zigzag, {}, ZIGZAG[1]},
    {"HoverAttack", "HoverAttack", Hover, {}, {0, -100, 500}, "HoverTarget", Color::RED},
    {"AttackRun", "AttackRun", AttackRun, {0, 0, -600}, {0, -100, 0}, "AttackRunTarget", {1, 0.5f, 0}},
    {"OrbitAttack", "OrbitAttack", Orbit, {-500, 0, 0}, {0, -100, 0}, "OrbitTarget", Color::YELLOW},
    {.label = "Speed15", .cameraName = "Speed 15deg", .pattern = SpeedTest, .cruisePitch = 15},
    {.label = "Speed30", .cameraName = "Speed 30deg", .pattern = SpeedTest, .cruisePitch = 30},
    {.label = "Speed33", .cameraName = "Speed 45deg", .pattern = SpeedTest, .cruisePitch = 33},
};

Ref<SceneObject> CreateTargetMarker(const Layout& layout, Vec3 position, SceneObject& parent) {
  const auto marker = CreatePrimitive(Primitive::Sphere, &parent);
  marker->SetName(layout.marker);
  marker->SetPosition(position);
  marker->SetLocalScale(Vec3::ONE * MARKER_SIZE);
  const auto material = Material::Create("shaders/unlit");
  material->SetColor("_BaseColor", layout.markerColor);
  marker->GetComponent<MeshRenderer>()->SetMaterial(material);
  return marker;
}

// The heading is flattened before it is scaled, so a lowered nose neither drags the point toward
// the ground nor brings it closer.
Vec3 Ahead(const HelicopterAIController& pilot, float distance) {
  return pilot.Position() + pilot.Forward().Horizontal().Normalized() * distance;
}

void UpdateZigzag(MuseumHeli& heli) {
  HelicopterAIController& pilot = *heli.controller;
  pilot.controllerTarget = heli.center + ZIGZAG[heli.zigzagIndex];
  // Height is left out, so a craft that flies too high or too low still passes its waypoint. The
  // next one is steered for from the following call.
  if (HorizontalDistance(pilot.Position(), pilot.controllerTarget) < WAYPOINT_ARRIVAL) {
    heli.zigzagIndex = (heli.zigzagIndex + 1) % static_cast<int>(std::size(ZIGZAG));
  }
}

void UpdateHoverAttack(const MuseumHeli& heli) {
  HelicopterAIController& pilot = *heli.controller;
  const Vec3 target = heli.marker->Position();
  // The hover point lies on the side of the target where the craft already is. In exhibit 2 the
  // marker is at (4000, 0, 500) and the craft starts at (4000, 100, 0): away is (0, 0, -1) and the
  // point is (4000, 70, 0). The 30 m of height do not count, so the first call already switches to
  // hovering.
  const Vec3 away = (pilot.Position() - target).Horizontal().Normalized();
  pilot.controllerTarget = target + away * HOVER_DISTANCE + Vec3::UP * HOVER_HEIGHT;
  pilot.attackTarget = heli.marker;
  // Worked out afresh on each call: a craft that drifts 50 m or more from the point goes back to
  // approaching it.
  pilot.forcedStableOnly = pilot.hoverMode =
      HorizontalDistance(pilot.Position(), pilot.controllerTarget) < HOVER_ARRIVAL;
  pilot.stopAtTarget = !pilot.hoverMode;
}

std::string PhaseText(const MuseumHeli& heli) {
  const HelicopterAIController& pilot = *heli.controller;
  const auto withDistance = [&](std::string_view phase) {
    return fmt::format("Phase: {}  |  Dist: {:.0f}m", phase, Distance(pilot.Position(), heli.marker->Position()));
  };
  switch (heli.pattern) {
    case Straight: return "Phase: Straight flight";
    case Zigzag: return fmt::format("Phase: Waypoint {}/{}", heli.zigzagIndex, std::size(ZIGZAG));
    case Hover: return withDistance(pilot.hoverMode ? "Hovering (facing target)" : "Approaching hover position");
    case AttackRun: return withDistance(heli.disengagePosition ? "Disengage" : "Attack");
    case Orbit: return withDistance(pilot.orbitMode ? "Orbiting" : "Approach");
    case SpeedTest: break;
  }
  // The speed tests end up here. Speed() is in m/s, so 50 reads as 180 km/h.
  return fmt::format("Pitch: {:.1f}deg  |  {:.0f} km/h", WrapAngle(pilot.Rotation().EulerAngles().x),
                     heli.craft.Speed() * 3.6f);
}

}  // namespace

void HelicopterMuseum::Describe(Fields& fields) {
  FlightScene::Describe(fields);
  VELKOR_FIELDS(fields, helicopterPrefab, attackRunHeight, attackRunPassDistance, attackRunDisengageDistance,
                orbitApproachMin, orbitApproachMax, orbitRadius, orbitHeight);
}

void HelicopterMuseum::Start() {
  helicopterPrefab = ChosenOr(helicopterPrefab);
  // Without a prefab the controllers stay null, and Update and DrawOverlay pass over such
  // exhibits.
  if (!helicopterPrefab) return;
  for (int index = 0; index < std::ssize(exhibits); ++index) {
    // The empty slot has to come first, because ResetExhibit writes to targets[index]. This relies
    // on the camera's list being empty when Start runs.
    if (freeCamera) freeCamera->AddTarget({}, LAYOUTS[index].cameraName);
    ResetExhibit(index);
  }
}

void HelicopterMuseum::ResetExhibit(int index) {
  if (!helicopterPrefab || index < 0 || index >= std::ssize(exhibits)) return;
  const Layout& layout = LAYOUTS[index];
  MuseumHeli& heli = exhibits[index];
  DestroyImmediate(heli.craft.go);

  const Vec3 center{EXHIBIT_SPACING * static_cast<float>(index), EXHIBIT_HEIGHT, 0};
  const auto craft = MuseumAircraft::Spawn(helicopterPrefab, Node(),
                                           {.label = layout.label,
                                            .pose = Facing(center + layout.start, center + layout.target),
                                            .trail = {.color = {0, 1, 0.5f, 0.8f}}});
  // Assigning a whole new value puts zigzagIndex back to 1 and forgets any disengage point. The
  // marker is carried over, so a reset does not make a second sphere.
  heli = {layout.pattern, center, craft, craft.go->GetComponent<HelicopterAIController>(), heli.marker};
  if (layout.marker && !heli.marker) heli.marker = CreateTargetMarker(layout, center + layout.target, Node());
  if (freeCamera) freeCamera->targets[index] = craft.go;

  if (const auto physics = craft.go->GetComponent<HelicopterPhysics1>()) {
    physics->engineStatus = EngineStatus::ON;
    physics->rotorSpeed = 1;
    physics->acroMode = true;
    physics->SetAltitudeHold(true);
  }
  if (!heli.controller) return;
  if (layout.cruisePitch > 0) heli.controller->cruisePitchAngle = layout.cruisePitch;
  // Spawn has disabled the components that match *AIController, so the autopilot must be switched
  // on again. Steering at once gives it a target without waiting for the next Update.
  heli.controller->SetEnabled(true);
  Steer(heli);
}

void HelicopterMuseum::Update() {
  if (freeCamera && Input::WasPressed(Key::R)) ResetExhibit(freeCamera->currentTarget);
  for (MuseumHeli& heli : exhibits) {
    if (heli.controller) Steer(heli);
  }
}

void HelicopterMuseum::Steer(MuseumHeli& heli) const {
  switch (heli.pattern) {
    case Zigzag: return UpdateZigzag(heli);
    case Hover: return UpdateHoverAttack(heli);
    case AttackRun: return UpdateAttackRun(heli);
    case Orbit: return UpdateOrbitAttack(heli);
    case Straight:
    // The point stays 500 m ahead of wherever the craft is, so it is never reached. Its height is
    // the exhibit's and not the craft's, which draws a craft that has sunk or climbed back to 100
    // m.
    case SpeedTest: heli.controller->controllerTarget = Ahead(*heli.controller, CARROT_DISTANCE).WithY(heli.center.y);
  }
}

// Alternates between flying at the target and flying away from it; disengagePosition is set just
// during the second. The pass distance is measured in three dimensions, so it must exceed
// attackRunHeight: at 70 m up, a limit of 100 m is met about 71 m short of the target on the
// ground.
void HelicopterMuseum::UpdateAttackRun(MuseumHeli& heli) const {
  HelicopterAIController& pilot = *heli.controller;
  const Vec3 overTarget = heli.marker->Position() + Vec3::UP * attackRunHeight;
  const float distance = Distance(pilot.Position(), heli.marker->Position());
  auto& away = heli.disengagePosition;
  pilot.controllerTarget = away.value_or(overTarget);
  if (!away) {
    // Fixed once, from the heading at the pass. Taken anew on each call, the point would recede
    // with the craft and could not be reached.
    if (distance < attackRunPassDistance) away = Ahead(pilot, attackRunDisengageDistance).WithY(overTarget.y);
  } else if (Distance(pilot.Position(), *away) < DISENGAGE_ARRIVAL || distance > attackRunDisengageDistance) {
    away.reset();
  }
}

// Steers for the point on the circle at the craft's own bearing, which brings it straight in or
// out. Once orbitMode is on, the lead moves that point along the circle, and chasing it carries
// the craft round.
void HelicopterMuseum::UpdateOrbitAttack(const MuseumHeli& heli) const {
  HelicopterAIController& pilot = *heli.controller;
  const Vec2 out = (pilot.Position() - heli.marker->Position()).XZ();
  const float angle = std::atan2(out.y, out.x) + (pilot.orbitMode ? ORBIT_LEAD : 0);
  pilot.controllerTarget =
      heli.marker->Position() + Vec3{orbitRadius * std::cos(angle), orbitHeight, orbitRadius * std::sin(angle)};
  // Orbiting begins strictly between the two limits: a start 500 m out first closes to under 450
  // m. Leaving the band later does not clear the flags here.
  if (out.Length() <= orbitApproachMin || out.Length() >= orbitApproachMax) return;
  pilot.attackTarget = heli.marker;
  pilot.forcedStableOnly = pilot.orbitMode = true;
}

void HelicopterMuseum::DrawOverlay() {
  if (!freeCamera || freeCamera->currentTarget >= std::ssize(exhibits)) return;
  const MuseumHeli& heli = exhibits[freeCamera->currentTarget];
  if (!heli.controller) return;
  DevOverlay::Window("Helicopter", {10, 64, 0, 0}, [&] {
    DevOverlay::Label(fmt::format("{}\nSpeed: {:.0f} m/s  |  Alt: {:.0f}m\n{}", heli.craft.setup.label,
                                  heli.craft.Speed(), heli.controller->Position().y, PhaseText(heli)));
  });
}

}  // namespace velkor
