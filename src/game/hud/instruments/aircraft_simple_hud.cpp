/*
 * Drives an aircraft's instrument panel from its `FlightScript` on each physics step.
 * `FixedUpdate` picks the script, then passes it to the flight readouts, the systems and the
 * ground warning in turn. The readouts keep their smoothed values from one step to the next, and
 * the bars are filled from those values. Lamps are switched only when the state they show changes.
 */
#include "game/hud/instruments/aircraft_simple_hud.h"

#include "engine/base/text.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/scene/object_lists.h"
#include "engine/scene/register.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "game/core/game_types.h"
#include "game/core/runtime/unit.h"
#include "game/hud/camera/camera_manager.h"
#include "game/hud/instruments/panel_widgets.h"
#include "game/units/air/aircraft_kel.h"
#include "game/units/air/flight_script.h"

namespace velkor {
namespace {

const RegisterTypes<AircrafSimpleHUD> registered;

constexpr float UNITS_PER_DEGREE = 8.4f;
constexpr float LEAST_WARNING_SPEED = 20;  // m/s; slower, the path says little of where the aircraft goes
// What an aircraft flies into: the land, the sea, and the buildings and trunks, which stand on the vehicles' layer
// tagged as ground.
constexpr QueryFilter SURFACE{LayerMask::Of(GROUND_LAYER, FAR_TERRAIN_LAYER, WATER_LAYER, DEFAULT_LAYER),
                              Triggers::Ignore, Bodies::Ignore};
// A layer mask can't tell tags apart, so this second test drops the untagged colliders of the
// default layer and lets those of the other layers through.
constexpr auto SOLID = [](const Collider& collider, const Rigidbody*) {
  return collider.Node().Layer() != DEFAULT_LAYER || collider.Node().HasTag(GROUND_TAG);
};

// A missing image is skipped. The size of the share is used, so a negative value fills the bar as
// well.
void Fill(Ref<UiImage> image, float share) {
  if (image) image->fillAmount = std::abs(share);
}

}  // namespace

void AircrafSimpleHUD::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, flightScript, heading, altitude, speed, alpha, beta, glidePath, glidePathFilterFactor,
                glideClamp, engine, fuel, flaps, engineFillUI, fuelFillUI, flapsFillUI, gearDownTxt, gearUpTxt, gearTxt,
                gearLights, gearFlashLights, brakeTxt, recoverFlashImg, pullUpFlashImg, pullUpLeadSeconds);
}

void AircrafSimpleHUD::FixedUpdate() {
  const Ref<IUnit> shown = CameraManager::Instance ? CameraManager::Instance->selectedUnit : nullptr;
  // A script assigned to the panel wins over the selected unit's. With neither, the step ends
  // below and the panel keeps what it last showed.
  const auto flight = flightScript || !shown ? flightScript : shown->GetComponent<FlightScript>();
  if (!flight) return;
  ShowFlight(*flight);
  ShowSystems(*flight);
  WarnOfGround(*flight);
}

void AircrafSimpleHUD::ShowFlight(const FlightScript& flight) {
  // The angle is wrapped after it has been smoothed, so 365 is shown as 5.
  heading.Show(
      FormatDigits(Repeat(heading.FollowAngle(heading.amplitude * flight.Rotation().EulerAngles().y), 360), 3));
  altitude.Show(FormatPadded(altitude.Follow(flight.GetAltitude()), 0, 5));
  speed.Show(FormatPadded(speed.Follow(flight.GetForwardSpeed()), 0, 5));
  if (!glidePath) return;
  const Vec3 velocity = flight.GetSpeed();
  // The velocity is in the aircraft's own axes: beta sets its sideways part against the forward
  // one, alpha its vertical part.
  const Vec2 angles{beta.Follow(SignedAngle(velocity.XZ(), Vec2{0, 1})),
                    -alpha.Follow(SignedAngle(Vec2{velocity.z, velocity.y}, Vec2{1, 0}))};
  // 5 degrees put the marker 42 units from the centre; larger angles are held at `glideClamp`.
  const Vec2 place = Min(Max(angles * UNITS_PER_DEGREE, -glideClamp), glideClamp);
  // The marker covers only a share of the remaining way in each step, on top of the smoothing of
  // the two angles. A factor of 1 would move it there at once.
  glidePath->SetLocalPosition(Lerp(glidePath->LocalPosition(), Vec3{place.x, place.y, 0}, glidePathFilterFactor));
}

void AircrafSimpleHUD::ShowSystems(const FlightScript& flight) {
  // The realistic model stands still while the arcade one flies, and so does the throttle that it last had.
  const auto unit = flight.GetComponent<AircraftKel>();
  const float throttle = unit && unit->FliesArcade() ? unit->Throttle() : flight.GetThrottle();
  // The idle share takes the sign of the throttle and counts towards the target only while the
  // engine is on. With an amplitude of 100, an offset of 10 and half throttle, the value eases
  // towards 60, or towards 50 with the engine off.
  const float idle = Sign(throttle) * engine.offset;
  engine.value =
      Lerp(engine.value, throttle * engine.amplitude + (flight.GetEngineOn() ? idle : 0), engine.filterFactor);
  engine.Show(FormatFixed(engine.value));
  // The idle share is part of the full scale too, so full forward throttle with the engine on
  // settles at exactly 1: 110 / 110 in that example.
  Fill(engineFillUI, engine.value / (engine.amplitude + idle));
  fuel.Show(FormatFixed(fuel.Follow(flight.GetFuel())));
  Fill(fuelFillUI, fuel.value / fuel.amplitude);
  // The bar follows the flaps' position with smoothing, while the text below gives their angle as
  // it is.
  Fill(flapsFillUI, flaps.Follow(flight.GetFlaps()));
  flaps.Show(FormatFixed(flight.GetFlapsAngle()));

  ShowGear(flight.GetIsGearDown());
  if (brakeTxt) brakeTxt->SetActive(flight.GetIsBraking());
  if (recoverFlashImg && recoverFlashImg->IsFlashing() != flight.GetIsDamaged()) {
    flight.GetIsDamaged() ? recoverFlashImg->Flash() : recoverFlashImg->StopFlash();
  }
}

void AircrafSimpleHUD::ShowGear(bool down) {
  // The new state is stored before the comparison. This runs on every step, and the early return
  // keeps the lights, text and flashes from being set again while the gear stays as it is.
  const auto before = std::exchange(_gearDown, down);
  if (before == down) return;
  SetAllActive(gearLights, down);
  if (gearTxt) gearTxt->SetText(down ? gearDownTxt : gearUpTxt);
  for (const auto lamp : gearFlashLights) {
    if (before && lamp) lamp->Flash();
  }
}

void AircrafSimpleHUD::WarnOfGround(const FlightScript& flight) {
  // Without a lamp there is nothing to warn with, and the linecast is spared.
  if (!pullUpFlashImg) return;
  const bool warn = GroundAhead(flight);
  if (pullUpFlashImg->IsFlashing() != warn) warn ? pullUpFlashImg->Flash() : pullUpFlashImg->StopFlash();
}

// On the ground or coming in to land, the ground is meant to be there.
bool AircrafSimpleHUD::GroundAhead(const FlightScript& flight) const {
  if (flight.GetIsGrounded() || flight.GetIsGearDown()) return false;
  // The linecast works in world space, so the velocity is turned out of the aircraft's axes first.
  const Vec3 velocity = flight.Node().TransformDirection(flight.GetSpeed());
  const float speed = velocity.Length();
  if (speed < LEAST_WARNING_SPEED) return false;
  const Vec3 from = flight.Node().Position();
  // The line is the path flown in `pullUpLeadSeconds` if the velocity stays as it is: at 100 m/s
  // and 3 seconds it reaches 300 m ahead. A turn or a pull-up changes it only as the velocity
  // itself changes.
  return Physics::LinecastAny(from, from + velocity * pullUpLeadSeconds, SURFACE, SOLID);
}

}  // namespace velkor
