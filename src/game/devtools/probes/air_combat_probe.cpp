/*
 * Watches a match with AI pilots and measures how their gun bursts pass the targets, how near
 * aircraft come to one another and who kills whom. Run starts the match, connects the handlers,
 * holds _watching true for watchSeconds and ends with Summarise. In between, OnFired turns a
 * qualifying shot into a Round within a Burst, FixedUpdate moves the rounds on by the probe's own
 * reckoning, and Report closes a burst and logs it. Logged times count from _startTime; touches,
 * meetings and the list of deaths cover only the first mergeSeconds.
 */
#include "game/devtools/probes/air_combat_probe.h"

#include <algorithm>
#include <functional>

#include "engine/base/enum_names.h"
#include "engine/base/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "game/ai/flight/flight_ai_fighter.h"
#include "game/ai/flight/pursuit.h"
#include "game/core/game_types.h"
#include "game/core/match_events.h"
#include "game/core/match_request.h"
#include "game/core/runtime/unit.h"
#include "game/core/stage/stage.h"
#include "game/core/velkor.h"
#include "game/devtools/probes/probe_match.h"
#include "game/weapons/guns/ammo_config.h"
#include "game/weapons/guns/turret.h"
#include "game/weapons/player.h"

namespace velkor {
namespace {

/// Tells the probe of each touch between its aircraft and another.
class AirContactWatch final : public Component {
 public:
  // Shared by all the watches. Run sets it for the length of the watch and empties it afterwards,
  // as it holds a pointer to the probe; while it is empty, contacts are dropped.
  static inline std::function<void(IUnit&, IUnit&)> touched;

 private:
  // Contacts with things that belong to no unit, or with the aircraft's own parts, are left out.
  void OnContactEnter(const Collision& collision) override {
    const auto own = GetComponent<IUnit>();
    const auto other = collision.collider ? IUnit::Of(*collision.collider) : nullptr;
    if (own && other && own != other && touched) touched(*own, *other);
  }
};

const RegisterTypes<AirCombatProbe, AirContactWatch> registered;

// Rounds at 1.00, 1.10 and 1.20 s make one burst; the next at 1.40 s comes 0.20 s later and opens
// another.
constexpr float BURST_GAP = 0.15f;  // seconds without a round: the next is another burst
constexpr float ROUND_FOLLOW = 3;   // seconds of a round's flight that are followed
constexpr float HIT_DISTANCE = 6;   // metres from a jet's centre: a round that passes nearer strikes it
constexpr float RETOUCH_TIME = 5;   // seconds before one pair's second meeting counts again

bool Flies(const IUnit& unit) { return unit.GetUnitType() == UnitType::Air || unit.GetUnitType() == UnitType::Heli; }

/// Where a line from `from` to `to`, relative to a point, passes nearest to it.
Vec3 NearestOnSegment(Vec3 from, Vec3 to) {
  // The result is a vector from the point, so its length is the distance of the pass. From (-10,
  // 3, 0) to (10, 3, 0), t is 200 / 400 = 0.5 and the result (0, 3, 0), which is 3 m away. Without
  // motion t is 0 and `from` comes back, which avoids a division by zero.
  const Vec3 along = to - from;
  const float lengthSquared = along.LengthSquared();
  const float t = lengthSquared > 0 ? Clamp01(-Dot(from, along) / lengthSquared) : 0;
  return from + along * t;
}

std::string NameOf(Ref<IUnit> unit) { return unit ? unit->Node().Name() : "none"; }

/// What its pilot is doing, and about whom.
std::string PilotOf(const IUnit& unit) {
  if (!unit.IsAlive()) return "a wreck";
  const auto pilot = unit.GetComponent<FlightAIFighter>();
  if (!pilot || !pilot->IsEnabled()) return "no AI";
  return fmt::format("{} at {}", EnumName(pilot->state), NameOf(pilot->target));
}

}  // namespace

void AirCombatProbe::Describe(Fields& fields) {
  FlightScene::Describe(fields);
  VELKOR_FIELDS(fields, mode, matchCount, watchSeconds, mergeSeconds, touchDistance);
}

void AirCombatProbe::Start() { StartTask(Run()); }

Task<> AirCombatProbe::Run() {
  Velkor::SetPlayCount(matchCount);
  const auto playMode = ParseEnum<GamePlayMode>(mode);
  // A mode name that does not parse leaves playMode empty, and the probe then fails without trying
  // to start a match.
  const bool ready = playMode && co_await StartProbeMatch({.mode = *playMode, .vehicle = vehicle, .autopilot = true});
  if (!ready) {
    Log::Info("[AirCombat] CHECK FAIL the match did not start");
    co_return Finish(false);
  }
  // Both connections are locals of the coroutine, which keeps them through the wait. The handlers
  // test _watching themselves.
  const Connection fired = MatchEvents::Get().turretFired.Connect([this](Turret& turret) { OnFired(turret); });
  const Connection died = MatchEvents::Get().unitDied.Connect([this](IUnit& victim, Ref<IUnit> killer) {
    if (!_watching) return;
    // The two units are noted by address just to be compared in Summarise, where they may be long
    // gone.
    if (Time::Now() - _startTime < mergeSeconds) _deaths.push_back({Time::Now() - _startTime, &victim, killer.Get()});
    CountKill(victim, killer);
  });
  AirContactWatch::touched = [this](IUnit& a, IUnit& b) {
    if (Time::Now() - _startTime >= mergeSeconds || !Flies(b)) return;
    const auto key = a.Node().Name() < b.Node().Name() ? std::pair<const void*, const void*>(&a, &b)
                                                       : std::pair<const void*, const void*>(&b, &a);
    // A new pair starts at -INF, so its first touch passes the time test below.
    float& last = _contactAt.try_emplace(key, -INF).first->second;
    if (Time::Now() - last < RETOUCH_TIME) return;
    last = Time::Now();
    ++_contacts;
    Log::Info("[AirCombat] touched t={:.1f} {} (team {}, {}) and {} (team {}, {})", Time::Now() - _startTime,
              a.Node().Name(), static_cast<int>(a.team), PilotOf(a), b.Node().Name(), static_cast<int>(b.team),
              PilotOf(b));
  };
  _startTime = Time::Now();
  _watching = true;
  co_await Seconds(watchSeconds);
  _watching = false;
  // Rounds fired in the last seconds are still in flight; their bursts are reported with what was
  // measured so far.
  for (Burst& burst : _bursts) {
    if (!burst.closed) Report(burst);
  }
  AirContactWatch::touched = nullptr;
  Summarise();
  // PASS means that there was something to measure, not that the shooting was good.
  const bool measured = !_misses.empty() || !_groundShort.empty();
  Log::Info("[AirCombat] CHECK {} gun bursts followed: {} at aircraft, {} at vehicles", measured ? "PASS" : "FAIL",
            _misses.size(), _groundShort.size());
  Finish(measured);
}

// Takes only shots from a living unit whose AI pilot is switched on and has a living target, since
// the miss is measured against that target.
void AirCombatProbe::OnFired(Turret& turret) {
  const auto shooter = turret.Unit();
  if (!_watching || !shooter || !shooter->IsAlive() || !turret.ammoConfig) return;
  const auto pilot = shooter->GetComponent<FlightAIFighter>();
  if (!pilot || !pilot->IsEnabled() || !pilot->target || !pilot->target->IsAlive()) return;

  // Only a note in the log: the round is followed all the same, against the pilot's target.
  if (pilot->turret != &turret)
    Log::Info("[AirCombat] {} fires a gun that its pilot leads for another", NameOf(shooter));
  const float now = Time::Now();
  // The shooter decides, not the gun: rounds from two guns of one aircraft fall into the same
  // burst.
  auto burst = std::ranges::find_if(
      _bursts, [&](const Burst& b) { return !b.closed && b.shooter == shooter && now - b.last <= BURST_GAP; });
  if (burst == _bursts.end()) {
    const Motion own{shooter->Position(), shooter->Velocity(), shooter->Forward()};
    const Motion enemy{pilot->target->Position(), pilot->target->Velocity(), pilot->target->Forward()};
    // Where the nose should point at the first round, for the ammunition's speed. The burst keeps
    // the angle between nose and lead, and the aspect: 1 with the shooter straight ahead of the
    // target, -1 straight behind it.
    const Vec3 lead = LeadPoint(own, enemy, turret.ammoConfig->speed);
    _bursts.push_back(
        {.shooter = shooter,
         .target = pilot->target,
         .atAircraft = Flies(*pilot->target),
         .start = now,
         .range = Distance(shooter->Position(), pilot->target->Position()),
         .noseOffLead = Angle(shooter->Forward(), lead - shooter->Position()),
         .aspect = Dot(pilot->target->Forward(), (shooter->Position() - pilot->target->Position()).Normalized())});
    // push_back may move the bursts in memory, so the iterator is taken anew.
    burst = _bursts.end() - 1;
    _lastBurstStart = now - _startTime;
    // The friends are fixed when the burst opens. friends and friendPositions run in parallel, and
    // NoteFriendsPassed relies on equal indices.
    for (const auto& unit : Stage::Instance ? Stage::Instance->airUnits : std::vector<Ref<IUnit>>{}) {
      if (!unit || unit == shooter || !unit->IsAlive() || unit->team != shooter->team || !Flies(*unit)) continue;
      burst->friends.push_back(unit);
      burst->friendPositions.push_back(unit->Position());
    }
  }
  burst->last = now;
  // As the turret sends it: along the muzzle, at the muzzle's speed and the shooter's own.
  const Vec3 velocity = turret.Muzzle().Forward() * (turret.ammoConfig->speed + shooter->Velocity().Length());
  // The target's place and velocity are kept twice: as they really develop, and as they would if
  // it flew straight on from this moment.
  burst->rounds.push_back({.position = turret.Muzzle().Position(),
                           .velocity = velocity,
                           .target = burst->target,
                           .lastTargetPosition = burst->target->Position(),
                           .straightTarget = burst->target->Position(),
                           .straightVelocity = burst->target->Velocity()});
}

// Once this turns false for a round, its figures stay as they are.
bool AirCombatProbe::Round::IsFollowed() const {
  return age < ROUND_FOLLOW && !groundHit && target && target->IsAlive();
}

// Moves a round one fixed step along a straight line at constant speed and updates its nearest
// passes. A round that meets the ground still finishes this step, so a pass just before the impact
// is counted.
void AirCombatProbe::Follow(Round& round) const {
  if (!round.IsFollowed()) return;
  const float step = round.velocity.Length() * Time::FIXED_DELTA;
  if (const auto hit = Physics::Raycast({round.position, round.velocity.Normalized()}, step,
                                        {.layers = LayerMask::Of(GROUND_LAYER), .bodies = Bodies::Ignore})) {
    round.groundHit = hit->point;
  }
  // Both must be read before the positions move on. They are the start of this step's path as seen
  // from the target, which takes the target's own motion into account.
  const Vec3 before = round.position - round.lastTargetPosition;
  const Vec3 straightBefore = round.position - round.straightTarget;
  round.straightTarget += round.straightVelocity * Time::FIXED_DELTA;
  round.position += round.velocity * Time::FIXED_DELTA;
  round.lastTargetPosition = round.target->Position();
  round.age += Time::FIXED_DELTA;
  round.nearestStraight =
      Min(round.nearestStraight, NearestOnSegment(straightBefore, round.position - round.straightTarget).Length());
  // The pass is sought along the step, not at its end: at 1,000 m/s a round covers 20 m in 0.02 s
  // and could jump right over a 6 m strike.
  const Vec3 nearest = NearestOnSegment(before, round.position - round.lastTargetPosition);
  if (nearest.Length() >= round.nearest) return;
  // The target's velocity and attitude are kept with the offset, as Report splits the miss along
  // the axes that the target had at that moment.
  round.nearest = nearest.Length();
  round.offset = nearest;
  round.targetVelocity = round.target->Velocity();
  round.targetUp = round.target->Up();
}

// Whether a round, in the step to come, passes within a strike of one of the shooter's friends: as near as that to
// its centre, as the rounds are counted against the target.
void AirCombatProbe::NoteFriendsPassed(Burst& burst) const {
  // Has to run before Follow, because it looks a step ahead from the round's present position.
  // Once Follow had moved the round, the start of the step would no longer match the friend's last
  // position.
  for (std::size_t i = 0; i < burst.friends.size(); ++i) {
    const auto& unit = burst.friends[i];
    if (!unit || !unit->IsAlive()) continue;
    for (Round& round : burst.rounds) {
      if (round.passedFriend || !round.IsFollowed()) continue;
      const Vec3 before = round.position - burst.friendPositions[i];
      const Vec3 after = round.position + round.velocity * Time::FIXED_DELTA - unit->Position();
      round.passedFriend = NearestOnSegment(before, after).Length() < HIT_DISTANCE;
    }
    burst.friendPositions[i] = unit->Position();
  }
}

void AirCombatProbe::FixedUpdate() {
  if (!_watching) return;
  for (Burst& burst : _bursts) {
    if (burst.closed) continue;
    NoteFriendsPassed(burst);
    for (Round& round : burst.rounds) Follow(round);
    // Counted from the burst's last round, so by then the earlier ones have had their full 3 s as
    // well.
    if (Time::Now() - burst.last > ROUND_FOLLOW) Report(burst);
  }
  if (Time::Now() - _startTime < mergeSeconds) WatchMerge();
}

// Closing comes first, so a burst is reported once whatever way this ends. The friends in the line
// are counted before the early return below and thus even for a burst without a measured pass.
void AirCombatProbe::Report(Burst& burst) {
  burst.closed = true;
  if (const auto near = std::ranges::count_if(burst.rounds, &Round::passedFriend)) {
    ++_friendBursts;
    Log::Info("[AirCombat] friend in the line t={:.1f} {}{}: {} of {} rounds within {:.0f}m of a friend",
              burst.start - _startTime, NameOf(burst.shooter),
              burst.shooter == Player::CurrentUnit() ? " (the player's)" : "", near, burst.rounds.size(), HIT_DISTANCE);
  }
  const auto best = std::ranges::min_element(burst.rounds, {}, &Round::nearest);
  // A distance this large stands for no pass measured; such a burst stays out of the figures.
  if (best == burst.rounds.end() || best->nearest >= 1e8f) return;
  // The offset runs from target to round, so a positive `ahead` means that the round passed in
  // front of the target and a negative one behind it.
  const Vec3 along = best->targetVelocity.Normalized();
  const float ahead = Dot(best->offset, along), above = Dot(best->offset, best->targetUp);
  // What is left after the parts along the flight and along the target's up, as a length without a
  // side. An offset of 5 m ahead, 2 m up and 1 m sideways gives 5, 2 and 1.
  const float aside = (best->offset - along * ahead - best->targetUp * above).Length();
  // The best pass if the target had flown straight on. When this is small and the real one large,
  // the target's manoeuvre made the difference and not the aim.
  const float straight = std::ranges::min_element(burst.rounds, {}, &Round::nearestStraight)->nearestStraight;
  const auto line = fmt::format(
      "{} at {} range={:.0f}m rounds={} nearest={:.1f}m ahead={:.1f} above={:.1f} aside={:.1f} noseOffLead={:.2f}deg "
      "aspect={:.2f} straight={:.1f}m",
      NameOf(burst.shooter), NameOf(burst.target), burst.range, burst.rounds.size(), best->nearest, ahead, above, aside,
      burst.noseOffLead, burst.aspect, straight);
  // A vehicle stands on the ground, which the rounds meet first: where they came down is what tells.
  if (!burst.atAircraft) {
    Log::Info("[AirCombat] pass t={:.1f} {}", burst.start - _startTime, line);
    return ReportGroundStrikes(burst);
  }
  _misses.push_back(best->nearest);
  const int struck = static_cast<int>(
      std::ranges::count_if(burst.rounds, [](const Round& round) { return round.nearest < HIT_DISTANCE; }));
  // Counts bursts that struck, not the rounds in them.
  _hits += struck > 0;
  Log::Info("[AirCombat] burst t={:.1f} struck={} {}", burst.start - _startTime, struck, line);
}

// How far short of a vehicle, or beyond it, and to which side, the rounds that struck the ground came down.
void AirCombatProbe::ReportGroundStrikes(const Burst& burst) {
  std::vector<float> along, across;
  // Needs at least one round, which Report has made sure of by finding a best one.
  const Vec3 target = burst.rounds.front().lastTargetPosition;
  for (const Round& round : burst.rounds) {
    if (!round.groundHit) continue;
    // Over the ground, along the round's flight: positive is beyond the target and negative short
    // of it. A strike 30 m on and 4 m to the side gives 30 and 4.
    const Vec3 track = round.velocity.Horizontal().Normalized();
    const Vec3 miss = (*round.groundHit - target).Horizontal();
    along.push_back(Dot(miss, track));
    across.push_back((miss - track * Dot(miss, track)).Length());
  }
  // A burst without a ground strike adds nothing to the medians.
  if (along.empty()) return;
  std::ranges::sort(along);
  std::ranges::sort(across);
  // The middle of the sorted values, or the upper of the two middle ones when their number is
  // even.
  _groundShort.push_back(along[along.size() / 2]);
  Log::Info(
      "[AirCombat] strikes t={:.1f} {} at {}: {} of {} rounds in the ground, median {:.1f}m beyond (from {:.1f} to "
      "{:.1f}), {:.1f}m aside",
      burst.start - _startTime, NameOf(burst.shooter), NameOf(burst.target), along.size(), burst.rounds.size(),
      along[along.size() / 2], along.front(), along.back(), across[across.size() / 2]);
}

// What the AI jets shot down over the whole watch, and which of those were on their own side.
void AirCombatProbe::CountKill(const IUnit& victim, Ref<IUnit> killer) {
  // Deaths without a killer, by a unit without a working AI pilot or by the victim's own hand are
  // not counted. The victim may be of any kind.
  const auto pilot = killer ? killer->GetComponent<FlightAIFighter>() : nullptr;
  if (!pilot || !pilot->IsEnabled() || killer.Get() == &victim) return;
  ++_kills;
  if (victim.team != killer->team) return;
  ++_friendKills;
  Log::Info("[AirCombat] friend killed t={:.1f} {} (team {}) by {} ({}) {:.0f}m away", Time::Now() - _startTime,
            victim.Node().Name(), static_cast<int>(victim.team), NameOf(killer), PilotOf(*killer),
            Distance(victim.Position(), killer->Position()));
}

void AirCombatProbe::WatchMerge() {
  if (!Stage::Instance) return;
  const auto& aircraft = Stage::Instance->airUnits;
  for (const auto& unit : aircraft) {
    // Looked at on each step, so an aircraft that joins during the merge gets its watch too, and
    // none gets two.
    if (unit && unit->IsAlive() && !unit->GetComponent<AirContactWatch>()) unit->Node().AddComponent<AirContactWatch>();
  }
  for (std::size_t i = 0; i < aircraft.size(); ++i) {
    const auto a = aircraft[i];
    if (!a || !a->IsAlive() || !Flies(*a)) continue;
    for (std::size_t j = i + 1; j < aircraft.size(); ++j) {
      const auto b = aircraft[j];
      if (!b || !b->IsAlive() || !Flies(*b)) continue;
      // Two that close at 500 m/s move 10 m between steps: how near they pass lies between the steps.
      const Vec3 gap = a->Position() - b->Position();
      // The gap of the last step and this one span the pair's relative path. From (-6, 2, 0) to
      // (4, 2, 0) both ends are over 4 m apart, yet the two passed at 2 m. A pair seen for the
      // first time has just its present distance.
      const auto lastGap = _lastGap.find({a.Get(), b.Get()});
      const float passed = lastGap == _lastGap.end() ? gap.Length() : NearestOnSegment(lastGap->second, gap).Length();
      _lastGap[{a.Get(), b.Get()}] = gap;
      if (passed >= touchDistance) continue;
      // Lowered on each step within touchDistance, even while the retouch time keeps the meeting
      // from being counted again.
      float& nearest = _nearestMeeting.try_emplace({a.Get(), b.Get()}, INF).first->second;
      nearest = Min(nearest, passed);
      float& last = _touchedAt.try_emplace({a.Get(), b.Get()}, -INF).first->second;
      if (Time::Now() - last < RETOUCH_TIME) continue;
      // Set only when a meeting is counted, so a pair that stays close for 12 s counts at about 0,
      // 5 and 10 s.
      last = Time::Now();
      ++_touches;
      Log::Info("[AirCombat] met t={:.1f} {} (team {}, {}) and {} (team {}, {}) {:.1f}m apart",
                Time::Now() - _startTime, NameOf(a), static_cast<int>(a->team), PilotOf(*a), NameOf(b),
                static_cast<int>(b->team), PilotOf(*b), passed);
    }
  }
}

void AirCombatProbe::Summarise() {
  int trades = 0, unclaimed = 0;
  for (const Death& death : _deaths) {
    unclaimed += death.killer == nullptr;
    // A trade is two units that killed each other, and it leaves two entries in _deaths. Comparing
    // the victims' addresses lets just one of the two count.
    trades += std::ranges::any_of(_deaths, [&](const Death& other) {
      return other.victim == death.killer && other.killer == death.victim && other.victim < death.victim;
    });
  }
  std::string meetings;
  for (const auto& [pair, distance] : _nearestMeeting) meetings += fmt::format(" {:.1f}", distance);
  Log::Info("[AirCombat] nearest in each meeting, m:{}", meetings);
  std::vector<float> misses = _misses;
  std::ranges::sort(misses);
  // For misses of 2, 5, 9 and 20 m, share(6) is 0.50, share(15) is 0.75 and the median below is 9.
  // Without misses it is 0, which avoids a division by zero.
  const auto share = [&](float within) {
    return misses.empty() ? 0.0f
                          : static_cast<float>(std::ranges::count_if(misses, [&](float m) { return m < within; })) /
                                static_cast<float>(misses.size());
  };
  const float median = misses.empty() ? 0 : misses[misses.size() / 2];
  std::ranges::sort(_groundShort);
  const float groundBeyond = _groundShort.empty() ? 0 : _groundShort[_groundShort.size() / 2];
  Log::Info(
      "[AirCombat] SUMMARY bursts={} struck={} medianNearest={:.1f}m within6m={:.2f} within15m={:.2f} "
      "groundBursts={} medianBeyond={:.1f}m "
      "met{:.0f}s={} touched={} deaths{:.0f}s={} trades={} unclaimed={} friendBursts={} kills={} "
      "friendKills={} lastBurst={:.1f}s",
      misses.size(), _hits, median, share(6), share(15), _groundShort.size(), groundBeyond, mergeSeconds, _touches,
      _contacts, mergeSeconds, _deaths.size(), trades, unclaimed, _friendBursts, _kills, _friendKills, _lastBurstStart);
}

}  // namespace velkor
