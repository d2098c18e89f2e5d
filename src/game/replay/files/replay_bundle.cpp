/*
 * Packs the saved replays and the remembered deletions into one string of bytes, and merges such a
 * string into the local folder. `ExportReplayBundle` writes the header, the replays with their
 * parts and then the deletion lines, and reading must follow that same order. `MergeReplayBundle`
 * parses the whole bundle before `Apply` touches a file.
 */
#include "game/replay/files/replay_bundle.h"

#include <fmt/format.h>

#include <algorithm>
#include <ranges>

#include "engine/base/byte_stream.h"
#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/base/preferences.h"
#include "engine/scene/clock.h"
#include "game/replay/files/replay_files.h"

namespace velkor::ReplayBundle {
namespace {

using namespace ReplayFiles;

constexpr std::string_view MAGIC = "RPL1";
constexpr int ABSENT = -1;

/// Each is a name, a tab and the time of its deletion.
using DeletedLines = std::vector<std::string>;

struct Bundle {
  std::vector<std::pair<std::string, Parts>> replays;
  DeletedLines deleted;
};

DeletedLines ReadDeletedLines() {
  DeletedLines lines;
  const std::string text = Preferences::GetString(DELETED_PREF_KEY);
  for (const auto line : std::views::split(text, '\n')) {
    if (!line.empty()) lines.emplace_back(line.begin(), line.end());
  }
  return lines;
}

void WriteDeletedLines(const DeletedLines& lines) {
  const auto kept = std::span(lines).last(std::min<std::size_t>(lines.size(), MAX_REMEMBERED_DELETIONS));
  Preferences::SetString(DELETED_PREF_KEY, fmt::format("{}", fmt::join(kept, "\n")));
  Preferences::Save();
}

// "match1\t1750000000" gives "match1", and a line without a tab is taken whole as the name. Lines
// also come in with bundles, so the name is sanitized here as well.
std::string NameIn(std::string_view line) { return SanitizeFileName(line.substr(0, line.find('\t'))); }

bool IsRememberedDeleted(const DeletedLines& lines, std::string_view name) {
  return std::ranges::count(lines, name, NameIn) > 0;
}

/// Nothing is set aside for a count: each entry must bring its own bytes.
Bundle ReadBundle(ByteReader& in) {
  const auto count = [&] {
    const int value = in.Int32();
    if (value < 0) throw ByteError("a count is negative");
    return std::views::iota(0, value);
  };
  Bundle bundle;
  for ([[maybe_unused]] const int entry : count()) {
    Parts& parts = bundle.replays.emplace_back(SanitizeFileName(in.Text()), Parts{}).second;
    for (auto& part : parts) {
      // A negative length leaves the part absent, while 0 gives a part that is present but has no
      // bytes.
      if (const int length = in.Int32(); length >= 0) part = in.Bytes(length);
    }
  }
  for ([[maybe_unused]] const int line : count()) bundle.deleted.emplace_back(in.Text());
  return bundle;
}

bool Apply(const Bundle& bundle) {
  DeletedLines deleted = ReadDeletedLines();
  bool changed = false;
  // Deletions go first, so a replay that the same bundle both carries and lists as deleted is not
  // written below.
  for (const std::string& line : bundle.deleted) {
    if (!IsRememberedDeleted(deleted, NameIn(line))) {
      deleted.push_back(line);
      changed = true;
    }
    // Runs for names already remembered too, so files that still lie here under a deleted name are
    // removed.
    changed |= RemoveParts(NameIn(line));
  }
  for (const auto& [name, parts] : bundle.replays) {
    if (IsRememberedDeleted(deleted, name) || std::filesystem::exists(PathOf(name))) continue;
    if (!WriteParts(name, parts)) throw std::runtime_error(fmt::format("cannot write the replay {}", name));
    changed = true;
  }
  if (!changed) return false;
  std::ranges::sort(deleted);
  WriteDeletedLines(deleted);
  return true;
}

}  // namespace

void RememberDeleted(std::string_view sanitizedName) {
  DeletedLines lines = ReadDeletedLines();
  if (IsRememberedDeleted(lines, sanitizedName)) return;
  lines.push_back(fmt::format("{}\t{}", sanitizedName, std::chrono::system_clock::to_time_t(Time::UtcNow())));
  WriteDeletedLines(lines);
}

// Deletions count as content by themselves, so that an empty folder can still pass them on.
bool HasReplayCloudContent() { return !ListSavedReplays().empty() || !ReadDeletedLines().empty(); }

std::string ExportReplayBundle() {
  ByteWriter out;
  out.Text(MAGIC);
  const std::vector<std::string> names = ListSavedReplays();
  out.Int32(static_cast<int>(names.size()));
  for (const std::string& name : names) {
    out.Text(name);
    for (const std::string_view ending : REPLAY_PARTS) {
      const auto bytes = Files::Read(PathOf(name, ending));
      // A missing summary is stored as the length -1 with nothing after it, a part of 5 bytes as 5
      // and then the bytes.
      out.Int32(bytes ? static_cast<int>(bytes->size()) : ABSENT);
      if (bytes) out.bytes += *bytes;
    }
  }
  DeletedLines deleted = ReadDeletedLines();
  // `RememberDeleted` appends at the end, so the stored order depends on when replays were
  // deleted. Sorting keeps that out of the bytes.
  std::ranges::sort(deleted);
  out.Int32(static_cast<int>(deleted.size()));
  for (const std::string& line : deleted) out.Text(line);
  return std::move(out.bytes);
}

bool MergeReplayBundle(std::string_view bytes) {
  try {
    ByteReader in(bytes);
    if (in.Text() == MAGIC) return Apply(ReadBundle(in));
    Log::Error("[ReplaySync] unknown bundle header");
  } catch (const ByteError& error) {
    Log::Error("[ReplaySync] corrupt replay bundle discarded: {}", error.what());
  }
  return false;
}

}  // namespace velkor::ReplayBundle
