/*
 * Turns saved launches, bomb drops and cosmetic events into tracks, which are called with the
 * playhead and bring the scene into line with it. A missile's track reduces the time to an age
 * since launch and passes that through a row of switches, which act when a step begins or is
 * undone. A bomb's track compares the time with its drop and explosion, and the event track keeps
 * its place in a list ordered by time. They keep pointers or references into the replay data.
 */
#include "engine/base/log.h"
#include "engine/scene/clock.h"
#include "game/core/runtime/floating_origin.h"
#include "game/replay/runtime/replay_events.h"
#include "game/replay/session/track.h"
#include "game/weapons/bombs/bomb_rocket_motor.h"
#include "game/weapons/bombs/drop_bomb.h"
#include "game/weapons/missiles/cold_launcher.h"
#include "game/weapons/missiles/guided_missile.h"
#include "game/weapons/missiles/missile_orva.h"
#include "game/weapons/missiles/missile_wire.h"
#include "game/weapons/sensors/sensor_kel.h"

namespace velkor {
namespace {

/// The steps of each of a missile's launches. Its place, and whether it is there at all, are in the frames.
class MissileFlights {
 public:
  MissileFlights(MissileORVA& missile, RecordId id, const ReplaySaveData& data) : _missile(missile) {
    for (const SavedMissile& flight : data.missiles) {
      if (flight.objectId == id) _flights.push_back(&flight);
    }
    for (const SavedColdLaunch& launch : data.coldLaunches) {
      if (launch.missileObjectId == id) _coldLaunches.push_back(&launch);
    }
  }

  // The same missile may be launched more than once in a replay, so the flight under way is looked
  // up on each call. Should two overlap, the later in the data wins.
  void operator()(const Playhead& playhead) {
    const SavedMissile* flight = nullptr;
    for (const SavedMissile* candidate : _flights) {
      if (IsUnderWay(candidate->launchTime, candidate->explosionTime, playhead.time)) flight = candidate;
    }
    // Another flight, or a jump, first takes the steps back through NEVER, so that the call below
    // runs them afresh. The exchange stands first in the condition because `_shown` must be
    // brought up to date on a jump too.
    if (std::exchange(_shown, flight) != flight || playhead.jumped) ShowAge(NEVER, playhead);
    if (!flight) return;
    ShowAge(static_cast<float>(playhead.time) - flight->launchTime, playhead);
    _missile->guidedMissileForIUnit->UpdateKinematicVelocity();
    if (_ignited.IsOn() && playhead.step > 0)
      _missile->TickWhiz(static_cast<float>(playhead.step), Time::UnscaledDelta());
  }

 private:
  /// Seconds since the order to launch.
  void ShowAge(float age, const Playhead& playhead) {
    MissileORVA& missile = *_missile;
    // With preDelay 0.2, preDelay2 0.3 and motorBurnSeconds 4, the missile is released at age 0.2,
    // ignites at 0.5 and is burnt out from 4.5. A burn time of zero or less never runs out.
    const float ignition = missile.preDelay + missile.preDelay2;
    const bool burntOut = missile.motorBurnSeconds > 0 && age >= ignition + missile.motorBurnSeconds;

    if (_launched.Flips(age >= 0)) age >= 0 ? missile.LaunchRidForReplay() : missile.ResetRidForReplay();
    if (_released.Flips(age >= missile.preDelay) && _released.IsOn()) missile.LaunchParticlesForReplay();
    if (_ignited.Flips(age >= ignition)) Ignite(_ignited.IsOn(), /*heard=*/!playhead.jumped);
    // Reads `_ignited` as the line above has left it, so the two must stay in this order. After
    // burn-out `_burning` goes off while `_ignited` stays on.
    if (_burning.Flips(_ignited.IsOn() && !burntOut)) missile.SetMotorOn(_burning.IsOn());
    if (const auto launcher = missile.coldLauncher) {
      if (_tipping.Flips(IsUnderWay(missile.preDelay, missile.preDelay + launcher->lifetime, age))) Tip(*launcher);
    }
  }

  void Ignite(bool on, bool heard) const {
    _missile->rocketIsOn = on;
    if (on) MissileWireTrail::RocketLit(*_missile);
    _missile->SetSeekerLaunchedForReplay(on);
    if (_missile->seekerSensor) _missile->seekerSensor->ShowInReplay(on);
    if (!on) return _missile->ResetEffectsForReplay();
    // After a jump the moment of ignition was not played through, so the launch effects are left
    // out.
    heard ? _missile->LaunchEffectsForReplay({}) : _missile->whiz.RearmForReplay();
  }

  void Tip(ColdLauncher& launcher) const {
    launcher.replayMode = true;
    launcher.SetEnabled(_tipping.IsOn());
    if (!_tipping.IsOn()) return;
    // Takes the first cold launch at or after the start of the shown flight: for a flight at 10
    // with cold launches at 3 and 10.4, the second. With none, the missile tips towards a point
    // ahead of itself.
    const auto own =
        std::ranges::find_if(_coldLaunches, [&](auto end) { return end->launchTime >= _shown->launchTime; });
    launcher.ColdLaunch(own != _coldLaunches.end()
                            ? FloatingOrigin::ToScene((*own)->targetPosition)
                            : _missile->Node().TransformPoint({0, 0, MissileORVA::STRAIGHT_AHEAD}));
  }

  Ref<MissileORVA> _missile;
  std::vector<const SavedMissile*> _flights;
  std::vector<const SavedColdLaunch*> _coldLaunches;
  const SavedMissile* _shown = nullptr;
  Switch _launched;
  Switch _released;
  Switch _ignited;
  Switch _burning;
  Switch _tipping;
};

}  // namespace

Track MissileTrack(MissileORVA& missile, RecordId id, const ReplaySaveData& data) {
  return MissileFlights(missile, id, data);
}

Track BombTrack(DropBomb& standIn, const SavedBomb& saved) {
  return [bomb = Ref(standIn), &saved](const Playhead& playhead) {
    const bool falling = IsUnderWay(saved.dropTime, saved.explosionTime, playhead.time);
    if (falling != bomb->Node().IsActiveSelf()) {
      bomb->Node().SetActive(falling);
      bomb->ResetKinematicBaseline();
    }
    if (!falling) return;
    const auto time = static_cast<float>(playhead.time);
    bomb->UpdateKinematicVelocity();
    bomb->ApplyWingDeployForReplay(time - saved.dropTime);
    if (bomb->rocketMotor) bomb->rocketMotor->ApplyForReplay(time, saved.boostTime);
  };
}

Track EventTrack(const std::vector<SavedEvent>& events) {
  if (const auto lost = std::ranges::count(events, false, CanExecute)) {
    Log::Warning("[ReplaySave] {} cosmetic events skipped (asset not resolvable)", lost);
  }
  return [&events, next = events.begin()](const Playhead& playhead) mutable {
    const auto isDue = [&](const SavedEvent& event) { return event.time <= playhead.time; };
    // A jump moves to the first event later than the playhead and runs none of those it passes:
    // with events at 1, 2 and 5, a jump to 3 leaves the one at 5 as the next to run.
    if (playhead.jumped) next = std::ranges::partition_point(events, isDue);
    for (; next != events.end() && isDue(*next); ++next) Execute(*next);
  };
}

}  // namespace velkor
