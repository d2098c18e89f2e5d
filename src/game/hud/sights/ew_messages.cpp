/*
 * Tells the player why a lock, a missile or a laser spot was lost, and draws links to the false
 * targets that missiles chase. Each refresh of UnitStatusText calls UpdateEwFeed, which compares
 * the unit's present state with what `_watch` kept from the refresh before, so that changes are
 * reported rather than states. The Watch methods pass their texts to ShowEwMessage, which limits
 * repeats. Paint works apart from this feed and shares just the unit in `_shown`.
 */
#include "game/hud/sights/ew_messages.h"

#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/ui/text.h"
#include "game/core/runtime/seat_system.h"
#include "game/core/runtime/unit.h"
#include "game/core/stage/stage.h"
#include "game/hud/instruments/hud_ink.h"
#include "game/hud/stage/stage_ui.h"
#include "game/hud/stage/unit_status_text.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/missiles/guided_missile_holder.h"
#include "game/weapons/missiles/missile_launcher.h"
#include "game/weapons/missiles/missile_orva.h"
#include "game/weapons/sensors/jammer_system.h"
#include "game/weapons/sensors/laser_designator.h"
#include "game/weapons/sensors/sensor_hit.h"
#include "game/weapons/sensors/sensor_kel.h"
#include "game/weapons/sensors/unit_sensor.h"

namespace velkor {
namespace {

const RegisterTypes<EwMessages> registered;

constexpr std::string_view LASER_LOST_MESSAGE = "LASER TARGET LOST";
constexpr Color PHANTOM_LINK_COLOR{1, 0.3f, 1, 0.7f};

/// Empty when the target is simply gone, or out of sight.
std::string_view TrackLossReason(const IUnit& unit, Ref<IUnit> target) {
  const Ref<SensorKel> sensor = unit.sensor ? unit.sensor->missileTrackingSensor : nullptr;
  if (!sensor || !target || !target->IsAlive() || !sensor->InCoverage(target->Position())) return {};
  // Notching is tested before jamming, so it is the reason given when both apply.
  if (sensor->band <= SensorBand::W && sensor->TargetInNotch(*target)) return "TRACK LOST - TARGET NOTCHING";
  const float distance = Distance(sensor->Position(), target->Position());
  // Strength shortens the range within which the sensor still sees through the jamming: with a
  // detect distance of 50000 and a strength of 0.4 the limit is 30000, so a target at 35000 counts
  // as jammed and one at 25000 does not.
  const bool jammed = std::ranges::any_of(target->jammers, [&](Ref<JammerSystem> jammer) {
    return jammer && jammer->isJamming && jammer->Covers(sensor->band) &&
           distance > sensor->CurrentDetectDistance() * (1 - jammer->strength);
  });
  return jammed ? "TRACK LOST - JAMMED" : "";
}

// Empty unless the player's seat has a guided missile holder as its current weapon, with a
// launcher that has a missile ready.
Ref<MissileORVA> RailMissile() {
  const auto seat = StageUI::PlayerSeat();
  if (!seat || !seat->argumentedWeaponSystem) return {};
  const auto holder = seat->argumentedWeaponSystem->CurrentWeapon().As<GuidedMissileHolder>();
  return holder && holder->missileLauncher ? holder->missileLauncher->currentMissile : nullptr;
}

bool IsDrfmOn(const IUnit& unit) {
  return std::ranges::any_of(unit.jammers,
                             [](Ref<JammerSystem> jammer) { return jammer && jammer->isJamming && jammer->drfm; });
}

}  // namespace

void EwMessages::Describe(Fields& fields) { VELKOR_FIELDS(fields, ewMessageText, drfmIndicator); }

void EwMessages::ShowEwMessage(std::string_view message) {
  if (message.empty()) return;
  // Each text has a cooldown of its own. A new one starts at -INF, so its first showing passes the
  // test. A text held back by the cooldown does not prolong the one on show, while one that passes
  // replaces it.
  float& lastShown = _lastShown.try_emplace(std::string(message), -INF).first->second;
  if (Time::Now() - lastShown < EW_MESSAGE_COOLDOWN) return;
  lastShown = Time::Now();
  _messageUntil = Time::Now() + EW_MESSAGE_SECONDS;
  ewMessageText->SetText(message);
}

void EwMessages::ClearEwMessage(std::string_view message) {
  // Forgetting the time lets the same message appear again at once if the loss recurs. The text is
  // cleared just when it is still this one, so that a newer message stays.
  _lastShown.erase(std::string(message));
  if (ewMessageText->GetText() == message) ewMessageText->SetText({});
}

void EwMessages::Start() {
  // The feed runs solely from this event, so UnitStatusText must have its instance before this
  // Start.
  if (UnitStatusText::Instance) Listen(UnitStatusText::Instance->refreshed, &EwMessages::UpdateEwFeed);
}

void EwMessages::UpdateEwFeed(Ref<IUnit> shown) {
  _shown = shown;
  drfmIndicator->SetActive(shown && IsDrfmOn(*shown));
  if (!shown || Time::Now() > _messageUntil) ewMessageText->SetText({});
  if (!shown || !shown->IsPlayerUnit()) {
    // Forgets the old state, so that coming back to the player's unit does not report a change
    // that happened while it was not shown.
    _watch = {};
    return;
  }
  WatchLockLoss(*shown);
  WatchOutboundMissiles(*shown);
  WatchLaser(*shown);
}

void EwMessages::WatchLockLoss(const IUnit& unit) {
  // The old lock is null on the refreshes after the loss, which yields an empty reason and no
  // message. A change straight from one target to another is not a loss.
  const Ref<IUnit> lastLock = std::exchange(_watch.lock, unit.LockedTarget());
  if (!_watch.lock) ShowEwMessage(TrackLossReason(unit, lastLock));

  const auto missile = RailMissile();
  const auto lastMissile = std::exchange(_watch.railMissile, missile);
  const auto lastTarget = std::exchange(_watch.railTarget, missile ? missile->actualTarget : nullptr);
  // The missile must be the same as before: after a launch or a change of weapon, a missing target
  // belongs to a different missile and says nothing about a loss.
  if (missile && missile == lastMissile && lastTarget && !_watch.railTarget) {
    ShowEwMessage(TrackLossReason(unit, lastTarget->GetComponentInParent<IUnit>()));
  }
}

void EwMessages::WatchOutboundMissiles(const IUnit& unit) {
  if (!Stage::Instance) return;
  for (const auto target : Stage::Instance->AllUnits()) {
    // A missile still in flight at a wreck has lost it to the kill, not to a notch or a decoy.
    if (!target || !target->sensorHit || !target->IsAlive()) continue;
    for (const auto missile : target->sensorHit->missilesLockedOnThis) {
      const bool inFlight = missile && missile->rocketIsOn && !missile->isExploded;
      // The index creates the state when a missile is first met, and WatchOutbound marks it as
      // seen.
      if (inFlight && missile->LaunchingUnit() == &unit) WatchOutbound(*missile, _watch.outbound[missile]);
    }
  }
  // Missiles not met in this pass are dropped with their flags, then the marks are cleared for the
  // next pass. Without this, entries for missiles that have exploded would pile up.
  std::erase_if(_watch.outbound, [](const auto& entry) { return !entry.second.seen; });
  for (auto& [missile, state] : _watch.outbound) state.seen = false;
}

void EwMessages::WatchOutbound(const MissileORVA& missile, Outbound& state) {
  state.seen = true;
  // The exchange runs just when a decoy has been captured, so the flag is set at the first report
  // and each missile reports it once. It is set even if the cooldown holds the text back.
  if (missile.CapturedDecoy() && !std::exchange(state.toldOfDecoy, true)) {
    ShowEwMessage(missile.seekerBand < SensorBand::IR ? "MISSILE DECOYED - CHAFF" : "MISSILE DECOYED - FLARES");
  }
  if (missile.notchBlind && !std::exchange(state.toldOfNotch, true)) {
    ShowEwMessage(missile.guidanceLinkLost ? "MISSILE LOST DATALINK - TARGET NOT ON RADAR"
                                           : "MISSILE SEEKER NOTCHED - TARGET BEAMING");
  }
}

void EwMessages::WatchLaser(const IUnit& unit) {
  const auto& designators = LaserDesignator::Active();
  const auto own =
      std::ranges::find_if(designators, [&](Ref<LaserDesignator> laser) { return laser && laser->unit == &unit; });
  // The test against end comes first, so a true wasLasing also means that `own` can be
  // dereferenced below.
  const bool wasLasing = std::exchange(_watch.wasLasing, own != designators.end() && (*own)->isLasing);
  if (_watch.wasLasing) {
    // The spot is back, so the warning no longer holds.
    if (!wasLasing) ClearEwMessage(LASER_LOST_MESSAGE);
    _watch.lasedTarget = (*own)->spotTarget;
  } else if (wasLasing && own != designators.end() && (*own)->laserWeaponSelected && (*own)->laserWeaponHasAmmo &&
             unit.HasLockedTarget() && unit.LockedTarget() == _watch.lasedTarget) {
    // Reached when the lasing has stopped although the laser weapon is still selected and loaded
    // and the unit keeps its lock on the same target. Changing weapon or target therefore raises
    // no warning.
    ShowEwMessage(LASER_LOST_MESSAGE);
  }
}

void EwMessages::Paint(Painter& painter) {
  if (!SensorKel::ConesVisible() || !_shown || !_shown->IsAlive() || !_shown->sensorHit) return;
  const HudInk ink(painter, *this, PHANTOM_LINK_COLOR);
  const auto from = ink.Project(_shown->Position());
  for (const auto missile : _shown->sensorHit->missilesLockedOnThis) {
    // A line needs both ends: if either the unit or the phantom has no projected point, that
    // missile gets none.
    const auto to = missile && missile->drfmSeduced ? ink.Project(missile->DrfmPhantomPosition()) : std::nullopt;
    if (from && to) ink.Line(*from, *to);
  }
}

}  // namespace velkor
