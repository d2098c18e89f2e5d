/*
 * Gathers the contacts for two radar warning displays and keeps the switches for the warning
 * options in step with the settings. On a refresh each display adds its own choice of radars, then
 * calls the shared `AddMissiles` and `WriteHeader`; the paint methods draw the diamond and the
 * alert frame from the state left by that refresh. The switches are tied to their settings in both
 * directions, and are shown or hidden by what the player's current unit carries.
 */
#include "game/hud/tactical/warning_receivers.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/base/lists.h"
#include "engine/scene/register.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/widgets/toggle.h"
#include "game/core/runtime/unit.h"
#include "game/core/runtime/unit_sound.h"
#include "game/core/settings/game_settings.h"
#include "game/weapons/decoys/auto_flare_system.h"
#include "game/weapons/missiles/missile_orva.h"
#include "game/weapons/player.h"
#include "game/weapons/sensors/sensor_hit.h"
#include "game/weapons/sensors/sensor_kel.h"
#include "game/weapons/sensors/unit_sensor.h"

namespace velkor {
namespace {

const RegisterTypes<RWR_UI, RealisticRWR_UI, RWR> registered;

/// The tones sound only from a receiver that has a speaker.
bool HearsTones(const IUnit& unit) {
  return unit.sensor && unit.sensor->hasRadarWarningReceiver && unit.sensorHit && unit.sensorHit->rwrSound;
}

/// The cockpit's voice warns its crew.
bool HasVoice(const IUnit& unit) {
  // The whole tree under the unit is searched, since the speaking sound may sit on any child; one
  // is enough.
  return std::ranges::any_of(unit.Node().GetComponentsInChildren<Component>(), [](const Ref<Component>& component) {
    const auto* sound = dynamic_cast<const UnitSound*>(component.Get());
    return sound && sound->Speaks();
  });
}

}  // namespace

void WarningDisplay::AddMissiles(const IUnit& own, bool withSeekerBand) {
  for (const auto missile : own.sensorHit->noticedMissiles) {
    if (!missile) continue;
    _contacts.push_back({.symbol = Symbol::Missile,
                         .position = CalculateUIPosition(missile->Position()),
                         .label = std::string(withSeekerBand ? BandLabel(missile->seekerBand) : "")});
  }
  // The alert flips on each call while a missile approaches and goes dark on the first call
  // without one. Three refreshes under threat give lit, dark, lit, so the pace of the blinking is
  // that of the refreshes.
  _alertLit = own.sensorHit->hasAnyMissleApproachingTowardsThis && !_alertLit;
}

void WarningDisplay::WriteHeader(std::string_view lockingBand) {
  _header.clear();
  // With a `maxRange` of 40000 and no locking band this reads "40km    RWR    360 deg"; with a
  // band, the band and "LOCK" take the place of the last two words.
  fmt::format_to(std::back_inserter(_header), "{}km    RWR    {} {}", RoundToInt(maxRange / 1000),
                 lockingBand.empty() ? "360" : lockingBand, lockingBand.empty() ? "deg" : "LOCK");
}

void WarningDisplay::PaintScope(Painter& painter) {
  PaintPolarGrid(painter);
  if (_priorityDiamond) HudPaint::Polygon(painter, OnCanvas(*_priorityDiamond), 22, 4, 90, {HudPaint::CAUTION, 2});
}

void WarningDisplay::PaintReadouts(Painter& painter) {
  const Vec2 half = GetRect().Size() / 2;
  if (_alertLit) painter.Frame(Rect::FromCorners(-half, half), {HudPaint::ENEMY, 6}, 12);
}

void RWR_UI::RefreshUI(IUnit& own) {
  AddOwnDetections(own, false);

  std::string_view band;
  float nearest = INF;
  for (const auto sensor : own.sensorHit->enemiesDetectedThisWithMissileTrackingSensor) {
    const auto unit = sensor ? sensor->Unit() : nullptr;
    if (!unit) continue;
    // A unit in the own sensor's list is not added here, but its radar still competes for the band
    // in the header.
    if (!Holds(own.sensor->allDetectedEnemyUnits, unit)) AddUnit(*unit, false);
    const float distance = Distance(own.Position(), unit->Position());
    // The nearest tracking radar names the band: at 9000, 4000 and 6000 m the second one wins.
    // With none, `band` stays empty and the header shows no lock.
    if (distance > nearest) continue;
    nearest = distance;
    band = BandLabel(sensor->band);
  }
  AddMissiles(own, true);
  WriteHeader(band);
}

void RealisticRWR_UI::RefreshUI(IUnit& own) {
  // Cleared first, or the diamond would stay where a radar was heard before.
  _priorityDiamond.reset();
  std::pair<bool /*only searching*/, float /*distance*/> priority{true, INF};
  for (const auto emitter : own.sensorHit->enemiesSensorsDetectedThis) {
    if (!emitter || !emitter->RwrVisible() || !emitter->Unit()) continue;
    const Vec3 position = emitter->Unit()->Position();
    _contacts.push_back({.symbol = Symbol::Emitter,
                         .position = CalculateUIPosition(position),
                         .label = emitter->rwrCode.empty() ? std::string(BandLabel(emitter->band)) : emitter->rwrCode});
    // Pairs compare by their first member, and false comes before true, so a radar that does more
    // than search outranks a searching one at any distance: 30 km with a tracking role beats 5 km
    // with a search role. Distance decides only between equals, and on a tie the earlier one
    // stays.
    const std::pair rank{emitter->role == SensorRole::Search, Distance(own.Position(), position)};
    if (rank >= priority) continue;
    priority = rank;
    _priorityDiamond = _contacts.back().position;
  }
  AddMissiles(own, false);
  if (own.HasLockedTarget()) _lockMarker = CalculateUIPosition(own.LockedTarget()->Position());
  WriteHeader({});
}

void RWR::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, missileTrackingSound, missileComingSound, autoChaffFlare, vwsGeneral);
}

void RWR::Start() {
  GameSettings& settings = GameSettings::Instance();
  Bind(missileTrackingSound, settings.optionRWRMissileTrackingSound);
  Bind(missileComingSound, settings.optionRWRMissileComingSound);
  Bind(autoChaffFlare, settings.optionRWRAutoChaffFlare);
  Bind(vwsGeneral, settings.optionVWSGeneral);
}

void RWR::OnEnable() { ShowWhatApplies(Player::CurrentUnit().Get()); }

void RWR::ShowWhatApplies(const IUnit* unit) {
  const bool tones = unit && HearsTones(*unit);
  const std::pair<Ref<Toggle>, bool> switches[] = {
      {missileTrackingSound, tones},
      {missileComingSound, tones},
      {autoChaffFlare, unit && unit->Node().GetComponentInChildren<AutoFlareSystem>()},
      {vwsGeneral, unit && HasVoice(*unit)},
  };
  bool any = false;
  for (const auto& [toggle, shown] : switches) {
    if (!toggle) continue;
    toggle->Node().SetActive(shown);
    any |= shown;
  }
  // The parent of the first switch is taken as the group of them all, so the switches are expected
  // to share it. A switch that is not assigned does not keep the group visible.
  if (missileTrackingSound && missileTrackingSound->Node().Parent())
    missileTrackingSound->Node().Parent()->SetActive(any);
}

void RWR::Bind(Ref<Toggle> toggle, Setting<bool>& option) {
  // `Notify::No` keeps a change of the setting from coming back through the toggle's own signal
  // and setting the option again. The listeners hold the option by reference, so it must outlive
  // them.
  toggle->SetOn(option, Notify::No);
  Listen(option.changed, [toggle, &option] { toggle->SetOn(option, Notify::No); });
  Listen(toggle->changed, [&option](bool on) { option.Set(on); });
}

}  // namespace velkor
