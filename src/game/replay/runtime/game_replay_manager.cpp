/*
 * Ties recording, playback and saved files to the flow of the match. Match events start and stop a
 * recorder; stopping turns it into the one held replay, which a Showing then plays in place of the
 * live match, and a file can fill the same slot. Update drives the playhead and the delayed stop,
 * and PublishStatus copies the outcome into the shared ReplayStatus. Anything that replaces the
 * held replay goes through Discard first, or through StopRecording.
 */
#include "game/replay/runtime/game_replay_manager.h"

#include <utility>

#include "engine/audio/audio.h"
#include "engine/base/log.h"
#include "engine/camera/camera_brain.h"
#include "engine/render/camera.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/scene/world.h"
#include "game/core/match_events.h"
#include "game/core/services/saved_replays.h"
#include "game/core/stage/weather_time_manager.h"
#include "game/core/velkor.h"
#include "game/hud/camera/munition_timeline.h"
#include "game/replay/files/replay_files.h"
#include "game/replay/runtime/match_recorder.h"
#include "game/replay/session/backstage.h"
#include "game/replay/session/replay_cast.h"
#include "game/weapons/player.h"

namespace velkor {
namespace {

const RegisterTypes<GameReplayManager> registered;

// Asks for the cast anew on each call, so both answers are false as soon as no playback is
// showing.
class ReplayedMunitions final : public MunitionTimeline {
 public:
  bool IsInFlight(const IUnit& weapon) const override { return Cast() && Cast()->IsInFlight(weapon); }
  bool IsBeforeLaunchOf(const IUnit& weapon) const override { return Cast() && Cast()->IsBeforeLaunchOf(weapon); }

 private:
  static const ReplayCast* Cast() {
    return GameReplayManager::Instance ? GameReplayManager::Instance->Cast() : nullptr;
  }
};

/// Opens a saved replay for the game's flow, which loads its stage before it is played.
class ReplayFileOpener final : public SavedReplays {
 public:
  std::optional<Stage> Open(std::string_view name) override {
    _name = name;
    _data = ReplayFiles::ReadSaveData(name);
    if (!_data || !GameReplayManager::Instance) return std::nullopt;
    return Stage{_data->mapSceneName, _data->stagePrefabName};
  }

  bool Play() override {
    // Taking the data out makes one Open good for one Play: a second Play without another Open
    // returns false.
    std::optional<ReplaySaveData> data = std::exchange(_data, std::nullopt);
    if (!data || !GameReplayManager::Instance) return false;
    return GameReplayManager::Instance->BeginFileSession(_name, std::move(*data));
  }

 private:
  std::string _name;
  std::optional<ReplaySaveData> _data;
};

/// So that the view can be turned while the picture stands still.
void LetCameraIgnoreTimeScale(bool ignore) {
  const auto brain = Camera::Main() ? Camera::Main()->GetComponent<CameraBrain>() : nullptr;
  if (brain) brain->ignoreTimeScale = ignore;
}

}  // namespace

/// The match leaves before the cast comes, and is back after it has gone.
struct GameReplayManager::Showing {
  explicit Showing(const Replay& replay) : cast(replay) {}

  // The order of these two members does this: they are built from the top and destroyed from the
  // bottom. Swapped, the cast would arrive before the match had left.
  Backstage backstage;
  ReplayCast cast;
};

// Both are defined here because the header only declares the types behind the unique_ptrs, and
// destroying those needs them complete.
GameReplayManager::GameReplayManager() = default;
GameReplayManager::~GameReplayManager() = default;

void GameReplayManager::Awake() {
  // A second manager removes its own node and returns before it has provided or listened to
  // anything.
  if (Instance) return Destroy(Node());
  Instance = this;
  MunitionTimeline::Provide<ReplayedMunitions>();
  SavedReplays::Provide<ReplayFileOpener>();

  MatchEvents& events = MatchEvents::Get();
  Listen(events.stageStarted, [this] {
    const bool isMenuBackdrop = Velkor::CurrentState() == GameState::Main && !Player::CurrentUnit();
    if (!isMenuBackdrop) StartRecording();
  });
  Listen(events.matchEnded, [this] { StopRecordingDelayed(RECORDED_AFTERMATH); });
  Listen(events.returningToMenu, [this] {
    StopRecording();
    StopPlayback();
  });
  // A replay is shown on the stage that it was made on: with that gone, nothing can show or save it any more.
  Listen(events.stageClosing, [this] { Discard(); });
  Listen(World::On(Phase::Effects), [this] {
    if (_recorder) _recorder->Update();
  });
}

void GameReplayManager::Update() {
  const bool mute = Velkor::CurrentState() == GameState::Replay && !IsReplayPlaying();
  // The exchange lets the audio be told only when the answer changes, not on each frame.
  if (std::exchange(_audioMutedForReplay, mute) != mute) Audio::SetListenerPaused(mute);
  // Zero means that no stop is pending.
  if (_stopRecordingTimer > 0) {
    _stopRecordingTimer -= Time::Delta();
    if (_stopRecordingTimer <= 0) StopRecording();
  }

  // Seek raises both flags, and this keeps seekedThisFrame up for one Update more. After a seek
  // between two Updates, the first reports it and advances by 0; the second clears it and moves
  // on.
  const bool seeked = ReplayStatus::Get().seekedThisFrame = std::exchange(_seekPending, false);
  if (!_showing) return;
  // SetPace gives the speed to the cast as well as to the time scale, so the step is unscaled: at
  // speed 2 a scaled step would already hold the factor. The cap keeps a long hitch from becoming
  // a long jump.
  _showing->cast.Advance(seeked ? 0 : Min(Time::UnscaledDelta(), Time::MAX_DELTA));
  PublishStatus();
}

void GameReplayManager::PublishStatus() const {
  ReplayStatus& status = ReplayStatus::Get();
  status.isRecording = IsRecording();
  status.isReplaying = IsReplaying();
  status.isReplayPlaying = IsReplayPlaying();
  status.playbackTime = PlaybackTime();
}

void GameReplayManager::Discard() {
  // Playback goes first, as the Showing was built on the replay that is freed below. An unfinished
  // recording is dropped without being turned into a replay.
  StopPlayback();
  _recorder.reset();
  _replay.reset();
  _stopRecordingTimer = 0;
  _isFileSessionActive = currentRecordingSaved = false;
  PublishStatus();
}

void GameReplayManager::StartRecording() {
  Discard();
  _recorder = std::make_unique<MatchRecorder>();
  PublishStatus();
}

void GameReplayManager::StopRecording() {
  _stopRecordingTimer = 0;
  // Without a recorder the held replay stays as it is, so callers may stop at any time.
  if (!_recorder) return;
  _replay = std::make_unique<Replay>(std::move(*_recorder).Finish());
  _recorder.reset();
  PublishStatus();
}

bool GameReplayManager::HasRecordedData() const {
  return (_recorder ? _recorder->EventRecordTime() : PlaybackDuration()) > static_cast<float>(Replay::MIN_DURATION);
}

void GameReplayManager::StartPlayback() {
  if (IsReplaying() || !HasRecordedData()) return;
  // Ends a running recording, which creates the replay that the Showing is built from.
  StopRecording();
  ReplayStatus::Get().isReplaying = true;  // the stand-ins must know it as they wake
  _showing = std::make_unique<Showing>(*_replay);
  Seek(0);
  _showing->backstage.HandOverTo(_showing->cast);
  LetCameraIgnoreTimeScale(true);
  // Clears a pause left from an earlier playback, but keeps the speed that was chosen.
  ResumePlayback();
}

void GameReplayManager::StopPlayback() {
  if (!_showing) return;
  _showing.reset();
  // Published only after the reset, since IsReplaying looks at whether there is a Showing.
  PublishStatus();
  LetCameraIgnoreTimeScale(false);
  Time::SetScale(1);
}

void GameReplayManager::SetPace(float speed, bool paused) {
  // Kept even with nothing showing, so that a speed chosen beforehand applies when playback
  // starts. A pause asked for then is ignored.
  _playbackSpeed = speed;
  if (!_showing) return;
  _showing->cast.Playback().speed = speed;
  _showing->cast.Playback().paused = _paused = paused;
  // A pause sets the scale to 0 but leaves _playbackSpeed alone, so half speed is still half speed
  // after resuming.
  Time::SetScale(paused ? 0 : speed);
  PublishStatus();
}

void GameReplayManager::SeekPlayback(float normalizedTime) {
  if (_showing) Seek(_replay->frames.duration * normalizedTime);
}

void GameReplayManager::Seek(double time) {
  _seekPending = ReplayStatus::Get().seekedThisFrame = true;
  Backstage::ClearLooseEffects();
  _showing->cast.Seek(time);
  PublishStatus();
}

const ReplayCast* GameReplayManager::Cast() const { return _showing ? &_showing->cast : nullptr; }

float GameReplayManager::PlaybackTime() const {
  return Cast() ? static_cast<float>(Cast()->Playback().GetPlayhead().time) : 0;
}

float GameReplayManager::PlaybackDuration() const { return _replay ? static_cast<float>(_replay->frames.duration) : 0; }
float GameReplayManager::PlaybackTimeNormalized() const { return Cast() ? PlaybackTime() / PlaybackDuration() : 0; }

std::optional<std::filesystem::path> GameReplayManager::SaveReplayToFile(std::string_view name) {
  if (!HasRecordedData()) {
    Log::Warning("[ReplaySave] Nothing to save");
    return {};
  }
  StopRecording();
  auto path = ReplayFiles::Save(name, *_replay);
  // Or-ed in, so that a failed second save does not unmark a replay that is already in a file.
  currentRecordingSaved |= path.has_value();
  return path;
}

bool GameReplayManager::Load(std::string_view name, ReplaySaveData data) {
  // The frames are read before anything is discarded: if that fails, the held replay and its state
  // are untouched.
  auto frames = ReplayFiles::ReadFrames(name);
  if (!frames) return false;
  Discard();
  _replay = std::make_unique<Replay>(std::move(data), std::move(*frames));
  currentRecordingSaved = true;
  return true;
}

bool GameReplayManager::LoadReplayFromFile(std::string_view name) {
  auto data = ReplayFiles::ReadSaveData(name);
  if (!data) Log::Warning("[ReplaySave] Sidecar JSON not found for: {}", name);
  return data && Load(name, std::move(*data));
}

bool GameReplayManager::BeginFileSession(std::string_view name, ReplaySaveData data) {
  if (!Load(name, std::move(data))) return false;
  // The argument has been moved into Load, so the sky is read from the replay now held.
  const ReplaySaveData& held = _replay->data;
  WeatherTimeManager::SetSky({held.weatherName, std::clamp(held.hour, 0, 23), std::clamp(held.minute, 0, 59)});
  // Set only after Load, whose Discard clears the flag.
  return _isFileSessionActive = true;
}

void GameReplayManager::EndFileSession() { Discard(); }

}  // namespace velkor
