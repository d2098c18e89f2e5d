/*
 * Rewrites the status strip on a schedule rather than every frame: each pass takes the unit that
 * the camera has selected, sets the texts for its figures, weapon, target and nearest incoming
 * missile, and then emits `refreshed`. The steps share `_currentUnit` and one string buffer, which
 * each text clears first. Between passes, events do the rest: a head-up display's new figures
 * rewrite the data text, the guidance keys set the missile mode, and a launch press without a
 * target puts up a message that a later pass may withdraw.
 */
#include "game/hud/stage/unit_status_text.h"

#include <fmt/format.h>

#include "engine/input/input.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/ui/localization.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"
#include "game/core/match_events.h"
#include "game/core/runtime/seat_system.h"
#include "game/core/runtime/unit.h"
#include "game/core/runtime/vehicle_seat.h"
#include "game/core/settings/game_settings.h"
#include "game/damage/armor_hit_record.h"
#include "game/hud/camera/camera_manager.h"
#include "game/hud/common/hud_text.h"
#include "game/hud/instruments/hud_advanced_script.h"
#include "game/hud/stage/stage_ui.h"
#include "game/hud/stage/status_blocks.h"
#include "game/hud/touch/toggle_or_hold_button.h"
#include "game/input/aircraft_input_handler.h"
#include "game/units/infantry/character_kel.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/missiles/guided_missile_holder.h"
#include "game/weapons/missiles/missile_launcher.h"
#include "game/weapons/missiles/missile_mode_selector.h"
#include "game/weapons/missiles/missile_orva.h"
#include "game/weapons/munition_events.h"
#include "game/weapons/sensors/sensor_hit.h"
#include "game/weapons/sensors/sensor_kel.h"

namespace velkor {
namespace {

const RegisterTypes<UnitStatusText> registered;

/// What the missile that fires next has its seeker on.
Ref<SceneObject> RailTarget(Ref<ArgumentedWeaponSystem> weapons) {
  const auto holder = weapons ? weapons->CurrentWeapon().As<GuidedMissileHolder>() : nullptr;
  const auto missile = holder && holder->missileLauncher ? holder->missileLauncher->currentMissile : nullptr;
  return missile ? missile->actualTarget : nullptr;
}

Ref<MissileORVA> NearestIncomingMissile(Ref<IUnit> unit) {
  if (!unit || !unit->sensorHit) return {};
  Ref<MissileORVA> nearest;
  float least = INF;
  for (const auto missile : unit->sensorHit->noticedMissiles) {
    if (!missile || missile->isExploded || !missile->rocketIsOn) continue;
    const float distance = Distance(missile->Position(), unit->Position());
    if (distance >= least) continue;
    least = distance;
    nearest = missile;
  }
  // If the nearest is closer than POINT_BLANK the answer is null, and no farther missile takes its
  // place. With none found, `nearest` is still null and goes back as such.
  return least < SensorKel::POINT_BLANK ? nullptr : nearest;
}

std::string DebugKeyList() {
  const auto onOff = [](bool on) { return on ? "ON" : "OFF"; };
  return fmt::format(
      "F1 (hold)  This list\n"
      "F6  Aircraft keyboard input halved: {}\n"
      "F7  Hit camera from any vehicle: {}\n"
      "F9  Radar coverage and doppler labels: {}\n"
      "F12  Script console (mission editor)",
      onOff(AircraftInputHandler::IsKeyboardHalved()), onOff(ArmorHitCam::Get().anyShooter),
      onOff(SensorKel::ConesVisible()));
}

}  // namespace

void UnitStatusText::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, dataText, weaponText, lockedTargetText, incomingMissileText, missileLockIndicator,
                missileModePanel, homingButton, manualButton, laserButton, debugKeyPanel, debugKeyText, band);
}

void UnitStatusText::Awake() {
  Instance = this;
  // The figures that a head-up display shares with the strip change in both at once.
  Listen(HudAdvancedScript::figuresShown, [this](HudAdvancedScript& hud) {
    if (_currentUnit && hud.aircraft == &_currentUnit->Node()) UpdateDataText();
  });
  // Noted before the first refresh, because UpdateIncomingMissileHUD overwrites the colour and
  // needs this one to go back to.
  _incomingMissileBaseColor = incomingMissileText->color;
  const auto selects = [this](Ref<ToggleOrHoldButton> button, MissileMode mode) {
    Listen(button->pressed, [this, mode] {
      // The weapons are looked up at the press, not when the listener is made, so the key acts on
      // the seat held at that moment.
      if (Weapons() && Weapons()->missileModeSelector) Weapons()->missileModeSelector->currentMode = mode;
    });
  };
  selects(homingButton, MissileMode::Homing);
  selects(manualButton, MissileMode::Manual);
  selects(laserButton, MissileMode::Laser);
  Listen(MunitionEvents::Get().missileHeld, &UnitStatusText::TellOfHeldMissile);
  // Whatever comes onto the message line replaces the held-missile message, so the missile is
  // forgotten and WithdrawHeldMissileMessage does not take down another's words.
  Listen(MatchEvents::Get().hudMessage, [this](std::string_view, float) { _heldMissile = {}; });
}

void UnitStatusText::OnEnable() {
  ScheduleManager::Register(ScheduleGroup::HudText, *this, REFRESH_INTERVAL, 1);
  ApplyStripScale();
}

void UnitStatusText::OnDisable() { ScheduleManager::Unregister(ScheduleGroup::HudText, *this); }

void UnitStatusText::LateUpdate() {
  debugKeyPanel->SetActive(Input::IsDown(Key::F1));
  // Built anew in each frame while the key is down, so a switch flipped meanwhile shows at once.
  if (debugKeyPanel->IsActive()) debugKeyText->SetText(DebugKeyList());
}

void UnitStatusText::OnScheduledUpdate(ScheduleGroup) {
  ApplyStripScale();
  if (!CameraManager::Instance) return;
  _currentUnit = CameraManager::Instance->selectedUnit;
  UpdateDataText();
  UpdateWeaponHUD();
  // Must follow UpdateWeaponHUD, as it measures the words and checks the guidance panel that have
  // just been set.
  FitWeaponWords();
  UpdateLockedTargetHUD();
  WithdrawHeldMissileMessage();
  UpdateIncomingMissileHUD();
  ShowBandUnderWords();
  refreshed(_currentUnit);
}

void UnitStatusText::ApplyStripScale() const {
  UiRect& strip = UiRect::Of(Node());
  // A width of zero or less puts no limit on the scale, which is then the player's setting alone.
  // With a strip half as wide as FULL_STRIP_WIDTH and a setting of 0.8 the scale is 0.5; at the
  // full width it is 0.8.
  const float fitting = strip.Size().x > 0 ? strip.Size().x / FULL_STRIP_WIDTH : INF;
  const float scale = Min(GameSettings::Instance().optionUIScale.Get(), fitting);
  strip.SetHeight(BASE_STRIP_HEIGHT * scale);
  for (const auto text : {dataText, lockedTargetText, weaponText}) {
    if (text) text->Node().SetLocalScale({scale, scale, 1});
  }
}

Ref<ArgumentedWeaponSystem> UnitStatusText::Weapons() const {
  if (!_currentUnit || !_currentUnit->seatSystem) return {};
  // For the player's own unit StageUI::PlayerSeat also finds the watched seat when the player sits
  // in none; for other units GetPlayerSeat alone is asked.
  const auto seat = _currentUnit->IsPlayerUnit() ? StageUI::PlayerSeat() : _currentUnit->seatSystem->GetPlayerSeat();
  return seat ? seat->argumentedWeaponSystem : nullptr;
}

void UnitStatusText::ShowBandUnderWords() {
  if (!band) return;
  const auto says = [](const Ref<Text>& text) { return text && !text->GetText().empty(); };
  const auto lit = [](const Ref<SceneObject>& part) { return part && part->IsActive(); };
  band->SetActive(says(dataText) || says(weaponText) || says(lockedTargetText) || lit(missileModePanel) ||
                  lit(missileLockIndicator));
}

void UnitStatusText::UpdateDataText() {
  _text.clear();
  AppendStatusBlock(_text, _currentUnit);
  // A block taller than the strip grows downwards, out of it, rather than up off the screen.
  const bool tall = std::ranges::count(_text, '\n') + 1 > BAR_LINES;
  dataText->style.align = tall ? Align::TopLeft : Align::Left;
  dataText->SetText(_text);
}

void UnitStatusText::UpdateWeaponHUD() {
  const auto weapons = Weapons();
  _text.clear();
  if (const auto soldier = _currentUnit.As<CharacterKel>()) {
    AppendSoldierWeapon(_text, *soldier);
  } else if (weapons) {
    _text = weapons->GetHUDText();
  }
  weaponText->SetText(_text);

  const auto selector = weapons ? weapons->missileModeSelector : nullptr;
  missileModePanel->SetActive(selector && selector->used && weapons->CurrentWeapon().As<GuidedMissileHolder>());
  // Past this point `selector` is not null, since the panel is on only with one; the lambda below
  // relies on it.
  if (!missileModePanel->IsActiveSelf()) return;
  const auto show = [&](Ref<ToggleOrHoldButton> button, MissileMode mode) {
    button->Node().SetActive(selector->Offers(mode));
    button->SetOn(selector->currentMode == mode);
  };
  show(homingButton, MissileMode::Homing);
  show(manualButton, MissileMode::Manual);
  show(laserButton, MissileMode::Laser);
}

// Words wider than the weapons' box push it leftward, toward the middle, rather than off the edge of the screen. The
// guidance keys stand just left of the box, so while they are shown it keeps its own width.
void UnitStatusText::FitWeaponWords() {
  if (!weaponText) return;
  UiRect& box = UiRect::Of(weaponText->Node());
  // The laid-out width is noted once, before SetWidth can stretch the box; read later, a stretched
  // width would pass for the smallest one.
  if (_weaponWidth <= 0) _weaponWidth = box.SizeDelta().x;
  const bool keysShown = missileModePanel && missileModePanel->IsActiveSelf();
  // With an own width of 200, words 150 wide leave the box at 200 and words 260 wide take it to
  // 260, as far as MAX_WEAPON_WIDTH allows.
  const float width = keysShown ? _weaponWidth : Clamp(weaponText->PreferredWidth(), _weaponWidth, MAX_WEAPON_WIDTH);
  if (box.SizeDelta().x != width) box.SetWidth(width);
}

void UnitStatusText::UpdateLockedTargetHUD() {
  auto target = RailTarget(Weapons());
  // The lamp stands for the missile's own seeker, so it is set before the unit's locked target may
  // step in; that one fills the text alone.
  missileLockIndicator->SetActive(static_cast<bool>(target));
  if (!target && _currentUnit && _currentUnit->HasLockedTarget()) target = &_currentUnit->LockedTarget()->Node();

  _text.clear();
  if (target) {
    const auto unit = target->GetComponentInParent<IUnit>();
    _text = unit ? unit->unitName : target->Name();
    _text += '\n';
    // `_currentUnit` cannot be null here: without it Weapons gives nothing, so neither source
    // yields a target.
    AppendDistance(_text, Distance(_currentUnit->Position(), target->Position()));
  }
  lockedTargetText->SetText(_text);
}

// A homing missile stays on its rail until it has a target, which lights the LOCK lamp: a press of the launch key
// before then would seem to do nothing at all. The HUD's message line says why. A key still down from a launch did
// something: the next missile, still looking for its target, is no news.
void UnitStatusText::TellOfHeldMissile(MissileORVA& missile) {
  const auto seat = StageUI::PlayerSeat();
  if (!seat || seat->CurrentUser() != SeatUser::Player || missile.parent != seat->argumentedWeaponSystem) return;
  if (seat->argumentedWeaponSystem->HasLaunchedThisPull()) return;
  // The message goes out before `_heldMissile` is set, because the listener in Awake clears that
  // field at every message, this one included; in the reverse order the message could not be
  // withdrawn early.
  MatchEvents::Get().hudMessage(Localization::Get("Hud-NoTarget"), HELD_MISSILE_SECONDS);
  _heldMissile = Ref(missile);
  _heldToldUntil = Time::Now() + HELD_MISSILE_SECONDS;
}

// Once the missile has a target, or has left, the message would gainsay the lamp: it is taken down at once, unless
// another has taken its place.
void UnitStatusText::WithdrawHeldMissileMessage() {
  // Once its time is up the message needs no withdrawal, so the missile is merely forgotten.
  if (!_heldMissile || Time::Now() >= _heldToldUntil) {
    _heldMissile = {};
    return;
  }
  if (!_heldMissile->actualTarget && !_heldMissile->rocketIsOn) return;
  _heldMissile = {};
  MatchEvents::Get().hudMessage({}, 0);
}

void UnitStatusText::UpdateIncomingMissileHUD() {
  _text.clear();
  if (const auto missile = NearestIncomingMissile(_currentUnit)) {
    // Points from the missile to the unit, so the angle to the unit's velocity is 0 when it flies
    // straight away from the missile, 90 when it crosses and 180 when it heads straight at it.
    const Vec3 approach = _currentUnit->Position() - missile->Position();
    _text = missile->missileName;
    _text += ' ';
    AppendDistance(_text, approach.Length());
    _text += ' ';
    AppendPaddedInt(_text, Angle(approach, _currentUnit->Velocity()));
    _text += missile->notchBlind ? "° BLIND" : "°";
    incomingMissileText->color = missile->notchBlind ? NOTCHED_INCOMING_COLOR : _incomingMissileBaseColor;
  }
  incomingMissileText->SetText(_text);
}

}  // namespace velkor
