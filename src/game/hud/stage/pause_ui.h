#pragma once

#include "engine/scene/component.h"

namespace velkor {

class Button;

/// The "Pause" panel. While it is open the match stands all but still and only the menus are heard.
class PauseUI final : public Component {
 public:
  static constexpr float PAUSED_TIME_SCALE = 0.0001f;
  static constexpr float QUIT_DELAY = 0.2f;  ///< seconds

  Ref<Button> resumeButton;
  Ref<Button> spectateButton;
  Ref<Button> quitButton;

  void Describe(Fields& fields);

  // Each does nothing in any state but the one that it leaves.
  static void PauseGame();
  static void ResumeGame();

 private:
  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnDisable() override;
  Task<> Quit();

  int _openedFrame = 0;
};

}  // namespace velkor
