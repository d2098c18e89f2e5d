/*
 * Samples how one object moves and turns it into smoothed figures, a horizon, a compass and a
 * flight-path marker. `LateUpdate` ticks the sampler, and only when that yields new readings does
 * it update the readouts and then raise `figuresShown`, so listeners find finished figures.
 * Sampler and readouts both carry state from earlier frames, so `ResetHud` restarts them together.
 * Enabled displays enter themselves in a shared list, which `ShownFor` searches for the one
 * showing a given aircraft.
 */
#include "game/hud/instruments/hud_advanced_script.h"

#include "engine/render/camera.h"
#include "engine/scene/register.h"
#include "engine/ui/text.h"
#include "game/core/settings/game_settings.h"
#include "game/hud/instruments/panel_widgets.h"

namespace velkor {
namespace {

const RegisterTypes<HudAdvancedScript> registered;

constexpr float MESSAGE_SECONDS = 5;
constexpr std::string_view SETTLING_FIGURE = "---";  // while the first samples come in

void SetText(Ref<Text> text, std::string_view figure) {
  if (text) text->SetText(figure);
}

}  // namespace

void HudAdvancedScript::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, aircraft, hudPanel, consoleMsg, activeMsg, color, applyHudOpacity, heading, roll, pitch,
                altitude, speed, vv, hv, gForce, alpha, beta, showDecimals, compassHSI, horizonRoll, horizonPitch,
                pitchOffset, maxGForceTxt, minGForceTxt, glidePath, glidePathFilterFactor, glideClamp);
}

void HudAdvancedScript::ResetHud() {
  // The camera is taken only when nothing is set, and it then stays the aircraft through later
  // resets.
  if (!aircraft && Camera::Main()) aircraft = Camera::Main()->Node();
  _motion.Reset();
  // Until the first figures each box says that it waits for them: an empty one looks broken, and one that still holds
  // another aircraft's figures would mislead.
  for (Readout* readout : {&heading, &roll, &pitch, &altitude, &speed, &vv, &hv, &gForce, &alpha, &beta}) {
    SetText(readout->text, SETTLING_FIGURE);
    readout->Restart();
  }
  // The extremes start from 1 g, the load of steady level flight, so each text changes only once
  // the load passes that on its side.
  _maxGForce = _minGForce = 1;
  SetText(maxGForceTxt, "0.0");
  SetText(minGForceTxt, "0.0");
  Tell(activeMsg);
}

void HudAdvancedScript::ToogleHud() {
  SndPlayer::Play(SndPlayer::Cue::Click);
  hudPanel->SetActive(!hudPanel->IsActiveSelf());
  // The state is read again after the switch: a panel just shown starts afresh, one just hidden
  // only reports it.
  hudPanel->IsActiveSelf() ? ResetHud() : Tell(disabledMsg);
}

void HudAdvancedScript::Tell(std::string_view message) const {
  if (consoleMsg && !message.empty()) consoleMsg->Display(message, MESSAGE_SECONDS);
}

void HudAdvancedScript::ColorUpdate() {
  // The option multiplies the colour's own alpha: 0.8 at an opacity of 0.5 gives 0.4.
  const Color shown =
      color.WithAlpha(Clamp01(color.a * (applyHudOpacity ? GameSettings::Instance().optionHudOpacity.Get() : 1)));
  // Hidden graphics are coloured too, so that they match when they appear. Those with a `FlashImg`
  // keep their own colour.
  for (const auto graphic : hudPanel->GetComponentsInChildren<Graphic>(Search::IncludeInactive)) {
    if (!graphic->GetComponent<FlashImg>()) graphic->color = shown;
  }
}

void HudAdvancedScript::Awake() {
  // Must come before `ColorUpdate`, which searches the panel.
  if (!hudPanel) hudPanel = Node();
  ColorUpdate();
  Listen(GameSettings::Instance().optionHudOpacity.changed, &HudAdvancedScript::ColorUpdate);
}

HudAdvancedScript::Figures HudAdvancedScript::Shown() const {
  const auto unscaled = [](const Readout& readout) {
    // Takes back the readout's offset and amplitude: a value of 2500 at an amplitude of 10 is 250
    // again. An amplitude of 0 cannot be divided out, so the value is returned as it is.
    return readout.amplitude != 0 ? (readout.value - readout.offset) / readout.amplitude : readout.value;
  };
  return {.speed = unscaled(speed),
          .verticalSpeed = unscaled(vv),
          .angleOfAttack = unscaled(alpha),
          .loadFactor = unscaled(gForce)};
}

Ref<HudAdvancedScript> HudAdvancedScript::ShownFor(const SceneObject& flown) {
  for (const auto& hud : _enabled) {
    // A display that is hidden or still settling is passed over, as its figures would be
    // placeholders or out of date. The result is empty if none fits.
    if (hud && hud->aircraft == &flown && hud->hudPanel && hud->hudPanel->IsActive() && hud->_motion.Settled())
      return hud;
  }
  return {};
}

void HudAdvancedScript::OnEnable() {
  _enabled.emplace_back(this);
  ResetHud();
}

void HudAdvancedScript::OnDisable() {
  // Also drops entries whose display no longer exists.
  std::erase_if(_enabled, [this](const Ref<HudAdvancedScript>& hud) { return !hud || hud == this; });
}

void HudAdvancedScript::LateUpdate() {
  // Resetting while hidden keeps the time out of sight from being measured as one long movement
  // when the panel returns.
  if (!aircraft || !hudPanel->IsActive()) return _motion.Reset();
  if (!_motion.Tick(*aircraft)) return;
  UpdateReadouts();
  figuresShown(*this);
}

void HudAdvancedScript::UpdateReadouts() {
  UpdateAttitude();
  altitude.Show(FormatPadded(altitude.Follow(_motion.Altitude()), 0, 5));
  // Speed and `hv` use the velocity along the aircraft's own axes, while `vv` uses the scene's, so
  // it stays vertical in a bank.
  speed.Show(FormatPadded(speed.Follow(_motion.relativeSpeed.z), 0, 5));
  const int decimals = showDecimals ? 1 : 0;
  vv.Show(FormatPadded(vv.Follow(_motion.absoluteSpeed.y), decimals, 3 + decimals));
  hv.Show(FormatPadded(hv.Follow(_motion.relativeSpeed.x), decimals, 3 + decimals));
  UpdateLoadFactor();
  UpdateFlightPath();
}

void HudAdvancedScript::UpdateAttitude() {
  const Vec3 angles = aircraft->Rotation().EulerAngles();
  // Rounding comes before the wrap, so 359.7 is shown as 000 and not as 360.
  heading.Show(FormatDigits(Repeat(std::round(heading.FollowAngle(angles.y)), 360), 3));
  if (compassHSI) compassHSI->SetLocalRotation(Quat::Euler(0, 0, heading.amplitude * heading.value));
  roll.Show(FormatDigits(WrapAngle(roll.FollowAngle(angles.z)), 2));
  if (horizonRoll) horizonRoll->SetLocalRotation(Quat::Euler(0, 0, roll.amplitude * roll.value));
  pitch.Show(FormatDigits(pitch.FollowAngle(-angles.x), 1));
  if (horizonPitch) {
    // Moves along the ladder's own up axis, so a tilted ladder slides along its tilt.
    horizonPitch->SetLocalPosition(Vec3{pitchOffset.x, pitchOffset.y, 0} +
                                   horizonPitch->LocalRotation().Up() * (pitch.value * pitch.amplitude));
  }
}

void HudAdvancedScript::UpdateLoadFactor() {
  const std::string figure = FormatPadded(gForce.Follow(_motion.LoadFactor()), 1, 3);
  gForce.Show(figure);
  // Compared before the extremes are updated; the other way round the value could never exceed
  // them and the texts would not change.
  if (gForce.value > _maxGForce) SetText(maxGForceTxt, figure);
  if (gForce.value < _minGForce) SetText(minGForceTxt, figure);
  _maxGForce = Max(_maxGForce, gForce.value);
  _minGForce = Min(_minGForce, gForce.value);
}

void HudAdvancedScript::UpdateFlightPath() {
  alpha.Show(FormatPadded(alpha.Follow(_motion.AngleOfAttack()), 0, 3));
  beta.Show(FormatPadded(beta.Follow(_motion.Sideslip()), 0, 3));
  if (!glidePath) return;
  // Angles become ladder units: with a pitch amplitude of 10, an `alpha` of 3 and a `beta` of 2
  // give (-20, 30). The clamp limits each axis by itself.
  const Vec2 place = Min(Max(Vec2{-beta.value, alpha.value} * pitch.amplitude, -glideClamp), glideClamp);
  // Covers a fixed share of the remaining way per reading: at 0.1, a marker 100 units off moves
  // 10, then 9.
  glidePath->SetLocalPosition(Lerp(glidePath->LocalPosition(), Vec3{place.x, place.y, 0}, glidePathFilterFactor));
}

}  // namespace velkor
