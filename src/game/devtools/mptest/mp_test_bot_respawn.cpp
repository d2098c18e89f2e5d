// The solo scenario: the host alone against its room's bots, all on the other side. Every bot is killed twice and
// must be back within 20 s each time, with the avatar list unchanged; one kill more reaches the room's kill target
// and ends the match. Beside it, probes log how the bots fly and how a killed one falls.

#include <fmt/format.h>

#include <array>
#include <cmath>
#include <numbers>

#include "engine/base/enum_names.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/clock.h"
#include "engine/scene/scene_object.h"
#include "game/ai/flight/flight_ai_controller.h"
#include "game/ai/flight/flight_ai_fighter.h"
#include "game/ai/unit_ai.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/runtime/seat_system.h"
#include "game/core/runtime/unit.h"
#include "game/core/settings/game_settings.h"
#include "game/core/stage/stage.h"
#include "game/core/velkor.h"
#include "game/devtools/mptest/mp_test_driver.h"
#include "game/devtools/mptest/mp_test_kit.h"
#include "game/devtools/mptest/mp_test_probes.h"
#include "game/devtools/mptest/mp_test_support.h"
#include "game/multiplayer/match/mp_avatar.h"
#include "game/multiplayer/match/mp_event_relay.h"
#include "game/multiplayer/match/mp_match_manager.h"
#include "game/units/air/aircraft.h"
#include "game/units/air/aircraft_kel.h"
#include "game/weapons/player.h"

namespace velkor {
namespace {

using mptest::RealSinceStart;
using mptest::TrueFalse;
using mptest::Vec;

constexpr float RESPAWN_WAIT_SECONDS = 20;
constexpr float AGL_RAY_METRES = 5000;
constexpr float DEFAULT_FIRST_CHECK_SECONDS = 12;
constexpr float GLIDE_SECONDS = 24;

float DegreesOf(float radians) { return radians * 180 / std::numbers::pi_v<float>; }

float AngleBetween(Vec3 a, Vec3 b) {
  // A zero vector has no direction and would spoil the division, so the angle is given as 0. The
  // clamp below keeps rounding, such as 1.0000001, from turning the arc cosine into NaN.
  if (a.LengthSquared() == 0 || b.LengthSquared() == 0) return 0;
  return DegreesOf(std::acos(std::clamp(Dot(a.Normalized(), b.Normalized()), -1.0f, 1.0f)));
}

// The height part of a unit-length forward is the sine of the pitch: 0.5 means 30 degrees up.
float NosePitch(const IUnit& unit) { return DegreesOf(std::asin(std::clamp(unit.Forward().y, -1.0f, 1.0f))); }

Vec3 VelocityOf(const IUnit& unit) {
  const Ref<Rigidbody> body = unit.Node().GetComponent<Rigidbody>();
  return body ? body->Velocity() : Vec3();
}

/// Height above whatever lies below, the unit's own body left out; -1 over nothing.
float HeightAboveGround(const IUnit& unit) {
  const Ref<Rigidbody> own = unit.Node().GetComponent<Rigidbody>();
  std::array<RayHit, 16> buffer;
  for (const RayHit& hit : Physics::RaycastAll({unit.Position(), Vec3(0, -1, 0)}, AGL_RAY_METRES, buffer)) {
    // Without a body of its own the unit cannot be told from other hits, so the first hit counts.
    if (!own || hit.body != own) return hit.distance;
  }
  return -1;
}

// Absolute coordinates stay comparable between lines when the floating origin shifts; scene
// coordinates would jump.
std::string AbsXyz(const IUnit& unit) {
  const Vec3 at = FloatingOrigin::ToAbsolute(unit.Position());
  return fmt::format("{:.1f},{:.1f},{:.1f}", at.x, at.y, at.z);
}

std::string DescribeBots(const std::vector<Ref<IUnit>>& bots) {
  std::string text;
  for (const Ref<IUnit>& bot : bots) {
    if (!bot) continue;
    text += fmt::format("[{} {} hp={:.0f} mp={} pos={}] ", bot->Node().Name(), EnumName(bot->team), bot->currentHp,
                        bot->mpPlayerName, Vec(FloatingOrigin::ToAbsolute(bot->Position()), 0));
  }
  return text;
}

// Gravity and free rotation are switched on before the death, so that the body can fall and tumble
// as a wreck. The killer may be null when the host has no unit at that moment.
void KillBot(IUnit& bot, Ref<IUnit> killer) {
  if (const Ref<Rigidbody> body = bot.Node().GetComponent<Rigidbody>()) {
    body->SetUseGravity(true);
    body->SetFreezeRotation(false);
  }
  bot.currentHp = 0;
  bot.Dead(killer, false, {});
}

/// Where the unit's AI aims, and how its autopilot follows.
std::string AiAim(const IUnit& unit) {
  const Ref<UnitAI> ai = unit.Node().GetComponentInChildren<UnitAI>(Search::IncludeInactive);
  const Ref<FlightAIController> pilot = unit.Node().GetComponentInChildren<FlightAIController>(Search::IncludeInactive);
  // Missing AI, pilot or target gives the same short answer, which lets callers append the text
  // without checks.
  if (!ai || !pilot || !ai->closestAliveTarget) return "aim=none";
  const IUnit& target = *ai->closestAliveTarget;
  // The autopilot steers for this point, which may differ from the target's position. `aimOff` is
  // the distance between the two, `noseOff` the angle from the nose to the point and `tgtOff` the
  // angle from the nose to the target.
  const Vec3 steer = pilot->controllerTarget;
  std::string text =
      fmt::format("aim={} aimOff={:.0f} noseOff={:.1f} tgtOff={:.1f}", target.Node().Name(),
                  Distance(steer, target.Position()), AngleBetween(unit.Forward(), steer - unit.Position()),
                  AngleBetween(unit.Forward(), target.Position() - unit.Position()));
  // These values exist for the fighter AI alone. Its jet may still be missing, in which case
  // throttle and boost read 0 and cobra reads false.
  if (const Ref<FlightAIFighter> fighter = ai.As<FlightAIFighter>()) {
    const Ref<AircraftKel> jet = pilot->flightScript;
    text += fmt::format(
        " alive={:.1f} thr={:.2f} wep={:.0f} aggr={} cobra={} lag={} yoyo={} tgtTurn={:.1f} mslCd={:.0f} state={} "
        "intent={}",
        unit.AliveTime(), jet ? jet->Throttle() : 0.0f, jet ? jet->throttleDelta : 0.0f,
        TrueFalse(fighter->AggressivePursuitActive()), TrueFalse(jet && jet->IsCobraMode()),
        TrueFalse(fighter->LagPursuitActive()), TrueFalse(fighter->YoYoActive()), fighter->EnemyTurnRate(),
        fighter->MissileCooldown(), EnumName(fighter->state), fighter->dogfightIntent);
  }
  return text;
}

}  // namespace

// Started beside the scenario and not awaited. Without a configured watch it runs for 60 s, while
// the first check in BotRespawnPhase comes after 12 s, so it covers the first kills too.
void MpTestDriver::BotRespawnBefore() { StartTask(BotTrackProbe(cfg.botWatch > 0 ? cfg.botWatch : 60)); }

Task<> MpTestDriver::BotRespawnScenario() { co_await BotRespawnPhase(myUnit); }

void MpTestDriver::KeepHostFlying() {
  const Ref<IUnit> unit = Player::CurrentUnit();
  // Does nothing while the AI flies, while the host has no living unit, or when the autopilot
  // already holds this very unit. Comparing the unit matters because the autopilot may still be
  // armed on the one from before a respawn.
  if (cfg.hostAI || !unit || !unit->IsAlive() || (apActive && unit == apUnit)) return;
  Loiter(unit);
  Log("BOTRESPAWN host respawned, autopilot re-armed on " + unit->Node().Name());
}

Task<> MpTestDriver::KillAllBots(const std::vector<Ref<IUnit>>& bots, int round) {
  for (const Ref<IUnit>& bot : bots) {
    if (!bot) continue;
    // Repeated for each bot, since the host may have respawned; the killer is looked up afresh for
    // the same reason.
    KeepHostFlying();
    KillBot(*bot, Player::CurrentUnit());
    Log(fmt::format("BOTRESPAWN round {} killed {} alive={} hp={}", round, bot->Node().Name(),
                    TrueFalse(bot->IsAlive()), bot->currentHp));
    // Not awaited, so the wrecks are followed side by side and the next kill does not wait 24 s.
    StartTask(DeadGlideProbe(bot, GLIDE_SECONDS));
  }
  // The body awaits nothing, so this statement is what makes the function a coroutine.
  co_return;
}

// Checks the starting state, kills the bots once, then loops over respawn check, lock check and
// next kill. With three bots that makes 3 + 3 + 1 = 7 kills, which the room's kill target has to
// match for the match to end.
Task<> MpTestDriver::BotRespawnPhase(Ref<IUnit> hostUnit) {
  Connection matchEnded = MpEventRelay::MatchEndedEvent.Connect(
      [this](bool hostWon, int winningTeam) { LogMatchEndRpc(hostWon, winningTeam); });
  // Both probes run beside the phase with time limits of their own; nothing below waits for them.
  StartTask(SurvivalClamp(hostUnit, 240));
  StartTask(KillFeedProbe(200));
  if (cfg.hostAI) {
    if (hostUnit && hostUnit->seatSystem) hostUnit->seatSystem->EnterFirstDriVehicleSeat(SeatUser::AI);
    Log("BOTRESPAWN host jet handed to the flight AI");
  } else {
    Loiter(hostUnit);
  }
  co_await Seconds(cfg.botWatch > 0 ? cfg.botWatch : DEFAULT_FIRST_CHECK_SECONDS);

  const std::vector<Ref<IUnit>> initial = mptest::CollectAliveBots();
  Log(fmt::format("BOTRESPAWN initial bots={} {}", initial.size(), DescribeBots(initial)));
  if (cfg.bots <= 0) {
    Fail("the bot-respawn scenario needs bots, and the configuration asks for none");
    co_return;
  }
  // The number must match exactly: a bot too many is as wrong as one missing, because the kill
  // count is worked out from it.
  if (static_cast<int>(initial.size()) != cfg.bots) {
    Fail(fmt::format("expected {} bots in the stage lists, found {}", cfg.bots, initial.size()));
    co_return;
  }
  // The count to hold in every round: a respawn must reuse the bot's avatar, neither adding nor
  // dropping one.
  const std::size_t avatarsBefore = MpAvatar::All.size();
  Log(fmt::format("BOTRESPAWN avatars={} kills={}", avatarsBefore, LocalAvatarKills()));
  co_await KillAllBots(initial, 1);
  co_await Seconds(1);

  // Round 1 checks the respawn after the first kills and then kills all as round 2. Round 2 checks
  // again, and as 2 + 1 < 3 is false it goes on to the single final kill and leaves the loop.
  for (int round = 1;; ++round) {
    Log(fmt::format("BOTRESPAWN round {} kills={} aliveBots={}", round, LocalAvatarKills(),
                    mptest::CollectAliveBots().size()));
    const double until = RealSinceStart() + RESPAWN_WAIT_SECONDS;
    // Polls each half second and moves on as soon as the bots are back, so the 20 s are a limit
    // and not a fixed wait.
    while (static_cast<int>(mptest::CollectAliveBots().size()) < cfg.bots && RealSinceStart() < until)
      co_await Seconds(0.5f);
    const std::vector<Ref<IUnit>> fresh = mptest::CollectAliveBots();
    Log(fmt::format("BOTRESPAWN round {} after wait aliveBots={} botRespawns={} avatars={} {}", round, fresh.size(),
                    MpMatchManager::Instance ? MpMatchManager::Instance->botRespawnCount : 0, MpAvatar::All.size(),
                    DescribeBots(fresh)));
    // Past this point `fresh` holds at least one bot, because the configured number is above zero;
    // the calls to front() below rely on it.
    if (static_cast<int>(fresh.size()) < cfg.bots) {
      Fail(fmt::format("bots did not respawn in round {} (alive {}/{})", round, fresh.size(), cfg.bots));
      co_return;
    }
    // Reported without leaving: the remaining rounds still run and log.
    if (MpAvatar::All.size() != avatarsBefore)
      Fail(fmt::format("avatar count changed on respawn: {} -> {}", avatarsBefore, MpAvatar::All.size()));

    KeepHostFlying();
    const Ref<IUnit> player = Player::CurrentUnit();
    if (player) player->SetLockedTarget(fresh.front());
    Log(fmt::format("BOTRESPAWN round {} LOCK target={} locked={}", round, fresh.front()->Node().Name(),
                    TrueFalse(player && player->HasLockedTarget())));
    // Gives the bots time to pick targets of their own before their locks are logged. Units can
    // vanish meanwhile, hence the null tests that follow.
    co_await Seconds(6);
    for (const Ref<IUnit>& bot : fresh) {
      if (!bot) continue;
      const Ref<IUnit> locked = bot->LockedTarget();
      Log(fmt::format("BOTRESPAWN round {} AI {} alive={} lockedTarget={} speed={:.0f} pos={}", round,
                      bot->Node().Name(), TrueFalse(bot->IsAlive()), locked ? locked->Node().Name() : "none",
                      VelocityOf(*bot).Length(), Vec(FloatingOrigin::ToAbsolute(bot->Position()), 0)));
    }
    if (round + 1 < 3) {
      co_await KillAllBots(fresh, round + 1);
      co_await Seconds(1);
      continue;
    }

    // One kill more reaches the room's kill target.
    const int before = LocalAvatarKills();
    KeepHostFlying();
    // The first bot may have gone during the 6 s, so it is tested again before it is killed.
    if (fresh.front()) KillBot(*fresh.front(), Player::CurrentUnit());
    co_await Seconds(1);
    Log(fmt::format("BOTRESPAWN final kill kills={} (was {})", LocalAvatarKills(), before));
    break;
  }
  // A missing game instance counts as ended too, so leaving the match altogether does not time
  // out.
  co_await WaitFor([] { return !Velkor::Instance || Velkor::Instance->GetGameState() != GameState::Stage; }, 20,
                   "kill target ends the match");
  Log(fmt::format("BOTRESPAWN end state={} kills={}",
                  EnumName(Velkor::Instance ? Velkor::Instance->GetGameState() : GameState::Main), LocalAvatarKills()));
  // Let go only after the wait, so that the match-end message can still be logged while it is due.
  matchEnded = {};
  Log("SCENARIO_DONE " + cfg.scenario);
}

Task<> MpTestDriver::BotTrackProbe(float seconds) {
  std::vector<Ref<IUnit>> bots = mptest::CollectAliveBots();
  // Bots may appear a little late: they are collected again each frame until the configured number
  // is there or 3 s have passed.
  const double collecting = RealSinceStart() + 3;
  while (static_cast<int>(bots.size()) < cfg.bots && RealSinceStart() < collecting) {
    co_await Frames(1);
    bots = mptest::CollectAliveBots();
  }
  for (const Ref<IUnit>& bot : bots) {
    if (!bot) continue;
    const Ref<BotCollisionProbe> probe = bot->Node().AddComponent<BotCollisionProbe>();
    probe->driver = this;
    probe->label = bot->mpPlayerName;
  }
  // The list is passed by value, so the path probe has its own copy and can outlive this routine.
  StartTask(BotPathProbe(bots, seconds));
  const double start = RealSinceStart();
  // One flag per bot, set when its end has been logged. The loop stops once all are set, and with
  // no bots at all it never starts.
  std::vector<bool> reported(bots.size(), false);
  while (RealSinceStart() - start < seconds && std::ranges::find(reported, false) != reported.end()) {
    const float t = static_cast<float>(RealSinceStart() - start);
    const Ref<IUnit> player = Player::CurrentUnit();
    const Ref<IUnit> lock = player ? player->LockedTarget() : Ref<IUnit>();
    // Fetched anew on each pass, because the player object can disappear between two samples.
    const AutoCannon* cannon = Player::Instance ? &Player::Instance->GetAutoCannon() : nullptr;
    std::string host = fmt::format(
        "BOT_TRACK host t={:.1f} lock={} autoCannonFiring={} autoCannonAngle={:.1f} "
        "autoCannonOption={}",
        t, lock ? lock->mpPlayerName : "none", TrueFalse(cannon && cannon->IsFiring()),
        cannon ? cannon->LastAngle().value_or(0) : 0.0f, TrueFalse(GameSettings::Instance().optionAutoCannon.Get()));
    if (cfg.hostAI && player) host += " " + AiAim(*player);
    Log(host);
    for (std::size_t i = 0; i < bots.size(); ++i) {
      if (reported[i]) continue;
      const Ref<IUnit>& bot = bots[i];
      if (!bot) {
        reported[i] = true;
        Log(fmt::format("BOT_TRACK #{} t={:.1f} GONE", i, t));
      } else if (bot->IsAlive()) {
        std::string line =
            fmt::format("BOT_TRACK {} t={:.1f} alt={:.0f} agl={:.0f} speed={:.0f} pitch={:.0f} hdg={:.0f}",
                        bot->mpPlayerName, t, FloatingOrigin::AbsoluteY(bot->Position().y), HeightAboveGround(*bot),
                        VelocityOf(*bot).Length(), NosePitch(*bot), bot->Rotation().EulerAngles().y);
        // The gap is measured to the next bot in a ring: of four, the last is measured to the
        // first. A lone bot would be its own neighbour, so it gets no gap.
        const Ref<IUnit>& next = bots[(i + 1) % bots.size()];
        if (bots.size() >= 2 && next) line += fmt::format(" gap={:.0f}", Distance(bot->Position(), next->Position()));
        if (player) line += fmt::format(" hostDist={:.0f}", Distance(bot->Position(), player->Position()));
        Log(line + " " + AiAim(*bot));
      } else {
        // After this line the bot is not looked at again, so its death is logged once.
        reported[i] = true;
        Log(fmt::format("BOT_TRACK {} t={:.1f} DEAD hp={:.1f} hitGround={} {}", bot->mpPlayerName, t, bot->currentHp,
                        TrueFalse(bot->deadAndHitGround), mptest::DescribeKiller(*bot)));
      }
    }
    co_await Seconds(0.5f);
  }
}

Task<> MpTestDriver::BotPathProbe(std::vector<Ref<IUnit>> bots, float seconds) {
  const double start = RealSinceStart();
  while (RealSinceStart() - start < seconds) {
    std::string line = fmt::format("BOT_POS t={:.2f}", RealSinceStart() - start);
    if (const Ref<IUnit> host = Player::CurrentUnit(); host && host->IsAlive()) line += " host=" + AbsXyz(*host);
    int shown = 0;
    for (const Ref<IUnit>& bot : bots) {
      if (!bot || !bot->IsAlive()) continue;
      std::string name = bot->mpPlayerName;
      // Spaces separate the fields of the line, so a name like "Bot 1" is written as "Bot1".
      std::erase(name, ' ');
      line += fmt::format(" {}={}", name, AbsXyz(*bot));
      ++shown;
    }
    // Ends at the first sample without a living bot; the probe is not resumed when they respawn.
    if (shown == 0) co_return;
    Log(line);
    co_await Seconds(0.1f);
  }
}

Task<> MpTestDriver::DeadGlideProbe(Ref<IUnit> wreck, float seconds) {
  // Kept as a copy, because the wreck may be gone by the time its name is needed for the last
  // line.
  const std::string name = wreck ? wreck->Node().Name() : "?";
  const double start = RealSinceStart();
  // Taken as absolute height, so that a shift of the origin does not show up as a fall.
  const float startHeight = wreck ? FloatingOrigin::AbsoluteY(wreck->Position().y) : 0;
  while (RealSinceStart() - start < seconds) {
    // A deactivated wreck counts as gone, the same as a destroyed one.
    if (!wreck || !wreck->Node().IsActive()) {
      Log(fmt::format("GLIDE {} gone after {:.1f}s", name, RealSinceStart() - start));
      co_return;
    }
    const Vec3 velocity = VelocityOf(*wreck);
    const float height = FloatingOrigin::AbsoluteY(wreck->Position().y);
    std::string realistic = "n/a";
    if (const Ref<AircraftKel> jet = wreck.As<AircraftKel>(); jet && jet->aircraft) {
      realistic = fmt::format("realistic={} torque={:.2f}", TrueFalse(jet->aircraft->IsEnabled()),
                              jet->aircraft->GetInputTorque().Length());
    }
    Log(fmt::format("GLIDE {} t={:.0f} alt={:.0f} dAlt={:.0f} vy={:.1f} speed={:.0f} pitch={:.0f} hitGround={} {}",
                    name, RealSinceStart() - start, height, height - startHeight, velocity.y, velocity.Length(),
                    NosePitch(*wreck), TrueFalse(wreck->deadAndHitGround), realistic));
    // Tested after the line is written, so the sample that shows the impact is still in the log.
    if (wreck->deadAndHitGround) co_return;
    co_await Seconds(2);
  }
}

}  // namespace velkor
