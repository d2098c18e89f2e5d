/*
 * Finds settings and descriptive details in the text of a mission script without running it, and
 * stores scripts in the preferences. The version and description are read from the raw text, as
 * they stand in comments; the other scans use a copy with the comment lines blanked, so that a
 * call commented out in this way does not count. `ScanUnsetSettings` adds to a context only where
 * a setting is still open. The patterns match literal arguments, so a call that passes a variable
 * is not seen.
 */
#include "game/mission/text/mission_text.h"

#include <re2/re2.h>

#include "engine/base/preferences.h"
#include "game/mission/api/mission_api.h"
#include "game/mission/mission_context.h"

// Scripts come from other players, so they are scanned only with RE2, whose time is linear in the text.

namespace velkor::MissionText {
namespace {

using ScriptValue::ParseMember;

std::string_view RestOfLine(std::string_view script, std::string_view prefix) {
  const std::size_t start = script.find(prefix);
  if (start == script.npos) return {};
  const std::string_view rest = script.substr(start + prefix.size());
  // Without a further line break `find` gives `npos`, and `substr` takes all that is left. The
  // result is a view into the script and must not outlive its text.
  return Trim(rest.substr(0, rest.find('\n')));
}

std::string WithoutCommentLines(std::string_view script) {
  // Only lines that hold nothing but a `//` comment are blanked; one that follows code on its line
  // remains. Latin1 makes each byte a character, so that bytes which are not valid UTF-8 cannot
  // stop a match.
  static const RE2 COMMENT_LINE(R"((?m)^\s*//.*$)", RE2::Latin1);
  std::string code(script);
  RE2::GlobalReplace(&code, COMMENT_LINE, "");
  return code;
}

/// Empty when the pattern is not found.
std::string FirstCapture(const std::string& code, const RE2& pattern) {
  std::string capture;
  RE2::PartialMatch(code, pattern, &capture);
  return capture;
}

std::string ScanMapName(const std::string& code) {
  static const RE2 LOAD_MAP(R"re(mission\.loadMap\(\s*"([^"]+)"\s*\))re", RE2::Latin1);
  return FirstCapture(code, LOAD_MAP);
}

void ScanPlayerType(const std::string& code, MissionContext& context) {
  static const RE2 WITH_TEAM(R"re(mission\.setPlayerType\(\s*"(\w+)"\s*,\s*(\d+)\s*\))re", RE2::Latin1);
  static const RE2 ALONE(R"re(mission\.setPlayerType\(\s*"(\w+)"\s*\))re", RE2::Latin1);
  std::string type, team;
  // The call with a team counts only if the number is a known team. The form without one is tried
  // if the type is still unset, and it leaves the context's team alone.
  if (RE2::PartialMatch(code, WITH_TEAM, &type, &team) && ParseMember<Team>(team)) {
    context.SetPlayerType(type, *ParseMember<Team>(team));
  }
  if (!context.playerType) context.playerType = ParseMember<PlayerUnitType>(FirstCapture(code, ALONE));
}

void ScanStarts(const std::string& code, MissionContext& context) {
  static const RE2 START(R"re(mission\.setPlayerStartPosition\(\s*"(\w+)"\s*,\s*([\d.\-]+)\s*,\s*([\d.\-]+)\s*,)re"
                         R"re(\s*([\d.\-]+)\s*,\s*([\d.\-]+)\s*(?:,\s*(\d+)\s*)?\))re",
                         RE2::Latin1);
  re2::StringPiece rest(code);
  std::string name, x, y, z, heading, slot;
  // Each match is consumed, so every matching call is visited. A later one for the same type and
  // slot replaces the earlier, and a call without a slot means slot 0.
  while (RE2::FindAndConsume(&rest, START, &name, &x, &y, &z, &heading, &slot)) {
    const auto type = ParseMember<PlayerUnitType>(name);
    const std::optional<int> index = slot.empty() ? 0 : ParseInt(slot);
    // Text that is no number becomes infinity, which the range test below rejects, so a single
    // test covers both unreadable and excessive values. One bad number drops the whole call.
    const auto read = [](const std::string& text) { return ParseDouble(text).value_or(INF); };
    const std::array numbers{read(x), read(y), read(z), read(heading)};
    const auto isUsable = [](double number) { return std::abs(number) <= ScriptValue::MAX_MEASURE; };
    if (!type || !index || !std::ranges::all_of(numbers, isUsable)) continue;
    context.playerStartSlots[{*type, *index}] = {Vec3d{numbers[0], numbers[1], numbers[2]}.ToFloat(),
                                                 static_cast<float>(numbers[3])};
  }
}

}  // namespace

int ParseFormatVersion(std::string_view script) {
  return ParseInt(RestOfLine(script, FORMAT_VERSION_PREFIX)).value_or(-1);
}

std::string ParseDescription(std::string_view script) { return std::string(RestOfLine(script, DESCRIPTION_PREFIX)); }

std::string BuildMissionDetail(std::string_view script, std::string_view summary) {
  static const RE2 SPAWN(R"(mission\.spawnUnit\()", RE2::Latin1);
  std::string detail = summary.empty() ? ParseDescription(script) : std::string(summary);
  if (!detail.empty()) detail += "\n\n";
  std::string code = WithoutCommentLines(script);
  if (const std::string map = ScanMapName(code); !map.empty()) detail += fmt::format("Map: {}\n", map);
  // `GlobalReplace` returns how many matches it replaced, and that is the count; the altered text
  // is a local copy. Calls are counted as written, so one inside a loop of ten counts once.
  return detail + fmt::format("Units: {}", RE2::GlobalReplace(&code, SPAWN, ""));
}

void ScanUnsetSettings(std::string_view script, MissionContext& context) {
  static const RE2 GOAL(R"re(mission\.setWinCondition\(\s*"(\w+)"\s*\))re", RE2::Latin1);
  static const RE2 REVEAL(R"(mission\.setRevealAllEnemies\(\s*(true|false)\s*\))", RE2::Latin1);
  const std::string code = WithoutCommentLines(script);
  if (!context.playerType) ScanPlayerType(code, context);
  if (!context.winCondition) context.winCondition = ParseMember<WinConditionType>(FirstCapture(code, GOAL));
  if (context.mapName.empty()) context.mapName = ScanMapName(code);
  const std::string reveal = FirstCapture(code, REVEAL);
  // The test for empty text keeps a script that does not mention the setting from being taken as
  // one that says false.
  if (!context.revealAllEnemies && !reveal.empty()) context.revealAllEnemies = reveal == "true";
  const auto isSlotZero = [](const auto& entry) { return entry.first.second == 0; };
  // A start in slot 0 for any type stops the scan for all types; starts in other slots alone do
  // not.
  if (std::ranges::none_of(context.playerStartSlots, isSlotZero)) ScanStarts(code, context);
}

void SaveJS(std::string_view script, std::string_view key) {
  Preferences::SetString(key, script);
  Preferences::Save();
}

std::string GetSavedJS(std::string_view key) { return Preferences::GetString(key); }

}  // namespace velkor::MissionText
