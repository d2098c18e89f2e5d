/*
 * Lets the player fix the map, time and weather of coming matches, or leave each to chance. The
 * choices live in the shared `Velkor` object, where an empty name or a negative hour stands for
 * chance. `Awake` fills the dropdowns and attaches the handlers, and `OnEnable` copies the choices
 * into the widgets without notifying, so showing the screen changes no choice. The handlers write
 * back what the player does, and those for the time slider and the weather dropdown also change
 * the present sky.
 */
#include "game/menus/modes/mode_select_ui.h"

#include <algorithm>

#include "engine/base/scalar.h"
#include "engine/render/environment/sky.h"
#include "engine/scene/register.h"
#include "engine/ui/localization.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/choice.h"
#include "engine/ui/widgets/slider.h"
#include "engine/ui/widgets/toggle.h"
#include "game/core/services/online.h"
#include "game/core/stage/map_loader.h"
#include "game/core/stage/weather_time_manager.h"
#include "game/core/velkor.h"
#include "game/menus/modes/mode_select_item.h"

namespace velkor {
namespace {

const RegisterTypes<ModeSelectUI> registered;

constexpr float HOURS_PER_DAY = 24;
constexpr float STEPS_PER_HOUR = 6;

MatchChoices& Choices() { return Velkor::Instance->choices; }

// Gives 0 both for an unknown name and for an empty list, so code that indexes with the result
// must check for an empty list itself.
template <class List, class Projection = std::identity>
int IndexOrFirst(const List& list, const std::string& name, Projection nameOf = {}) {
  const auto found = std::ranges::find(list, name, nameOf);
  return found == list.end() ? 0 : static_cast<int>(found - list.begin());
}

void OnMultiplayerTileClicked() {
  if (OnlineMatch::Get().IsAvailable()) return OnlineMatch::Get().ShowScreen();
  Velkor::Instance->ShowTextPopup(Localization::Get(OnlineMatch::Get().OfflineReasonKey()));
}

}  // namespace

// A slider at 0.31 is 44.64 steps of the day's 144, which rounds to 45 and gives 7.5 hours.
float HourOfSlider(float value) {
  return static_cast<float>(RoundToInt(value * HOURS_PER_DAY * STEPS_PER_HOUR)) / STEPS_PER_HOUR;
}

// Rounds to whole minutes before splitting them, so 7.999 hours become 480 minutes and "08:00",
// never "07:60".
std::string ClockText(float hours) {
  const int minutes = RoundToInt(hours * 60);
  return fmt::format("{:02}:{:02}", minutes / 60, minutes % 60);
}

void ModeSelectUI::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, multiplayerItem, browseOnlineButton, mapRandomToggle, mapDropdown, mapImage, timeRandomToggle,
                timeSlider, timeText, weatherRandomToggle, weatherDropdown);
}

void ModeSelectUI::ClearOverrides() { Choices() = {}; }

void ModeSelectUI::Awake() {
  // The dropdowns are filled before the handlers are attached, so filling them cannot be taken for
  // a choice.
  SetupOverrideDropdowns();
  Listen(multiplayerItem->clicked, &OnMultiplayerTileClicked);
  if (browseOnlineButton) Listen(browseOnlineButton->clicked, &ModeSelectUI::OnBrowseOnlineClicked);
  Listen(mapRandomToggle->changed, &ModeSelectUI::ChooseMap);
  Listen(mapDropdown->changed, &ModeSelectUI::ChooseMap);
  Listen(timeRandomToggle->changed, &ModeSelectUI::ChooseTime);
  Listen(timeSlider->changed, &ModeSelectUI::OnOverrideTimeChanged);
  Listen(weatherRandomToggle->changed, &ModeSelectUI::ChooseWeather);
  Listen(weatherDropdown->changed, &ModeSelectUI::OnOverrideWeatherChanged);
}

void ModeSelectUI::OnBrowseOnlineClicked() { Hub::Get().OpenBrowse(); }

void ModeSelectUI::OnEnable() {
  SyncOverrideUI();
  DescribeMultiplayer();
}

/// The tile says what it leads to: where no online service is, that there is none, as pressing it would say.
void ModeSelectUI::DescribeMultiplayer() const {
  const auto tile = multiplayerItem->GetComponent<ModeSelectItem>();
  if (tile)
    tile->description->SetKey(OnlineMatch::Get().IsAvailable() ? "ModeInfo-Multiplayer"
                                                               : OnlineMatch::Get().OfflineReasonKey());
}

void ModeSelectUI::SetupOverrideDropdowns() {
  // The options keep the order of `_maps`, so a dropdown index is also an index into it. The
  // player sees `mapName`, while the choices store `sceneName`.
  _maps = MapSceneConfig::All();
  std::vector<std::string> mapKeys;
  mapKeys.reserve(_maps.size());
  for (const auto map : _maps) mapKeys.push_back(map->mapName);
  mapDropdown->SetOptions(std::move(mapKeys));

  // Without a sky there are no weathers to offer: the toggle is locked and `_weatherNames` stays
  // empty, which `ChooseWeather` allows for.
  weatherRandomToggle->interactable = static_cast<bool>(Sky::Instance);
  if (!Sky::Instance) return;
  std::vector<std::string> weatherKeys;
  for (const auto weather : Sky::Instance->Weathers()) {
    _weatherNames.push_back(weather->Name());
    weatherKeys.push_back("Weather-" + weather->Name());
  }
  weatherDropdown->SetOptions(std::move(weatherKeys));
}

void ModeSelectUI::SyncOverrideUI() {
  // A copy, so the present map, time and weather filled in below are only displayed and do not
  // become choices.
  MatchChoices shown = Choices();
  // The toggles are set before the gaps are filled. Afterwards a value left to chance would look
  // like a fixed one.
  mapRandomToggle->SetOn(shown.userMapName.empty(), Notify::No);
  timeRandomToggle->SetOn(shown.userTimeOfDay < 0, Notify::No);
  weatherRandomToggle->SetOn(shown.userWeatherName.empty(), Notify::No);

  // What is left to chance starts from how things are now.
  const auto map = MapLoader::Get().CurrentMapConfig();
  const auto sky = Sky::Instance;
  if (map && shown.userMapName.empty()) shown.userMapName = map->sceneName;
  if (sky && shown.userTimeOfDay < 0) shown.userTimeOfDay = sky->TimeOfDay();
  if (sky && sky->TargetWeather() && shown.userWeatherName.empty())
    shown.userWeatherName = sky->TargetWeather()->Name();

  mapDropdown->SetIndex(IndexOrFirst(_maps, shown.userMapName, [](auto config) { return config->sceneName; }),
                        Notify::No);
  weatherDropdown->SetIndex(IndexOrFirst(_weatherNames, shown.userWeatherName), Notify::No);
  ShowMap();
  // With no sky to ask, a time left to chance is still negative here and is shown as "00:00".
  ShowTime(Max(shown.userTimeOfDay, 0));
}

void ModeSelectUI::ShowMap() {
  if (!_maps.empty()) ShowBakedPicture(*mapImage, "maps", _maps[mapDropdown->Index()]->sceneName);
}

void ModeSelectUI::ShowTime(float hours) {
  // 7.5 hours put the slider at 0.3125. `OnOverrideTimeChanged` calls this method itself, so a
  // notification here would lead straight back into it.
  timeSlider->SetValue(hours / HOURS_PER_DAY, Notify::No);
  timeText->SetText(ClockText(hours));
}

// Serves both the toggle and the dropdown. Switching to chance clears the stored name but leaves
// the dropdown and its picture, so switching back restores the same map.
void ModeSelectUI::ChooseMap() {
  Choices().userMapName = mapRandomToggle->IsOn() || _maps.empty() ? "" : _maps[mapDropdown->Index()]->sceneName;
  ShowMap();
}

void ModeSelectUI::ChooseTime() {
  // -1 is the mark for chance that `SyncOverrideUI` tests for; otherwise the slider's 0..1 is
  // scaled back to hours.
  Choices().userTimeOfDay = timeRandomToggle->IsOn() ? -1 : timeSlider->Value() * HOURS_PER_DAY;
}

void ModeSelectUI::ChooseWeather() {
  Choices().userWeatherName =
      weatherRandomToggle->IsOn() || _weatherNames.empty() ? "" : _weatherNames[weatherDropdown->Index()];
}

// Shows the rounded hour, which also makes the slider snap to its step. The sky follows even while
// the time is left to chance, but the choice is stored only when it is not.
void ModeSelectUI::OnOverrideTimeChanged(float value) {
  const float hours = HourOfSlider(value);
  ShowTime(hours);
  WeatherTimeManager::SetTimeOfDay(hours);
  if (!timeRandomToggle->IsOn()) Choices().userTimeOfDay = hours;
}

// The index must come from the options built beside `_weatherNames`. The sky changes in either
// case, and `ChooseWeather` then stores the name or, under chance, an empty one.
void ModeSelectUI::OnOverrideWeatherChanged(int index) {
  WeatherTimeManager::SetWeather(_weatherNames[index]);
  ChooseWeather();
}

}  // namespace velkor
