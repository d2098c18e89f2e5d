/*
 * Moves the match between the Stage and Pause states and keeps time, sound and panels in step. The
 * static calls change the state first and then open a panel, while the panel's own enable and
 * disable handlers repeat the state change for when it is opened or closed another way. Quitting
 * resumes first, then flags the stage to end.
 */
#include "game/hud/stage/pause_ui.h"

#include "engine/audio/audio.h"
#include "engine/input/input.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/ui/widgets/button.h"
#include "game/core/services/panels.h"
#include "game/core/stage/stage.h"
#include "game/core/velkor.h"
#include "game/hud/camera/spectator/spectator_switch.h"
#include "game/hud/touch/touch_layout.h"

namespace velkor {
namespace {

const RegisterTypes<PauseUI> registered;

/// False if the game was not in the state `from`.
bool ChangeState(GameState from, GameState to) {
  if (!Velkor::Instance || Velkor::Instance->GetGameState() != from) return false;
  Velkor::Instance->SetGameState(to);
  return true;
}

}  // namespace

void PauseUI::Describe(Fields& fields) { VELKOR_FIELDS(fields, resumeButton, spectateButton, quitButton); }

void PauseUI::PauseGame() {
  if (!ChangeState(GameState::Stage, GameState::Pause)) return;
  if (TouchLayout::Instance) TouchLayout::Instance->Flash("Pause");
  Time::SetScale(PAUSED_TIME_SCALE);
  Panels::Get().OpenPanel("Pause");
}

void PauseUI::ResumeGame() {
  if (!ChangeState(GameState::Pause, GameState::Stage)) return;
  Time::SetScale(1);
  Panels::Get().OpenPanel("Stage");
}

void PauseUI::Awake() {
  Listen(resumeButton->clicked, [] { ResumeGame(); });
  Listen(spectateButton->clicked, [] {
    ResumeGame();
    if (SpectatorSwitch::Instance) SpectatorSwitch::Instance->Open();
  });
  Listen(quitButton->clicked, [this] { StartDetachedTask(Quit()); });
}

void PauseUI::OnEnable() {
  _openedFrame = Time::FrameCount();
  spectateButton->Node().SetActive(SpectatorSwitch::IsOffered());
  // After PauseGame the state is already Pause and this does nothing.
  ChangeState(GameState::Stage, GameState::Pause);
  Audio::SetListenerPaused(true);
}

void PauseUI::Update() {
  const bool pausePressed = Input::WasPressed(Key::Escape) || Input::WasPressed(PadButton::Start);
  // The press that opened the panel may still read as pressed in that frame, and would close it at
  // once; only later frames count.
  if (pausePressed && Time::FrameCount() > _openedFrame) ResumeGame();
}

void PauseUI::OnDisable() {
  ChangeState(GameState::Pause, GameState::Stage);
  Audio::SetListenerPaused(false);
}

Task<> PauseUI::Quit() {
  // Taken before the wait, so that the flags go to the match being left.
  const auto stage = Stage::Instance;
  // Time runs again before the delay: at the paused scale, 0.2 s of game time would last 2000 s.
  ResumeGame();
  co_await Seconds(QUIT_DELAY);
  if (!stage) co_return;
  // A match already decided, whose result is still to open, was lost or won for its own reason.
  const bool decided = stage->isGameOver || stage->winConditionManual;
  if (!decided) stage->defeatReasonKey = "Result-Left";
  stage->forceQuitFlag = true;
}

}  // namespace velkor
