#pragma once

#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/task.h"

namespace velkor {

class FileListPopup;
class MissionEdit;

/// Saves the mission being edited, lists the saved and installed ones, opens them back, and reads a script from the
/// clipboard or puts one there. Every refusal is an alert of the edit; none changes what is stored.
class MissionEditorFiles final : public Component {
 public:
  // What the player is told, as keys of the string table.
  static constexpr std::string_view UNSAVED_LOAD_PROMPT = "Editor-UnsavedLoad";
  static constexpr std::string_view UNSAVED_PASTE_PROMPT = "Editor-UnsavedPaste";
  static constexpr std::string_view REBUILD_FAILED = "Editor-RebuildFailed";
  static constexpr std::string_view COMMUNITY_FILE_MISSING = "Editor-CommunityFileMissing";
  static constexpr std::string_view NO_COMMUNITY = "Editor-NoCommunity";
  static constexpr std::string_view NO_MISSION_DATA = "Editor-NoMissionData";
  static constexpr std::string_view UPLOADED = "Editor-Uploaded";

  Ref<FileListPopup> saveFileListPopup;
  Ref<FileListPopup> loadFileListPopup;

  void Describe(Fields& fields);

  void Bind(MissionEdit* edit) { _edit = edit; }

  const std::string& CurrentFilename() const { return _currentFilename; }
  void SetCurrentFilename(std::string name) { _currentFilename = std::move(name); }

  void ShowSavePopup();
  void OnSaveAction(const std::string& name);
  void OnSaveCopyClicked();
  void SaveToFile(const std::string& name);

  void ShowLoadPopup();
  void OnLoadAction(const std::string& label);
  void OnLoadPasteClicked();
  void OnUploadToCommunityClicked();

  /// Opens a script into the editor unless it is one this game cannot open, which leaves the edit as it was.
  void LoadFromJS(std::string script, std::string filename);

 private:
  struct Source {
    std::string label;
    std::string place;  ///< a saved name, or an installed file
    std::string name;   ///< an installed mission's, which its edit is saved under
    bool isFile = false;
    bool compatible = true;
  };

  void LoadFile(const Source& source);
  Task<> Upload();

  MissionEdit* _edit = nullptr;
  std::string _currentFilename{"mission"};
  std::vector<Source> _loadPopupSources;
};

}  // namespace velkor
