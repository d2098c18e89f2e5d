#pragma once

#include "engine/scene/ref.h"
#include "engine/scene/task.h"

namespace velkor {

class SceneObject;

/// Covers a long transition with a bar that only moves forward. It stays up until its last holder lets go.
class LoadingScreen {
 public:
  // The marks of a mode start, in order.
  static constexpr float LOADING_UNLOADED = 0.2f;
  static constexpr float LOADING_READ = 0.55f;
  static constexpr float LOADING_MAP_READY = 0.8f;
  static constexpr float LOADING_PLAYER_SPAWNED = 0.85f;
  static constexpr float LOADING_MISSION_READY = 0.92f;

  /// Takes a hold at once, and ends when the screen has been drawn.
  Task<> ShowLoadingScreen();
  void HideLoadingScreen();

  /// Ignored while nobody holds the screen.
  void SetLoadingProgress(float progress);

  bool IsShown() const { return _users > 0; }
  float Progress() const { return _progress; }

 private:
  void ShowLoadingProgress();

  Ref<SceneObject> _screen;
  int _users = 0;
  float _progress = 0;
};

}  // namespace velkor
