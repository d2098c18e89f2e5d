// The local store of installed hub items: "Ugc"/<item id>/ under the data folder, holding the downloaded content file
// and "item.json", the item as it was when it was got. A download is written into a folder of its own beside the
// store and swapped in whole, so that a failed get or update leaves an earlier install as it was.

#include <algorithm>
#include <system_error>

#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/base/preferences.h"
#include "engine/base/text.h"
#include "engine/scene/world_local.h"
#include "game/community/ugc_service.h"
#include "game/community/ugc_transfer.h"

namespace velkor::community {
namespace fs = std::filesystem;

namespace {

/// Ids whose download is under way.
WorldLocal<std::multiset<std::string>> downloading;

/// Where downloads are staged before they are swapped in: beside the store, so that no list ever sees them.
fs::path StagingDir() { return Files::DataFolder() / "UgcStaging"; }

// A missing or unreadable folder gives an empty list, not an exception. The order in which a
// directory is iterated is unspecified, so the paths are sorted to give the same result on each
// call.
std::vector<fs::path> FilesIn(const fs::path& folder) {
  std::vector<fs::path> files;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    if (entry.is_regular_file(error)) files.push_back(entry.path());
  }
  std::ranges::sort(files);
  return files;
}

/// Puts the staged folder in the item's place; the old install stays until the new one is there.
bool SwapIn(const fs::path& staged, const fs::path& target) {
  std::error_code error;
  // The old install is parked next to the staged folder: "UgcStaging/abc" parks it at
  // "UgcStaging/abc.old". A leftover from an interrupted swap is deleted first, as a folder can't
  // be renamed onto one that has files in it.
  const fs::path old = fs::path(staged).concat(".old");
  fs::remove_all(old, error);
  const bool hadOld = fs::exists(target, error);
  if (hadOld) {
    fs::rename(target, old, error);
    // Nothing has moved yet, so the old install is still in its place.
    if (error) return false;
  }
  // The first install ever has no store folder to be renamed into. If it can't be made, the rename
  // below fails and reports it.
  fs::create_directories(target.parent_path(), error);
  fs::rename(staged, target, error);
  if (error) {
    // Moves the parked install back, so a failed update leaves the item usable as before.
    if (hadOld) fs::rename(old, target, error);
    return false;
  }
  Files::SyncFolder(target.parent_path());
  // The old copy goes only after the new one is in place; failing to delete it doesn't make the
  // swap a failure.
  fs::remove_all(old, error);
  return true;
}

}  // namespace

fs::path UgcService::UgcDir() { return Files::DataFolder() / UGC_FOLDER; }
fs::path UgcService::ItemDir(std::string_view itemId) { return UgcDir() / std::string(itemId); }
fs::path UgcService::SnapshotPath(std::string_view itemId) { return ItemDir(itemId) / ITEM_FILE; }

// The id becomes a single folder name. An empty id or "." would make the item's folder the store
// itself, and ".." the data folder, which RemoveItem would then delete whole; a separator would
// reach into other folders.
bool UgcService::IsUsableId(std::string_view itemId) {
  return !itemId.empty() && itemId != "." && itemId != ".." && itemId.find('/') == std::string_view::npos &&
         itemId.find('\\') == std::string_view::npos && itemId.find('\0') == std::string_view::npos;
}

std::optional<UgcItem> UgcService::ReadSnapshot(std::string_view itemId) {
  if (!IsUsableId(itemId)) return std::nullopt;
  const auto text = Files::Read(SnapshotPath(itemId));
  if (!text) return std::nullopt;
  const auto json = Json::TryParse(*text);
  if (!json || !json->IsObject()) return std::nullopt;  // a damaged snapshot hides its folder from the lists
  // An object without an "Id" still gives an item, but its empty id makes ContentPath find
  // nothing.
  return UgcItem::FromSnapshot(*json);
}

// The content is the first file by name that isn't the snapshot, whatever it is called, so the
// name it was downloaded under need not be known.
std::optional<fs::path> UgcService::ContentPath(const UgcItem& snapshot) {
  if (!IsUsableId(snapshot.Id)) return std::nullopt;
  for (const auto& file : FilesIn(ItemDir(snapshot.Id))) {
    if (file.filename() != ITEM_FILE) return file;
  }
  return std::nullopt;
}

std::string UgcService::DefaultFileName(const UgcItem& item) {
  return IsLiveryItem(item) ? "livery.json" : "mission.js";
}

// Keeps only the part after the last slash of either kind: "maps/convoy.js" gives "convoy.js", and
// "maps/" leaves nothing and falls back to the default. The snapshot's own name is refused because
// the snapshot, written second, would replace the content.
std::string UgcService::ContentFileName(const UgcItem& item) {
  std::string_view name = item.FileName;
  if (const auto cut = name.find_last_of("/\\"); cut != std::string_view::npos) name.remove_prefix(cut + 1);
  if (name.empty() || name == "." || name == ".." || name == ITEM_FILE || name.find('\0') != std::string_view::npos) {
    return DefaultFileName(item);
  }
  return std::string(name);
}

// Looser than IsInstalled: a download under way counts, and so does a folder whose snapshot or
// content can't be read.
bool UgcService::IsGotten(const UgcItem& item) {
  if (!IsUsableId(item.Id)) return false;
  std::error_code error;
  return downloading->contains(item.Id) || fs::is_directory(ItemDir(item.Id), error);
}

bool UgcService::IsInstalled(const UgcItem& item) {
  const auto snapshot = ReadSnapshot(item.Id);
  return snapshot && ContentPath(*snapshot);
}

// Compares file ids, not dates: installed "f1" against "f2" on the hub is an update. An item that
// isn't installed, or comes without a file id, has none.
bool UgcService::IsUpdateAvailable(const UgcItem& item) {
  const auto snapshot = ReadSnapshot(item.Id);
  return snapshot && !item.FileId.empty() && item.FileId != snapshot->FileId;
}

std::string UgcService::InstalledFileId(const UgcItem& item) {
  const auto snapshot = ReadSnapshot(item.Id);
  return snapshot ? snapshot->FileId : std::string();
}

// Gives nothing on success and the error's text otherwise. The item is taken by value, as it has
// to outlive the wait for the download.
Task<UgcError> UgcService::GetItem(UgcItem item) {
  if (item.FileUrl.empty()) co_return std::string(NO_FILE);
  if (!IsUsableId(item.Id)) co_return std::string(BAD_ITEM_ID);
  if (!IsWebAddress(item.FileUrl)) co_return std::string(BAD_ADDRESS);
  const Ref<UgcService> self(this);

  downloading->insert(item.Id);
  HttpRequest request;
  request.url = item.FileUrl;
  request.timeoutSeconds = fileTimeoutSeconds;
  const HttpResponse response = co_await Fetch(std::move(request));
  // Takes out one entry by its position. Erasing by id would remove all of them, and a second
  // download of the same item would no longer count as under way.
  if (const auto found = downloading->find(item.Id); found != downloading->end()) downloading->erase(found);

  if (!response.Succeeded()) {
    co_return response.Answered() ? "the hub answered " + std::to_string(response.status) : response.error;
  }
  // Staged whole, then swapped in: the old install goes only once the new one is complete.
  std::error_code error;
  const fs::path staged = StagingDir() / item.Id;
  // Clears what a get that was cut short may have left, so no stray file is swapped in with the
  // new ones.
  fs::remove_all(staged, error);
  fs::create_directories(staged, error);
  const bool written = !error && Files::Write(staged / ContentFileName(item), response.body) &&
                       Files::Write(staged / ITEM_FILE, item.ToSnapshot().Dump(true));
  if (!written || !SwapIn(staged, ItemDir(item.Id))) {
    fs::remove_all(staged, error);
    co_return "the item could not be written to this device";
  }
  if (IsLiveryItem(item)) RecordGottenLivery(item.Id);
  // The player's own uploads don't add to the download count, and nothing is counted when the
  // service went away during the wait.
  if (self && !self->IsOwnUpload(item)) self->CountDownload(item);
  co_return std::nullopt;
}

// A get already replaces an earlier install whole, so an update needs no steps of its own.
Task<UgcError> UgcService::UpdateItem(UgcItem item) { return GetItem(std::move(item)); }

void UgcService::RemoveItem(const UgcItem& item) {
  if (!IsUsableId(item.Id)) return;
  std::error_code error;
  // Removing an item that isn't there is no error, so only a real failure is logged.
  fs::remove_all(ItemDir(item.Id), error);
  if (error) Log::Warning("[Ugc] could not remove {}: {}", item.Id, error.message());
}

std::vector<UgcItem> UgcService::ReadAllSnapshots() {
  std::vector<UgcItem> snapshots;
  std::error_code error;
  std::vector<fs::path> folders;
  for (const auto& entry : fs::directory_iterator(UgcDir(), error)) {
    if (entry.is_directory(error)) folders.push_back(entry.path());
  }
  // Sorted by folder, which means by item id, so the lists built from this keep a steady order.
  std::ranges::sort(folders);
  for (const auto& folder : folders) {
    if (auto snapshot = ReadSnapshot(folder.filename().string())) snapshots.push_back(std::move(*snapshot));
  }
  return snapshots;
}

std::vector<InstalledUgcMission> UgcService::GetInstalledMissions() {
  std::vector<InstalledUgcMission> missions;
  for (auto& snapshot : ReadAllSnapshots()) {
    if (IsLiveryItem(snapshot)) continue;
    const auto content = ContentPath(snapshot);
    if (!content) continue;
    const std::string name = content->filename().string();
    // A mission whose content has another ending is left out of this list, though IsInstalled
    // still reports it.
    if (!name.ends_with(".js") && !name.ends_with(".js.txt")) continue;
    missions.push_back({std::move(snapshot), *content});
  }
  return missions;
}

std::vector<InstalledUgcLivery> UgcService::GetInstalledLiveries(std::optional<std::string_view> vehicleId) {
  std::vector<InstalledUgcLivery> liveries;
  for (auto& snapshot : ReadAllSnapshots()) {
    if (!IsLiveryItem(snapshot)) continue;
    const auto content = ContentPath(snapshot);
    if (!content) continue;
    auto file = ParseLiveryFile(*content);
    // The vehicle is taken from the livery file and not from the snapshot's properties, so each
    // livery is parsed even when the filter then drops it.
    if (!file || (vehicleId && file->vehicleID != *vehicleId)) continue;
    liveries.push_back({std::move(snapshot), std::move(*file)});
  }
  return liveries;
}

std::optional<SharedLivery> UgcService::ParseLiveryFile(const fs::path& path) {
  const auto text = Files::Read(path);
  if (!text) return std::nullopt;
  // A damaged file is logged and passed over, so one bad livery doesn't empty the whole list.
  try {
    return Liveries::Get().ReadSharedFile(*text);
  } catch (const std::runtime_error& error) {
    Log::Warning("[Ugc] corrupt livery file skipped: {} — {}", path.string(), error.what());
    return std::nullopt;
  }
}

}  // namespace velkor::community
