#pragma once

#include <string>
#include <vector>

#include "game/menus/popups/file_list_popup.h"

namespace velkor {

struct InstalledMission;

/// Makes the button on its object list the missions that the player has saved or installed, and plays the chosen one.
class MissionList final : public Component {
 public:
  /// Holds the names of the saved missions, joined by commas. Each is in turn the key of its script.
  static constexpr std::string_view SAVE_KEYS_PREFS = "MissionSaveKeys";

  Ref<FileListPopup> popup;

  void Describe(Fields& fields);

  void ShowCustomMissionPopup();

 private:
  enum class MissionFilter { MyMissions, Community };

  /// Where a row's script is.
  struct Source {
    std::string place;  ///< a preference key, or a file
    bool isFile = false;
    bool playable = true;

    std::string Script() const;
  };

  void Awake() override;
  void OnEnable() override { RefreshIfOpen(); }
  void RefreshIfOpen();
  FileListPopup::Entry MakeEntry(std::string label, Source source, std::string_view summary);
  FileListPopup::Entry MakeSavedEntry(const std::string& name);
  FileListPopup::Entry MakeInstalledEntry(const InstalledMission& mission);
  void DeleteLocalSave(const std::string& name);
  void PlaySelected();

  MissionFilter _missionFilter = MissionFilter::MyMissions;
  std::vector<Source> _sources;  ///< one for each row
  bool _isOpen = false;
};

}  // namespace velkor
