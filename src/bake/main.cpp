/*
 * Runs the baker from the command line, either over a whole content folder or, with --sheet, for a
 * preview of one model. Switches become BakeOptions, BakeAll does the work, and Print reports its
 * result. The exit code is 0 on success, 1 if a recipe or the run failed, and 2 for wrong usage.
 */
#include <getopt.h>

#include "bake/bake_cache.h"
#include "bake/baker.h"
#include "bake/model/models.h"
#include "engine/base/text.h"

namespace velkor::bake {
namespace {

constexpr std::string_view USAGE =
    "Usage: velkor-bake [--only PATTERN] [--cache DIR] [--jobs N] CONTENT ASSETS\n"
    "       velkor-bake --sheet PNG CONTENT MODEL_RECIPE\n";
constexpr float SLOW_SECONDS = 2;  ///< a recipe that takes longer is named

std::optional<BakeOptions> ReadSwitches(int count, char** arguments) {
  // The empty last entry ends the table for getopt_long. The letters are only return values for
  // the switch below; no short options are accepted.
  constexpr option SWITCHES[] = {{"only", required_argument, nullptr, 'o'},
                                 {"cache", required_argument, nullptr, 'c'},
                                 {"jobs", required_argument, nullptr, 'j'},
                                 {}};
  BakeOptions options{.cache = BakeCache::DefaultFolder()};
  for (int found; (found = getopt_long(count, arguments, "", SWITCHES, nullptr)) != -1;) {
    switch (found) {
      case 'o': options.only = optarg; break;
      case 'c': options.cache = optarg; break;
      // Text that is no number becomes 0, which the check after the loop refuses.
      case 'j': options.jobs = ParseInt(optarg).value_or(0); break;
      default: return std::nullopt;
    }
  }
  // After the loop `optind` points at the first plain argument, and exactly two must remain.
  if (count - optind != 2 || options.jobs < 1) return std::nullopt;
  options.content = arguments[optind];
  options.assets = arguments[optind + 1];
  return options;
}

void Print(const BakeResult& result) {
  for (const auto& [source, seconds] : result.baked) {
    if (seconds > SLOW_SECONDS) fmt::print("{} took {:.1f} s\n", source, seconds);
  }
  if (!result.baked.empty()) fmt::print("Baked {} recipes\n", result.baked.size());
  for (const std::string& error : result.errors) fmt::print(stderr, "error: {}\n", error);
}

}  // namespace
}  // namespace velkor::bake

int main(int count, char** arguments) {
  using namespace velkor::bake;
  // Needs the program name, --sheet and three more arguments. In any other form --sheet reaches
  // ReadSwitches, which does not know it, and the usage is shown.
  const bool previews = count == 5 && std::string_view(arguments[1]) == "--sheet";
  // The empty options only get a preview past the check below.
  const auto options = previews ? BakeOptions{} : ReadSwitches(count, arguments);
  if (!options) {
    fmt::print(stderr, "{}", USAGE);
    return 2;
  }
  try {
    if (previews) {
      PreviewModel(arguments[3], arguments[4], arguments[2]);
      return 0;
    }
    const BakeResult result = BakeAll(*options);
    Print(result);
    return result.errors.empty() ? 0 : 1;
  } catch (const std::exception& error) {
    fmt::print(stderr, "error: {}\n", error.what());
    return 1;
  }
}
