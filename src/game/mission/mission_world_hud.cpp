// A script's texts, panels and buttons.

#include "engine/ui/canvas.h"
#include "engine/ui/localization.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/widgets/button.h"
#include "game/mission/api/mission_api.h"
#include "game/mission/mission_world.h"

namespace velkor {
namespace {

using namespace ScriptValue;

constexpr int HUD_ORDER = 5;  // over the match's HUD, under its pause screen and spectator
constexpr Vec2 CENTER{0.5f, 0.5f};
constexpr Vec2 DEFAULT_SIZE{100, 100};
constexpr float DEFAULT_TEXT_SIZE = 32;
constexpr int MAX_TEXT_SIZE = 500;
constexpr float OUTLINE_WIDTH = 2;
constexpr Color OUTLINE_COLOR{0, 0, 0, 0.9f};
constexpr Color BUTTON_COLOR{0, 0, 0, 0.5f};

// The place in the list is cast straight to `Align`, so the two orders must agree: "left" is at
// index 3 and becomes the value 3. A name not in the list gives the centre.
Vec2 AnchorOf(std::string_view name) {
  constexpr std::string_view NAMES[] = {"top-left", "top",         "top-right", "left",        "center",
                                        "right",    "bottom-left", "bottom",    "bottom-right"};  // as `Align`
  const auto found = std::ranges::find(NAMES, name);
  return found == std::end(NAMES) ? CENTER : AlignPoint(static_cast<Align>(found - NAMES));
}

// Names not listed here give centred text.
Align AlignOf(std::string_view name) {
  if (name == "left") return Align::Left;
  if (name == "right") return Align::Right;
  if (name == "top-left") return Align::TopLeft;
  return name == "top" ? Align::Top : Align::Center;
}

void AddLabel(SceneObject& object) {
  Text& label = *object.AddComponent<Text>();
  label.wrap = false;
  label.style.size = DEFAULT_TEXT_SIZE;
  label.style.align = Align::Center;
}

// What is left out falls back on the rect's present values: x = 10 alone moves the element
// sideways and keeps its height on the screen and its size. Without `anchor` the present pivot is
// passed on.
void HudLayout(UiRect& rect, const Json& options) {
  const Vec2 position = rect.AnchoredPosition(), size = rect.SizeDelta();
  rect.Place(options.Has("anchor") ? AnchorOf(ToText(options["anchor"])) : rect.Pivot(),
             {Num(options, "x", position.x), Num(options, "y", position.y)},
             {Num(options, "w", size.x), Num(options, "h", size.y)});
  if (options.Has("visible")) rect.Node().SetActive(ToBool(options["visible"]));
}

void ApplyLabel(Text& label, const Json& options) {
  TextStyle& style = label.style;
  // Held between 1 and 500, so a size of 0 or less still gives a text size of 1.
  if (options.Has("size")) style.size = static_cast<float>(std::clamp(ToInt(options["size"]), 1, MAX_TEXT_SIZE));
  if (options.Has("bold")) style.weight = ToBool(options["bold"]) ? FontWeight::Bold : FontWeight::Regular;
  if (options.Has("align")) style.align = AlignOf(ToText(options["align"]));
  label.color = ColorOf(options["textColor"]).value_or(label.color);
  // Naming `outline` turns it on. A value that does not read as a colour gives the default
  // near-black.
  if (!options.Has("outline")) return;
  style.outline = OUTLINE_WIDTH;
  style.outlineColor = ColorOf(options["outline"]).value_or(OUTLINE_COLOR);
}

/// A phrase's arguments: one value, or an array of them.
std::vector<std::string> PhraseArguments(const Json& arguments) {
  // No arguments at all matters to `ShowPhrase`: only then may an unknown key be shown as plain
  // words.
  if (arguments.IsNull()) return {};
  if (!arguments.IsArray()) return {ToLabel(arguments)};
  std::vector<std::string> texts;
  for (const Json& argument : arguments.Items()) texts.push_back(ToLabel(argument));
  return texts;
}

}  // namespace

SceneObject& MissionWorld::HudRoot() {
  // Made when the first element is, so a script without a HUD has no canvas and `Hud()` stays
  // null.
  if (!_hudRoot) {
    _hudRoot = UiRect::Create("MissionHUD", Node())->Node();
    Canvas& canvas = *_hudRoot->AddComponent<Canvas>();
    canvas.order = HUD_ORDER;
    // Scaled as the stage's HUD is, among whose instruments its texts sit: on a wide screen a canvas of its own scale
    // would bring a line hung from the top down onto the heading tape hung from the middle.
    canvas.FitToScreen();
  }
  return *_hudRoot;
}

SceneObject& MissionWorld::HudElement(std::string_view name) {
  // HUD elements share the object limits with shapes and watchers, both in total and per frame.
  RequireRoom();
  UiRect& rect = *UiRect::Create(fmt::format("Mission_{}", name), HudRoot());
  rect.Place(CENTER, {}, DEFAULT_SIZE);
  _made.push_back(rect.Node());
  return rect.Node();
}

Ref<SceneObject> MissionWorld::HudText(const Json& options) {
  SceneObject& element = HudElement("Text");
  AddLabel(element);
  HudApply(element, options);
  return element;
}

Ref<SceneObject> MissionWorld::HudPanel(const Json& options) {
  SceneObject& element = HudElement("Panel");
  element.AddComponent<UiImage>();
  HudApply(element, options);
  return element;
}

// The image is the button's face and its graphic, while the text sits on a child. `HudApply`
// therefore reaches the words through the children, and `color` paints the face while `textColor`
// paints the words.
Ref<SceneObject> MissionWorld::HudButton(const Json& options) {
  SceneObject& element = HudElement("Button");
  element.AddComponent<UiImage>()->color = BUTTON_COLOR;
  Button& button = *element.AddComponent<Button>();
  // The handle is taken now and kept by the listener. A click is just queued; the script's
  // `onClick` handler runs when the prelude next fetches the frame's events.
  button.Listen(button.clicked, [handle = MissionApi::Handles().Handle(element)] {
    MissionApi::QueueEvent(Json::Object({{"k", "click"}, {"h", handle}}));
  });
  AddLabel(UiRect::Create("Label", element)->Node());
  HudApply(element, options);
  return element;
}

// Keeps the running total of HUD text within its limit. Call it before the label is changed: it
// throws while the old text and its count still stand.
void MissionWorld::RequireTextRoom(const Text& label, std::size_t length) {
  // A cautious first test, as it does not subtract the label's old text. When it trips, entries of
  // destroyed labels are dropped and the total is added up anew, which may free enough room.
  if (_hudTextLength + length > MissionApi::MAX_HUD_TEXT) {
    std::erase_if(_labelLengths, [](const auto& entry) { return !entry.first; });
    _hudTextLength = 0;
    for (const auto& [_, counted] : _labelLengths) _hudTextLength += counted;
  }
  std::size_t& counted = _labelLengths[label];
  // The new text replaces the label's old one: with 900 in all, of which this label has 100, a
  // text of 150 gives 950. A label not seen before starts at 0.
  const std::size_t total = _hudTextLength - counted + length;
  if (total > MissionApi::MAX_HUD_TEXT) {
    MissionApi::RequireRoom(MissionApi::MAX_HUD_TEXT, MissionApi::MAX_HUD_TEXT, "letters of HUD text");
  }
  _hudTextLength = total;
  counted = length;
}

void MissionWorld::ShowPhrase(Text& label, std::string_view key, std::vector<std::string> arguments) {
  const bool isText = arguments.empty() && !Localization::Has(key);  // a script's own words, braces and all
  // The finished phrase is measured, not its key, because a short key may stand for a long
  // sentence and the arguments add to it.
  RequireTextRoom(label, isText ? key.size() : Localization::Format(Localization::Get(key), arguments).size());
  auto phrase = label.GetComponent<LocalizedText>();
  if (isText) {
    // A label that showed a phrase before still has the component, so its key is cleared before
    // the plain words are set.
    if (phrase) phrase->SetKey("");
    label.SetText(key);
    return;
  }
  if (!phrase) phrase = label.Node().AddComponent<LocalizedText>();
  phrase->SetKey(key, std::move(arguments));
}

void MissionWorld::HudApply(SceneObject& element, const Json& options) {
  const auto graphic = element.GetComponent<Graphic>();
  // The graphic is what marks an object as a HUD element; shapes and cameras are turned away
  // before anything is changed.
  if (!graphic) throw MissionApiException("this object is not a HUD element");
  HudLayout(graphic->GetRect(), options);
  const auto label = element.GetComponentInChildren<Text>();
  // `key` wins over `text` when both are given. With neither, the words stay and only the look
  // changes.
  if (label && options.Has("key")) {
    ShowPhrase(*label, ToLabel(options["key"]), PhraseArguments(options["args"]));
  } else if (label && options.Has("text")) {
    std::string text = ToLabel(options["text"]);
    RequireTextRoom(*label, text.size());
    if (const auto phrase = label->GetComponent<LocalizedText>()) phrase->SetKey("");
    label->SetText(text);
  }
  if (label) ApplyLabel(*label, options);
  // Comes after the label's style. On a text element the graphic is the label itself, so `color`
  // overrides `textColor` there if both are given.
  graphic->color = ColorOf(options["color"]).value_or(graphic->color);
}

}  // namespace velkor
