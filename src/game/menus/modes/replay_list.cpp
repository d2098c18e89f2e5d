/*
 * Lists the saved replays in a file list popup and starts the chosen one. A click on the button
 * collects the ids, turns each into a row through `MakeEntry`, and hands the popup callbacks that
 * lead back here. Choosing a replay goes to `OnReplaySelected`, deleting one to `Delete`, which
 * builds the whole list anew. No list is kept here between two showings, so rows and count are
 * gathered afresh each time.
 */
#include <fmt/chrono.h>

#include "engine/scene/register.h"
#include "engine/ui/widgets/button.h"
#include "game/core/services/online.h"
#include "game/core/velkor.h"
#include "game/menus/popups/file_list_popup.h"
#include "game/menus/widgets/ui_strings.h"
#include "game/replay/files/replay_files.h"
#include "game/replay/ui/replay_ui.h"

namespace velkor {
namespace {

using namespace ReplayFiles;

/// "2026-06-15 12:00"; empty for a text that is no date and time.
std::string FormatSavedAt(const std::string& savedAt) {
  std::tm time{};
  // Parsing stops after the minutes and ignores what follows: "2026-06-15T12:00:45" gives
  // "2026-06-15 12:00". No time zone is applied.
  if (!strptime(savedAt.c_str(), "%Y-%m-%dT%H:%M", &time)) return {};
  return fmt::format("{:%Y-%m-%d %H:%M}", time);
}

std::string BuildReplayDetail(const SavedReplayInfo& info) {
  const std::string savedAt = FormatSavedAt(info.savedAt);
  const auto line = [](std::string_view key, const std::string& value) {
    return UIStrings::FormatValues(key, {value}) + "\n";
  };
  // The version comes last and so gets no line break. The date's line is left out when
  // `FormatSavedAt` gave nothing.
  return line("Replays-Map", info.mapSceneName) + line("Replays-Mode", info.gamePlayMode) +
         line("Replays-Duration", ReplayUI::FormatTime(info.duration)) +
         line("Replays-Units", std::to_string(info.unitCount)) +
         (savedAt.empty() ? "" : line("Replays-Saved", savedAt)) +
         UIStrings::FormatValues("Replays-Version", {info.gameVersion});
}

}  // namespace

/// Makes the button on its object list the saved replays, and opens the chosen one. One that cannot be read is listed
/// too, since it takes a place until it is deleted.
class ReplayList final : public Component {
 public:
  Ref<FileListPopup> popup;

  void Describe(Fields& fields) { VELKOR_FIELDS(fields, popup); }

 private:
  void Awake() override { Listen(GetComponent<Button>()->clicked, &ReplayList::ShowReplayListPopup); }

  void ShowReplayListPopup() {
    FileListPopup::Listing listing{.onAction = [this](const std::string& id) { OnReplaySelected(id); },
                                   .emptyText = "Replays-None"};
    for (const std::string& id : ListSavedReplays()) listing.entries.push_back(MakeEntry(id));
    // Counted here because the listing is moved away in the call below.
    const auto count = std::ssize(listing.entries);
    popup->Show({.title = "Modes-Replays",
                 .countLabel = fmt::format("{} / {}", count, MAX_SAVED_REPLAYS),
                 .countFull = count >= MAX_SAVED_REPLAYS},
                std::move(listing));
  }

  FileListPopup::Entry MakeEntry(const std::string& id) {
    const auto info = ReadSaveInfo(id);
    return {.label = id,
            .meta = info ? ReplayUI::FormatTime(info->duration) : "",
            .dim = !info,
            .onRowAction = [this, id] { Delete(id); },
            .useTrashIcon = true,
            .confirmRowAction = true,
            .confirmMessage = UIStrings::FormatValues("Files-Delete", {id}),
            .detailBody = info ? BuildReplayDetail(*info) : UIStrings::Get("Replays-Unreadable")};
  }

  // The popup asks before it calls this, as `confirmRowAction` is set. Showing the list again
  // replaces the row that was clicked and brings the count up to date.
  void Delete(const std::string& id) {
    DeleteSavedReplay(id);
    if (CloudSave::Get().IsReplaySyncEnabled()) Velkor::Instance->Save(true);
    ShowReplayListPopup();
  }

  void OnReplaySelected(const std::string& id) {
    // An unreadable replay can be chosen like any other row. The popup then stays open, so that it
    // can still be deleted.
    if (!ReadSaveInfo(id)) return;
    popup->Hide();
    Velkor::Instance->StartReplayFileSession(id);
  }
};

namespace {
const RegisterTypes<ReplayList> registered;
}  // namespace

}  // namespace velkor
