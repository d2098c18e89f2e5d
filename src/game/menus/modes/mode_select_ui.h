#pragma once

#include <string>
#include <vector>

#include "engine/scene/component.h"

namespace velkor {

class Button;
class Dropdown;
class MapSceneConfig;
class Slider;
class Text;
class Toggle;
class UiImage;

/// The hour that a slider of 0..1 stands for, in steps of ten minutes.
float HourOfSlider(float value);

/// "07:30", and "24:00" at the day's end.
std::string ClockText(float hours);

/// The screen of the modes' tiles. It fixes the map, the time and the weather of the matches to come, or leaves each to
/// chance, and shows the last two on the sky at once.
class ModeSelectUI final : public Component {
 public:
  Ref<Button> multiplayerItem;
  Ref<Button> browseOnlineButton;  ///< opens the community hub, whose missions the mission list then offers

  Ref<Toggle> mapRandomToggle;
  Ref<Dropdown> mapDropdown;
  Ref<UiImage> mapImage;
  Ref<Toggle> timeRandomToggle;
  Ref<Slider> timeSlider;
  Ref<Text> timeText;
  Ref<Toggle> weatherRandomToggle;
  Ref<Dropdown> weatherDropdown;

  void Describe(Fields& fields);

  static void ClearOverrides();

  void OnBrowseOnlineClicked();

 private:
  void Awake() override;
  void OnEnable() override;
  void DescribeMultiplayer() const;
  void SetupOverrideDropdowns();
  void SyncOverrideUI();
  void ShowMap();
  void ShowTime(float hours);
  void ChooseMap();
  void ChooseTime();
  void ChooseWeather();
  void OnOverrideTimeChanged(float value);
  void OnOverrideWeatherChanged(int index);

  std::vector<Ref<MapSceneConfig>> _maps;
  std::vector<std::string> _weatherNames;
};

}  // namespace velkor
