#include "engine/scene/register.h"
#include "engine/ui/widgets/button.h"
#include "game/core/services/online.h"
#include "game/core/velkor.h"
#include "game/menus/popups/file_list_popup.h"
#include "game/menus/widgets/ui_strings.h"

namespace velkor {
namespace {

constexpr int MAX_SAVED_REPLAYS = 100;

// TODO(replay): use the replay manager's cap, summary, `ListSavedReplays`, `ReadSaveInfo` and `DeleteSavedReplay`.
struct ReplaySummary {
  std::string mapSceneName;
  std::string gamePlayMode;
  float duration = 0;
  int unitCount = 0;
  std::string savedAt;  ///< "2026-06-15 12:00"; empty when it is not known
  std::string gameVersion;
};
std::vector<std::string> ListSavedReplays() { return {}; }
std::optional<ReplaySummary> ReadSaveInfo(std::string_view) { return {}; }
void DeleteSavedReplay(std::string_view) {}

std::string FormatReplayDuration(float seconds) {
  return fmt::format("{:02}:{:02}", static_cast<int>(seconds) / 60, static_cast<int>(seconds) % 60);
}

std::string BuildReplayDetail(const ReplaySummary& info) {
  const auto line = [](std::string_view key, const std::string& value) {
    return UIStrings::FormatValues(key, {value}) + "\n";
  };
  return line("Replays-Map", info.mapSceneName) + line("Replays-Mode", info.gamePlayMode) +
         line("Replays-Duration", FormatReplayDuration(info.duration)) +
         line("Replays-Units", std::to_string(info.unitCount)) +
         (info.savedAt.empty() ? "" : line("Replays-Saved", info.savedAt)) +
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
    const auto count = std::ssize(listing.entries);
    popup->Show({.title = "Modes-Replays",
                 .countLabel = fmt::format("{} / {}", count, MAX_SAVED_REPLAYS),
                 .countFull = count >= MAX_SAVED_REPLAYS},
                std::move(listing));
  }

  FileListPopup::Entry MakeEntry(const std::string& id) {
    const auto info = ReadSaveInfo(id);
    return {.label = id,
            .meta = info ? FormatReplayDuration(info->duration) : "",
            .dim = !info,
            .onRowAction = [this, id] { Delete(id); },
            .useTrashIcon = true,
            .confirmRowAction = true,
            .confirmMessage = UIStrings::FormatValues("Files-Delete", {id}),
            .detailBody = info ? BuildReplayDetail(*info) : UIStrings::Get("Replays-Unreadable")};
  }

  void Delete(const std::string& id) {
    DeleteSavedReplay(id);
    if (CloudSave::Get().IsReplaySyncEnabled()) Velkor::Instance->Save(true);
    ShowReplayListPopup();
  }

  void OnReplaySelected(const std::string& id) {
    if (!ReadSaveInfo(id)) return;
    popup->Hide();
    Velkor::Instance->StartReplayFileSession(id);
  }
};

namespace {
const RegisterTypes<ReplayList> registered;
}  // namespace

}  // namespace velkor
