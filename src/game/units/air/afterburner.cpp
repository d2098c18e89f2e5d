/*
 * Turns throttle and boost into flames. Afterburner switches the flame objects on and off and
 * gives each JetFlame a target thrust; the flame eases toward it in LateUpdate and hands the eased
 * value to its renderers and its light.
 */
#include "game/units/air/afterburner.h"

#include "engine/render/light.h"
#include "engine/render/renderer.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "game/units/air/aircraft_kel.h"

namespace velkor {
namespace {

const RegisterTypes<JetFlame, Afterburner> registered;

constexpr float NO_WEP_FULL_THRUST = 0.125f;  // the largest flame without the boost
constexpr float FADE_OUT_SECONDS = 1.2f;

}  // namespace

void JetFlame::Describe(Fields& fields) { VELKOR_FIELDS(fields, thrust, response, light, lightIntensity); }

void JetFlame::OnEnable() {
  _renderers = Node().GetComponentsInChildren<Renderer>();
  // A flame that is switched on again grows from nothing instead of resuming at its old size.
  _shownThrust = 0;
}

void JetFlame::LateUpdate() {
  static const PropertyId THRUST("_Thrust");
  _shownThrust = Lerp(_shownThrust, thrust, response * Time::Delta());
  for (const auto renderer : _renderers) renderer->properties.SetFloat(THRUST, _shownThrust);
  if (light) light->intensity = lightIntensity * _shownThrust;
}

void Afterburner::Describe(Fields& fields) { VELKOR_FIELDS(fields, parent, flames); }

// The flag starts out false, but the objects may be active in the scene, so they are switched off
// explicitly.
void Afterburner::Start() { SetFlamesActive(false); }

void Afterburner::Update() {
  if (!parent || !parent->IsVisible()) return;
  const float throttle = parent->Throttle();
  if (throttle >= ACTIVATE_THROTTLE) {
    _belowThresholdTimer = 0;
    if (!_flamesActive) SetFlamesActive(true);
  } else if (_flamesActive) {
    // A dip shorter than 1.2 seconds keeps the flames on, and reaching the threshold again clears
    // the timer.
    _belowThresholdTimer += Time::Delta();
    if (_belowThresholdTimer >= FADE_OUT_SECONDS) SetFlamesActive(false);
  }
  if (!_flamesActive) return;

  // Without the boost, a throttle of 0.975 lies halfway between 0.95 and 1, which gives 0.5 *
  // 0.125 = 0.0625.
  const float thrust = parent->IsBoosting() ? 1 : InverseLerp(ACTIVATE_THROTTLE, 1, throttle) * NO_WEP_FULL_THRUST;
  for (const auto flame : flames) {
    if (flame) flame->thrust = thrust;
  }
}

void Afterburner::SetFlamesActive(bool active) {
  _flamesActive = active;
  for (const auto flame : flames) {
    if (flame) flame->Node().SetActive(active);
  }
}

}  // namespace velkor
