/*
 * Flies a carrier level at the nearest enemy surface unit, holds the secondary trigger, and logs
 * PASS or FAIL on how the bombs left and where they burst. BombRippleRun is the script: it starts
 * the match, selects bombs and a target, adds a BombRippleProbe, waits on it and judges its
 * records. The probe does the work of each frame: it holds the carrier on a moving point, presses
 * the trigger and records releases and blasts. The run sets the probe's carrier, weapon system and
 * course before it calls Hold. A failed setup check ends the run, while the later checks all run.
 */
#include "game/devtools/probes/bomb_ripple_probe.h"

#include "engine/base/log.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/effects/debug_lines.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/ui/dev_overlay.h"
#include "game/core/game_types.h"
#include "game/core/match_events.h"
#include "game/core/match_request.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/runtime/seat_system.h"
#include "game/core/runtime/unit.h"
#include "game/core/runtime/vehicle_seat.h"
#include "game/core/stage/stage.h"
#include "game/core/velkor.h"
#include "game/devtools/probes/probe_match.h"
#include "game/devtools/probes/probe_output.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/bombs/drop_bomb.h"
#include "game/weapons/missiles/missile_orva.h"
#include "game/weapons/player.h"

namespace velkor {
namespace {

const RegisterTypes<BombRippleProbe, BombRippleRun> registered;

using ProbeOutput::VectorText;

constexpr LayerMask TERRAIN_ONLY{8};
constexpr float RAY_START = 2, RAY_LENGTH = 5000;

std::string NameOf(const Ref<IUnit>& unit) { return unit ? unit->Node().Name() : "none"; }

}  // namespace

// A second call replaces the end time; it does not add to it.
void BombRippleProbe::Hold(float seconds) { holdUntil = Time::Now() + seconds; }

// True for an empty list too, so callers that need a bomb to have burst must also test that there
// are releases.
bool BombRippleProbe::AllExploded() const {
  return std::ranges::all_of(releases, [](const Release& release) { return release.exploded; });
}

// Runs in both Update and FixedUpdate, so movement from elsewhere is overwritten each time. Node
// and body get the same pose, so the two agree. A velocity near zero gives no direction to look
// along, so the carrier then keeps its present rotation.
void BombRippleProbe::Park() {
  if (!carrier) return;
  const Quat heading = parkVel.Length() <= 1e-5f ? carrier->Rotation() : Quat::LookRotation(parkVel, Vec3::UP);
  carrier->Node().SetPosition(parkPos);
  carrier->Node().SetRotation(heading);
  if (const auto body = carrier->rigidbody) {
    body->SetPosition(parkPos);
    body->SetRotation(heading);
    body->SetVelocity(parkVel);
    body->SetAngularVelocity({});
  }
}

void BombRippleProbe::Start() {
  // When the world's origin moves, stored positions must move with it, or Park would drag the
  // carrier back by the shift and the logged points would no longer match the scene. Velocities
  // and distances are unaffected.
  Listen(FloatingOrigin::Shifted(), [this](Vec3 shift) {
    if (!IsEnabled()) return;
    parkPos += shift;
    for (Release& release : releases) {
      release.aim += shift;
      release.explodePos += shift;
    }
    for (ForeignBlast& blast : foreignBlasts) blast.pos += shift;
  });
}

void BombRippleProbe::FixedUpdate() {
  // The point advances here alone, while Update merely reapplies it, so ground speed does not
  // depend on the frame rate: 200 m/s with a 0.02 s step moves it 4 m a step.
  if (fly) parkPos += parkVel * Time::Delta();
  Park();
}

// Keeps three readings of the lock: the caller's from before the trigger press, the bomb's own
// target, and the carrier's lock now. Together they show whether it changed around the release.
void BombRippleProbe::RecordRelease(DropBomb& bomb, Ref<IUnit> lockBefore) {
  Release release{.time = Time::Now(),
                  .aim = bomb.gpsTargetPosition,
                  .lockAtRelease = bomb.gpsTarget,
                  .lockBefore = std::move(lockBefore),
                  .lockAfter = carrier ? carrier->LockedTarget() : nullptr,
                  .bomb = &bomb,
                  .hpAtRelease = bomb.currentHp};
  // Finds the enemy surface unit nearest the aim point. With no carrier there is no team to
  // compare, so units of either side count.
  if (Stage::Instance) {
    for (const auto& unit : Stage::Instance->AllUnits()) {
      if (!unit || !unit->IsAlive() || !IsSurface(unit->GetUnitType()) || (carrier && unit->team == carrier->team))
        continue;
      const float distance = Distance(unit->Position(), release.aim);
      if (distance < release.aimUnitDist) std::tie(release.aimUnit, release.aimUnitDist) = std::pair(unit, distance);
    }
  }
  releases.push_back(std::move(release));
}

void BombRippleProbe::Update() {
  Park();
  // Must be read before the press below, or it would no longer be the lock from before the
  // release.
  const Ref<IUnit> lockBefore = carrier ? carrier->LockedTarget() : nullptr;
  // Either hold is enough: holdFrames counts down once per Update, holdUntil runs on the clock.
  const bool press = holdFrames > 0 || Time::Now() < holdUntil;
  if (holdFrames > 0) --holdFrames;
  if (press && Player::Instance) Player::Instance->FireSecondary();

  for (const auto& bomb : DropBomb::Active()) {
    if (!bomb || !aws || bomb->ParentUnit() != aws || seen.contains(bomb.Get())) continue;
    // A missile's own bomb is live from the start, but leaves the carrier only when the missile is launched.
    if (bomb->missileORVA && !bomb->missileORVA->IsLaunched()) continue;
    // Marked after the launch test, so a missile still on the carrier is looked at again next
    // frame, and a bomb is recorded once.
    seen.insert(bomb.Get());
    RecordRelease(*bomb, lockBefore);
  }
  for (Release& release : releases) {
    // A record whose bomb reference is empty before its burst is noticed stays unexploded, and the
    // run then waits until its time limit.
    if (release.exploded || !release.bomb || !release.bomb->isExploded) continue;
    release.exploded = true;
    release.explodeTime = Time::Now();
    release.explodePos = release.bomb->Position();
    release.hpAtExplode = release.bomb->currentHp;
    // The ray starts a little above the burst so that one level with the surface still meets the
    // terrain.
    const auto hit =
        Physics::Raycast({release.explodePos + Vec3::UP * RAY_START, Vec3::DOWN}, RAY_LENGTH, {.layers = TERRAIN_ONLY});
    // With the burst at y 103 and the terrain at 101.5 the height is 1.5. The value -1 means no
    // terrain was found, which the ground burst check counts as a failure.
    release.explodeHeight = hit ? release.explodePos.y - hit->point.y : -1;
  }
  // Comes after the release scan, so own bombs recorded this frame count towards the nearest
  // distance, whether or not they have burst.
  for (const auto& bomb : DropBomb::Active()) {
    if (!bomb || bomb->ParentUnit() == aws || !bomb->isExploded || foreignExploded.contains(bomb.Get())) continue;
    foreignExploded.insert(bomb.Get());
    ForeignBlast blast{.time = Time::Now(), .name = bomb->Node().Name(), .pos = bomb->Position()};
    for (const Release& release : releases) {
      if (release.bomb)
        blast.nearestOwnBomb = std::min(blast.nearestOwnBomb, Distance(blast.pos, release.bomb->Position()));
    }
    foreignBlasts.push_back(std::move(blast));
  }
}

void BombRippleRun::Describe(Fields& fields) {
  FlightScene::Describe(fields);
  VELKOR_FIELDS(fields, carrierJet, runHeight, runDistance, runSpeed, holdSeconds, minBombs, burstLimit,
                groundBurstHeight);
}

void BombRippleRun::Start() { StartTask(Run()); }

bool BombRippleRun::Check(bool passed, std::string text) {
  Log::Info("[BRP] CHECK {} {}", passed ? "PASS" : "FAIL", text);
  // The overlay's verdict is cut at the first " (", so "one bomb at a time (distinct times=6)"
  // shows without its numbers, which go to the log alone. Text without a bracket is kept whole.
  _verdicts.push_back(fmt::format("{} {}", passed ? "PASS" : "FAIL", text.substr(0, text.find(" ("))));
  return passed;
}

Task<> BombRippleRun::Run() {
  const bool ready = co_await StartProbeMatch(
      {.mode = GamePlayMode::Classic_Air2Ground, .vehicle = vehicle.empty() ? carrierJet : vehicle});
  co_await Seconds(1);
  const auto carrier = Player::CurrentUnit();
  const auto seat = carrier && carrier->seatSystem ? carrier->seatSystem->GetPlayerSeat() : nullptr;
  const auto aws = seat ? seat->argumentedWeaponSystem : nullptr;
  // The weapon system is reached through the carrier and its seat, so passing here also proves
  // that the carrier exists for the code below.
  if (!Check(ready && aws, fmt::format("match with a player carrier ({})", NameOf(carrier)))) co_return Finish(false);
  aws->SelectWeaponSystemByCategory(WeaponSystemTypeCategory::SingleDropBombHolder);
  // Asks back what is selected, since the request alone does not show that the category was taken
  // or that ammunition is left.
  const bool bombs = aws->CurrentWeaponSystemTypeCategory() == WeaponSystemTypeCategory::SingleDropBombHolder &&
                     aws->HasTypeOfWeaponSystemAndAmmo(WeaponSystemTypeCategory::SingleDropBombHolder);
  // The run goes at the nearest enemy on the ground.
  Ref<IUnit> target;
  float nearest = INF;
  for (const auto& unit : Stage::Instance ? Stage::Instance->AllUnits() : std::vector<Ref<IUnit>>{}) {
    if (!unit || !unit->IsAlive() || !IsSurface(unit->GetUnitType()) || unit->team == carrier->team) continue;
    const float distance = Distance(unit->Position(), carrier->Position());
    if (distance < nearest) std::tie(target, nearest) = std::pair(unit, distance);
  }
  if (!Check(bombs && target, fmt::format("bombs selected and a target (target={})", NameOf(target))))
    co_return Finish(false);

  _step = "run in";
  Vec3 along = target->Position() - carrier->Position();
  // Height is dropped so the run stays level. A carrier directly above its target leaves no
  // direction to normalize, hence the fixed fallback.
  along.y = 0;
  along = along.Length() <= 1e-5f ? Vec3::FORWARD : along.Normalized();
  _probe = Node().AddComponent<BombRippleProbe>();
  _probe->carrier = carrier;
  _probe->aws = aws;
  // Places the carrier anew, wherever it was flying. For a target at x 1000, y 50, a course along
  // +x, a distance of 3000 and a height of 800, the run starts at x -2000, y 850.
  _probe->parkPos = target->Position() - along * runDistance + Vec3::UP * runHeight;
  _probe->parkVel = along * runSpeed;
  _probe->fly = true;
  co_await Seconds(1);
  _probe->Hold(holdSeconds);
  _step = "ripple";
  // Counted from the start of the hold, so burstLimit includes the time spent holding the trigger.
  const float limit = Time::Now() + burstLimit;
  // The hold is waited out first because AllExploded is also true before the first release, and
  // between two bombs once the earlier one has burst.
  co_await Seconds(holdSeconds + 0.5f);
  co_await Until([&] { return _probe->AllExploded() || Time::Now() > limit; });
  // The carrier stops advancing, but Park goes on holding it at the last point.
  _probe->fly = false;

  const auto& releases = _probe->releases;
  for (const auto& release : releases) {
    Log::Info(
        "[BRP] release t={:.2f} aim={} aimUnit={} aimDist={:.0f} lock={}/{}/{} exploded={} at t={:.2f} {} "
        "height={:.1f} hp={:.0f}/{:.0f}",
        release.time, VectorText(release.aim), NameOf(release.aimUnit), release.aimUnitDist, NameOf(release.lockBefore),
        NameOf(release.lockAtRelease), NameOf(release.lockAfter), ProbeOutput::BoolText(release.exploded),
        release.explodeTime, VectorText(release.explodePos), release.explodeHeight, release.hpAtRelease,
        release.hpAtExplode);
  }
  for (const auto& blast : _probe->foreignBlasts)
    Log::Info("[BRP] foreign blast t={:.2f} {} at {} nearestOwn={:.0f}", blast.time, blast.name, VectorText(blast.pos),
              blast.nearestOwnBomb);
  bool passed =
      Check(static_cast<int>(releases.size()) >= minBombs,
            fmt::format("a ripple of bombs left the carrier (released={} of at least {})", releases.size(), minBombs));
  // Bombs noticed in the same Update carry the same time and collapse into one entry: eight
  // releases with two in one frame give seven times, and the check fails.
  std::set<float> times;
  for (const auto& release : releases) times.insert(release.time);
  // Check stands to the left of && so that it runs and logs even after an earlier failure; the
  // other order would skip it.
  passed =
      Check(times.size() == releases.size(), fmt::format("one bomb at a time (distinct times={})", times.size())) &&
      passed;
  const int exploded = static_cast<int>(std::ranges::count_if(releases, [](const auto& r) { return r.exploded; }));
  passed = Check(!releases.empty() && _probe->AllExploded(),
                 fmt::format("every bomb burst (exploded={}/{})", exploded, releases.size())) &&
           passed;
  // The lower bound keeps out the -1 of a burst with no terrain beneath it.
  const int onGround = static_cast<int>(std::ranges::count_if(releases, [this](const auto& r) {
    return r.exploded && r.explodeHeight >= 0 && r.explodeHeight <= groundBurstHeight;
  }));
  passed = Check(!releases.empty() && onGround == static_cast<int>(releases.size()),
                 fmt::format("they burst on the ground (within {:.0f} m: {}/{})", groundBurstHeight, onGround,
                             releases.size())) &&
           passed;
  const int aimed =
      static_cast<int>(std::ranges::count_if(releases, [](const auto& r) { return static_cast<bool>(r.aimUnit); }));
  passed =
      Check(!releases.empty() && aimed == static_cast<int>(releases.size()),
            fmt::format("an enemy surface unit is found for each aim point (found={}/{})", aimed, releases.size())) &&
      passed;
  _step = passed ? "PASS" : "FAILED";
  Log::Info("[BRP] ripple: {}", passed ? "PASS" : "FAIL");
  Finish(passed);
}

void BombRippleRun::DrawOverlay() {
  // The overlay can be drawn before Run has added the probe, or after a setup failure that never
  // adds it.
  if (_probe) {
    for (const auto& release : _probe->releases) {
      if (release.bomb) DebugLines::Draw(release.bomb->Position(), release.aim, Color::YELLOW);
    }
  }
  DevOverlay::Window("Bomb ripple probe", {10, 330, 0, 0}, [&] {
    std::string text = fmt::format("Step: {}\nReleased: {}", _step, _probe ? _probe->releases.size() : 0);
    for (const std::string& verdict : _verdicts) text += "\n" + verdict;
    DevOverlay::Label(text);
  });
}

}  // namespace velkor
