/*
 * Moves the mission being edited between the editor, the saved scripts, the clipboard and the
 * community hub. Saving turns the edit into a script and stores it under a cleaned name. Opening
 * goes the other way: a listed row and a pasted text both end in LoadFromJS, which tests the
 * script before Rebuild replaces the edit. Bind has to hand over the edit first; until then the
 * popups and their actions do nothing.
 */
#include "game/editor/files/mission_editor_files.h"

#include <algorithm>
#include <array>
#include <filesystem>

#include "engine/base/files.h"
#include "engine/platform/clipboard.h"
#include "engine/scene/register.h"
#include "engine/ui/localization.h"
#include "game/community/screens/ugc_hub_screen.h"
#include "game/community/ugc_service.h"
#include "game/core/services/online.h"
#include "game/editor/files/mission_edit.h"
#include "game/editor/files/mission_files.h"
#include "game/menus/popups/file_list_popup.h"
#include "game/mission/text/mission_text.h"

namespace velkor {
namespace {

const RegisterTypes<MissionEditorFiles> registered;

// The order counts: ShowLoadPopup takes index 0 for its own list and index 1 for the community
// tab.
const std::vector<std::string> LOAD_TABS = {"Missions-Mine", "Missions-Community"};

std::string WithoutJs(std::string_view name) { return std::string(StripJs(name)); }

std::string Say(std::string_view key, std::string argument) {
  return Localization::Format(Localization::Get(key), std::array{std::move(argument)});
}

}  // namespace

void MissionEditorFiles::Describe(Fields& fields) { VELKOR_FIELDS(fields, saveFileListPopup, loadFileListPopup); }

// The camera stays off from here until onHide runs, so code that closes the popup needs only Hide
// to give it back.
void MissionEditorFiles::ShowSavePopup() {
  if (!_edit || !saveFileListPopup) return;
  _edit->SetCameraMovesEnabled(false);
  FileListPopup::Listing listing{.onAction = [this](const std::string& name) { OnSaveAction(name); },
                                 .isSave = true,
                                 .defaultFilename = _currentFilename};
  for (const std::string& name : MissionFiles::GetSavedFilenames()) listing.entries.push_back({.label = name});
  saveFileListPopup->Show({.title = "Editor-SaveMission",
                           .onExtra = [this] { OnSaveCopyClicked(); },
                           .extraLabel = "Editor-Copy",
                           .onHide = [this] { _edit->SetCameraMovesEnabled(true); }},
                          std::move(listing));
}

// The list is searched for the cleaned name, since that is what would be overwritten: "my.map.js"
// is looked up as "my_map.js". A name already there is saved only after the player agrees.
void MissionEditorFiles::OnSaveAction(const std::string& typed) {
  if (!_edit) return;
  const std::string name = MissionFiles::SanitizeFilename(typed);
  const auto save = [this, name] {
    SaveToFile(name);
    if (saveFileListPopup) saveFileListPopup->Hide();
  };
  const auto names = MissionFiles::GetSavedFilenames();
  if (std::ranges::find(names, name) != names.end()) {
    _edit->ShowConfirmPopup(Localization::Get(MissionFiles::OVERWRITE_PROMPT), save);
    return;
  }
  save();
}

void MissionEditorFiles::SaveToFile(const std::string& name) {
  if (!_edit) return;
  // The carry has to end before the conversion, or the unit in hand would be left out of the
  // script.
  _edit->EndCarry();
  MissionFiles::Save(name, _edit->ConvertToJS());
  _currentFilename = name;
  _edit->ClearDirty();
}

// A copy leaves the dirty mark and the current name alone, so opening another mission afterwards
// still asks about unsaved changes.
void MissionEditorFiles::OnSaveCopyClicked() {
  if (!_edit) return;
  _edit->EndCarry();
  Clipboard::SetText(_edit->ConvertToJS());
  if (saveFileListPopup) saveFileListPopup->Hide();
}

// Fills _loadPopupSources and the popup's rows side by side, one source for each row in the same
// order, because OnLoadAction uses the selected index to find the source. A row added to one must
// be added to the other. Deleting a mission runs all of this again, which keeps the two in step.
void MissionEditorFiles::ShowLoadPopup() {
  if (!_edit || !loadFileListPopup) return;
  _edit->SetCameraMovesEnabled(false);
  _loadPopupSources.clear();
  FileListPopup::Listing listing{.onAction = [this](const std::string& label) { OnLoadAction(label); },
                                 .emptyText = "Editor-NoSavedMissions"};
  for (const std::string& name : MissionFiles::GetSavedFilenames()) {
    const std::string script = MissionFiles::Read(name);
    const bool compatible = MissionFiles::IsCompatible(script);
    const std::string label = MissionFiles::LoadLabel(name, compatible);
    _loadPopupSources.push_back({.label = label, .place = name, .compatible = compatible});
    listing.entries.push_back({.label = label,
                               .dim = !compatible,
                               .onRowAction =
                                   [this, name] {
                                     MissionFiles::Delete(name);
                                     ShowLoadPopup();
                                   },
                               .useTrashIcon = true,
                               .confirmRowAction = true,
                               .confirmMessage = Say("Files-Delete", WithoutJs(name)),
                               .detailTitle = WithoutJs(name),
                               .detailBody = MissionText::BuildMissionDetail(script)});
  }
  for (const InstalledMission& mission : Hub::Get().GetInstalledMissions()) {
    // An installed file that cannot be read still gets its row, with an empty script behind it.
    // LoadFile reads the file again when the row is opened and raises the alert if that fails.
    const std::string script = Files::Read(mission.file).value_or("");
    const bool compatible = mission.isFormatCompatible && MissionFiles::IsCompatible(script);
    const std::string label = MissionFiles::LoadLabel(MissionFiles::CommunityLabel(mission.name), compatible);
    _loadPopupSources.push_back(
        {.label = label, .place = mission.file, .name = mission.name, .isFile = true, .compatible = compatible});
    listing.entries.push_back({.label = label,
                               .meta = Say("Editor-ByAuthor", mission.authorLabel),
                               .dim = !compatible,
                               .detailTitle = mission.name,
                               .detailBody = MissionText::BuildMissionDetail(script, mission.summary),
                               .loadThumb = [id = mission.id](const auto& done) { Hub::Get().LoadThumb(id, done); }});
  }
  const auto onTab = [this](int tab) {
    if (tab != 1) return ShowLoadPopup();
    loadFileListPopup->ShowCommunityTab({.title = "Editor-OpenMission",
                                         .filters = LOAD_TABS,
                                         .activeFilter = 1,
                                         .onFilterSelected =
                                             [this](int again) {
                                               if (again != 1) ShowLoadPopup();
                                             },
                                         .onHide = [this] { _edit->SetCameraMovesEnabled(true); }});
  };
  loadFileListPopup->Show({.title = "Editor-OpenMission",
                           .filters = LOAD_TABS,
                           .activeFilter = 0,
                           .onFilterSelected = onTab,
                           .onExtra = [this] { OnLoadPasteClicked(); },
                           .extraLabel = "Editor-Paste",
                           .onHide = [this] { _edit->SetCameraMovesEnabled(true); }},
                          std::move(listing));
}

// Labels can repeat, for instance when two installed missions share a name, so the selected row
// decides as long as its label agrees. Otherwise the first source with that label is taken.
void MissionEditorFiles::OnLoadAction(const std::string& label) {
  if (!_edit) return;
  const int selected = loadFileListPopup ? loadFileListPopup->SelectedIndex() : -1;
  const Source* source = nullptr;
  if (selected >= 0 && selected < static_cast<int>(_loadPopupSources.size()) &&
      _loadPopupSources[selected].label == label) {
    source = &_loadPopupSources[selected];
  } else if (const auto found = std::ranges::find(_loadPopupSources, label, &Source::label);
             found != _loadPopupSources.end()) {
    source = &*found;
  }
  if (!source || !source->compatible) return;
  // Takes a copy of the source, as ShowLoadPopup may clear the vector that `source` points into
  // before the player confirms.
  const auto load = [this, chosen = *source] {
    LoadFile(chosen);
    if (loadFileListPopup) loadFileListPopup->Hide();
  };
  if (_edit->IsDirty()) return _edit->ShowConfirmPopup(Localization::Get(UNSAVED_LOAD_PROMPT), load);
  load();
}

// Also settles the name that the next save will offer: a saved mission keeps its own, and an
// installed one called Raid becomes "Raid.js", so saving it goes to the player's list and not to
// the installed file.
void MissionEditorFiles::LoadFile(const Source& source) {
  if (!source.isFile) return LoadFromJS(MissionFiles::Read(source.place), source.place);
  const std::optional<std::string> script = Files::Read(source.place);
  if (!script) return _edit->ShowAlertPopup(Localization::Get(COMMUNITY_FILE_MISSING));
  LoadFromJS(*script, source.name + std::string(MissionFiles::EXTENSION));
}

void MissionEditorFiles::OnLoadPasteClicked() {
  if (!_edit) return;
  std::string text = Clipboard::Text();
  if (text.empty()) return _edit->ShowAlertPopup(Localization::Get(MissionFiles::CLIPBOARD_EMPTY));
  // The text was read at the click, so a clipboard that changes while the question is open makes
  // no difference. The empty filename leaves the save popup without a default name.
  const auto load = [this, text] {
    if (loadFileListPopup) loadFileListPopup->Hide();
    LoadFromJS(text, "");
  };
  if (_edit->IsDirty()) return _edit->ShowConfirmPopup(Localization::Get(UNSAVED_PASTE_PROMPT), load);
  load();
}

void MissionEditorFiles::LoadFromJS(std::string script, std::string filename) {
  if (!_edit) return;
  // A pasted text meets the same test as a listed file before anything of the edit is cleared.
  const std::string mapName = MissionFiles::IsCompatible(script) ? _edit->ParseMapName(script) : "";
  // An incompatible script arrives here with an empty map name, because ParseMapName would have
  // run it. The alert still gives the right reason, as OpenFailure looks at the format first.
  if (const auto failure = MissionFiles::OpenFailure(script, mapName, _edit->MapNames()))
    return _edit->ShowAlertPopup(*failure);
  _edit->Rebuild(std::move(script), [this, filename = std::move(filename)](bool complete) {
    if (!complete) {
      // What got onto the grid is still there to be saved or cleared, but it is not the mission that was chosen.
      _edit->MarkDirty();
      _edit->ShowAlertPopup(Localization::Get(REBUILD_FAILED));
      return;
    }
    // The name changes only after a complete rebuild, so following a failure the save popup does
    // not offer the name of the mission that failed to open.
    _currentFilename = filename;
    _edit->ClearDirty();
  });
}

void MissionEditorFiles::OnUploadToCommunityClicked() {
  if (!_edit) return;
  StartTask(Upload());
}

// Each wait can outlast the component, so `self` is tested after every co_await and before a
// member is read.
Task<> MissionEditorFiles::Upload() {
  using community::UgcService;
  const Ref<MissionEditorFiles> self(this);
  const Ref<UgcService> hub = UgcService::Instance;
  if (!hub) co_return _edit->ShowAlertPopup(Localization::Get(NO_COMMUNITY));
  const bool signedUp = co_await hub->IsSignedUp();
  if (!self || !_edit || !hub) co_return;
  if (!signedUp)
    co_return _edit->ShowAlertPopup(community::UgcHubScreen::ErrorText(std::string(UgcService::SIGN_UP_TO_UPLOAD)));
  std::string script = _edit->ConvertToJS();
  if (script.empty()) co_return _edit->ShowAlertPopup(Localization::Get(NO_MISSION_DATA));
  // Empty after a paste, which then goes up as "mission". A name such as "raid.js" keeps its
  // ending here and loses it in the description.
  const std::string name = _currentFilename.empty() ? std::string("mission") : _currentFilename;
  _edit->ShowAlertPopup(Say("Editor-Uploading", name));
  const auto result =
      co_await hub->UploadMission(name, std::move(script), "Velkor mission: " + WithoutJs(name), std::nullopt);
  if (!self || !_edit) co_return;
  _edit->ShowAlertPopup(result.error ? Say("Editor-UploadFailed", community::UgcHubScreen::ErrorText(*result.error))
                                     : Localization::Get(UPLOADED));
}

}  // namespace velkor
