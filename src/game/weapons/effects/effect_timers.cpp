/*
 * Changes parts of an effect as seconds pass: a plane's brightness steps through a table, a light
 * follows a curve, and a list of components is switched on after a delay. Each of these adds up
 * frame time in its own Update. The flash and the light start over in OnEnable, while the delayed
 * switch-on has no reset and happens once in the object's life.
 */
#include "game/weapons/effects/effect_timers.h"

#include <array>

#include "engine/render/light.h"
#include "engine/render/renderer.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "game/core/runtime/my_pool_manager.h"

namespace velkor {
namespace {

const RegisterTypes<LightningFlash, LightAnimation, EnableComponentsAfterTime, DisableCallback> registered;

constexpr std::array FLASH_INTENSITIES{1.0f, 20.0f, 1.0f, 20.0f, 1.0f, 0.0f};
constexpr float FLASH_PHASE_SECONDS = 0.03f;

}  // namespace

void LightningFlash::Describe(Fields& fields) { VELKOR_FIELDS(fields, planeRenderer); }

void LightningFlash::OnEnable() {
  _timer = 0;
  _phase = 0;
  _spent = false;
  if (planeRenderer) planeRenderer->SetEnabled(true);
  ShowPhase();
}

void LightningFlash::Update() {
  if (_spent) return;
  _timer += Time::Delta();
  if (_timer < FLASH_PHASE_SECONDS) return;
  // Back to zero, not down by one phase: a long frame moves on by one phase only, so no intensity
  // is skipped. Six phases of 0.03 s make the flash last at least 0.18 s.
  _timer = 0;
  if (++_phase < FLASH_INTENSITIES.size()) return ShowPhase();

  // Pooled effects are never destroyed: that would take the object from its pool for good.
  const auto copy = MyPoolManager::SpawnedCopyOf(&Node());
  if (!copy) return Destroy(Node());
  if (copy == &Node()) return MyPoolManager::Despawn(copy);
  _spent = true;
  if (planeRenderer) planeRenderer->SetEnabled(false);
}

void LightningFlash::ShowPhase() {
  if (planeRenderer) planeRenderer->properties.SetFloat("_Intensity", FLASH_INTENSITIES[_phase]);
}

void LightAnimation::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, lightIntenseCurve, defaultIntensity, disableOnAnimEnd, loopAnimation, delay);
}

void LightAnimation::Activate() {
  if (_light) _light->SetEnabled(true);
}

void LightAnimation::OnEnable() {
  _light = GetComponent<Light>();
  _time = 0;
  if (!_light) return;
  _light->intensity = lightIntenseCurve.Evaluate(0);
  _light->SetEnabled(delay <= 0);
  if (delay > 0) StartTask(ActivateLater());
}

Task<> LightAnimation::ActivateLater() {
  co_await Seconds(delay);
  Activate();
}

void LightAnimation::Update() {
  // A disabled light holds the curve's time still, so the delay does not eat into the animation.
  if (!_light || !_light->IsEnabled() || lightIntenseCurve.keys.empty()) return;
  // The last key sets the length. The first frame beyond it shows defaultIntensity when looping,
  // and the next one starts again from 0.
  if (_time <= lightIntenseCurve.keys.back().time) {
    _light->intensity = lightIntenseCurve.Evaluate(_time);
    _time += Time::Delta();
  } else if (loopAnimation) {
    _light->intensity = defaultIntensity;
    _time = 0;
  } else if (disableOnAnimEnd) {
    _light->SetEnabled(false);
  }
}

void EnableComponentsAfterTime::Describe(Fields& fields) { VELKOR_FIELDS(fields, componentsToEnable, delay); }

void EnableComponentsAfterTime::Update() {
  _timer += Time::Delta();
  if (_componentsEnabled || _timer < delay) return;
  _componentsEnabled = true;
  for (const auto component : componentsToEnable) {
    if (component) component->SetEnabled(true);
  }
}

}  // namespace velkor
