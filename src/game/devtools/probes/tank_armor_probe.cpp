/*
 * Tests tank armour, the hit camera and the damage panel in one scripted tank battle. Run starts
 * the match and hands the player's tank to Probe, which goes through its steps in a fixed order:
 * controlled rounds at one isolated enemy, a round at the player, then free play and the final
 * checks. Test rounds are spawned directly and not fired by a turret. Steps build on one another,
 * since the target must stay put and alive and the player's side must hold fire until free play.
 * Check gathers the results and End makes the verdict.
 */
#include "game/devtools/probes/tank_armor_probe.h"

#include "engine/base/enum_names.h"
#include "engine/base/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/effects/debug_lines.h"
#include "engine/scene/asset.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/ui/dev_overlay.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "game/ai/ai.h"
#include "game/ai/ground/ai_ground_unit.h"
#include "game/ai/ground/ground_unit_driving_ai.h"
#include "game/core/match_events.h"
#include "game/core/match_request.h"
#include "game/core/runtime/my_pool_manager.h"
#include "game/core/runtime/seat_system.h"
#include "game/core/runtime/vehicle_seat.h"
#include "game/core/stage/map_loader.h"
#include "game/core/stage/stage.h"
#include "game/core/stage/stage_environment.h"
#include "game/core/terrain/terrain_surface.h"
#include "game/core/velkor.h"
#include "game/damage/armor_hit_record.h"
#include "game/damage/armor_zone.h"
#include "game/damage/tank_damage_model.h"
#include "game/devtools/probes/probe_output.h"
#include "game/devtools/probes/tank_armor_probe_support.h"
#include "game/hud/stage/armor_panels.h"
#include "game/units/ground/geared_vehicle_physics.h"
#include "game/units/ground/ground_unit.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/guns/ammo_config.h"
#include "game/weapons/guns/projectile.h"
#include "game/weapons/guns/turret.h"
#include "game/weapons/player.h"
#include "game/weapons/sensors/unit_sensor.h"

namespace velkor {
namespace {

const RegisterTypes<TankArmorProbe> registered;

using ProbeOutput::BoolText;
using ProbeOutput::VectorText;

constexpr float MATCH_START_LIMIT = 120;  // seconds of game time
// High enough that the target outlives the whole series of test rounds.
constexpr float TOUGH_HP = 10'000'000;
constexpr float ISOLATION_DISTANCE = 250;  // metres to the player's right
constexpr float STANDOFF = 40;             // metres from which the rounds come
// Scales a round's penetration down to a hundredth, so that armour is expected to stop it.
constexpr float NOT_PIERCING = 0.01f;
constexpr float ABOVE_GROUND = 1.5f;
// The check comes about 1.5 s after the round, so this admits the picture that round raised and
// turns away one from well before it.
constexpr float HIT_CAM_FRESH = 1.6f;  // seconds since the picture came up
// One cannon round and the burst of four.
constexpr int STACKED_PATHS = 5;
// At normal game speed the cannon round is 0.4 + 0.75 + 0.6 = 1.75 s old when this is checked and
// the last machine gun round 0.6 s, so only a picture renewed during the burst is fresh enough.
constexpr float STACK_FRESH = 1.0f;
constexpr LayerMask LINE_TEST_LAYERS{4096};
// The reach is twice the 40 m at which the listed shots start, so the line runs through the aim
// point and as far again beyond it.
constexpr float LINE_TEST_RADIUS = 0.15f, LINE_TEST_REACH = 80;
constexpr float ENEMY_DISTANCE = 1200;
constexpr float STATE_DUMP_INTERVAL = 10;

struct Shot {
  std::string_view name;
  Vec3 from;
  Vec3 to;
};

std::string HpText(float hp) { return fmt::format("{:.1f}", hp); }

std::string DamageFlagsText(const TankDamageModel& model) {
  return fmt::format("trackL={} trackR={} engine={} gun={} fire={}", BoolText(model.trackLeftDestroyed),
                     BoolText(model.trackRightDestroyed), BoolText(model.engineDestroyed), BoolText(model.gunDamaged),
                     BoolText(model.onFire));
}

// Null for a unit without seats or without a gunner's seat; the callers test for it.
Ref<ArgumentedWeaponSystem> GunnerWeapons(const IUnit& unit) {
  const auto seat = unit.seatSystem ? unit.seatSystem->GetFirstGunnerSeat() : nullptr;
  return seat ? seat->argumentedWeaponSystem : nullptr;
}

// Takes the first of the turrets that are always ready, or null if the gunner has none.
Ref<Turret> RoofGun(const IUnit& unit) {
  const auto weapons = GunnerWeapons(unit);
  return weapons && !weapons->alwaysReadyTurrets.empty() ? weapons->alwaysReadyTurrets.front() : nullptr;
}

Ref<Ai> GunnerAi(const IUnit& unit) {
  const auto seat = unit.seatSystem ? unit.seatSystem->GetFirstGunnerSeat() : nullptr;
  return seat ? seat->ai : nullptr;
}

}  // namespace

void TankArmorProbe::Describe(Fields& fields) {
  FlightScene::Describe(fields);
  VELKOR_FIELDS(fields, tank, missionScript, map, observeSeconds);
}

TankArmorProbe::TankArmorProbe() {
  Done = false;
  FailCount = 0;
}

void TankArmorProbe::Start() { StartTask(Run()); }

// The log gets the full text, the overlay only the part before the first " (", which leaves out
// the measured values. A text without brackets is kept whole.
void TankArmorProbe::Check(bool passed, std::string_view text) {
  Log::Info("{} probe CHECK {} {}", LOG, passed ? "PASS" : "FAIL", text);
  _verdicts.push_back(fmt::format("{} {}", passed ? "PASS" : "FAIL", text.substr(0, text.find(" ("))));
  if (!passed) ++FailCount;
}

// Writes to the log alone: a skipped check adds neither a verdict nor a failure.
void TankArmorProbe::Skip(std::string_view text) const { Log::Info("{} probe CHECK SKIP {}", LOG, text); }

// Passing false adds one failure for a run that was cut short. Passing true does not by itself
// mean success, as failures counted earlier still decide the verdict.
void TankArmorProbe::End(bool passed) {
  if (!passed) ++FailCount;
  Done = true;
  _step = FailCount ? "FAILED" : "ALL PASS";
  Log::Info("{} probe: {} check(s) failed", LOG, FailCount);
  Finish(FailCount == 0);
}

Ref<ArmorPanels> TankArmorProbe::Panels() const { return FindComponent<ArmorPanels>(); }

Task<bool> TankArmorProbe::StartMatch() {
  // One deadline for both waits below, so a slow load leaves less time for the enemy to appear.
  const float giveUpAt = Time::Now() + MATCH_START_LIMIT;
  co_await Until([giveUpAt] { return (Velkor::Instance && Velkor::Instance->IsLoaded()) || Time::Now() > giveUpAt; });
  co_await NextFrame();  // after the program has made its own choices for the first match
  const auto script = Assets::ReadFile(missionScript);
  // Asked again because the wait above also ends when time runs out.
  if (!Velkor::Instance || !Velkor::Instance->IsLoaded() || !script) {
    Log::Info("{} probe: no game to test in (script={}) → FAIL", LOG, missionScript);
    co_return false;
  }
  bool ready = false;
  // Connected before the request is started, so that a signal sent at once is not missed.
  const Connection connection = MatchEvents::Get().matchReady.Connect([&ready] { ready = true; });
  MatchRequest{.mode = GamePlayMode::TankBattle,
               .vehicle = vehicle.empty() ? tank : vehicle,
               .missionScript = *script,
               .choices = {map}}
      .Start();
  // The script spawns its units a little after the match is ready.
  const auto armedEnemy = [] {
    // Looked up afresh at each poll, since the player's unit may not exist yet when the waiting
    // starts.
    const auto player = Player::CurrentUnit();
    return player && std::ranges::any_of(ArmourProbe::Units(), [&](const Ref<IUnit>& unit) {
             return unit && unit->team != player->team && unit->GetComponent<TankDamageModel>();
           });
  };
  co_await Until([&] { return (ready && armedEnemy()) || Time::Now() > giveUpAt; });
  if (Time::Now() <= giveUpAt) co_return true;
  Log::Info("{} probe: the match brought no enemy armour within {} s → FAIL", LOG, MATCH_START_LIMIT);
  co_return false;
}

// Each early way out goes through End, so Done is set and the scene finishes even when nothing
// could be tested.
Task<> TankArmorProbe::Run() {
  if (!co_await StartMatch()) co_return End(false);
  _step = "setting up";
  co_await Seconds(2);
  const auto player = Player::CurrentUnit().As<GroundUnit>();
  if (!player) {
    Log::Info("{} probe: player is not a GroundUnit → FAIL", LOG);
    co_return End(false);
  }
  if (!co_await Probe(player)) co_return End(false);
  Log::Info("{} probe: observation done", LOG);
  End(true);
}

// Returns false only when the match lacks what the tests need. A failed check does not stop it;
// that shows in FailCount alone.
Task<bool> TankArmorProbe::Probe(Ref<GroundUnit> player) {
  const auto playerSeat = player->seatSystem ? player->seatSystem->GetPlayerSeat() : nullptr;
  const auto playerModel = player->GetComponent<TankDamageModel>();
  Log::Info("{} probe: player={} seat={} hasArmor={}", LOG, player->Name(),
            playerSeat ? playerSeat->Type().name : "none", BoolText(static_cast<bool>(playerModel)));

  // The nearest enemy with armour and a gun.
  Ref<IUnit> target;
  float nearest = INF;
  for (const auto unit : ArmourProbe::Units()) {
    if (!unit || !unit->IsAlive() || unit->team == player->team) continue;
    const auto model = unit->GetComponent<TankDamageModel>();
    const float distance = Distance(unit->Position(), player->Position());
    // A main gun is required because this same tank later supplies the round that hits the player.
    if (model && model->mainGun && distance < nearest) std::tie(target, nearest) = std::pair(unit, distance);
  }
  if (!target) {
    Log::Info("{} probe: no enemy tank with TankDamageModel → FAIL", LOG);
    co_return false;
  }
  const auto model = target->GetComponent<TankDamageModel>();
  Log::Info("{} probe: enemy={} dist={:.0f} zones={} profile={} hp={}/{} aimPoint={} pivot={}", LOG, target->Name(),
            nearest, target->Node().GetComponentsInChildren<ArmorZone>().size(),
            model->profile ? model->profile->Name() : "none", target->currentHp, target->maxHp,
            VectorText(target->AimPoint()), VectorText(target->Position()));

  // Test rounds borrow the gun, its ammunition and the weapon system that owns it, so all of them
  // must be there before the first one is spawned.
  if (!playerModel || !playerModel->mainGun || !playerModel->mainGun->parent || !playerModel->mainGun->ammoConfig) {
    Log::Info("{} probe: the player's vehicle has no main gun with ammunition → FAIL", LOG);
    co_return false;
  }
  const Ref<Turret> gun = playerModel->mainGun;
  const Ref<ArgumentedWeaponSystem> aws = gun->parent;
  const Ref<AmmoConfig> ammo = gun->ammoConfig;

  const auto environment = StageEnvironment::Instance;
  if (environment && environment->playerNavalStartPosition) {
    const auto config = MapLoader::Get().CurrentMapConfig();
    Log::Info("{} probe: navalStart y={} terrainAtEnemy={} hasSea={}", LOG,
              environment->playerNavalStartPosition->Position().y,
              TerrainSurface::HeightAt(target->Position().x, target->Position().z), BoolText(config && config->hasSea));
  } else {
    Log::Info("{} probe: no naval start position on this map", LOG);
  }
  const AmmoRound* round = ammo->rounds.empty() ? nullptr : &ammo->rounds.front();
  Log::Info("{} probe: player gun={} ammo={} round={} kind={} pen={}", LOG, gun->nameOnHUD, ammo->Name(),
            round ? round->roundName : "none", round ? EnumName(round->kind) : "none",
            round ? round->penetrationMm : 0.f);

  // Alone, out of harm's way, and unbreakable; and until the free play, the probe's rounds are the only ones fired at
  // it from the player's side.
  _step = "non-penetration";
  // The player's own side is told to hold fire here and released again when free play starts.
  const int side = static_cast<int>(player->team);
  ArmourProbe::HoldFire(side, true);
  target->currentHp = target->maxHp = TOUGH_HP;
  const Vec3 isolated =
      ArmourProbe::OnGround(player->Position() + player->Right().Horizontal() * ISOLATION_DISTANCE, ABOVE_GROUND);
  // Faces the target the same way as the player, 250 m off to the side.
  ArmourProbe::Place(*target, isolated, player->Forward());
  co_await Seconds(2);

  // Read after the two seconds' wait, since the tank was put down 1.5 m above the ground and may
  // drop. The controlled rounds are aimed relative to this one point, so the target must not be
  // moved while they last.
  Vec3 center = target->AimPoint();
  Log::Info("{} probe: target isolated at {} aimPoint={} up={}", LOG, VectorText(isolated, 1), VectorText(center, 1),
            VectorText(target->Up()));
  const auto fire = [&](Ref<AmmoConfig> rounds, Ref<ArgumentedWeaponSystem> manager, Ref<Turret> turret, Vec3 from,
                        Vec3 to, float penetration) {
    // Kept for DrawOverlay, which draws the lines of fire and drops the oldest.
    _shots.emplace_back(from, to);
    const auto shell = FireTestShell(rounds, manager, turret, from, to);
    if (shell && penetration < 1) shell->penetrationScale = penetration;
    return shell;
  };
  fire(ammo, aws, gun, center + target->Forward() * STANDOFF, center, NOT_PIERCING);
  co_await Seconds(1.5f);
  {
    // The picture must belong to this target, show the expected outcome and be recent; any one of
    // these alone could be met by an older hit.
    const ArmorHitRecord* shown = ArmorHitCam::Get().Shown();
    const bool passed = shown && shown->target == model && shown->outcome == ArmorHitOutcome::NonPenetration &&
                        Time::UnscaledNow() - ArmorHitCam::Get().ShownAt() < HIT_CAM_FRESH;
    Check(passed, fmt::format("non-penetration shows on the hit camera (target outcome={} pen={:.0f} eff={:.0f} "
                              "hitCam={})",
                              EnumName(model->lastOutcome), model->lastPenetrationMm, model->lastEffectiveThicknessMm,
                              HitCamState()));
  }
  ProbeOutput::Screenshot("tank_nonpen_hitcam.png");
  co_await Seconds(1.5f);
  // Waits out the display time, so that the next step does not start on this picture.
  co_await Seconds(ArmorHitCam::HIT_SECONDS);

  // A cannon round and a machine gun's burst on one picture.
  _step = "hit camera stacking";
  const Ref<Turret> mg = RoofGun(*player);
  // A tank without a usable roof gun fails this check; it is not passed over.
  if (!mg || !mg->ammoConfig) {
    Check(false, "cannon and machine gun hits stack on one hit camera picture (mg=none)");
  } else {
    const Vec3 side = target->Right() * 0.6f;
    fire(ammo, aws, gun, center + target->Forward() * STANDOFF + side, center + side, NOT_PIERCING);
    co_await Seconds(0.4f);
    const ArmorHitRecord* held = ArmorHitCam::Get().Shown();
    // Kept beside the pointer, because a new record could turn up at the same address. Only an
    // unchanged start time shows that it is still the same picture.
    const float heldStart = held ? held->startTime : 0;
    for (int index = 0; index < 4; ++index) {
      if (index > 0) co_await Seconds(0.25f);
      // Spreads the four rounds sideways at -0.6, -0.2, 0.2 and 0.6 m, with every second one 0.3 m
      // higher, so that they do not all strike one spot.
      const Vec3 offset = target->Right() * (0.4f * static_cast<float>(index) - 0.6f) +
                          Vec3::UP * (0.3f * static_cast<float>(index % 2));
      // Machine gun ammunition, but with the main gun and its weapon system as the source, the
      // same as for the cannon round it should join.
      fire(mg->ammoConfig, aws, gun, center + target->Forward() * 30 + offset, center + offset, 1);
    }
    co_await Seconds(0.6f);
    const ArmorHitRecord* shown = ArmorHitCam::Get().Shown();
    // A record can hold other kinds of path too, so only the incoming ones are counted as rounds.
    const auto incoming =
        shown ? std::ranges::count(shown->paths, ArmorHitRecord::PathKind::Incoming, &ArmorHitRecord::Path::kind) : 0;
    const bool same = held && shown == held && shown->startTime == heldStart;
    const bool passed = same && shown->target == model && incoming == STACKED_PATHS &&
                        Time::UnscaledNow() - ArmorHitCam::Get().ShownAt() < STACK_FRESH;
    Check(passed, fmt::format("cannon and machine gun hits stack on one hit camera picture (mg={} sameRecord={} "
                              "incomingPaths={}/{} outcome={} hitCam={})",
                              mg->nameOnHUD, BoolText(same), incoming, STACKED_PATHS, EnumName(model->lastOutcome),
                              HitCamState()));
  }
  ProbeOutput::Screenshot("tank_hitcam_stack.png");
  co_await Seconds(ArmorHitCam::HIT_SECONDS);

  // Rounds at listed plates, for a reader to compare with the layout.
  _step = "listed shots";
  const Vec3 F = target->Forward(), R = target->Right(), U = Vec3::UP, C = center;
  // Each entry gives a start and an aim point around the target's centre. The dive, for example,
  // starts about 28 m above and 28 m ahead of it, and the oblique shot comes in about 42 degrees
  // off the nose.
  const Shot shots[] = {
      {"front-glacis", C + F * 40 - U * 0.3f, C - U * 0.3f},
      {"front-turret", C + F * 40 + U * 0.9f, C + U * 0.9f},
      {"rear", C - F * 40, C},
      {"side-low", C - U * 1.4f - R * 40, C - U * 1.4f},
      {"side-high", C - R * 40, C},
      {"top", C + U * 40, C},
      {"top-dive45", C + (U + F).Normalized() * 40, C},
      {"front-oblique", C + (F + R * 0.9f).Normalized() * 40, C},
  };
  const SceneObject& frame = target->Node();
  for (bool first = true; const Shot& shot : shots) {
    const float hpBefore = target->currentHp;
    // Cleared so that None in the log means no new outcome was noted. The zone, angle and
    // thickness are not cleared, so read them only together with an outcome.
    model->lastOutcome = ArmorHitOutcome::None;
    const Vec3 direction = (shot.to - shot.from).Normalized();
    // A trial line along the shot's path, for the log only. It shows which collider lies in the
    // way before the round is spawned, which helps to explain an unexpected zone.
    const auto hit = Physics::SphereCast({shot.from, direction}, LINE_TEST_RADIUS, LINE_TEST_REACH,
                                         {LINE_TEST_LAYERS, Triggers::Ignore});
    // Given in the target's own coordinates, so the numbers can be set against its layout however
    // it stands on the ground.
    const std::string line = hit ? fmt::format("{} at {} n={}", hit->collider ? hit->collider->Name() : "none",
                                               VectorText(frame.InverseTransformPoint(hit->point)),
                                               VectorText(frame.InverseTransformDirection(hit->normal)))
                                 : "MISS";
    const auto turret = model->mainGun ? model->mainGun->horizontalRotatingObject : nullptr;
    // The turret's turn against the hull. It matters for the high shots, as a turned turret offers
    // a different plate to the same line.
    const float turretYaw = turret ? SignedAngle(target->Forward(), turret->Forward(), target->Up()) : 0;
    Log::Info("{} probe pre {}: from={} to={} turretYaw={:.0f} line hits {}", LOG, shot.name,
              VectorText(frame.InverseTransformPoint(shot.from), 1), VectorText(frame.InverseTransformPoint(shot.to)),
              turretYaw, line);
    const auto shell = fire(ammo, aws, gun, shot.from, shot.to, 1);
    // One picture is enough, taken a quarter of a second after the first round while its feedback
    // should still be up.
    if (std::exchange(first, false)) {
      co_await Seconds(0.25f);
      ProbeOutput::Screenshot("tank_hitfeedback.png");
    }
    // Gives the round time to arrive before its results are read.
    co_await Seconds(0.5f);
    Log::Info(
        "{} probe shot {}: shellActive={} shellPos={} shellOutcome={} outcome={} zone={} angle={:.0f} pen={:.0f} "
        "eff={:.0f} dmg={:.1f} {} hitCam={} playerLock={}",
        LOG, shot.name, BoolText(shell && shell->Node().IsActive()), VectorText(shell ? shell->Position() : Vec3{}, 1),
        EnumName(shell ? shell->lastArmorOutcome : ArmorHitOutcome::None), EnumName(model->lastOutcome),
        EnumName(model->lastZone), model->lastIncidenceDeg, model->lastPenetrationMm, model->lastEffectiveThicknessMm,
        hpBefore - target->currentHp, DamageFlagsText(*model), HitCamState(), LockState(*player));
  }
  LogState(*player);
  LogAiState(*player);
  co_await Seconds(ArmorHitCam::HIT_SECONDS);

  // A hit on the player's own vehicle.
  _step = "incoming hit";
  const Vec3 playerAim = player->AimPoint();
  co_await Seconds(1.5f);
  const Ref<Turret> enemyGun = model->mainGun;
  if (enemyGun && enemyGun->ammoConfig && enemyGun->parent) {
    // Uses the enemy's gun and weapon system as the source, so the round counts as enemy fire, and
    // it comes from 40 m ahead of the player.
    fire(enemyGun->ammoConfig, enemyGun->parent, enemyGun, playerAim + player->Forward() * STANDOFF, playerAim,
         NOT_PIERCING);
  }
  co_await Seconds(1.5f);
  {
    const ArmorHitRecord* shown = ArmorHitCam::Get().Shown();
    // The age limit keeps an old record of the player's tank from counting as a picture on screen.
    const bool onHitCam = shown && shown->target == playerModel &&
                          Time::UnscaledNow() - ArmorHitCam::Get().ShownAt() < ArmorHitCam::HIT_SECONDS;
    const auto panels = Panels();
    const bool panel = panels && panels->damagePanel && panels->damagePanel->IsActiveAndEnabled();
    // Wants the opposite of the earlier checks: the hit must be noted on the player's armour and
    // bring up the damage panel, yet stay off the hit camera.
    Check(!onHitCam && playerModel->lastOutcome == ArmorHitOutcome::NonPenetration && panel,
          fmt::format("incoming hit stays off the hit camera, damage panel up (player outcome={} onHitCam={} "
                      "damagePanel={} hitCam={})",
                      EnumName(playerModel->lastOutcome), BoolText(onHitCam), BoolText(panel), HitCamState()));
  }
  ProbeOutput::Screenshot("tank_incoming_hitcam.png");

  _step = "hit effects";
  co_await EffectLinesCheck(player, target, ammo, aws, gun);

  // The other enemy tanks go far away, keeping their places around the first of them.
  _step = "duel";
  const auto otherEnemy = [&](const Ref<IUnit>& unit) {
    return unit && unit != target && unit->IsAlive() && unit->team != player->team &&
           unit->GetComponent<TankDamageModel>();
  };
  // Stays the target if there is no other enemy tank; the loop that moves them then finds nothing
  // to move.
  Ref<IUnit> anchor = target;
  for (const auto unit : ArmourProbe::Units()) {
    if (otherEnemy(unit)) {
      anchor = unit;
      break;
    }
  }
  const Vec3 toPlayer = (player->Position() - anchor->Position()).Horizontal();
  const Vec3 away = toPlayer.Length() < 1e-5f ? Vec3{} : toPlayer.Normalized();
  // The same shift for all of them. If the first stands 300 m from the player, it moves 900 m
  // further out on the same bearing and ends at 1200 m, and the others keep their places around
  // it.
  const Vec3 offset = (toPlayer - away * ENEMY_DISTANCE).Horizontal();
  for (const auto unit : ArmourProbe::Units()) {
    if (!otherEnemy(unit)) continue;
    const Vec3 at = unit->Position() + offset;
    // Put down again on the ground at the new place, as the height there may differ from where the
    // tank stood.
    ArmourProbe::Place(*unit, ArmourProbe::OnGround(at, 2), unit->Forward());
  }
  Log::Info("{} probe: enemy tanks teleported to ~1200 m", LOG);
  co_await Seconds(3);

  // The gunner's roof machine gun, fired by no player.
  Ref<IUnit> mgTargetUnit;
  for (const auto unit : ArmourProbe::Units()) {
    if (unit && unit->IsAlive() && unit->team != player->team && unit->GetComponent<TankDamageModel>()) {
      mgTargetUnit = unit;
      break;
    }
  }
  if (!mg || !mg->ammoConfig || !mg->parent || !mgTargetUnit) {
    Check(false, "AI crew's roof MG hit prints no hit text (gun=none)");
  } else {
    const auto mgTarget = mgTargetUnit->GetComponent<TankDamageModel>();
    // The camera's time and the hit count are taken before the round, to tell afterwards whether
    // either changed.
    const float shownAt = ArmorHitCam::Get().ShownAt();
    const int hitsBefore = mgTarget->kineticHitsTaken;
    const Vec3 aim = mgTargetUnit->AimPoint();
    // Here the roof gun and its own weapon system are the source, unlike in the stacking step,
    // where the main gun was.
    fire(mg->ammoConfig, mg->parent, mg, aim + mgTargetUnit->Forward() * 30, aim, 1);
    co_await Seconds(0.5f);
    const bool hit = mgTarget->kineticHitsTaken > hitsBefore;
    const bool silent = ArmorHitCam::Get().ShownAt() == shownAt;
    // Silence alone proves nothing, since a miss is silent too, so the target must also have
    // counted a hit.
    Check(hit && silent, fmt::format("AI crew's roof MG hit prints no hit text (gun={} target={} hit={} outcome={} "
                                     "silent={})",
                                     mg->nameOnHUD, mgTargetUnit->Name(), BoolText(hit),
                                     EnumName(mgTarget->lastOutcome), BoolText(silent)));
  }
  LogAiState(*player);

  // Free play: any new hit picture must come from a round of the player's main gun.
  _step = "observation";
  ArmourProbe::HoldFire(side, false);
  // The picture time and the round total are both carried from frame to frame, and the loop looks
  // only at what changed since the last one.
  float lastSeen = ArmorHitCam::Get().ShownAt();
  int rounds = gun->TotalRoundsFired();
  int unattributed = 0;
  std::string lastText;
  const float end = Time::Now() + observeSeconds;
  // The wait for the next frame sits in the loop's step. As nextDump starts at the present time,
  // the first state is logged at once and the next ones every 10 s.
  for (float nextDump = Time::Now(); Time::Now() < end; co_await NextFrame()) {
    if (Time::Now() >= nextDump) {
      nextDump += STATE_DUMP_INTERVAL;
      LogState(*player);
    }
    const float shownAt = ArmorHitCam::Get().ShownAt();
    // A picture newer than the last frame's, with no new round from the player's main gun since
    // then, counts as unattributed.
    if (shownAt > lastSeen && gun->TotalRoundsFired() == rounds) {
      ++unattributed;
      const auto panels = Panels();
      // Kept for the failure message, so that the log tells which text came up.
      lastText = panels && panels->hitFeedbackText ? panels->hitFeedbackText->GetText() : "";
    }
    lastSeen = shownAt;
    rounds = gun->TotalRoundsFired();
  }
  Check(unattributed == 0, fmt::format("hit text only for the player's own rounds (texts without a player shot={} "
                                       "last='{}')",
                                       unattributed, lastText));
  ProbeOutput::Screenshot("tank_duel.png");
  co_await Seconds(1);

  _step = "wrecks";
  co_await ScorchCheck(player);
  _step = "knock-out";
  co_await PlayerKnockoutCheck(player, model->mainGun);
  co_return true;
}

// Does by hand what is needed for a round without a turret firing: takes a projectile from the
// pool, gives it its damage, ammunition and source, and sends it off. Returns null if there is no
// prefab or the spawned object has no Projectile, so callers must test the result.
Ref<Projectile> TankArmorProbe::FireTestShell(Ref<AmmoConfig> ammo, Ref<ArgumentedWeaponSystem> aws, Ref<Turret> gun,
                                              Vec3 from, Vec3 to) {
  if (!ammo || !ammo->projectilePrefab) return nullptr;
  const Vec3 line = to - from;
  // Equal end points would give no direction; the zero vector avoids dividing by a length of zero.
  const Vec3 direction = line.Length() <= 1e-5f ? Vec3{} : line.Normalized();
  const auto pool = MyPoolManager::Instance;
  const auto spawned = MyPoolManager::Spawn(&ammo->projectilePrefab->Node(), from,
                                            Quat::LookRotation(direction, Vec3::UP), pool ? &pool->Node() : nullptr);
  const auto projectile = spawned ? spawned->GetComponent<Projectile>() : nullptr;
  if (!projectile) return nullptr;
  projectile->damage = ammo->damage;
  projectile->ammo = ammo;
  projectile->parent = aws;
  projectile->parentTurret = gun;
  // Worked out from the prefab and not from the object's present scale, because a pooled object
  // may come back already scaled and would change size with each use.
  spawned->SetLocalScale(ammo->projectilePrefab->Node().LocalScale() * ammo->scaleMultiplier);
  projectile->SetRaycastVelocity(direction * ammo->speed);
  return projectile;
}

// Builds one log entry with a line for each tank that has a damage model. Wrecks are listed as
// well, so their last hit can still be read.
void TankArmorProbe::LogState(const GroundUnit& player) const {
  std::string text = fmt::format("{} duel t={:.0f} player hp={} shots={} hits={}", LOG, Time::Now(),
                                 HpText(player.currentHp), player.shootCount, player.hitCount);
  if (const auto own = player.GetComponent<TankDamageModel>()) text += fmt::format(" [{}]", DamageFlagsText(*own));
  for (const auto unit : ArmourProbe::Units()) {
    // The player is left out here because the first line already covers it.
    const auto model = unit && unit != &player ? unit->GetComponent<TankDamageModel>() : nullptr;
    if (!model) continue;
    text += fmt::format("\n   {} team={} alive={} hp={}", unit->Name(), EnumName(unit->team), BoolText(unit->IsAlive()),
                        HpText(unit->currentHp));
    if (model->mainGun) text += fmt::format(" cannon={}", model->mainGun->TotalRoundsFired());
    text += fmt::format(
        " hits={} taken={}/{} dist={:.0f} last={}/{} {} ko={} crewOut={}", unit->hitCount, model->kineticHitsTaken,
        model->penetrationsTaken, Distance(unit->Position(), player.Position()), EnumName(model->lastOutcome),
        EnumName(model->lastZone), DamageFlagsText(*model), BoolText(model->knockedOut), CrewOut(*model));
  }
  Log::Info("{}", text);
}

// Shows why an AI tank does or does not act: whether its gunner is active, what it aims at and
// senses, and where its driver is heading. It can be laid beside the output of LogState.
void TankArmorProbe::LogAiState(const GroundUnit& player) const {
  std::string text = fmt::format("{} ai t={:.0f}", LOG, Time::Now());
  for (const auto unit : ArmourProbe::Units()) {
    if (!unit || unit == &player || !unit->GetComponent<TankDamageModel>()) continue;
    const auto ai = GunnerAi(*unit).As<AiGroundUnit>();
    // The component can be enabled on a node that is switched off, so both are asked.
    const bool active = ai && ai->IsEnabled() && ai->Node().IsActive();
    const auto sensor = unit->sensor;
    const auto driver = unit->GetComponent<GroundUnitDrivingAI>();
    const auto ground = unit.As<GroundUnit>();
    const auto physics = unit->GetComponent<GearedVehiclePhysics>();
    const std::string drive =
        driver ? fmt::format("{}/{} goal={} holding={} goalDist={:.0f}", BoolText(driver->IsEnabled()),
                             BoolText(driver->IsDriving()), BoolText(driver->HasGoal()), BoolText(driver->Holding()),
                             Distance(driver->GoalPosition(), unit->Position()))
               : "none";
    // Prints a dash for a tank without geared physics, so that a missing value is not read as a
    // zero.
    const auto number = [&](float value) { return physics ? fmt::format("{:.1f}", value) : "-"; };
    text += fmt::format(
        "\n   {} team={} aiActive={} target={} state={} sensorKels={} detected={} drive={} hold={} throttle={} hb={} "
        "spd={} dist={:.0f}",
        unit->Name(), EnumName(unit->team), BoolText(active),
        ai && ai->attackTarget ? ai->attackTarget->Name() : "none", ai ? EnumName(ai->State()) : "-",
        sensor ? static_cast<int>(sensor->sensorKels.size()) : -1,
        sensor ? static_cast<int>(sensor->allDetectedEnemyUnits.size()) : -1, drive,
        BoolText(ground && ground->holdPosition), number(physics ? physics->throttleInput : 0),
        number(physics ? physics->handbrakeInput : 0), number(physics ? physics->ForwardSpeed() : 0),
        Distance(unit->Position(), player.Position()));
  }
  Log::Info("{}", text);
}

// One letter for each crew member who is down, in a fixed order: driver and loader out gives DL.
// An empty text means that nobody is down.
std::string TankArmorProbe::CrewOut(const TankDamageModel& model) {
  std::string letters;
  if (model.driverDown) letters += 'D';
  if (model.gunnerDown) letters += 'G';
  if (model.commanderDown) letters += 'C';
  if (model.loaderDown) letters += 'L';
  return letters;
}

std::string TankArmorProbe::HitCamState() {
  const ArmorHitRecord* shown = ArmorHitCam::Get().Shown();
  if (!shown) return "none";
  return fmt::format("{}@{:.1f}s paths={}", EnumName(shown->outcome),
                     Time::UnscaledNow() - ArmorHitCam::Get().ShownAt(), shown->paths.size());
}

// The player's lock and the target of the gunner's AI are held apart, so both are printed to show
// when they differ.
std::string TankArmorProbe::LockState(const GroundUnit& player) {
  const auto locked = player.LockedTarget();
  const auto ai = GunnerAi(player);
  return fmt::format("{} gunnerAI={}", locked ? locked->Name() : "none",
                     ai && ai->attackTarget ? ai->attackTarget->Name() : "none");
}

void TankArmorProbe::DrawOverlay() {
  for (const auto& [from, to] : _shots) DebugLines::Draw(from, to, Color::RED);
  // Keeps the last 16 lines, so with 20 stored the first four go. Trimming here is enough, because
  // the list is used for drawing only.
  if (_shots.size() > 16) _shots.erase(_shots.begin(), _shots.end() - 16);
  DevOverlay::Window("Armour probe", {10, 330, 0, 0}, [&] {
    std::string text = fmt::format("Step: {}\nFailed: {}", _step, FailCount);
    for (const std::string& verdict : _verdicts) text += "\n" + verdict;
    DevOverlay::Label(text);
  });
}

}  // namespace velkor
