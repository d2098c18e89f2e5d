#include "game/devtools/probes/seeker_cone_test_probe.h"

#include "engine/base/enum_names.h"
#include "engine/base/log.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/ui/dev_overlay.h"
#include "engine/ui/widgets/button.h"
#include "game/core/game_types.h"
#include "game/core/match_events.h"
#include "game/core/match_request.h"
#include "game/core/runtime/seat_system.h"
#include "game/core/runtime/unit.h"
#include "game/core/runtime/vehicle_seat.h"
#include "game/core/stage/stage.h"
#include "game/core/velkor.h"
#include "game/devtools/probes/probe_match.h"
#include "game/devtools/probes/probe_output.h"
#include "game/hud/camera/camera_manager.h"
#include "game/replay/runtime/game_replay_manager.h"
#include "game/replay/runtime/match_recorder.h"
#include "game/replay/session/replay_cast.h"
#include "game/replay/ui/replay_ui.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/missiles/guided_missile_holder.h"
#include "game/weapons/missiles/missile_launcher.h"
#include "game/weapons/missiles/missile_orva.h"
#include "game/weapons/player.h"
#include "game/weapons/sensors/coverage_cone.h"
#include "game/weapons/sensors/sensor_kel.h"

namespace velkor {
namespace {

const RegisterTypes<SeekerConeTestProbe, SeekerConeRun> registered;

using ProbeOutput::BoolText;

constexpr float SURE_HP = 9999999;
constexpr int MAX_SELECTIONS = 12;
constexpr float GROUND_BACK = 3500, GROUND_UP = 1200, GROUND_SPEED = 200;
constexpr float AIR_BACK = 2000, AIR_SPEED = 250;
// Real seconds. With a try every 0.2 s, a weapon gets about 50 pulls of the trigger before its
// launch counts as failed.
constexpr float FIRE_LIMIT = 10, FIRE_STEP = 0.2f, FLIGHT_LIMIT = 15;
constexpr float SEEK_GUARD = 8;

std::string NameOrNone(const SceneObject* object) { return object ? object->Name() : "none"; }

// Drops the vertical part before scaling to length 1. A vector that points straight up or down
// gives zero, which Setup understands as no usable direction.
Vec3 FlatUnit(Vec3 vector) {
  vector.y = 0;
  const float length = vector.Length();
  return length <= 1e-5f ? Vec3{} : vector / length;
}

Vec3 UnitOr0(Vec3 vector) {
  const float length = vector.Length();
  return length <= 1e-5f ? Vec3{} : vector / length;
}

bool HeadOn(const MissileORVA& missile) { return missile.seekerSensor && missile.seekerSensor->Node().IsActive(); }

// The head can be on while its cone is hidden, so this also asks that the cone component is
// enabled and its node active. No sensor or no cone counts as off.
bool ConeOn(const MissileORVA& missile) {
  const auto cone = missile.seekerSensor ? missile.seekerSensor->Cone() : nullptr;
  return cone && cone->IsEnabled() && cone->Node().IsActive();
}

GameReplayManager* Replays() { return GameReplayManager::Instance.Get(); }

/// The screenshot's name: the label with the Cyrillic Er written as a Latin R.
std::string FileStem(std::string label) {
  // The letter takes two bytes in UTF-8, hence the length of 2. Each pass removes one of them and
  // R never matches the search, so the loop ends.
  for (std::size_t at; (at = label.find("\u0420")) != label.npos;) label.replace(at, 2, "R");
  return label;
}

}  // namespace

// The flags are static and outlive the component. Without this, a second run in the same process
// would find both phases already done and would inherit the old failures.
void SeekerConeTestProbe::Reset() {
  LiveDone = ReplayDone = false;
  FailCount = 0;
}

// Records a result and carries on; a failure never ends the phase, so one bad weapon does not hide
// the results of the others.
void SeekerConeTestProbe::Check(std::string_view name, bool passed, std::string_view detail) {
  if (!passed) ++FailCount;
  Log::Info("{} CHECK {}: {} ({})", LOG, name, passed ? "PASS" : "FAIL", detail);
}

// Time on the recording's clock, which is what a launch must be stored in to be found again in the
// replay. Without a recorder it falls back to game time since _recordStart.
float SeekerConeTestProbe::RecTime() const {
  const auto replays = Replays();
  const auto recorder = replays ? replays->Recorder() : nullptr;
  return recorder ? recorder->EventRecordTime() : Time::Now() - _recordStart;
}

Ref<GuidedMissileHolder> SeekerConeTestProbe::CurrentHolder() const {
  return aws ? aws->CurrentWeapon().As<GuidedMissileHolder>() : nullptr;
}

// Looks at the current weapon before stepping, so one already in hand is not changed. At most 12
// are looked at, which ends the search when no weapon has that name; the selection then stays
// wherever the cycling stopped.
bool SeekerConeTestProbe::SelectWeapon(std::string_view hud) {
  if (!aws) return false;
  for (int test = 0; test < MAX_SELECTIONS; ++test) {
    const auto weapon = aws->CurrentWeapon();
    if (weapon && weapon->nameOnHUD == hud) return true;
    aws->SelectNextWeaponSystem();
  }
  return false;
}

std::string SeekerConeTestProbe::SeekerState(const MissileORVA& missile) {
  return fmt::format("head={} cone={} conesVisible={} missileActive={} band={}", BoolText(HeadOn(missile)),
                     BoolText(ConeOn(missile)), BoolText(SensorKel::ConesVisible()),
                     BoolText(missile.Node().IsActive()), EnumName(missile.seekerBand));
}

// Puts the player in a firing position with speed and a lock on the enemy. It is called anew for
// each weapon, because both aircraft have moved on since the last launch.
void SeekerConeTestProbe::Setup() {
  if (!player || !enemy) return;
  Vec3 start, heading;
  float speed = 0;
  if (groundTarget) {
    const Vec3 back = FlatUnit(player->Position() - enemy->Position());
    // Back along the line from the enemy to the player, then up: 3500 out and 1200 high is a slant
    // range of 3700, with the nose pointed down at the target.
    start = enemy->Position() + back * GROUND_BACK + Vec3::UP * GROUND_UP;
    heading = UnitOr0(enemy->Position() - start);
    speed = GROUND_SPEED;
  } else {
    const auto body = enemy->rigidbody;
    const Vec3 velocity = body ? body->Velocity() : Vec3{};
    // Below a speed of 1 the velocity says little about direction, so the enemy's nose is used
    // instead.
    const Vec3 travel = velocity.LengthSquared() > 1 ? velocity : enemy->Forward();
    heading = FlatUnit(travel);
    // The heading is flat, so the player starts 2000 behind the enemy at the enemy's own height.
    start = enemy->Position() - heading * AIR_BACK;
    speed = AIR_SPEED;
  }
  // A zero heading cannot give a rotation, so the player keeps the one it has; its speed then
  // comes out as zero too.
  const Quat rotation = heading == Vec3{} ? player->Rotation() : Quat::LookRotation(heading, Vec3::UP);
  // Body and node both get the new pose, so physics and scene agree on where the aircraft is.
  // Speed and spin are then replaced, so nothing is left of the motion before the move.
  if (const auto body = player->rigidbody) {
    body->SetPosition(start);
    body->SetRotation(rotation);
  }
  player->Node().SetPosition(start);
  player->Node().SetRotation(rotation);
  if (const auto body = player->rigidbody) {
    body->SetVelocity(heading * speed);
    body->SetAngularVelocity({});
  }
  player->LockOnToTarget(enemy);
}

// Takes the picture at the end of the frame, when drawing is done. The pause afterwards is in real
// time, so a halted playback does not hold it up.
Task<> SeekerConeTestProbe::Capture(std::string name) {
  co_await EndOfFrame();
  ProbeOutput::Screenshot(name);
  co_await RealSeconds(1.5f);
  Log::Info("{} shot {}", LOG, ProbeOutput::FileFor(name).string());
}

// Playback is sought by fraction, not by seconds: 30 s into a recording of 120 s becomes 0.25. A
// time before the start is clamped to 0, and an empty recording gives 0 instead of a division by
// zero. Two frames pass before the caller looks at the scene.
Task<> SeekerConeTestProbe::SeekTo(float replayTime) {
  const auto replays = Replays();
  if (!replays) co_return;
  replays->SetPlaybackSpeed(1);
  const float duration = replays->PlaybackDuration();
  replays->SeekPlayback(duration > 0 ? Clamp(replayTime / duration, 0, 1) : 0);
  co_await NextFrame();
  co_await NextFrame();
}

// A record id of 0 means the launch was never tied to the recording, so there is nothing to look
// up. Callers must expect null.
Ref<MissileORVA> SeekerConeTestProbe::ReplayMissile(const Shot& shot) {
  const auto replays = Replays();
  const auto cast = replays ? replays->Cast() : nullptr;
  const auto standIn = cast && shot.recordId ? cast->Munition(shot.recordId) : nullptr;
  return standIn ? standIn->GetComponent<MissileORVA>() : nullptr;
}

void SeekerConeTestProbe::BeginReplay() { StartTask(ReplayPhase()); }

// Lines up the fallback clock with the recorder. If game time is 40 and the recorder stands at 12,
// the start is 28, and at game time 50 RecTime gives 22 either way.
void SeekerConeTestProbe::Start() {
  _recordStart = Time::Now();
  if (const auto replays = Replays(); replays && replays->Recorder())
    _recordStart = Time::Now() - replays->Recorder()->EventRecordTime();
  StartTask(LivePhase());
}

Task<> SeekerConeTestProbe::LivePhase() {
  // Keeps the player alive through all the launches.
  if (player) player->currentHp = player->maxHp = SURE_HP;
  if (CameraManager::Instance) CameraManager::Instance->SetCameraByType(GameCameraType::TPS_Aircraft);
  std::string names;
  for (const std::string& hud : huds) names += (names.empty() ? "" : ",") + hud;
  Log::Info("{} live phase start player={} enemy={} weapons={}", LOG, NameOrNone(player ? &player->Node() : nullptr),
            NameOrNone(enemy ? &enemy->Node() : nullptr), names);
  for (const std::string& hud : huds) {
    if (!SelectWeapon(hud)) {
      Check(hud + " select", false, "weapon not found");
      continue;
    }
    Setup();
    co_await RealSeconds(1);
    const auto holder = CurrentHolder();
    // Remembered so that a missile fired earlier by the same holder is not taken for the new
    // launch.
    const Ref<MissileORVA> before = holder ? holder->lastFiredMissile : nullptr;
    const auto fired = [&] {
      // A new missile alone is not enough: its motor must be running too, so the launch time
      // stored below is that of a missile under way.
      return holder && holder->lastFiredMissile != before && holder->lastFiredMissile->rocketIsOn;
    };
    const double deadline = Time::RealNow() + FIRE_LIMIT;
    while (Time::RealNow() < deadline && !fired()) {
      // The lock may be lost between tries, so it is renewed before the trigger is pulled again.
      if (player && enemy && player->LockedTarget() != enemy) player->LockOnToTarget(enemy);
      if (Player::Instance) Player::Instance->FireSecondary();
      co_await RealSeconds(FIRE_STEP);
    }
    if (!fired()) {
      Check(hud + " live launch", false,
            fmt::format("ammo={} locked={} dist={:.0f}", holder ? holder->GetAmmoCount() : 0,
                        NameOrNone(player && player->LockedTarget() ? &player->LockedTarget()->Node() : nullptr),
                        player && enemy ? Distance(player->Position(), enemy->Position()) : 0.f));
      continue;
    }
    const Ref<MissileORVA> missile = holder->lastFiredMissile;
    const auto recorder = Replays() ? Replays()->Recorder() : nullptr;
    // The launch time and id are stored while the missile is fresh. An id of 0, when there is no
    // recorder, later shows up as a failed replay check for this weapon.
    shots.push_back({hud, missile, RecTime(), recorder ? recorder->IdOf(missile) : 0});
    missile->notchRadialSpeed = 0;
    Log::Info("{} {} launched {} rec={:.2f} target={}", LOG, hud, missile->missileName, RecTime(),
              NameOrNone(missile->actualTarget.Get()));
    co_await RealSeconds(1.2f);
    Check(hud + " L1 live: seeker head on in flight", HeadOn(*missile), SeekerState(*missile));
    const double flightEnd = Time::RealNow() + FLIGHT_LIMIT;
    // The reference is tested before it is used, since the missile may be gone by then. The time
    // limit keeps one that never explodes from holding up the next weapon.
    co_await Until(
        [&] { return Time::RealNow() >= flightEnd || !missile || !missile->Node().IsActive() || missile->isExploded; });
    Log::Info("{} {} flight over exploded={} enemyHp={:.0f}", LOG, hud, BoolText(missile && missile->isExploded),
              enemy ? enemy->currentHp : 0.f);
    co_await RealSeconds(1);
  }
  // Selects another weapon and logs what that does to the heads of the missiles already fired.
  // This is for the reader of the log; nothing is checked here.
  if (aws) aws->SelectNextWeaponSystem();
  const auto weapon = aws ? aws->CurrentWeapon() : nullptr;
  std::string heads;
  for (const Shot& shot : shots)
    heads += (heads.empty() ? "" : " | ") + shot.label + " " + (shot.missile ? SeekerState(*shot.missile) : "gone");
  Log::Info("{} switched weapon to {}; heads now: {}", LOG, weapon ? weapon->nameOnHUD : "none", heads);
  co_await RealSeconds(1);
  LiveDone = true;
}

Task<> SeekerConeTestProbe::ReplayPhase() {
  const auto replays = Replays();
  // Nothing to play counts as a failure, and ReplayDone is still set, so the run does not sit out
  // its whole time limit.
  if (shots.empty() || !replays) {
    Check("replay phase skipped", false, shots.empty() ? "live phase recorded no launch" : "no replay");
    ReplayDone = true;
    co_return;
  }
  if (CameraManager::Instance) CameraManager::Instance->SetCameraByType(GameCameraType::TPS_Aircraft);
  const auto replayUi = FindComponent<ReplayUI>();
  // Goes through the replay's own button, as a player would, and only when the cones are hidden.
  if (replayUi && replayUi->radarConesButton && !SensorKel::ConesVisible()) replayUi->radarConesButton->clicked();
  Check("RDR switch on", SensorKel::ConesVisible(), fmt::format("duration={:.1f}", replays->PlaybackDuration()));
  for (const Shot& shot : shots) {
    const std::string stem = FileStem(shot.label);
    // Starts half a second early so the launch itself is played. For a launch at 20 s it seeks to
    // 19.5 and the check below falls at 21.2, the same 1.2 s after launch as in the live phase.
    co_await SeekTo(shot.launchRecTime - 0.5f);
    const auto standIn = ReplayMissile(shot);
    if (!standIn) {
      Check(shot.label + " R1 replay: seeker head on in flight", false,
            fmt::format("the replay does not play this missile (record={})", shot.recordId));
      continue;
    }
    const MissileORVA& missile = *standIn;
    const double guard = Time::RealNow() + SEEK_GUARD;
    co_await Until([&] { return replays->PlaybackTime() >= shot.launchRecTime + 1.2f || Time::RealNow() >= guard; });
    // Held still so that the checks and both pictures show the same moment of the flight.
    replays->PausePlayback();
    co_await RealSeconds(0.5f);
    Check(shot.label + " R1 replay: seeker head on in flight", HeadOn(missile),
          fmt::format("t={:.2f} launch={:.2f} {}", replays->PlaybackTime(), shot.launchRecTime, SeekerState(missile)));
    Check(shot.label + " R2 replay: seeker cone shown with RDR on", ConeOn(missile), SeekerState(missile));
    co_await Capture(fmt::format("seekercone_{}_chase.png", stem));

    const auto mainCamera = CameraManager::Instance ? CameraManager::Instance->mainCamera : Camera::Main();
    // A second camera for a view from the side. It takes over the main camera's settings, with a
    // depth one higher to place it after that camera in the drawing order.
    const auto sideObject = SceneObject::Create("SeekerConeSideCam");
    const auto side = sideObject->AddComponent<Camera>();
    if (mainCamera) {
      side->nearClip = mainCamera->nearClip;
      side->farClip = mainCamera->farClip;
      side->cullingMask = mainCamera->cullingMask;
      side->clear = mainCamera->clear;
      side->background = mainCamera->background;
      side->postEffects = mainCamera->postEffects;
      side->renderShadows = mainCamera->renderShadows;
      side->targetTexture = mainCamera->targetTexture;
      side->depth = mainCamera->depth + 1;
    }
    // The missile's own forward and sideways directions. The sideways one is zero if the missile
    // flies straight up or down, and the camera then stands without a side offset.
    const Vec3 f = missile.Node().Forward();
    const Vec3 r = UnitOr0(Cross(Vec3::UP, f));
    const Vec3 at = missile.Node().Position();
    // 45 to the side, 12 up and 25 behind the missile, looking at a point 60 ahead of it, so the
    // picture takes in the space in front of the nose where the cone should be.
    sideObject->SetPosition(at + r * 45 + Vec3::UP * 12 - f * 25);
    const Vec3 look = UnitOr0(at + f * 60 - sideObject->Position());
    if (look != Vec3{}) sideObject->SetRotation(Quat::LookRotation(look, Vec3::UP));
    side->fieldOfView = 60;
    co_await Capture(fmt::format("seekercone_{}_side.png", stem));
    // Removed before the next shot, whose chase picture needs the main camera's view.
    Destroy(sideObject);

    replays->ResumePlayback();
    // For a launch at 20 s this seeks to 18.5 and checks at about 19, while the missile should
    // still hang on its rail. A launch within the first 1.5 s is checked from the start of the
    // recording.
    co_await SeekTo(shot.launchRecTime - 1.5f);
    co_await RealSeconds(0.5f);
    Check(shot.label + " R3 seek back before launch: head dark on the rail", !HeadOn(missile),
          fmt::format("t={:.2f} {}", replays->PlaybackTime(), SeekerState(missile)));
  }
  Log::Info("{} replay phase done, total fails={}", LOG, FailCount);
  ReplayDone = true;
}

void SeekerConeRun::Describe(Fields& fields) {
  FlightScene::Describe(fields);
  VELKOR_FIELDS(fields, jet, phaseLimit);
}

void SeekerConeRun::Start() { StartTask(Run()); }

// Resets the shared results first, then waits for the match and its opponents. Each wait has a
// limit, so a stuck phase ends in a failed verdict and not in a hang.
Task<> SeekerConeRun::Run() {
  SeekerConeTestProbe::Reset();
  const bool ready =
      co_await StartProbeMatch({.mode = GamePlayMode::Air2AirBattle, .vehicle = vehicle.empty() ? jet : vehicle});
  co_await Seconds(2);
  const auto [player, aws, enemy] = FindAirOpponents();
  std::vector<std::string> huds;
  for (const auto& weapon : aws ? aws->weaponSystems : std::vector<Ref<WeaponSystem>>{}) {
    // Only a missile with a seeker head of its own: a semi-active one homes on its launcher's radar.
    const auto holder = weapon.As<GuidedMissileHolder>();
    const auto launcher = holder ? holder->missileLauncher : nullptr;
    const auto missile = launcher ? launcher->currentMissile : nullptr;
    // SelectWeapon finds a weapon by its HUD name, so two with the same name could not be told
    // apart and one entry is enough.
    if (missile && missile->seekerSensor && std::ranges::count(huds, weapon->nameOnHUD) == 0)
      huds.push_back(weapon->nameOnHUD);
  }
  if (!ready || !aws || !enemy || huds.empty()) {
    Log::Info("{} CHECK set-up: FAIL (match={} weapons={} enemy={} missiles={})", SeekerConeTestProbe::LOG,
              BoolText(ready), BoolText(static_cast<bool>(aws)), BoolText(static_cast<bool>(enemy)), huds.size());
    co_return Finish(false);
  }
  // The fields below must be filled without any wait after this, because the probe's Start
  // launches the live phase, which reads them.
  _probe = Node().AddComponent<SeekerConeTestProbe>();
  // The one target must stay in the air for every missile.
  enemy->currentHp = enemy->maxHp = 9999999;
  _probe->player = player;
  _probe->enemy = enemy;
  _probe->aws = aws;
  _probe->huds = huds;
  _step = "live phase";
  const double liveLimit = Time::RealNow() + phaseLimit;
  co_await Until([&] { return SeekerConeTestProbe::LiveDone || Time::RealNow() > liveLimit; });
  co_await OpenMatchReplay(phaseLimit);
  _step = "replay phase";
  _probe->BeginReplay();
  const double replayLimit = Time::RealNow() + phaseLimit;
  co_await Until([&] { return SeekerConeTestProbe::ReplayDone || Time::RealNow() > replayLimit; });
  // The shot count is asked for as well, so that a run without a single launch can't pass.
  const bool passed = SeekerConeTestProbe::LiveDone && SeekerConeTestProbe::ReplayDone &&
                      SeekerConeTestProbe::FailCount == 0 && !_probe->shots.empty();
  Log::Info("{} {} ({} shot(s), {} failed)", SeekerConeTestProbe::LOG, passed ? "ALL PASS" : "SOME FAILED",
            _probe->shots.size(), SeekerConeTestProbe::FailCount);
  _step = passed ? "ALL PASS" : "SOME FAILED";
  Finish(passed);
}

void SeekerConeRun::DrawOverlay() {
  DevOverlay::Window("Seeker cone probe", {10, 330, 0, 0}, [&] {
    DevOverlay::Label(fmt::format("Step: {}\nShots: {}\nFailed: {}", _step, _probe ? _probe->shots.size() : 0,
                                  SeekerConeTestProbe::FailCount));
  });
}

}  // namespace velkor
