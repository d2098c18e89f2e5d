/*
 * Gives developers on-screen readouts, log lines and hotkeys. The components work independently
 * and poll in Update: one smooths and averages the frame rate, one lists the interface elements
 * under a click, one checks a text against its font, and two react to keys. Holding Delete unlocks
 * the rarer commands of DebugTools and gates a KeyListener marked onlyDebugMode. PxDiag needs no
 * component and describes the stage even while parts of it are absent.
 */
#include "game/devtools/tools/debug_overlays.h"

#include <chrono>

#include "engine/base/enum_names.h"
#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/input/input.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/render/render_texture.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/scene/scene.h"
#include "engine/scene/world.h"
#include "engine/ui/text.h"
#include "engine/ui/text/fonts.h"
#include "engine/ui/ui.h"
#include "game/core/match_events.h"
#include "game/core/stage/map_loader.h"
#include "game/core/stage/stage.h"
#include "game/core/stage/stage_environment.h"

namespace velkor {
namespace {

const RegisterTypes<FPSCounterKel, RaycastDebugger, TextLengthDisplay, zendro::DebugTools, zendro::KeyListener>
    registered;

constexpr float SMOOTHING = 0.1f;     // of the gap to the new frame time, taken each frame
constexpr float BUFFER_SECONDS = 10;  // that the frame-rate queue spans
constexpr float FPS_MESSAGE_SECONDS = 5;
constexpr std::string_view SCREENSHOT_FOLDER = "screenshots";

/// "null", "destroyed", or what `alive` says of the living object.
template <class T>
std::string DescribeRef(const Ref<T>& ref, const std::function<std::string(const T&)>& alive) {
  // The id tells the two empty cases apart: a reference that was never set has the default id,
  // while one whose object is gone keeps its id but tests false.
  if (ref.Id() == ObjectId{}) return "null";
  if (!ref) return "destroyed";
  return alive(*ref);
}

// Characters above U+FFFF take a surrogate pair in UTF-16 and count as two, so the letter a
// followed by one emoji gives 3.
std::size_t Utf16Length(std::string_view text) {
  std::size_t units = 0;
  for (const char32_t character : DecodeUtf8(text)) units += character > 0xFFFF ? 2 : 1;
  return units;
}

}  // namespace

// Log before the double colon means the logger, not this method, because name lookup there ignores
// functions.
void PxDiag::Log(std::string_view msg) { Log::Info("[PX] f{} t{:.2f} {}", Time::FrameCount(), Time::RealNow(), msg); }

std::string PxDiag::Env() {
  const std::string environment = DescribeRef<StageEnvironment>(StageEnvironment::Instance, [](const auto& each) {
    const auto scene = each.Node().GetScene();
    return "alive:" + (scene ? scene->Name() : std::string{});
  });
  std::string scene = "none";
  // The loader can still hold a map scene that is not in the list of loaded scenes, so the two
  // states are reported apart.
  if (const auto map = MapLoader::Get().LoadedMapScene()) {
    const bool loaded = std::ranges::find(Scenes::Loaded(), map) != Scenes::Loaded().end();
    scene = map->Name() + (loaded ? "(loaded)" : "(unloaded)");
  }
  const auto config = MapLoader::Get().CurrentMapConfig();
  const std::string stage = DescribeRef<Stage>(Stage::Instance, [](const auto&) { return std::string("alive"); });
  return fmt::format("env={} scene={} cfg={} stage={}", environment, scene, config ? config->sceneName : "null", stage);
}

void FPSCounterKel::Describe(Fields& fields) { VELKOR_FIELDS(fields, fpsText); }

// Sums in double so that hundreds of small additions lose little precision. An empty queue gives 0
// instead of dividing by zero.
float FPSCounterKel::Average(const std::deque<float>& buffer) {
  if (buffer.empty()) return 0;
  double sum = 0;
  for (const float each : buffer) sum += each;
  return static_cast<float>(sum / static_cast<double>(buffer.size()));
}

void FPSCounterKel::Update() {
  const float frame = Time::UnscaledDelta();
  // Moves a tenth of the way to the new frame time: from 0.020 s, a frame of 0.010 s gives 0.019
  // s, which is shown as 53 FPS after rounding up.
  deltaTime += (frame - deltaTime) * SMOOTHING;
  fpsBuffer10s.push_back(1 / deltaTime);
  // The queue stores no times, so its span is estimated as the current frame time multiplied by
  // the number of entries. At 0.02 s per frame 500 entries stay, and a single frame of 0.5 s trims
  // them to 20.
  while (!fpsBuffer10s.empty() && frame * static_cast<float>(fpsBuffer10s.size()) > BUFFER_SECONDS)
    fpsBuffer10s.pop_front();
  // Only the text waits for the interval; the smoothing and the queue above must advance on each
  // frame.
  if (Time::UnscaledNow() < nextTextUpdateTime) return;
  nextTextUpdateTime = Time::UnscaledNow() + TEXT_UPDATE_INTERVAL;
  if (fpsText) {
    fpsText->SetText(fmt::format("FPS: {}\nAvg: {}", static_cast<int>(std::ceil(1 / deltaTime)),
                                 static_cast<int>(std::ceil(Average(fpsBuffer10s)))));
  }
}

// The results are cleared at the start, not the end, so the last hits stay readable in the field.
// A hit without an object gives a line with an empty name.
std::string RaycastDebugger::Report(Vec2 pointerPosition) {
  results.clear();
  Ui::RaycastAll(pointerPosition, results);
  if (results.empty()) return "No Raycast results. No interactive UI elements detected.";
  std::string lines = "Raycast results:\n";
  for (const auto hit : results) lines += fmt::format("- {}\n", hit ? hit->Name() : std::string{});
  return lines;
}

void RaycastDebugger::Update() {
  if (!Input::HasMouse() || !Input::WasPressed(MouseButton::Left)) return;
  Log::Info("{}", Report(Input::MousePosition()));
}

void TextLengthDisplay::Describe(Fields& fields) { VELKOR_FIELDS(fields, sourceText, lengthDisplayText); }

bool TextLengthDisplay::QuickCheck(Ref<Text> textComponent) {
  if (!textComponent || textComponent->GetText().empty()) return true;
  const TextStyle& style = textComponent->style;
  for (const char32_t character : DecodeUtf8(textComponent->GetText())) {
    // Line breaks are laid out, not drawn, so a font without glyphs for them still passes.
    if (character == U'\n' || character == U'\r') continue;
    // Glyph 0 is a font's mark for a missing character. The face is asked for anew for each
    // character, and the first one missing ends the check.
    if (FontFace::For(style.font, style.weight, character).GlyphOf(character) == 0) return false;
  }
  return true;
}

void TextLengthDisplay::Update() {
  if (!sourceText || !lengthDisplayText) return;
  // The number is a count of UTF-16 units, not of visible characters.
  lengthDisplayText->SetText(fmt::format("{} {} | Font: {}", Utf16Length(sourceText->GetText()),
                                         QuickCheck(sourceText) ? "True" : "False", EnumName(sourceText->style.font)));
}

namespace zendro {

void DebugTools::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, isActive, singleton, useTabCursor, useF7Restart, useF1Quit, awakeFrameRate, superSize);
}

int DebugTools::NextFrameRate(int rate) {
  switch (rate) {
    case 60: return 120;
    case 120: return -1;
    case -1: return 15;
    case 15: return 30;
    case 30: return 60;
    default: return rate;
  }
}

void DebugTools::Awake() {
  if (!isActive) return;
  // A later singleton destroys its whole node, with any other components on it, and returns before
  // it can touch the frame rate. This test must come before current is assigned, or the first
  // instance would find itself.
  if (singleton && current) {
    Destroy(&Node());
    return;
  }
  if (singleton) {
    Node().KeepAcrossScenes();
    current = this;
  }
  Screen::SetTargetFrameRate(awakeFrameRate);
}

// Splits local time into a day and the time since midnight, cut to milliseconds. A shot at
// 14:05:09 and 42 ms ends in -140509-042.png. The zero padding makes names sort by time, and the
// milliseconds keep shots within one second apart.
std::filesystem::path DebugTools::ScreenshotFile() {
  const auto local = std::chrono::floor<std::chrono::milliseconds>(Time::UtcNow() + Time::LocalOffset());
  const auto day = std::chrono::floor<std::chrono::days>(local);
  const std::chrono::year_month_day date{day};
  const std::chrono::hh_mm_ss clock{local - day};
  const std::string name = fmt::format("Screenshot_{:04}{:02}{:02}-{:02}{:02}{:02}-{:03}.png", int(date.year()),
                                       unsigned(date.month()), unsigned(date.day()), clock.hours().count(),
                                       clock.minutes().count(), clock.seconds().count(), clock.subseconds().count());
  return Files::DataFolder() / SCREENSHOT_FOLDER / name;
}

void DebugTools::TakeScreenshot() const {
  const auto camera = Camera::Main();
  if (!camera) return Log::Warning("[DebugTools] no camera for a screenshot");
  // A superSize below 1 counts as 1. With 2, a 1920x1080 screen gives a picture of 3840x2160.
  const int scale = Max(superSize, 1);
  const auto target = RenderTexture::Create(Screen::Width() * scale, Screen::Height() * scale, "Screenshot");
  const auto previous = camera->targetTexture;
  camera->targetTexture = target;
  camera->Render();
  // The earlier target goes back before the temporary texture is destroyed, or the camera would
  // keep pointing at it. The pixels must likewise be read before the destruction.
  camera->targetTexture = previous;
  const std::filesystem::path file = ScreenshotFile();
  const bool written = Files::Write(file, target->ReadPixels().EncodePng());
  DestroyImmediate(target);
  if (written) Log::Info("{} saved", file.filename().string());
}

// F1, F7 and Tab each have their own switch and work alone; everything after the test for Delete
// needs that key held down.
void DebugTools::Update() {
  if (!isActive) return SetEnabled(false);
  if (useF1Quit && Input::WasPressed(Key::F1)) World::RequestQuit();
  // The reload uses the path of the first loaded scene, so the list must not be empty when front()
  // is called.
  if (useF7Restart && Input::WasPressed(Key::F7) && !Scenes::Loaded().empty())
    Scenes::Load(Scenes::Loaded().front()->Path(), SceneLoad::Replace);
  if (useTabCursor && Input::WasPressed(Key::Tab)) {
    const bool lock = !Input::IsCursorLocked();
    Input::SetCursorLocked(lock);
    Input::SetCursorVisible(!lock);
    Log::Info("Cursor = {}", lock ? "Locked" : "None");
  }
  if (!Input::IsDown(Key::Delete)) return;
  if (Input::WasPressed(Key::M)) {
    // The next cap follows from the one in force, not from a stored position, so a change made
    // elsewhere is respected. The uncapped state is reported as -1.
    const int rate = NextFrameRate(Screen::TargetFrameRate());
    Screen::SetTargetFrameRate(rate);
    const std::string text = fmt::format("FPS = {}", rate);
    MatchEvents::Get().panelMessage(text, FPS_MESSAGE_SECONDS);
    Log::Info("{}", text);
  }
  if (Input::WasPressed(Key::N)) {
    const std::string text = fmt::format("Current FPS = {}", 1 / Time::Delta());
    MatchEvents::Get().panelMessage(text, 0);
    Log::Info("{}", text);
  }
  if (Input::WasPressed(Key::Enter)) TakeScreenshot();
  if (Input::WasPressed(Key::Insert)) ClearConsole();
}

void KeyListener::Actions::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, disableObjs, enableObjs, toggleObjs, sendTrigger, triggerTargets, sendMsg, stringMsg, argument,
                sendMsgTargets);
}

void KeyListener::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, isActive, onlyDebugMode, keyPressed, mousePressed, anyMouseButton, actions, disableOnComplete,
                dontDisableThis);
}

// Runs the actions at most once per frame, even if several listed keys or buttons go down
// together. Keys are tried first, and anyMouseButton overrides the choice in mousePressed.
void KeyListener::Update() {
  if (!isActive || (onlyDebugMode && !Input::IsDown(Key::Delete))) return;
  for (const Key key : keyPressed) {
    if (Input::WasPressed(key)) return RunActions();
  }
  if (!Input::HasMouse()) return;
  if (anyMouseButton) {
    if (Input::WasPressed(MouseButton::Left) || Input::WasPressed(MouseButton::Right) ||
        Input::WasPressed(MouseButton::Middle))
      RunActions();
    return;
  }
  switch (mousePressed) {
    case MousePressed::LeftMouse:
      if (Input::WasPressed(MouseButton::Left)) RunActions();
      break;
    case MousePressed::MiddleMouse:
      if (Input::WasPressed(MouseButton::Middle)) RunActions();
      break;
    case MousePressed::RightMouse:
      if (Input::WasPressed(MouseButton::Right)) RunActions();
      break;
    case MousePressed::None: break;
  }
}

// The lists run in a fixed order, so the later one wins: an object listed to be both disabled and
// enabled ends up enabled. Empty entries are skipped.
void KeyListener::RunActions() {
  for (const auto each : actions.disableObjs) {
    if (!each) continue;
    // Its own node is not switched off here, but marked for the last line, so that the remaining
    // actions run first. With dontDisableThis set it stays on.
    if (&*each == &Node()) {
      disableOnComplete = !dontDisableThis;
    } else {
      each->SetActive(false);
    }
  }
  for (const auto each : actions.enableObjs) {
    if (each) each->SetActive(true);
  }
  for (const auto each : actions.toggleObjs) {
    // Flips the object's own flag, which can be on while a parent keeps the object inactive.
    if (each) each->SetActive(!each->IsActiveSelf());
  }
  if (actions.sendTrigger) {
    for (const auto each : actions.triggerTargets) {
      if (each) each->SendMessage("Trigger");
    }
  }
  // A message by name carries no argument in this engine: the receiver reads what it needs from its own fields.
  if (actions.sendMsg) {
    for (const auto each : actions.sendMsgTargets) {
      if (each) each->SendMessage(actions.stringMsg);
    }
  }
  if (disableOnComplete && !dontDisableThis) Node().SetActive(false);
}

}  // namespace zendro
}  // namespace velkor
