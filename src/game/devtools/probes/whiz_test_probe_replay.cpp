// The whiz probe's second phase: the match's replay, sought to the moments of the live cases, must sound as they did.

#include "engine/audio/audio_source.h"
#include "engine/base/enum_names.h"
#include "engine/base/log.h"
#include "engine/render/camera.h"
#include "engine/scene/clock.h"
#include "game/core/runtime/unit.h"
#include "game/devtools/probes/probe_output.h"
#include "game/devtools/probes/whiz_test_probe.h"
#include "game/hud/camera/camera_manager.h"
#include "game/replay/runtime/game_replay_manager.h"
#include "game/replay/session/replay_cast.h"
#include "game/weapons/missiles/missile_orva.h"

namespace velkor {
namespace {

using ProbeOutput::BoolText;

constexpr float WINDOW_GUARD = 3;  ///< seconds of real time that a window may run past its due end

GameReplayManager* Replays() { return GameReplayManager::Instance.Get(); }

bool Shown(const Ref<MissileORVA>& missile) { return missile && missile->Node().IsActive(); }

}  // namespace

Ref<MissileORVA> WhizTestProbe::ReplayMissile(const Recorded& m) {
  const auto replays = Replays();
  const auto cast = replays ? replays->Cast() : nullptr;
  const auto standIn = cast && m.recordId ? cast->Munition(m.recordId) : nullptr;
  return standIn ? standIn->GetComponent<MissileORVA>() : nullptr;
}

Task<> WhizTestProbe::SeekTo(float recTime, float speed) {
  const auto replays = Replays();
  if (!replays) co_return;
  replays->SetPlaybackSpeed(speed);
  const float duration = replays->PlaybackDuration();
  // PlaybackDuration turns seconds into the fraction that the seek takes: 30 s into a 120 s replay
  // is 0.25. A start before the recording clamps to 0, and a zero duration goes to the start
  // instead of dividing by zero.
  replays->SeekPlayback(duration > 0 ? Clamp(recTime / duration, 0, 1) : 0);
  co_await NextFrame();
  co_await NextFrame();
}

// Plays one window of the replay and gathers in r how many whizzes began, the first of them, and
// where its clip stood when the missile was nearest. The caller keeps its own pointer to r and
// reads it once the task is done.
Task<> WhizTestProbe::WatchReplayPass(Recorded m, float fromRec, float toRec, float speed,
                                      std::shared_ptr<PassResult> r) {
  co_await SeekTo(fromRec, speed);
  const auto replays = Replays();
  if (!replays) co_return;
  // Counted only after the seek has settled, so a sound logged during its two frames does not
  // count for this window.
  const std::size_t evBefore = events.size();
  // The guard is in real time, so the loop ends even if playback stalls. For 1.8 s of replay at
  // 0.25x it allows 7.2 + 3 = 10.2 s.
  const double guard = Time::RealNow() + (toRec - fromRec) / speed + WINDOW_GUARD;
  while (replays->PlaybackTime() < toRec && Time::RealNow() < guard) {
    co_await NextFrame();
    if (events.size() > evBefore && !r->ev) r->ev = events[evBefore];
    const auto shown = ReplayMissile(m);
    const auto camera = MainCamera();
    // Frames before the first whiz are skipped, so minDist is the least distance seen since that
    // sound began, not over the whole window.
    if (!Shown(shown) || !r->ev || !camera) continue;
    const float d = Distance(shown->Position(), camera->Position());
    if (d < r->minDist) {
      r->minDist = d;
      // The -1 marks a source that was gone or silent at the nearest point, and it fails the range
      // checks on clipAtMin.
      r->clipAtMin = r->ev->src && r->ev->src->IsPlaying() ? r->ev->src->PlaybackTime() : -1;
    }
  }
  r->whizCount = static_cast<int>(events.size() - evBefore);
}

// Runs the checks one after another, since they share one playback and one list of events. Both
// ways out set ReplayDone, which WhizTestRun waits for.
Task<> WhizTestProbe::ReplayPhase() {
  const auto replays = Replays();
  // A negative anchor means that the live phase never recorded that moment, so there is no window
  // to seek to.
  if (_passRecTime < 0 || _hitRecTime < 0 || _ownLaunchRecEnd < 0 || !replays) {
    Check("replay phase skipped", false, replays ? "live phase did not record its anchors" : "no replay");
    ReplayDone = true;
    co_return;
  }
  const auto cameras = CameraManager::Instance;
  const auto selected = cameras ? cameras->selectedUnit : nullptr;
  Log::Info("{} replay phase start duration={:.1f} pass={:.2f} hit={:.2f} own=[{:.2f},{:.2f}] cam={} sel={}", LOG,
            replays->PlaybackDuration(), _passRecTime, _hitRecTime, _ownLaunchRecStart, _ownLaunchRecEnd,
            cameras ? std::string(EnumName(cameras->currentGameCameraType)) : "none",
            selected ? selected->Node().Name() : "null");
  if (cameras) cameras->SetCameraByType(GameCameraType::TPS_Aircraft);
  co_await RealSeconds(0.5f);

  const auto rp1 = std::make_shared<PassResult>();
  co_await WatchReplayPass(_passMissile, _ownLaunchRecStart, _ownLaunchRecEnd, 1, rp1);
  Check("RP1 replay of own launches (C1-C3 window): no whiz", rp1->whizCount == 0,
        fmt::format("whiz={}", rp1->whizCount));

  const auto rp2 = std::make_shared<PassResult>();
  // Started without being awaited, so it runs beside the watch below, whose window opens 2.5 s
  // before the pass.
  StartTask(Capture(2.5f, "whiz_pass_replay.png"));  // about the closest approach
  co_await WatchReplayPass(_passMissile, _passRecTime - 2.5f, _passRecTime + 0.8f, 1, rp2);
  Check("RP2 replay pass: one whiz", rp2->whizCount == 1,
        fmt::format("whiz={} minDist={:.0f}", rp2->whizCount, rp2->minDist));
  Check("RP2 replay peak on the pass", rp2->clipAtMin > 0.28f && rp2->clipAtMin < 0.52f,
        fmt::format("clipAtMin={:.3f}", rp2->clipAtMin));

  const auto rp3 = std::make_shared<PassResult>();
  // The same window again, which now means seeking backwards. The count starts afresh in each
  // watch, so one whiz is expected here too.
  co_await WatchReplayPass(_passMissile, _passRecTime - 2.5f, _passRecTime + 0.8f, 1, rp3);
  Check("RP3 rewind + rewatch: whiz again", rp3->whizCount == 1, fmt::format("whiz={}", rp3->whizCount));

  const auto rp4 = std::make_shared<PassResult>();
  co_await WatchReplayPass(_passMissile, _passRecTime - 1.5f, _passRecTime + 0.3f, 0.25f, rp4);
  // The bounds are in clip time, so at quarter speed the clip must have reached the same place at
  // the nearest point as at full speed.
  Check("RP4 0.25x slow-mo: peak on the pass", rp4->whizCount == 1 && rp4->clipAtMin > 0.28f && rp4->clipAtMin < 0.52f,
        fmt::format("whiz={} clipAtMin={:.3f}", rp4->whizCount, rp4->clipAtMin));

  co_await SeekTo(_passRecTime + 2.5f, 1);
  co_await RealSeconds(0.5f);
  // The missile must have vanished here, or finding it active after the rewind would prove
  // nothing.
  const bool gone = !Shown(ReplayMissile(_passMissile));
  co_await SeekTo(_passRecTime - 0.6f, 1);
  co_await RealSeconds(0.2f);
  const auto back = ReplayMissile(_passMissile);
  const auto loop = back ? Loop(*back) : nullptr;
  const bool loopPlaying = loop && loop->IsPlaying();
  Check("RP5 rewind from after explosion: motor loop plays again", gone && Shown(back) && loopPlaying,
        fmt::format("goneAfterExplosion={} reactivated={} loopPlaying={}", BoolText(gone), BoolText(Shown(back)),
                    BoolText(loopPlaying)));

  const auto rp6 = std::make_shared<PassResult>();
  co_await WatchReplayPass(_hitMissile, _hitRecTime - 2.5f, _hitRecTime + 0.5f, 1, rp6);
  co_await NextFrame();
  // Having no whiz at all passes, and so does a single one, provided that its source has stopped
  // by now.
  const bool stillPlaying = rp6->ev && rp6->ev->src && rp6->ev->src->IsPlaying();
  Check("RP6 replay of the hit: whiz cut (or none)", !stillPlaying && rp6->whizCount < 2,
        fmt::format("whiz={} stillPlaying={}", rp6->whizCount, BoolText(stillPlaying)));

  replays->SetPlaybackSpeed(1);
  Log::Info("{} replay phase done, total fails={}", LOG, FailCount);
  ReplayDone = true;
}

}  // namespace velkor
