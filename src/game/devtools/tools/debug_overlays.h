#pragma once

#include <deque>
#include <string>
#include <vector>

#include "engine/platform/device_event.h"
#include "engine/scene/component.h"

namespace velkor {

class Text;

/// Lines for the log about physics and spawning, and a summary of the stage's surroundings.
struct PxDiag {
  /// "[PX] f<frame> t<seconds since the start> <msg>".
  static void Log(std::string_view msg);
  /// "env=... scene=... cfg=... stage=...", whatever of it is missing.
  static std::string Env();
};

/// The frame rate on the screen, with its average over about ten seconds.
class FPSCounterKel final : public Component {
 public:
  static constexpr float TEXT_UPDATE_INTERVAL = 0.5f;  ///< seconds between rewrites of the text

  Ref<Text> fpsText;

  float deltaTime = 0;  ///< smoothed unscaled frame time, seconds
  std::deque<float> fpsBuffer10s;
  float nextTextUpdateTime = 0;

  void Describe(Fields& fields);

  static float Average(const std::deque<float>& buffer);

 private:
  void Update() override;
};

/// On each left click, logs the names of the elements of the interface under the pointer, front-most first.
class RaycastDebugger final : public Component {
 public:
  std::vector<Ref<SceneObject>> results;

  /// What a click at a point logs.
  std::string Report(Vec2 pointerPosition);

 private:
  void Update() override;
};

/// Shows how long a text is, whether its font has every character of it, and the font's name.
class TextLengthDisplay final : public Component {
 public:
  Ref<Text> sourceText;
  Ref<Text> lengthDisplayText;

  void Describe(Fields& fields);

  /// True for a missing or empty text, else only when its font draws every character.
  static bool QuickCheck(Ref<Text> textComponent);

 private:
  void Update() override;
};

namespace zendro {

/// The developer's keys: F1 quits, F7 starts over, Tab frees the cursor, and with Delete held M steps the frame-rate
/// cap, N shows the frame rate, Enter takes a screenshot and Insert clears the console.
class DebugTools final : public Component {
 public:
  static inline Ref<DebugTools> current;

  bool isActive = true;
  bool singleton = false;  ///< one instance outlives scene loads
  bool useTabCursor = false;
  bool useF7Restart = true;
  bool useF1Quit = true;
  int awakeFrameRate = 60;
  int superSize = 2;  ///< of the screen's resolution, for screenshots

  void Describe(Fields& fields);

  /// The cap that follows `rate` in the cycle 60, 120, none (-1), 15, 30; any other stays.
  static int NextFrameRate(int rate);
  /// Clears the log console of an editor; the game has none, so nothing happens.
  static void ClearConsole() {}

  /// The file that a screenshot taken now is written to.
  static std::filesystem::path ScreenshotFile();

 private:
  void Awake() override;
  void Update() override;
  void TakeScreenshot() const;
};

/// Runs a fixed set of scene actions when one of its keys or mouse buttons goes down.
class KeyListener final : public Component {
 public:
  enum class MousePressed { None, LeftMouse, MiddleMouse, RightMouse };

  struct Actions {
    std::vector<Ref<SceneObject>> disableObjs;
    std::vector<Ref<SceneObject>> enableObjs;
    std::vector<Ref<SceneObject>> toggleObjs;
    bool sendTrigger = false;
    std::vector<Ref<SceneObject>> triggerTargets;
    bool sendMsg = false;
    std::string stringMsg;
    std::string argument;
    std::vector<Ref<SceneObject>> sendMsgTargets;

    void Describe(Fields& fields);
  };

  bool isActive = true;
  bool onlyDebugMode = false;  ///< only while Delete is held
  std::vector<Key> keyPressed;
  MousePressed mousePressed = MousePressed::None;
  bool anyMouseButton = false;
  Actions actions;
  bool disableOnComplete = false;
  bool dontDisableThis = false;

  void Describe(Fields& fields);

  void RunActions();

 private:
  void Update() override;
};

}  // namespace zendro
}  // namespace velkor
