/*
 * Runs a scripted series of missile launches and fly-bys as one coroutine, while the per-frame
 * callbacks hold the target in place and turn the state of the pooled audio sources into a growing
 * list of whiz events. The cases never listen to audio directly: each notes the length of that
 * list, flies its missile and judges by what was added since. Between cases the jet is put back at
 * a fixed height and speed, so that one case does not inherit the geometry of the last. Distances
 * are taken from the main camera, and moments of interest are kept in recording time for the
 * replay.
 */
#include "game/devtools/probes/whiz_test_probe.h"

#include <algorithm>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/base/enum_names.h"
#include "engine/base/log.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "game/audio/sound_manager.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/runtime/unit.h"
#include "game/devtools/probes/probe_output.h"
#include "game/hud/camera/camera_manager.h"
#include "game/multiplayer/mp_ghost.h"
#include "game/replay/runtime/game_replay_manager.h"
#include "game/replay/runtime/match_recorder.h"
#include "game/replay/session/replay_cast.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/missiles/guided_missile.h"
#include "game/weapons/missiles/guided_missile_holder.h"
#include "game/weapons/missiles/missile_launcher.h"
#include "game/weapons/missiles/missile_orva.h"
#include "game/weapons/player.h"

namespace velkor {
namespace {

using ProbeOutput::BoolText;

constexpr float SURE_HP = 9999999;
constexpr float PARK_ALTITUDE = 3000;  ///< absolute metres
constexpr float PARK_SPEED = 250;      ///< m/s
constexpr float PARK_TARGET_AHEAD = 3000;
constexpr float RESTART_DROP = 0.05f;  ///< seconds of clip time that a restarted clip falls back by
constexpr float DIAG_SCAN_INTERVAL = 0.25f;
constexpr float DIAG_RANGE = 600;  ///< metres from the camera
constexpr int FIRE_ATTEMPTS = 16;
constexpr float FIRE_WAIT = 3, FIRE_STEP = 0.1f, FIRE_RETRY_WAIT = 0.3f;
constexpr float PASS_TAIL = 0.8f;           ///< seconds that a pass goes on after its closest approach is due
constexpr float EXPLODE_BEFORE = 0.15f;     ///< seconds before the closest approach
constexpr float GHOST_CLOSING_SPEED = 950;  ///< m/s; and metres ahead at the start, a second away
constexpr float GHOST_LATERAL = 40;         ///< metres to the right of the camera
constexpr float GHOST_START_AGE = 0.6f;     ///< seconds that its mirror has flown before it is seen
constexpr float GHOST_PASS_SECONDS = 1.8f;

std::string NameOrNone(const SceneObject* object) { return object ? object->Name() : "none"; }

// Gives zero for a vector that is vertical or nearly so, instead of dividing by a tiny length.
// ParkTarget in turn reads a zero direction as nothing to park.
Vec3 FlatUnit(Vec3 vector) {
  vector.y = 0;
  const float length = vector.Length();
  return length <= 1e-5f ? Vec3{} : vector / length;
}

// Sets the body and the node alike, so that physics and scene agree on the pose within the same
// frame. The body may be null; the node then moves alone.
void Place(Rigidbody* body, SceneObject& node, Vec3 position, Quat rotation) {
  if (body) body->SetPose(position, rotation);
  node.SetPosition(position);
  node.SetRotation(rotation);
}

GameReplayManager* Replays() { return GameReplayManager::Instance.Get(); }

std::string CameraTypeText() {
  return CameraManager::Instance ? std::string(EnumName(CameraManager::Instance->currentGameCameraType)) : "none";
}

void SetCamera(GameCameraType type) {
  if (CameraManager::Instance) CameraManager::Instance->SetCameraByType(type);
}

}  // namespace

// The results are static and outlive a probe, so a second run in the same process would start with
// the old ones unless they are cleared.
void WhizTestProbe::Reset() {
  LiveDone = ReplayDone = false;
  FailCount = 0;
}

// Failures are added up and nothing stops at one, so the later cases still run and report.
void WhizTestProbe::Check(std::string_view name, bool ok, std::string_view detail) {
  if (!ok) ++FailCount;
  Log::Info("{} CHECK {}: {} ({})", LOG, name, ok ? "PASS" : "FAIL", detail);
}

// Collects the clips by id once. DetectWhiz knows a whiz only by this set, which is not filled
// again, so the sound manager and its clips have to be there by now.
void WhizTestProbe::Awake() {
  if (const auto sounds = SoundManager::Instance) {
    for (const auto& clip : sounds->missileWhizClips) {
      if (clip) _whizClips.insert(clip->Id());
    }
  }
}

void WhizTestProbe::OnEnable() { _shifted = FloatingOrigin::Shifted().Connect(this, &WhizTestProbe::OnOriginShift); }

void WhizTestProbe::OnDisable() { _shifted = {}; }

void WhizTestProbe::Start() {
  _recordStart = Time::Now();
  // Sets the start back by the time already recorded, so that both branches of RecTime agree. At
  // game time 12 with 5 s recorded the start is 7; at game time 20 the fallback then gives 13, as
  // the recorder would if it ran in game time.
  if (const auto replays = Replays(); replays && replays->Recorder())
    _recordStart = Time::Now() - replays->Recorder()->EventRecordTime();
  StartTask(LivePhase());
}

// Holds the target ahead on each frame and locks it again as soon as the lock is gone, since a
// launch may come at any moment of the live phase.
void WhizTestProbe::Update() {
  ParkTarget();
  if (player && !player->LockedTarget()) LockOnEnemy();
}

// The order matters: a whiz line compares the present positions with those UpdateDiag stored a
// frame earlier. The other way round, the camera move and the relative steps would come out as
// zero.
void WhizTestProbe::LateUpdate() {
  DetectWhiz();
  UpdateDiag();
}

float WhizTestProbe::RecTime() const {
  const auto replays = Replays();
  const auto recorder = replays ? replays->Recorder() : nullptr;
  return recorder ? recorder->EventRecordTime() : Time::Now() - _recordStart;
}

Ref<Camera> WhizTestProbe::MainCamera() const {
  const auto cameras = CameraManager::Instance;
  return cameras && cameras->mainCamera ? cameras->mainCamera : Camera::Main();
}

void WhizTestProbe::LockOnEnemy() const {
  if (player && enemy) player->LockOnToTarget(enemy);
}

Ref<GuidedMissileHolder> WhizTestProbe::CurrentHolder() const {
  return aws ? aws->CurrentWeapon().As<GuidedMissileHolder>() : nullptr;
}

Ref<AudioSource> WhizTestProbe::Loop(const MissileORVA& missile) { return missile.flightLoopSource; }

void WhizTestProbe::Explode(MissileORVA& missile) { missile.Detonate(); }

void WhizTestProbe::CleanUp(Ref<MissileORVA> missile) const {
  if (missile && missile->Node().IsActive() && !missile->isExploded) Explode(*missile);
}

// Counts as a failed check and marks the phase done, so that a runner waiting on LiveDone is
// released. It does not stop the coroutine; the caller has to return by itself.
void WhizTestProbe::Abort(std::string_view why) {
  Check("live phase aborted", false, why);
  LiveDone = true;
}

// Polls the sound manager's children once a frame and adds an event when a source begins a whiz.
// Volume, pan and blend are those of that first frame, which is why Pass reads the pan again at
// the closest approach.
void WhizTestProbe::DetectWhiz() {
  const auto sounds = SoundManager::Instance;
  if (!sounds) return;
  for (const auto& child : sounds->Node().Children()) {
    if (!child) continue;
    auto found = _poolSources.find(child->Id());
    // The result is kept even when the child has no audio source, so that the lookup runs once per
    // child.
    if (found == _poolSources.end())
      found = _poolSources.emplace(child->Id(), child->GetComponent<AudioSource>()).first;
    const auto source = found->second;
    if (!source) continue;
    const bool whiz = source->IsPlaying() && source->clip && _whizClips.contains(source->clip->Id());
    const auto tracked = _tracked.find(source->Id());
    if (!whiz) {
      // Forgetting a source that has stopped, or has gone on to another clip, lets its next whiz
      // count as a new start.
      if (tracked != _tracked.end()) _tracked.erase(tracked);
      continue;
    }
    const float clipTime = source->PlaybackTime();
    // A source can be restarted between two frames without ever being seen silent, so a fall in
    // clip time also counts as a start. With 0.80 s last seen, 0.02 is below 0.75 and is a new
    // whiz; 0.78 is taken as the same one.
    if (tracked == _tracked.end() || clipTime < tracked->second - RESTART_DROP) {
      events.push_back({source, Time::RealNow(), clipTime, source->volume, source->pan, source->spatialBlend});
      Log::Info("{}", WhizStartLine(*source, clipTime));
    }
    _tracked[source->Id()] = clipTime;
  }
}

// Describes the moment for the log: first the missile whose own whiz source this is, at whatever
// distance and even if inactive, then the active missiles in range with their movement since the
// last frame. A sudden jump of camera or missile shows up as a large step.
std::string WhizTestProbe::WhizStartLine(const AudioSource& source, float clipTime) const {
  const auto camera = MainCamera();
  const Vec3 cam = camera ? camera->Position() : Vec3{};
  const auto replays = Replays();
  const bool replaying = replays && replays->IsReplaying();
  std::string line = fmt::format(
      "{} whiz start clipTime={:.2f} vol={:.2f} pan={:.2f} camMove={:.1f}m camType={} "
      "replay={} t={:.2f}",
      LOG, clipTime, source.volume, source.pan, Distance(cam, _diagLastCam), CameraTypeText(), BoolText(replaying),
      replaying ? replays->PlaybackTime() : RecTime());
  for (const auto& missile : _diagMissiles) {
    if (!missile || missile->whiz.Source().Get() != &source) continue;
    line += fmt::format(" | OWNER {} active={} enabled={} d={:.0f} ft={:.2f}", missile->Id().index,
                        BoolText(missile->Node().IsActive()), BoolText(missile->IsEnabled()),
                        Distance(missile->Position(), cam), missile->flightTime);
  }
  for (const auto& missile : _diagMissiles) {
    if (!missile || !missile->Node().IsActive()) continue;
    const Vec3 rel = missile->Position() - cam;
    if (rel.Length() > DIAG_RANGE) continue;
    std::string step;
    if (const auto last = _diagLastRel.find(missile->Id()); last != _diagLastRel.end()) {
      const Vec3 change = rel - last->second;
      // Closing is positive when the missile comes nearer. From 100 m to 84 m straight ahead the
      // change is 16 m towards the camera, its dot product with the direction is -16, and the line
      // shows 16.
      step = fmt::format(" relStep={:.1f}m closing={:.1f}m", change.Length(), -Dot(change, rel.Normalized()));
    }
    line += fmt::format(" | {} d={:.0f}{} ft={:.2f} on={}", missile->Id().index, rel.Length(), step,
                        missile->flightTime, BoolText(missile->rocketIsOn));
  }
  return line;
}

// The search goes over the whole scene, so it runs about four times a second, while positions are
// stored on every frame. A new missile can therefore be absent from the log lines for up to a
// quarter of a second.
void WhizTestProbe::UpdateDiag() {
  if (Time::RealNow() >= _diagNextScan) {
    _diagNextScan = Time::RealNow() + DIAG_SCAN_INTERVAL;
    _diagMissiles = FindComponents<MissileORVA>(Search::IncludeInactive);
  }
  const auto camera = MainCamera();
  if (!camera) return;
  const Vec3 cam = camera->Position();
  for (const auto& missile : _diagMissiles) {
    if (missile) _diagLastRel[missile->Id()] = missile->Position() - cam;
  }
  _diagLastCam = cam;
}

// Puts the jet back on a level course at the parking height and speed, keeping its x, z and
// heading. The target and the lock follow at once rather than at the next Update, so a launch can
// come right after.
void WhizTestProbe::Relevel() {
  if (!player) return;
  const Vec3 f = FlatUnit(player->Forward());
  const Vec3 at = player->Position();
  // The parking height is absolute, while positions are in the scene's shifted frame, hence the
  // conversion.
  const Vec3 position{at.x, FloatingOrigin::SceneY(PARK_ALTITUDE), at.z};
  const Quat rotation = Quat::LookRotation(f, Vec3::UP);
  Place(player->rigidbody.Get(), player->Node(), position, rotation);
  if (const auto body = player->rigidbody) {
    body->SetVelocity(f * PARK_SPEED);
    body->SetAngularVelocity({});
  }
  _parkDir = f;
  ParkTarget();
  LockOnEnemy();
}

// Does nothing until Relevel has set a direction. The target follows the jet's position but that
// stored direction, so a jet that turns its nose does not swing the target round with it.
void WhizTestProbe::ParkTarget() {
  if (_parkDir == Vec3{} || !player || !enemy) return;
  const Vec3 at = player->Position() + _parkDir * PARK_TARGET_AHEAD;
  Place(enemy->rigidbody.Get(), enemy->Node(), at, enemy->Node().Rotation());
}

// Taken during the live phase, while the recorder still knows the missile. The id is 0 without a
// recorder or a missile.
WhizTestProbe::Recorded WhizTestProbe::RecordOf(Ref<MissileORVA> missile) const {
  const auto replays = Replays();
  const auto recorder = replays ? replays->Recorder() : nullptr;
  return {missile, recorder && missile ? recorder->IdOf(missile) : 0};
}

Task<> WhizTestProbe::Capture(float delay, std::string name) {
  co_await RealSeconds(delay);
  co_await EndOfFrame();
  ProbeOutput::Screenshot(name);
}

// Tries to get one missile into the air and leaves the outcome in _lastLaunchOk. A try with ammo
// lasts up to 3 s, and a failed one is followed by a refill, a change of weapon and a 0.3 s pause,
// so sixteen of them take about 53 s at worst.
Task<> WhizTestProbe::FireOwn() {
  _lastLaunchOk = false;
  for (int attempt = 0;; ++attempt) {
    const auto holder = CurrentHolder();
    if (holder && holder->GetAmmoCount() > 0) {
      const Ref<MissileORVA> before = holder->lastFiredMissile;
      const double until = Time::RealNow() + FIRE_WAIT;
      while (true) {
        // Fires again only while the holder still names the old missile. Once a new one has left,
        // the loop just waits for its motor, so that a slow ignition does not cost a second round.
        if (holder->lastFiredMissile == before && Player::Instance) Player::Instance->FireSecondary();
        const Ref<MissileORVA> fired = holder->lastFiredMissile;
        if (fired && fired != before && fired->rocketIsOn) {
          missiles.push_back(fired);
          _lastLaunchOk = true;
          co_return;
        }
        if (Time::RealNow() >= until) break;
        co_await RealSeconds(FIRE_STEP);
      }
    }
    const auto locked = player ? player->LockedTarget() : nullptr;
    std::string launcherText;
    if (holder) {
      const auto launcher = holder->missileLauncher;
      const auto current = launcher ? launcher->currentMissile : nullptr;
      const auto rail = current ? current->actualTarget : nullptr;
      launcherText = fmt::format(" launcherEnabled={} cm={} railTarget={} lockUsable={} radarTrack={} dist={:.0f}",
                                 BoolText(launcher && launcher->IsEnabled()), current ? current->Node().Name() : "null",
                                 rail ? rail->Name() : "null",
                                 BoolText(launcher && current && launcher->LockUsableByMissile(player, *current)),
                                 BoolText(player && player->IsRadarTracking(enemy)),
                                 player && enemy ? Distance(player->Position(), enemy->Position()) : 0.f);
    }
    Log::Info("{} fire attempt {} failed: holder={} ammo={} locked={}{}", LOG, attempt,
              holder ? holder->nameOnHUD : "none", holder ? holder->GetAmmoCount() : -1,
              NameOrNone(locked ? &locked->Node() : nullptr), launcherText);
    // Refills before moving on, so that a holder emptied by earlier cases has ammo when its turn
    // comes round again.
    if (aws) {
      for (const auto& weapon : aws->weaponSystems) {
        const auto missileHolder = weapon.As<GuidedMissileHolder>();
        if (missileHolder && missileHolder->CanRefill()) missileHolder->RefillMissile();
      }
      aws->SelectNextWeaponSystem();
    }
    co_await RealSeconds(FIRE_RETRY_WAIT);
    if (attempt + 1 >= FIRE_ATTEMPTS) co_return;
  }
}

// Returns null once the phase has been aborted, so every caller has to end the live phase on null
// instead of carrying on.
Task<Ref<MissileORVA>> WhizTestProbe::LaunchOwn() {
  co_await FireOwn();
  if (!_lastLaunchOk || missiles.empty()) {
    Abort("launch failed");
    co_return Ref<MissileORVA>();
  }
  co_return missiles.back();
}

// Places the missile ahead of the camera and sends it back past it, then samples each frame until
// shortly after the pass is due. With 950 m/s, a lead of 1 s and 40 m lateral it starts 950 m
// ahead and 40 m to the right. For a jet at 250 m/s it flies at 700 m/s the other way, is abreast
// after 1 s, and the loop ends at 1.8 s.
Task<> WhizTestProbe::Pass(Ref<MissileORVA> m, float lateral, float relSpeed, std::shared_ptr<PassResult> r,
                           bool explodeBeforePass, float lead) {
  const auto camera = MainCamera();
  if (!m || !player || !camera) co_return;
  const Vec3 c = camera->Position();
  const Vec3 f = player->Forward();
  const Vec3 v = player->Velocity();
  const Vec3 start = c + f * relSpeed * lead + camera->Right() * lateral;
  const Vec3 velocity = v - f * relSpeed;
  Place(m->rigidBody.Get(), m->Node(), start, Quat::LookRotation(velocity, Vec3::UP));
  if (const auto body = m->rigidBody) {
    body->SetVelocity(velocity);
    body->SetAngularVelocity({});
  }
  // The pass relies on a set line, so the missile gets no target to steer for. The loss of its
  // lock is cleared here and again on each frame until it explodes.
  m->actualTarget = {};
  m->ForgetLockLoss();

  const std::size_t evBefore = events.size();
  const double end = Time::RealNow() + lead + PASS_TAIL;
  bool exploded = false;
  while (Time::RealNow() < end) {
    co_await NextFrame();
    if (!m) break;
    if (!exploded) m->ForgetLockLoss();
    // Events are only ever appended, so the entry at the old length is the first whiz of this
    // pass.
    if (events.size() > evBefore && !r->ev) r->ev = events[evBefore];
    const auto eye = MainCamera();
    if (!eye || !m->Node().IsActive()) continue;
    const Vec3 p = m->Position() - eye->Position();
    const float d = p.Length();
    if (d < r->minDist) {
      r->minDist = d;
      r->recTimeAtMin = RecTime();
      // Cleared at each new minimum, so that the value belongs to the closest frame itself. A whiz
      // that ended earlier leaves -1 here, not its last clip time.
      r->clipAtMin = -1;
      if (r->ev && r->ev->src && r->ev->src->IsPlaying()) {
        r->clipAtMin = r->ev->src->PlaybackTime();
        r->panAtMin = r->ev->src->pan;
      }
    }
    // Waits for a whiz to have started, since the case is about cutting one off.
    if (explodeBeforePass && !exploded && r->ev) {
      const Vec3 rv = (m->rigidBody ? m->rigidBody->Velocity() : Vec3{}) - player->Velocity();
      // Time to the closest approach on straight courses: minus the dot product of offset and
      // relative velocity, over the speed squared. At 190 m ahead and 950 m/s closing it is 180500
      // / 902500 = 0.2 s, so the missile flies on; below 142.5 m it explodes.
      const float toClosest = rv.LengthSquared() > 0 ? -Dot(p, rv) / rv.LengthSquared() : 0;
      if (toClosest < EXPLODE_BEFORE) {
        Explode(*m);
        exploded = true;
        // Gives the sound two frames to react before the caller asks whether it still plays.
        co_await NextFrame();
        co_await NextFrame();
        break;
      }
    }
  }
  // Counts whizzes from any source, not just this missile's, so a pass that is to be judged by
  // this number has to fly alone.
  r->whizCount = static_cast<int>(events.size() - evBefore);
}

// The cases run strictly one after another and share the event list, the jet and the camera. Each
// takes a fresh count, and the waits after Relevel let the scene settle before the next launch. A
// failed launch ends the whole phase.
Task<> WhizTestProbe::LivePhase() {
  Log::Info("{} live phase start player={} enemy={} ghostTickApi={}", LOG,
            NameOrNone(player ? &player->Node() : nullptr), NameOrNone(enemy ? &enemy->Node() : nullptr),
            BoolText(true));
  if (player) player->currentHp = player->maxHp = SURE_HP;
  Relevel();
  SetCamera(GameCameraType::UNIT_FPS_POV);
  co_await RealSeconds(0.8f);
  const auto since = [this](std::size_t count) { return static_cast<int>(events.size() - count); };

  // C10 and C1: the burn-out of one's own missile, and its launch heard from the cockpit.
  std::size_t caseStart = events.size();
  // Opens the stretch of recording that runs to the end of C3, in which no whiz is expected.
  _ownLaunchRecStart = RecTime();
  const auto m1 = co_await LaunchOwn();
  if (!m1) co_return;
  co_await RealSeconds(1);
  // Cuts the burn short rather than waiting for it: the motor is due to stop in 0.3 s and the
  // check comes after 0.7 s. The missile must still be active then, or one that had vanished would
  // pass as burnt out.
  m1->motorBurnSeconds = m1->flightTime + 0.3f;
  co_await RealSeconds(0.7f);
  const auto loop1 = Loop(*m1);
  Check("C10 burnout stops motor loop + flame",
        m1->Node().IsActive() && !(loop1 && loop1->IsPlaying()) && !(m1->nozzle && m1->nozzle->IsActive()),
        fmt::format("alive={} loopPlaying={} nozzleActive={}", BoolText(m1->Node().IsActive()),
                    BoolText(loop1 && loop1->IsPlaying()), BoolText(m1->nozzle && m1->nozzle->IsActive())));
  co_await RealSeconds(1.3f);
  Check("C1 own launch in cockpit view: no whiz", since(caseStart) == 0,
        fmt::format("whiz={} cam={}", since(caseStart), CameraTypeText()));
  CleanUp(m1);
  Relevel();
  SetCamera(GameCameraType::TPS_Aircraft);
  co_await RealSeconds(0.8f);

  // C2: the camera cycled while one's own missile flies off.
  caseStart = events.size();
  const auto m2 = co_await LaunchOwn();
  if (!m2) co_return;
  for (const GameCameraType type :
       {GameCameraType::UNIT_FPS_POV, GameCameraType::FREE_ORBIT_BIG, GameCameraType::UNIT_ATTATCHED1,
        GameCameraType::TPS_Aircraft, GameCameraType::UNIT_FPS_POV, GameCameraType::TPS_Aircraft}) {
    co_await RealSeconds(0.25f);
    SetCamera(type);
  }
  co_await RealSeconds(1.5f);
  Check("C2 camera cycling after own launch: no whiz", since(caseStart) == 0, fmt::format("whiz={}", since(caseStart)));
  CleanUp(m2);
  Relevel();
  co_await RealSeconds(0.5f);

  // C3: riding one's own missile and leaving it.
  caseStart = events.size();
  const auto m3 = co_await LaunchOwn();
  if (!m3) co_return;
  co_await RealSeconds(0.1f);
  std::string entered = "none";
  // The camera type reached goes into the message alone; the check does not depend on it.
  if (const auto cameras = CameraManager::Instance) {
    cameras->ToggleBombCam();
    entered = CameraTypeText();
  }
  co_await RealSeconds(1.4f);
  if (CameraManager::Instance) CameraManager::Instance->ExitBombCam();
  co_await RealSeconds(0.8f);
  if (CameraManager::Instance) CameraManager::Instance->ToggleBombCam();
  co_await RealSeconds(1.2f);
  if (CameraManager::Instance) CameraManager::Instance->ExitBombCam();
  co_await RealSeconds(1);
  _ownLaunchRecEnd = RecTime();
  Check("C3 missile cam enter/exit: no whiz", since(caseStart) == 0,
        fmt::format("whiz={} entered={}", since(caseStart), entered));
  CleanUp(m3);
  Relevel();
  SetCamera(GameCameraType::TPS_Aircraft);
  co_await RealSeconds(0.6f);

  // S1: a salvo of three that pass at once is heard at most twice.
  std::vector<Ref<MissileORVA>> salvo;
  for (int i = 0; i < 3; ++i) {
    const auto m = co_await LaunchOwn();
    if (!m) co_return;
    salvo.push_back(m);
  }
  co_await RealSeconds(0.3f);
  const std::size_t salvoStart = events.size();
  {
    std::vector<TaskHandle> alongside;
    for (int i = 0; i < 2; ++i) {
      // The first two fly as tasks at 50 m and 70 m while this coroutine flies the third at 90 m,
      // so all three start 900 m ahead and pass at about the same time. Their results overlap and
      // are dropped; the salvo is judged by the event list.
      alongside.push_back(StartTask(Pass(salvo[i], 50 + 20.f * i, 900, std::make_shared<PassResult>(), false, 1)));
    }
    co_await Pass(salvo[2], 90, 900, std::make_shared<PassResult>(), false, 1);
    // The other two may end a little later than the third, and their whizzes have to be in before
    // the count is taken.
    co_await Until([&] { return std::ranges::none_of(alongside, &TaskHandle::IsRunning); });
  }
  co_await RealSeconds(0.2f);
  Check("S1 salvo of 3 passes: at most 2 whiz", salvo.size() == 3 && since(salvoStart) < 3,
        fmt::format("rounds={} whiz={}", salvo.size(), since(salvoStart)));
  for (const auto& m : salvo) CleanUp(m);
  Relevel();
  co_await RealSeconds(0.6f);

  // C4: the reference pass, 40 m to the right.
  const auto m4 = co_await LaunchOwn();
  if (!m4) co_return;
  co_await RealSeconds(0.4f);
  const auto r4 = std::make_shared<PassResult>();
  StartTask(Capture(0.95f, "whiz_pass_live.png"));  // about the closest approach
  co_await Pass(m4, 40, 950, r4, false, 1);
  _passMissile = RecordOf(m4);
  _passRecTime = r4->recTimeAtMin;
  Check("C4 40m pass: one whiz", r4->whizCount == 1, fmt::format("whiz={} minDist={:.0f}", r4->whizCount, r4->minDist));
  // Allows 0.12 s either way, which at 950 m/s is 114 m of flight. The -1 of a silent closest
  // approach falls outside and fails.
  Check("C4 peak on the pass (clip 0.40s at closest)", r4->clipAtMin > 0.28f && r4->clipAtMin < 0.52f,
        fmt::format("clipAtMin={:.3f}", r4->clipAtMin));
  // Without a whiz the count check above has already failed, so pan and volume are left out.
  if (r4->ev) {
    Check("C4 pans to the passing side (right)", r4->ev->spatialBlend < 0.01f && r4->panAtMin > 0.3f,
          fmt::format("spatialBlend={:.2f} panAtStart={:.2f} panAtPass={:.2f}", r4->ev->spatialBlend, r4->ev->pan,
                      r4->panAtMin));
    Check("C4 volume ~0.96 at 40m", std::abs(r4->ev->volume - 0.96f) < 0.1f, fmt::format("vol={:.2f}", r4->ev->volume));
  }
  Relevel();
  co_await RealSeconds(0.6f);

  // C5: a wider pass on the left.
  const auto m5 = co_await LaunchOwn();
  if (!m5) co_return;
  co_await RealSeconds(0.4f);
  const auto r5 = std::make_shared<PassResult>();
  co_await Pass(m5, -150, 950, r5, false, 1);
  Check("C5 150m pass: one whiz", r5->whizCount == 1,
        fmt::format("whiz={} minDist={:.0f}", r5->whizCount, r5->minDist));
  CleanUp(m5);
  if (r5->ev) {
    Check("C5 volume ~0.54 at 150m, pans left", std::abs(r5->ev->volume - 0.54f) < 0.1f && r5->panAtMin < -0.3f,
          fmt::format("vol={:.2f} panAtPass={:.2f}", r5->ev->volume, r5->panAtMin));
  }
  Relevel();
  co_await RealSeconds(0.6f);

  // C6 and C8b: too wide to be heard, then slow but from far enough away.
  const auto m6 = co_await LaunchOwn();
  if (!m6) co_return;
  co_await RealSeconds(0.4f);
  const auto r6 = std::make_shared<PassResult>();
  co_await Pass(m6, 260, 950, r6, false, 1);
  Check("C6 260m pass: no whiz", r6->whizCount == 0, fmt::format("whiz={} minDist={:.0f}", r6->whizCount, r6->minDist));
  // Ends the motor now, so that the slow pass is flown unpowered and keeps the low speed it is
  // given.
  m6->motorBurnSeconds = m6->flightTime;
  co_await NextFrame();
  const auto r8b = std::make_shared<PassResult>();
  // The longer lead sets the distance: 150 m/s for 3 s starts 450 m ahead, against 135 m for the
  // 0.9 s of C8a, which is about 141 m from the camera with the 40 m to the side.
  co_await Pass(m6, 40, 150, r8b, false, 3);
  Check("C8b slow 150m/s pass arriving from 450m: one whiz", r8b->whizCount == 1,
        fmt::format("whiz={} minDist={:.0f} clipAtMin={:.3f}", r8b->whizCount, r8b->minDist, r8b->clipAtMin));
  CleanUp(m6);
  Relevel();
  co_await RealSeconds(0.6f);

  // C8a: slow, and never far enough away to be heard coming.
  const auto m8 = co_await LaunchOwn();
  if (!m8) co_return;
  co_await RealSeconds(0.3f);
  m8->motorBurnSeconds = m8->flightTime;
  const auto r8a = std::make_shared<PassResult>();
  co_await Pass(m8, 40, 150, r8a, false, 0.9f);
  Check("C8a slow pass by a round never 300m away: no whiz", r8a->whizCount == 0,
        fmt::format("whiz={} minDist={:.0f}", r8a->whizCount, r8a->minDist));
  CleanUp(m8);
  Relevel();
  co_await RealSeconds(0.6f);

  // C7: an explosion just before the pass cuts the whiz off.
  const auto m7 = co_await LaunchOwn();
  if (!m7) co_return;
  co_await RealSeconds(0.4f);
  const auto r7 = std::make_shared<PassResult>();
  co_await Pass(m7, 40, 950, r7, true, 1);
  // The closest approach stored next is that of the last frames before the explosion, as the
  // missile never reaches the camera.
  _hitMissile = RecordOf(m7);
  _hitRecTime = r7->recTimeAtMin;
  const bool stillPlaying = r7->ev && r7->ev->src && r7->ev->src->IsPlaying();
  Check("C7 exploded before the pass: whiz started then cut", r7->ev && !stillPlaying && r7->whizCount == 1,
        fmt::format("whiz={} stillPlaying={}", r7->whizCount, BoolText(stillPlaying)));

  // The missile of C5 has been cleaned up by now and serves only as a pattern for the ghost's id
  // and team; GhostCase also copes with its being gone.
  co_await GhostCase(m5);
  Log::Info("{} live phase done, fails so far={}", LOG, FailCount);
  LiveDone = true;
}

Task<> WhizTestProbe::GhostCase(Ref<MissileORVA> sample) {
  Relevel();
  co_await RealSeconds(0.6f);
  const auto sampleUnit = sample ? sample->guidedMissileForIUnit : nullptr;
  std::string id;
  if (sampleUnit) {
    // The prefab's name is preferred. A node's name may carry the suffix of an instance, even
    // several times, and the loop strips them all: "X(Clone)(Clone)" becomes "X".
    id = sampleUnit->sourcePrefab ? sampleUnit->sourcePrefab->Name() : sampleUnit->Node().Name();
    while (id.ends_with("(Clone)")) id.resize(id.size() - std::string_view("(Clone)").size());
  }

  // A carrier stands for the networked object that a mirror moves: head-on at 950 m/s, to pass 40 m to the right.
  const auto camera = MainCamera();
  const Vec3 f = player ? player->Forward() : Vec3::FORWARD;
  // The same geometry as in Pass, with the jet's own velocity included, so that the ghost closes
  // at 950 m/s whatever the jet's speed.
  const Vec3 v = (player ? player->Velocity() : Vec3{}) - f * GHOST_CLOSING_SPEED;
  const Vec3 c = camera ? camera->Position() : Vec3{};
  const Vec3 r = camera ? camera->Right() : Vec3::RIGHT;
  const auto carrier = SceneObject::Create("WhizTestGhostCarrier");
  carrier->SetPose(c + f * GHOST_CLOSING_SPEED + r * GHOST_LATERAL, Quat::LookRotation(v, Vec3::UP));
  const auto ghost = MpGhost::Create(id, carrier, sampleUnit ? sampleUnit->team : Team::None);
  const auto ghostUnit = ghost ? ghost->GetComponent<IUnit>() : nullptr;
  const auto ghostMissile = ghostUnit.As<GuidedMissile>();
  const auto gm = ghostMissile ? ghostMissile->missileORVA : nullptr;
  if (!gm) {
    Check("G1 ghost missile created", false, fmt::format("id={}", id));
    Destroy(carrier);
    co_return;
  }

  gm->LaunchEffectsForReplay(ghostUnit);
  float age = GHOST_START_AGE;
  const std::size_t evBefore = events.size();
  const double end = Time::RealNow() + GHOST_PASS_SECONDS;
  while (Time::RealNow() < end) {
    co_await NextFrame();
    // Either object may have been destroyed while the coroutine was suspended, so both are looked
    // at again after each frame.
    if (!carrier || !gm) break;
    // The probe plays the network's part here: it moves the carrier and hands the ghost its age,
    // starting from 0.6 s, as nothing else drives them in this scene.
    carrier->SetPosition(carrier->Position() + v * Time::Delta());
    age += Time::Delta();
    gm->TickNetworkGhost(age);
  }
  const int whiz = static_cast<int>(events.size() - evBefore);
  Check("G1 ghost missile 40m pass: one whiz", whiz == 1, fmt::format("whiz={} tickApi={}", whiz, BoolText(true)));

  // A ghost that is gone by now fails the burn-out check rather than leaving it out.
  const auto playing = [&gm] { return gm && Loop(*gm) && Loop(*gm)->IsPlaying(); };
  const bool loopBefore = playing();
  // Gives an age 0.1 s past the burn time instead of waiting for it. The loop has to have been
  // playing just before, or a ghost that was silent all along would pass.
  if (gm) gm->TickNetworkGhost(gm->motorBurnSeconds + 0.1f);
  co_await NextFrame();
  const bool loopNow = playing();
  const bool nozzle = gm && gm->nozzle && gm->nozzle->IsActive();
  Check("G2 ghost burnout by mirror age stops loop + flame", loopBefore && !loopNow && !nozzle,
        fmt::format("loop {}->{} nozzle={} burn={}", BoolText(loopBefore), BoolText(loopNow), BoolText(nozzle),
                    gm ? gm->motorBurnSeconds : 0.f));
  Destroy(carrier);
}

// Returns at once; the replay phase goes on as a task of its own.
void WhizTestProbe::BeginReplay() { StartTask(ReplayPhase()); }

}  // namespace velkor
