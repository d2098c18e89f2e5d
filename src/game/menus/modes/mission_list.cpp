/*
 * Lists the saved and installed missions in a popup and starts the one the player picks. Building
 * the list fills `_sources` in step with the popup's entries, which is how a selected index leads
 * back to a script. Changing the filter, deleting and removing all go through
 * `ShowCustomMissionPopup` again, so rows and sources are renewed together. The community filter
 * hands over to the popup's own tab and makes no entries here.
 */
#include "game/menus/modes/mission_list.h"

#include <algorithm>

#include "engine/base/files.h"
#include "engine/base/preferences.h"
#include "engine/base/text.h"
#include "engine/scene/register.h"
#include "engine/ui/widgets/button.h"
#include "game/core/services/online.h"
#include "game/core/velkor.h"
#include "game/menus/widgets/ui_strings.h"
#include "game/mission/tessarel_js_converter.h"
#include "game/mission/text/mission_text.h"

namespace velkor {
namespace {

const RegisterTypes<MissionList> registered;

// Scripts of format 2 or above are listed but cannot be played.
constexpr int FIRST_UNKNOWN_FORMAT = 2;

// "a,b" gives two names, so a name must not contain a comma itself. Empty text returns early, so
// that it does not become one mission with an empty name.
std::vector<std::string> GetSavedMissionFilenames() {
  const std::string joined = Preferences::GetString(MissionList::SAVE_KEYS_PREFS);
  if (joined.empty()) return {};
  const auto names = Split(joined, ',');
  return {names.begin(), names.end()};
}

}  // namespace

// A file that cannot be read gives an empty script, which `PlaySelected` refuses to start.
std::string MissionList::Source::Script() const {
  return isFile ? Files::Read(place).value_or("") : Preferences::GetString(place);
}

void MissionList::Describe(Fields& fields) { VELKOR_FIELDS(fields, popup); }

void MissionList::ShowCustomMissionPopup() {
  _isOpen = true;
  // The number is the position in `.filters` below, so those labels must keep the order of
  // `MissionFilter`.
  const auto onFilterSelected = [this](int filter) {
    _missionFilter = static_cast<MissionFilter>(filter);
    ShowCustomMissionPopup();
  };
  const FileListPopup::Frame frame{.title = "Modes-Missions",
                                   .filters = {"Missions-Mine", "Missions-Community"},
                                   .activeFilter = static_cast<int>(_missionFilter),
                                   .onFilterSelected = onFilterSelected,
                                   .onHide = [this] { _isOpen = false; }};
  if (_missionFilter == MissionFilter::Community) return popup->ShowCommunityTab(frame);

  // `MakeEntry` appends to this list, so it must be emptied first. With three sources left over,
  // row 0 would still play the first of the old ones.
  _sources.clear();
  FileListPopup::Listing listing{.onAction = [this](const std::string&) { PlaySelected(); },
                                 .emptyText = "Missions-None"};
  for (const auto& name : GetSavedMissionFilenames()) listing.entries.push_back(MakeSavedEntry(name));
  for (const auto& mission : Hub::Get().GetInstalledMissions()) listing.entries.push_back(MakeInstalledEntry(mission));
  popup->Show(frame, std::move(listing));
}

void MissionList::Awake() {
  Listen(GetComponent<Button>()->clicked, &MissionList::ShowCustomMissionPopup);
  // Missions may have been installed or removed in the hub, so an open list is built again when it
  // closes.
  Listen(Hub::Get().browseClosed, &MissionList::RefreshIfOpen);
}

void MissionList::RefreshIfOpen() {
  if (_isOpen) ShowCustomMissionPopup();
}

// Also appends to `_sources`, so call it once for each row and add the entries in the same order.
// It can only withdraw `playable`, never grant it. A mission that needs an update is dimmed and
// relabelled but keeps its row action, so it can still be removed.
FileListPopup::Entry MissionList::MakeEntry(std::string label, Source source, std::string_view summary) {
  const std::string script = source.Script();
  if (MissionText::ParseFormatVersion(script) >= FIRST_UNKNOWN_FORMAT) source.playable = false;
  if (!source.playable) label = UIStrings::FormatValues("Missions-NeedsUpdate", {label});
  _sources.push_back(source);
  return {.label = label,
          .dim = !source.playable,
          .useTrashIcon = true,
          .confirmRowAction = true,
          .detailBody = MissionText::BuildMissionDetail(script, summary)};
}

FileListPopup::Entry MissionList::MakeSavedEntry(const std::string& name) {
  // The name is also the preference key of the script, so it alone makes up the source.
  FileListPopup::Entry entry = MakeEntry(name, {name}, {});
  entry.confirmMessage = UIStrings::FormatValues("Files-Delete", {std::string(StripJs(name))});
  entry.onRowAction = [this, name] { DeleteLocalSave(name); };
  return entry;
}

// Playability starts from the hub's own verdict, and `MakeEntry` may still withdraw it after
// reading the script's format.
FileListPopup::Entry MissionList::MakeInstalledEntry(const InstalledMission& mission) {
  FileListPopup::Entry entry =
      MakeEntry(UIStrings::FormatValues("Missions-FromCommunity", {mission.name}),
                {.place = mission.file, .isFile = true, .playable = mission.isFormatCompatible}, mission.summary);
  entry.meta = UIStrings::FormatValues("Missions-By", {mission.authorLabel});
  entry.detailTitle = mission.name;
  entry.loadThumb = [id = mission.id](auto done) { Hub::Get().LoadThumb(id, done); };
  entry.confirmMessage = UIStrings::FormatValues("Missions-Remove", {mission.name});
  entry.onRowAction = [this, id = mission.id] {
    Hub::Get().RemoveItem(id);
    ShowCustomMissionPopup();
  };
  return entry;
}

// Removes both the name from the joined list and the script stored under it, and saves after both
// changes. A name that is not in the list still has its key deleted.
void MissionList::DeleteLocalSave(const std::string& name) {
  auto names = GetSavedMissionFilenames();
  if (const auto found = std::ranges::find(names, name); found != names.end()) names.erase(found);
  Preferences::Delete(name);
  Preferences::SetString(SAVE_KEYS_PREFS, Join(names, ","));
  Preferences::Save();
  ShowCustomMissionPopup();
}

void MissionList::PlaySelected() {
  // The index is only valid against the listing last built here; `at` throws if it is out of
  // range.
  const Source& source = _sources.at(popup->SelectedIndex());
  const std::string script = source.Script();
  // The script is read afresh, as it may have gone since the row was made. Nothing starts and the
  // popup stays open if it is empty or not playable.
  if (!source.playable || script.empty()) return;
  if (TessarelJSConverter::Instance) TessarelJSConverter::Instance->ParseMapName(script);
  // Must be set before `ModeStart`, so that the mission's script is in place when the mode begins.
  Velkor::Instance->customMissionJS = script;
  popup->Hide();
  Velkor::Instance->ModeStart(GamePlayMode::CustomMission);
}

}  // namespace velkor
