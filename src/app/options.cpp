/*
 * Reads the command line into one Options value, or throws UsageError with the reason. Plain texts
 * and paths are stored by the CLI library itself, while times, sizes, seeds and screenshots go
 * through small parsers that refuse the whole text rather than accept part of it. Rules between
 * switches are checked partly by the library and partly after all have been read, along with the
 * folders for output, so a mistake shows before a session is made from the options.
 */
#include "app/options.h"

#include <CLI/CLI.hpp>
#include <charconv>

#include "engine/base/text.h"
#include "game/backend/core/online/server_setting.h"

namespace velkor {
namespace {

constexpr int MAX_WINDOW_SIDE = 8192;

// Never returns, so callers may use their optional right after the test. A refused hour reads:
// --time: expected HH:MM, not "25:00".
[[noreturn]] void Refuse(std::string_view name, std::string_view expected, std::string_view text) {
  throw UsageError(fmt::format("{}: expected {}, not \"{}\"", name, expected, text));
}

/// The two numbers of "12:30" or "1280x720"; -1 for what is not there.
std::pair<int, int> NumberPair(std::string_view text, char separator) {
  const std::vector<std::string_view> pieces = Split(text, separator);
  if (pieces.size() != 2) return {-1, -1};
  return {ParseInt(pieces[0]).value_or(-1), ParseInt(pieces[1]).value_or(-1)};
}

std::optional<double> Duration(std::string_view text) {
  const std::optional<double> seconds = ParseDouble(text);
  // Infinity and NaN are refused, as no clock would ever reach them; 0 passes, and a run with
  // --seconds 0 still steps at least one frame.
  return seconds && std::isfinite(*seconds) && *seconds >= 0 ? seconds : std::nullopt;
}

double ParseSeconds(std::string_view text) {
  const auto seconds = Duration(text);
  if (!seconds) Refuse("--seconds", "a number of 0 or more", text);
  return *seconds;
}

float ParseHour(std::string_view text) {
  const auto [hours, minutes] = NumberPair(text, ':');
  if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59) Refuse("--time", "HH:MM", text);
  // 13:45 becomes 13 + 45/60 = 13.75; the latest time, 23:59, stays below 24.
  return static_cast<float>(hours) + static_cast<float>(minutes) / 60;
}

Options::Size ParseSize(std::string_view text) {
  const auto [width, height] = NumberPair(text, 'x');
  // Testing the smaller side against 1 and the larger against the limit covers both; a -1 for a
  // missing number fails the first test.
  if (std::min(width, height) < 1 || std::max(width, height) > MAX_WINDOW_SIDE) {
    Refuse("--size", fmt::format("WxH, each from 1 to {}", MAX_WINDOW_SIDE), text);
  }
  return {width, height};
}

/// All 64 bits of a seed, in decimal: no sign, and nothing that would have to be cut to fit.
std::uint64_t ParseSeed(std::string_view text) {
  std::uint64_t seed = 0;
  // On overflow from_chars reports an error, and at a stray character it stops: for "12x" the end
  // points at the x, which the test below refuses.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seed);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    Refuse("--seed", "a whole number from 0 to 18446744073709551615", text);
  }
  return seed;
}

/// A file that the run will write goes into a folder that is there: a mistyped path makes no folders of its own.
void RequireFolder(std::string_view name, const std::filesystem::path& file) {
  std::error_code error;
  // Made absolute first because a bare "shot.png" has an empty parent path; this way its folder is
  // the working directory.
  const std::filesystem::path folder = std::filesystem::absolute(file, error).parent_path();
  if (!std::filesystem::is_directory(folder, error)) {
    throw UsageError(fmt::format("{}: there is no folder {}", name, folder.string()));
  }
}

std::vector<Options::Screenshot> ParseScreenshots(const std::vector<std::string>& texts) {
  std::vector<Options::Screenshot> screenshots;
  for (const std::string_view text : texts) {
    // Only the first colon splits, so "2.5:a:b.png" is second 2.5 and file a:b.png.
    const std::size_t colon = text.find(':');
    const std::optional<double> second = Duration(text.substr(0, colon));
    // Has to precede the second substr: without a colon, colon + 1 would wrap to 0 and take the
    // whole text as the file.
    if (!second || colon == text.npos || colon + 1 == text.size()) Refuse("--screenshot", "SECOND:FILE", text);
    screenshots.push_back({*second, text.substr(colon + 1)});
    RequireFolder("--screenshot", screenshots.back().file);
  }
  // Stable, so shots for the same second keep the order in which they were given.
  std::ranges::stable_sort(screenshots, {}, &Options::Screenshot::second);
  return screenshots;
}

// Holds the value by reference, so it must outlive the parsing. The parser runs only when the
// switch is given, which leaves an optional empty otherwise, and its UsageError passes the CLI
// handlers in Options::Parse unchanged.
template <class Value, class Parse>
CLI::Option* AddParsed(CLI::App& app, const char* name, Value& value, Parse parse, const char* help) {
  return app.add_option_function<std::string>(
      name, [&value, parse](const std::string& text) { value = parse(text); }, help);
}

void AddWhatToPlay(CLI::App& app, Options& options) {
  const std::array starts{
      app.add_option("--mode", options.mode, "Start a play mode as the menu would"),
      app.add_option("--mission", options.mission, "Play a mission script")->check(CLI::ExistingFile),
      app.add_option("--replay", options.replay, "Open a saved replay"),
      app.add_option("--scene", options.scene, "Run a developer scene or probe"),
  };
  // Joins each pair once and no option with itself: four switches make six exclusions, and CLI11
  // applies each in both directions.
  for (std::size_t i = 0; i < starts.size(); ++i) {
    for (std::size_t earlier = 0; earlier < i; ++earlier) starts[i]->excludes(starts[earlier]);
  }
  app.add_option("--vehicle", options.vehicle, "The player's vehicle");
  app.add_option("--map", options.map, "The map");
  AddParsed(app, "--time", options.hour, ParseHour, "The time of day")->type_name("HH:MM");
  app.add_option("--weather", options.weather, "The weather");
  app.add_flag("--autopilot", options.autopilot, "The AI takes the player's seats");
  AddParsed(app, "--seconds", options.seconds, ParseSeconds, "Stop after this much unscaled time")->type_name("N");
}

}  // namespace

std::optional<Options> Options::Parse(int argc, char** argv) {
  Options options;
  std::vector<std::string> screenshots;
  CLI::App app("Velkor", "velkor");
  app.add_option("--data", options.data, "The player's data folder");
  app.add_flag("--headless", options.headless, "No window or sound device, and a virtual clock");
  app.add_flag("--wall-clock", options.wallClock, "A headless run keeps its clock to the wall's, to meet other games");
  AddParsed(app, "--seed", options.seed, ParseSeed, "One seed gives one match")->type_name("N");
  app.add_option("--list", options.list, "Print one name a line")
      ->check(CLI::IsMember({"scenes", "modes", "vehicles", "maps"}));
  AddWhatToPlay(app, options);
  app.add_option("--input", options.input, "Timed input, one event a line")->check(CLI::ExistingFile);
  AddParsed(app, "--size", options.size, ParseSize, "The window's size")->type_name("WxH");
  app.add_flag("--touch", options.touch, "Behave as a phone, with the mouse as a finger");
  app.add_option("--screenshot", screenshots, "A PNG at that second; may be repeated")->type_name("T:FILE");
  app.add_option("--sound", options.sound, "Write the mixed output as WAV");
  app.add_option("--mic", options.mic, "Read this WAV file as the microphone")->check(CLI::ExistingFile);
  app.add_option("--report", options.report, "Write a JSON report at the end");
  app.add_option("--server", options.server, "The server to use: an address, local (the game's own) or off")
      ->type_name("URL|local|off")
      ->check([](const std::string& text) {
        // An empty string tells CLI11 that the text is accepted. Online parses the text again
        // later and counts on this check.
        return backend::ServerSetting::Parse(text) ? std::string()
                                                   : fmt::format("expected URL, local or off, not \"{}\"", text);
      });

  app.add_option("--mp-test", options.mpTest, "Play the multiplayer test of this folder's config.json");
  app.add_option("--mp-role", options.mpRole, "The role in the multiplayer test")
      ->check(CLI::IsMember({"host", "virtual"}));

  try {
    // CallForHelp derives from ParseError, so it has to be caught first, or --help would end as a
    // usage error.
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    fmt::print("{}", app.help());
    return std::nullopt;
  } catch (const CLI::ParseError& error) {
    throw UsageError(error.what());
  }
  options.screenshots = ParseScreenshots(screenshots);
  if (!options.sound.empty()) RequireFolder("--sound", options.sound);
  // The report is written only after the last frame, so a missing folder is caught now and not at
  // the end of a long run.
  if (!options.report.empty()) RequireFolder("--report", options.report);
  if (!options.mpTest.empty() && !options.data.empty()) {
    throw UsageError("--mp-test plays on a throw-away profile of its own: leave out --data");
  }
  if (!options.mpRole.empty() && options.mpTest.empty()) throw UsageError("--mp-role needs --mp-test");
  return options;
}

}  // namespace velkor
