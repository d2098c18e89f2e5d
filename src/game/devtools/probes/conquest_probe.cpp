/*
 * Runs one tank match in a single coroutine and turns what it measures into PASS or FAIL log
 * lines. `Run` starts the match, judges the set-up, then wakes every `LOG_INTERVAL` seconds to log
 * the state and note when things first happen; the checks that need the whole match come after
 * that loop. The static helpers read the stage, player and spotting singletons afresh on each
 * call, so the numbers are those of that moment. Verdicts pass through `Check`, whose static
 * failure count decides the final result.
 */
#include "game/devtools/probes/conquest_probe.h"

#include "engine/base/enum_names.h"
#include "engine/base/log.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/scene/asset.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/ui/dev_overlay.h"
#include "game/ai/ai.h"
#include "game/ai/ground/ai_ground_unit.h"
#include "game/ai/ground/ground_unit_driving_ai.h"
#include "game/core/match_events.h"
#include "game/core/match_request.h"
#include "game/core/runtime/seat_system.h"
#include "game/core/runtime/vehicle_seat.h"
#include "game/core/settings/unit_prefs.h"
#include "game/core/stage/conquest_match.h"
#include "game/core/stage/stage.h"
#include "game/core/terrain/ground_spotting.h"
#include "game/core/terrain/terrain_surface.h"
#include "game/core/velkor.h"
#include "game/damage/tank_damage_model.h"
#include "game/devtools/probes/probe_match.h"
#include "game/devtools/probes/probe_output.h"
#include "game/hud/camera/camera_manager.h"
#include "game/hud/stage/stage_ui.h"
#include "game/hud/tactical/tactical_display_slots.h"
#include "game/hud/tactical/tank_map_ui.h"
#include "game/units/ground/ground_unit.h"
#include "game/weapons/guns/turret.h"
#include "game/weapons/player.h"

namespace velkor {
namespace {

const RegisterTypes<ConquestProbe> registered;

using ProbeOutput::BoolText;

constexpr float CLOSING = 300;  // metres in 90 s
// Compared with a clock that starts at 3 and grows by 5 a pass, so the sample falls on the first
// pass at or beyond it: 88 is too early, 93 takes it.
constexpr float SAMPLE_AT = 90;

int TeamOf(const IUnit& unit) { return static_cast<int>(unit.team); }
int TeamNumber(Team team) { return static_cast<int>(team); }

// Ground distance with height ignored, so a unit on a hill is not counted as farther away: offsets
// of 3 in x, 50 in y and 4 in z give 5.
float Flat(Vec3 a, Vec3 b) { return Vec2{a.x - b.x, a.z - b.z}.Length(); }

/// Degrees between the horizontal parts of two directions.
float FlatAngle(Vec3 a, Vec3 b) {
  // The z parts sit in the `y` of each Vec2, so `p.y * q.y` below is the z product.
  const Vec2 p{a.x, a.z}, q{b.x, b.z};
  const float lengths = p.LengthSquared() * q.LengthSquared();
  // A zero or vertical direction has no horizontal part; it gives 0 here instead of a division by
  // zero.
  if (lengths < 1e-15f) return 0;
  // Rounding can push the cosine of two parallel directions just past 1, where the arc cosine has
  // no value, hence the clamp.
  return AcosDeg(Clamp((p.x * q.x + p.y * q.y) / std::sqrt(lengths), -1, 1));
}

// Returns a reference, so the empty list has to be static to outlive the call. With it, callers
// can loop without first asking whether a stage exists.
const std::vector<Ref<IUnit>>& GroundUnits() {
  static const std::vector<Ref<IUnit>> none;
  return Stage::Instance ? Stage::Instance->groundUnits : none;
}

// `Camera::Main()` is the fallback for a missing manager only; a manager without a main camera
// gives null, which `CameraForward` turns into a zero vector.
Ref<Camera> MainCamera() { return CameraManager::Instance ? CameraManager::Instance->mainCamera : Camera::Main(); }

Vec3 CameraForward() {
  const auto camera = MainCamera();
  return camera ? camera->Forward() : Vec3{};
}

// Prints as few digits as read back to the same float, so the "never happened" value shows plainly
// as -1.
std::string Shortest(float value) { return fmt::format("{}", value); }

}  // namespace

// Both fields are static and outlive the component, so a second probe in the same process would
// otherwise begin with the verdict of the first.
ConquestProbe::ConquestProbe() {
  Done = false;
  FailCount = 0;
}

void ConquestProbe::Describe(Fields& fields) {
  FlightScene::Describe(fields);
  VELKOR_FIELDS(fields, tank, missionScript, map);
}

void ConquestProbe::Start() { StartTask(Run()); }

// Static, so that helpers such as `CheckMap` can report without an instance. A failure only raises
// the count and the run goes on, so one match can report several failures.
void ConquestProbe::Check(std::string_view name, bool passed, std::string_view detail) {
  if (!passed) ++FailCount;
  Log::Info("{} CHECK {} {} ({})", LOG, passed ? "PASS" : "FAIL", name, detail);
}

int ConquestProbe::CountAlive(int team) {
  return static_cast<int>(std::ranges::count_if(
      GroundUnits(), [team](const Ref<IUnit>& unit) { return unit && unit->IsAlive() && TeamOf(*unit) == team; }));
}

// Gives two numbers: `aiTotal` is reset and then counts the living ground vehicles other than the
// player's, and the return value counts those among them that have an objective. The caller needs
// both, since "all have one" would also hold for a list that is too short.
int ConquestProbe::CountObjectives(int& aiTotal) {
  aiTotal = 0;
  int withObjective = 0;
  const auto player = Player::CurrentUnit();
  for (const auto& unit : GroundUnits()) {
    const auto ground = unit.As<GroundUnit>();
    if (!ground || !ground->IsAlive() || unit == player) continue;
    ++aiTotal;
    if (ground->objective) ++withObjective;
  }
  return withObjective;
}

// Dead units and units without a driving AI are both mapped to null and drop out, so the result is
// the number of living vehicles on the move under their AI.
int ConquestProbe::CountDriving() {
  return static_cast<int>(std::ranges::count_if(GroundUnits(), [](const Ref<IUnit>& unit) {
    const auto driver = unit && unit->IsAlive() ? unit->GetComponent<GroundUnitDrivingAI>() : nullptr;
    return driver && driver->IsDriving();
  }));
}

// Leaves out the player's vehicle, which would blur the measure of how the AI advances. A team
// with no other living unit gives 0.
float ConquestProbe::AverageDistance(const ConquestMatch& match, int team) {
  const auto player = Player::CurrentUnit();
  float sum = 0;
  int count = 0;
  for (const auto& unit : GroundUnits()) {
    if (!unit || !unit->IsAlive() || unit == player || TeamOf(*unit) != team) continue;
    sum += Flat(unit->Position(), match.Position());
    ++count;
  }
  return count ? sum / count : 0;
}

// -1 means there is no spotting at all, which the log can then tell from spotting that knows 0
// trees.
int ConquestProbe::SpottingTrees() { return GroundSpotting::Instance ? GroundSpotting::Instance->TreeCount() : -1; }

std::string ConquestProbe::SightPairs() {
  const auto spotting = GroundSpotting::Instance;
  return spotting ? fmt::format("{}/{}", spotting->LastPairsVisible(), spotting->LastPairsChecked()) : "-";
}

// `team` is the side that looks, not the side that is seen: its picture is filtered down to living
// units of other teams.
int ConquestProbe::SpottedCount(int team) {
  const auto picture = GroundSpotting::Picture(static_cast<Team>(team));
  return static_cast<int>(std::ranges::count_if(
      picture, [team](const Ref<IUnit>& unit) { return unit && unit->IsAlive() && TeamOf(*unit) != team; }));
}

// Looks at the left display first, then the right. A map counts as shown only while its node is
// active, so one that is assigned to a slot but hidden is passed over.
Ref<TankMap_UI> ConquestProbe::ShownMap() {
  const auto slots = StageUI::Instance ? StageUI::Instance->displays : nullptr;
  if (!slots) return nullptr;
  for (const auto& shown : {slots->ShownLeft(), slots->ShownRight()}) {
    const auto map = shown.As<TankMap_UI>();
    if (map && map->Node().IsActive()) return map;
  }
  return nullptr;
}

// Recounts from the game state what the map ought to show and compares that with what the map says
// it painted.
void ConquestProbe::CheckMap(std::string_view name) {
  const auto player = Player::CurrentUnit();
  if (!player) return Check(name, false, "no player unit");
  const int seatIndex = player->seatSystem ? player->seatSystem->GetPlayerSeatIndex() : -1;
  const auto map = ShownMap();
  if (!map) {
    // The detail tells whether a display preference is stored for this unit and seat, which
    // separates a map turned off by a saved choice from one that did not open by default.
    return Check(name, false,
                 fmt::format("no map shown, unit pref stored={}",
                             BoolText(UnitPrefs::HasName(player->Node().Name(), seatIndex))));
  }
  // Uses the map's own `RANGE`, so a change to it moves both sides of the comparison together.
  // Missiles are left out of the expected count.
  const auto inRange = [&](const IUnit& unit) {
    return unit.GetUnitType() != UnitType::MissileProjectile &&
           Flat(unit.Position(), player->Position()) <= TankMap_UI::RANGE;
  };
  int allies = 0, enemies = 0;
  for (const auto& unit : Stage::Instance ? Stage::Instance->AllUnits() : std::vector<Ref<IUnit>>{}) {
    if (unit && unit->IsAlive() && unit != player && unit->team == player->team && inRange(*unit)) ++allies;
  }
  // Allies are counted from all units, but enemies only from what the player's team has spotted;
  // an unseen enemy with an icon therefore makes the counts differ.
  for (const auto& unit : GroundSpotting::Picture(player->team)) {
    if (unit && unit->IsAlive() && unit->team != player->team && inRange(*unit)) ++enemies;
  }
  const TankMap_UI::Contents painted = map->Shown();
  // The counts must match exactly, so one icon too many fails just as one too few does. The detail
  // prints painted before expected: "allies=5/6" is one ally short.
  Check(name, painted.point && painted.allies == allies && painted.enemies == enemies,
        fmt::format("point={} at={} allies={}/{} enemies={}/{}", BoolText(painted.point),
                    ProbeOutput::VectorText({painted.pointAt.x, painted.pointAt.y, 0}), painted.allies, allies,
                    painted.enemies, enemies));
}

// Sets the player down `SHOWCASE_DISTANCE` from the point, on the side where its friends are,
// facing the point.
void ConquestProbe::MovePlayerToShowcase(const ConquestMatch& match) {
  const auto player = Player::CurrentUnit();
  if (!player || !player->IsAlive()) return;
  const Vec3 point = match.Position();
  Vec3 sum;
  for (const auto& unit : GroundUnits()) {
    if (!unit || !unit->IsAlive() || unit == player || unit->team != match.friendly.team) continue;
    // Only the direction of this sum is used, so it need not be divided by the number of units. A
    // single friend 30 m off in x and 40 m in z gives the direction (0.6, 0, 0.8), and so a place
    // 90 m and 120 m from the point.
    sum += Vec3{unit->Position().x - point.x, 0, unit->Position().z - point.z};
  }
  // Without friends, or when their offsets cancel to under a metre, the side the player already
  // stands on is used.
  if (sum.Length() < 1) sum = {player->Position().x - point.x, 0, player->Position().z - point.z};
  // Still zero when the player stands on the point itself. The target is then the point, and the
  // old rotation is kept because there is no direction to look along.
  const Vec3 d = sum.Length() <= 1e-5f ? Vec3{} : sum.Normalized();
  Vec3 target = point + d * SHOWCASE_DISTANCE;
  // Half a metre above the terrain, so that the vehicle settles onto the ground instead of
  // starting inside it.
  target.y = TerrainSurface::HeightAt(target.x, target.z) + 0.5f;
  const Quat rotation = d == Vec3{} ? player->Rotation() : Quat::LookRotation(-d, Vec3::UP);
  // Body and node get the same pose, so neither is left holding the old one, and the velocity is
  // cleared so the vehicle does not carry its motion to the new place.
  if (const auto body = player->rigidbody) {
    body->SetPosition(target);
    body->SetRotation(rotation);
    body->SetVelocity({});
  }
  player->Node().SetPosition(target);
  player->Node().SetRotation(rotation);
  if (CameraManager::Instance) CameraManager::Instance->RecenterPOVCamera();
}

// Builds one log entry with a line per ground unit, wrecks included. `match` may be null, in which
// case the distance to the point reads "-".
void ConquestProbe::DumpUnits(const ConquestMatch* match) {
  std::string text = fmt::format("{} units:", LOG);
  for (const auto& unit : GroundUnits()) {
    if (!unit) continue;
    text +=
        fmt::format("\n   {} team={} alive={} dist={}", unit->Node().Name(), TeamOf(*unit), BoolText(unit->IsAlive()),
                    match ? fmt::format("{:.0f}", Flat(unit->Position(), match->Position())) : "-");
    if (const auto ground = unit.As<GroundUnit>()) {
      const auto seat = ground->seatSystem ? ground->seatSystem->GetFirstGunnerSeat() : nullptr;
      if (seat && seat->ai) {
        const auto target = seat->ai->attackTarget;
        // This distance is in three dimensions, unlike the flat `dist` earlier in the line, so the
        // two differ on hilly ground.
        text += " target=" + (target ? fmt::format("{}@{:.0f}", target->Node().Name(),
                                                   Distance(target->Position(), unit->Position()))
                                     : std::string("-"));
        // Negated for the log: `los=true` means that the view to the target is clear.
        if (const auto groundAi = seat->ai.As<AiGroundUnit>())
          text += fmt::format(" los={}", BoolText(!groundAi->LosBlocked()));
      }
      if (const auto driver = ground->GetComponent<GroundUnitDrivingAI>())
        text += fmt::format(" drive={} hold={}", BoolText(driver->IsDriving()), BoolText(driver->Holding()));
    }
    if (const auto model = unit->GetComponent<TankDamageModel>()) {
      if (model->mainGun) text += fmt::format(" cannon={}", model->mainGun->TotalRoundsFired());
      text += fmt::format(" hits={} taken={}/{} last={}/{} trk={}/{} eng={} gun={} drv={} gnr={}", unit->hitCount,
                          model->kineticHitsTaken, model->penetrationsTaken, EnumName(model->lastOutcome),
                          EnumName(model->lastZone), BoolText(model->trackLeftDestroyed),
                          BoolText(model->trackRightDestroyed), BoolText(model->engineDestroyed),
                          BoolText(model->gunDamaged), BoolText(model->driverDown), BoolText(model->gunnerDown));
    }
  }
  Log::Info("{}", text);
}

// A `vehicle` set on the base scene takes precedence over `tank`. An unreadable script ends here
// with false, which `Run` reports as a failed C1.
Task<bool> ConquestProbe::StartMatch() {
  const auto script = Assets::ReadFile(missionScript);
  if (!script) co_return false;
  co_return co_await StartProbeMatch({.mode = GamePlayMode::TankBattle,
                                      .vehicle = vehicle.empty() ? tank : vehicle,
                                      .missionScript = *script,
                                      .choices = {map}});
}

Task<> ConquestProbe::Run() {
  const bool started = co_await StartMatch();
  _step = "start checks";
  co_await Seconds(3);
  // Picked up only after a successful start, so that a match which happens to exist after a failed
  // one is not judged.
  const Ref<ConquestMatch> match = started ? ConquestMatch::Instance : nullptr;
  const bool teams = match && match->friendly.team != Team::None && match->enemy.team != Team::None;
  Check("C1 conquest match started", teams, fmt::format("match={}", BoolText(static_cast<bool>(match))));
  // The later checks all read the match, so the run ends here. `Done` is set on this path too, or
  // a harness polling it would wait forever.
  if (!match) {
    Done = true;
    co_return Finish(false);
  }
  const int friendlyTeam = TeamNumber(match->friendly.team), enemyTeam = TeamNumber(match->enemy.team);
  Check("C2 8 vs 8 alive at start", CountAlive(friendlyTeam) == 8 && CountAlive(enemyTeam) == 8,
        fmt::format("friendly={} enemy={}", CountAlive(friendlyTeam), CountAlive(enemyTeam)));
  int aiTotal = 0;
  const int objectives = CountObjectives(aiTotal);
  // Two teams of eight make 16 vehicles, less the player's own. Testing `aiTotal` as well keeps a
  // smaller match, say 12 of 12, from passing.
  Check("C3 every AI vehicle has the point as objective", objectives == 15 && aiTotal == 15,
        fmt::format("{}/{}", objectives, aiTotal));
  const auto player = Player::CurrentUnit();
  // With no player unit the angle is set to 180, which cannot pass the limit of 25.
  const float cameraOff = player ? FlatAngle(CameraForward(), player->Forward()) : 180;
  Check("C9 camera starts behind the player's tank", cameraOff < 25, fmt::format("off={:.0f}deg", cameraOff));
  Check("C8 spotting started with the battle area's trees",
        GroundSpotting::Instance && GroundSpotting::Instance->TreeCount() > 1000,
        fmt::format("trees={}", SpottingTrees()));
  // The baselines for C4, taken before the loop while both sides are still near their starting
  // places.
  const float startFriendly = AverageDistance(*match, friendlyTeam), startEnemy = AverageDistance(*match, enemyTeam);
  CheckMap("C11 ground map on by default with the point and an icon per ally and seen enemy in range");
  ProbeOutput::Screenshot("conquest_start.png");

  // `t` begins at 3 for the wait before the checks. -1 marks an event that has not happened; the
  // checks after the loop rely on real values being 0 or more.
  float t = 3, firstInside = -1, firstOwned = -1, friendly90 = -1, enemy90 = -1, dumpTimer = 0;
  bool shotInside = false, shot90 = false;
  const float startTickets = match->friendly.tickets;
  // Kept apart from `Player::CurrentUnit()`, so that `playerAlive` in the log stays about the
  // vehicle the match began with.
  const Ref<IUnit> playerUnit = player;
  _step = "watching";
  const auto stageOver = [] { return Stage::Instance && Stage::Instance->isGameOver; };
  while (t < TIME_LIMIT && match && !stageOver()) {
    co_await Seconds(LOG_INTERVAL);
    t += LOG_INTERVAL;
    // The match can go away during the wait, and everything below dereferences it.
    if (!match) break;
    if (firstInside < 0 && (match->friendly.inside > 0 || match->enemy.inside > 0)) firstInside = t;
    if (firstOwned < 0 && match->owner != Team::None) firstOwned = t;
    // Runs once, on the first pass after a vehicle has reached the point. The first picture comes
    // before the move, so it shows the scene as the match left it.
    if (firstInside >= 0 && !shotInside) {
      shotInside = true;
      ProbeOutput::Screenshot("conquest_inside.png");
      MovePlayerToShowcase(*match);
      co_await Seconds(2);
      CheckMap("C12 ground map in the fight: the point and an icon per ally and seen enemy in range");
      ProbeOutput::Screenshot("conquest_showcase.png");
      const auto current = Player::CurrentUnit();
      const auto seat = current && current->seatSystem ? current->seatSystem->GetPlayerSeat() : nullptr;
      // Has to be read before the switch to the sight, as it is the direction the sight is
      // measured against.
      Vec3 chaseForward = CameraForward();
      chaseForward.y = 0;
      if (CameraManager::Instance) CameraManager::Instance->SetCamera(GameCameraType::GUNNER_SIGHT, seat);
      co_await Seconds(2);
      const auto cameras = CameraManager::Instance;
      // Without a camera manager the type is `NOTHING` and the zoom 0, so C10 fails instead of
      // reading a null manager.
      const GameCameraType type = cameras ? cameras->currentGameCameraType : GameCameraType::NOTHING;
      const float zoom = cameras ? cameras->ActualZoomLevel() : 0;
      const float off = FlatAngle(CameraForward(), chaseForward);
      Check("C10 tank gunner sight opens zoomed, looking where the chase camera did",
            type == GameCameraType::GUNNER_SIGHT && zoom > 3.5f && off < 5,
            fmt::format("type={} zoom={:.1f} off={:.1f}deg", EnumName(type), zoom, off));
      ProbeOutput::Screenshot("conquest_sight.png");
      co_await Seconds(1);
      // Back to the chase camera for the rest of the match, which the later pictures are taken
      // from.
      if (cameras) cameras->SetCamera(GameCameraType::TPS_AutoYaw, seat);
    }
    if (!shot90 && t >= SAMPLE_AT) {
      shot90 = true;
      friendly90 = AverageDistance(*match, friendlyTeam);
      enemy90 = AverageDistance(*match, enemyTeam);
      ProbeOutput::Screenshot("conquest_90s.png");
    }
    Log::Info(
        "{} t={:.0f} progress={:.2f} owner={} tickets={:.0f}/{:.0f} inside={}/{} alive={}/{} avgDist={:.0f}/{:.0f} "
        "playerAlive={} driving={} spotted={}/{} sightPairs={}",
        LOG, t, match->progress, TeamNumber(match->owner), match->friendly.tickets, match->enemy.tickets,
        match->friendly.inside, match->enemy.inside, CountAlive(friendlyTeam), CountAlive(enemyTeam),
        AverageDistance(*match, friendlyTeam), AverageDistance(*match, enemyTeam),
        BoolText(playerUnit && playerUnit->IsAlive()), CountDriving(), SpottedCount(friendlyTeam),
        SpottedCount(enemyTeam), SightPairs());
    dumpTimer += LOG_INTERVAL;
    // At 5 seconds a pass, the unit dump comes with every sixth log line.
    if (dumpTimer >= 30) {
      dumpTimer = 0;
      DumpUnits(match.Get());
    }
  }

  _step = "end";
  // Each side's average must have dropped by more than `CLOSING`: from 900 m it has to be under
  // 600. If the match ends before the sample, `friendly90` is still -1, and the first test keeps
  // that from looking like a great advance.
  Check("C4 AI closes on the point within 90 s",
        friendly90 >= 0 && friendly90 < startFriendly - CLOSING && enemy90 < startEnemy - CLOSING,
        fmt::format("friendly {:.0f}\u2192{:.0f} enemy {:.0f}\u2192{:.0f}", startFriendly, friendly90, startEnemy,
                    enemy90));
  Check("C5 a vehicle reaches the point", firstInside >= 0, "t=" + Shortest(firstInside));
  // A match that runs its full time without a capture is accepted as well, so C6 fails only if it
  // stopped earlier with the point unowned.
  const bool timeLimitEnd = match && match->timeLimit <= match->elapsed;
  Check("C6 the point gets captured, or the time limit decides", firstOwned >= 0 || timeLimitEnd,
        fmt::format("captured t={} timeLimitEnd={}", Shortest(firstOwned), BoolText(timeLimitEnd)));
  Check("C7 tickets drain", match && (match->friendly.tickets < startTickets || match->enemy.tickets < startTickets),
        "");
  DumpUnits(match.Get());
  ProbeOutput::Screenshot("conquest_end.png");
  Log::Info("{} END t={:.0f} gameOver={} won={}", LOG, t, BoolText(stageOver()),
            BoolText(Stage::Instance && Stage::Instance->winFlag));
  Done = true;
  // Any failure since the constructor reset the count makes the whole run a failure.
  _step = FailCount ? "FAILED" : "ALL PASS";
  Finish(FailCount == 0);
}

void ConquestProbe::DrawOverlay() {
  DevOverlay::Window("Conquest probe", {10, 330, 0, 0},
                     [&] { DevOverlay::Label(fmt::format("Step: {}\nFailed: {}", _step, FailCount)); });
}

}  // namespace velkor
