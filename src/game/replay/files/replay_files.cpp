/*
 * Saves, lists, reads and deletes replays as groups of files that share a sanitized name and
 * differ in their ending. `Save` stamps and encodes a replay and hands it to `WriteParts`, which
 * stages drafts, reads them back and then renames them. The frames file decides whether a replay
 * exists, so it is renamed last and removed first, and `RemoveLeftovers` clears the parts that
 * lack it.
 */
#include "game/replay/files/replay_files.h"

#include <fmt/chrono.h>

#include <algorithm>
#include <ranges>

#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/base/scope_exit.h"
#include "engine/scene/clock.h"
#include "game/core/game_types.h"
#include "game/replay/files/replay_bundle.h"

namespace velkor::ReplayFiles {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view DATA_ENDING = REPLAY_PARTS[1];
constexpr std::string_view INFO_ENDING = REPLAY_PARTS[2];

template <class T>
std::optional<T> ReadRecord(const fs::path& file) {
  const auto text = Files::Read(file);
  if (!text) return {};
  try {
    return T::FromJson(*text);
  } catch (const JsonError& error) {
    Log::Warning("[ReplaySave] Cannot read {}: {}", file.string(), error.what());
    return {};
  }
}

/// "2026-06-15T12:00:00.0000000+02:00"
std::string SavedAtText() {
  using namespace std::chrono;
  // The fraction of the second in steps of 100 ns: a quarter of a second is 250000000 / 100 =
  // 2500000, which fills the seven digits.
  const auto ticks = duration_cast<nanoseconds>(Time::UtcNow().time_since_epoch() % 1s).count() / 100;
  const auto offset = duration_cast<minutes>(Time::LocalOffset()).count();
  // The sign is written apart from the digits: -210 minutes give "-03:30", and -30 give "-00:30",
  // where a signed hour of 0 would lose the minus.
  return fmt::format("{}.{:07}{}{:02}:{:02}", LocalTimeText("%Y-%m-%dT%H:%M:%S"), ticks, offset < 0 ? '-' : '+',
                     std::abs(offset) / 60, std::abs(offset) % 60);
}

/// Named as a draft of the part, so that what a process killed before renaming it left behind is cleared with the
/// drafts.
fs::path Staged(std::string_view name, std::size_t part) { return Files::DraftOf(PathOf(name, REPLAY_PARTS[part])); }

bool Stage(const fs::path& file, const std::string& bytes) {
  if (!Files::Write(file, bytes)) return false;
  if (Files::Read(file) == bytes) return true;
  Log::Warning("[ReplaySave] Verify read failed: {}", file.string());
  return false;
}

}  // namespace

fs::path ReplayDirectory() { return Files::DataFolder() / "Replays"; }

std::string SanitizeFileName(std::string_view name) {
  std::string safe(name);
  // "a/b" becomes "a_b", so a slash in a name cannot point into another folder.
  std::ranges::replace_if(safe, [](char letter) { return letter == '/' || letter == '\0'; }, '_');
  return safe;
}

fs::path PathOf(std::string_view name, std::string_view ending) {
  return ReplayDirectory() / SanitizeFileName(name).append(ending);
}

std::vector<std::string> ListSavedReplays() {
  std::vector<std::string> names;
  std::error_code noFolder;
  for (const fs::directory_entry& entry : fs::directory_iterator(ReplayDirectory(), noFolder)) {
    // `stem` cuts only the last ending, so "a.b.replay" is listed as "a.b".
    if (entry.path().extension() == REPLAY_PARTS[0]) names.push_back(entry.path().stem().string());
  }
  std::ranges::sort(names);
  return names;
}

void RemoveLeftovers() {
  Files::RemoveDeadDraftsIn(ReplayDirectory());
  std::error_code error;
  // The frames are renamed into place last, so parts without them were never a whole replay.
  for (const fs::directory_entry& entry : fs::directory_iterator(ReplayDirectory(), error)) {
    const std::string file = entry.path().filename().string();
    // The longer ending is tried first: "m.info.json" also ends with ".json", which would give the
    // name "m.info", and the summary of a whole replay would be removed for want of
    // "m.info.replay".
    for (const std::string_view ending : {INFO_ENDING, DATA_ENDING}) {
      if (!file.ends_with(ending)) continue;
      const std::string name = file.substr(0, file.size() - ending.size());
      // `exists` also returns false when it fails, so the part goes only if the check itself had
      // no error.
      if (!fs::exists(PathOf(name), error) && !error) fs::remove(entry.path(), error);
      break;
    }
  }
}

bool AtSavedReplayCap() { return std::ssize(ListSavedReplays()) >= MAX_SAVED_REPLAYS; }

std::optional<ReplaySaveData> ReadSaveData(std::string_view name) {
  return ReadRecord<ReplaySaveData>(PathOf(name, DATA_ENDING));
}

std::optional<SavedReplayInfo> ReadSaveInfo(std::string_view name) {
  if (auto info = ReadRecord<SavedReplayInfo>(PathOf(name, INFO_ENDING))) return info;
  const auto data = ReadSaveData(name);
  if (!data) return {};
  // The summary is returned even if it cannot be written; the next read then makes it again.
  std::ignore = Files::Write(PathOf(name, INFO_ENDING), data->Summary().ToJson());
  return data->Summary();
}

std::optional<Recording> ReadFrames(std::string_view name) {
  const auto bytes = Files::Read(PathOf(name));
  auto frames = bytes ? Recording::Decode(*bytes) : std::nullopt;
  if (frames && frames->duration > Replay::MIN_DURATION) return frames;
  Log::Warning("[ReplaySave] {}: {}", bytes ? "Failed to read storage" : "File not found", PathOf(name).string());
  return {};
}

std::optional<fs::path> Save(std::string_view name, Replay& replay) {
  if (AtSavedReplayCap()) {
    Log::Warning("[ReplaySave] Saved-replay cap reached ({})", MAX_SAVED_REPLAYS);
    return {};
  }
  // Stamped before encoding, since both the records and their summary carry these fields.
  replay.data.gameVersion = GAME_VERSION;
  replay.data.savedAt = SavedAtText();
  if (!WriteParts(name, {replay.frames.Encode(), replay.data.ToJson(), replay.data.Summary().ToJson()})) return {};
  return PathOf(name);
}

bool WriteParts(std::string_view name, const Parts& parts) {
  auto present =
      std::views::iota(std::size_t{0}, parts.size()) | std::views::filter([&](auto i) { return parts[i].has_value(); });
  std::error_code error;
  // Runs on success and failure alike. After a success the renames have already taken the staged
  // files away.
  const ScopeExit tidy([&] {
    for (const auto part : present) {
      fs::remove(Staged(name, part), error);
      Files::RemoveDeadDrafts(PathOf(name, REPLAY_PARTS[part]));
    }
  });
  const auto stage = [&](auto part) { return Stage(Staged(name, part), *parts[part]); };
  const auto commit = [&](auto part) {
    fs::rename(Staged(name, part), PathOf(name, REPLAY_PARTS[part]), error);
    return !error;
  };
  // `all_of` stops at the first failure, so nothing is renamed unless all drafts were verified.
  // Reversed, the order is summary, records, frames.
  if (std::ranges::all_of(present, stage) && std::ranges::all_of(present | std::views::reverse, commit)) {
    Files::SyncFolder(ReplayDirectory());
    return true;
  }
  Log::Warning("[ReplaySave] Storage copy failed: {}", PathOf(name).string());
  return false;
}

bool RemoveParts(std::string_view name) {
  bool removed = false;
  // `|=` still makes the call once `removed` is true, so no ending is skipped, and a missing file
  // counts as false.
  for (const std::string_view ending : REPLAY_PARTS) removed |= fs::remove(PathOf(name, ending));
  return removed;
}

void DeleteSavedReplay(std::string_view name) {
  try {
    // If the removal throws, the name is not remembered.
    RemoveParts(name);
    ReplayBundle::RememberDeleted(SanitizeFileName(name));
  } catch (const fs::filesystem_error& error) {
    Log::Warning("[ReplaySave] {}", error.what());
  }
}

std::string LocalTimeText(std::string_view format) {
  // The offset is added to UTC and the sum is read as if it were UTC, so the fields come out
  // local.
  const std::tm local = fmt::gmtime(std::chrono::system_clock::to_time_t(Time::UtcNow() + Time::LocalOffset()));
  return fmt::format(fmt::runtime(fmt::format("{{:{}}}", format)), local);
}

}  // namespace velkor::ReplayFiles
