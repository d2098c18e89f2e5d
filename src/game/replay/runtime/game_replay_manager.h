#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "engine/scene/component.h"

namespace velkor {

class MatchRecorder;
class ReplayCast;
struct Replay;
struct ReplaySaveData;

/// Records every match from its start, and holds one replay: that match's, or a saved one. It is only the front: a
/// `MatchRecorder` records, a `ReplayCast` plays, and `ReplayFiles` keeps.
class GameReplayManager final : public Component {
 public:
  static constexpr int EXECUTION_ORDER = -300;     ///< the stand-ins are in place before anything looks at them
  static constexpr float RECORDED_AFTERMATH = 10;  ///< seconds after the result
  static inline Ref<GameReplayManager> Instance;

  GameReplayManager();
  ~GameReplayManager() override;

  bool currentRecordingSaved = false;

  // Recording. A start discards the replay that was held.
  void StartRecording();
  void StopRecording();
  void StopRecordingDelayed(float delay) { _stopRecordingTimer = delay; }
  bool IsRecording() const { return _recorder != nullptr; }
  bool HasRecordedData() const;
  const MatchRecorder* Recorder() const { return _recorder.get(); }
  const Replay* HeldReplay() const { return _replay.get(); }  ///< none while recording

  // Playback. It begins at 0, holds at the end, and sets the time scale to its own speed meanwhile.
  void StartPlayback();
  void StopPlayback();
  void PausePlayback() { SetPace(_playbackSpeed, true); }
  void ResumePlayback() { SetPace(_playbackSpeed, false); }
  void SetPlaybackSpeed(float speed) { SetPace(speed, _paused); }
  void SeekPlayback(float normalizedTime);
  bool IsReplaying() const { return _showing != nullptr; }
  bool IsReplayPlaying() const { return IsReplaying() && !_paused; }
  float PlaybackTime() const;
  float PlaybackDuration() const;
  float PlaybackTimeNormalized() const;
  const ReplayCast* Cast() const;

  /// Ends the recording, but not a playback. The path of the file; none, with a warning, if it was not saved.
  std::optional<std::filesystem::path> SaveReplayToFile(std::string_view name);

  // These hold a saved replay in place of the last match's. False, with a warning, if it cannot be read.
  bool LoadReplayFromFile(std::string_view name);
  bool BeginFileSession(std::string_view name, ReplaySaveData data);  ///< on a stage that was loaded for it
  void EndFileSession();
  bool IsFileSessionActive() const { return _isFileSessionActive; }

 private:
  struct Showing;

  void Awake() override;
  void Update() override;
  void OnQuit() override { Discard(); }

  void Discard();
  bool Load(std::string_view name, ReplaySaveData data);
  void SetPace(float speed, bool paused);
  void Seek(double time);
  void PublishStatus() const;

  std::unique_ptr<MatchRecorder> _recorder;
  std::unique_ptr<Replay> _replay;
  std::unique_ptr<Showing> _showing;
  float _stopRecordingTimer = 0;
  float _playbackSpeed = 1;
  bool _paused = false;
  bool _seekPending = false;  ///< the next frame shows where a seek landed, and does not move on
  bool _audioMutedForReplay = false;
  bool _isFileSessionActive = false;
};

}  // namespace velkor
