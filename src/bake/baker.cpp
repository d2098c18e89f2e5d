/*
 * Brings the assets folder in line with the recipes in three steps: find them, bake them on
 * several threads, install the results on the calling thread. One Outcome per recipe carries the
 * state through, and during baking only the thread that drew its index touches it. The ledger from
 * the last run tells which assets have lost their recipe.
 */
#include "bake/baker.h"

#include <atomic>
#include <thread>

#include "bake/bake_cache.h"
#include "bake/recipe_kind.h"
#include "engine/base/files.h"
#include "engine/base/text.h"

namespace velkor::bake {
namespace {

namespace fs = std::filesystem;

/// In the assets folder: which recipe each file came from.
constexpr std::string_view LEDGER = ".baked.json";

struct Outcome {
  std::string source;
  std::optional<BakeCache::Entry> entry;  ///< none if it failed or was left out
  std::string error;
  float seconds = 0;
};

std::vector<Outcome> FindRecipes(const fs::path& content) {
  std::vector<Outcome> recipes;
  for (const auto& file : fs::recursive_directory_iterator(content)) {
    const std::string name = file.path().filename().string();
    // A leading underscore keeps a file from being baked by itself; other recipes can still extend
    // it.
    if (file.is_regular_file() && !name.starts_with('_') && KindOf(name)) {
      recipes.push_back({.source = file.path().lexically_relative(content).string()});
    }
  }
  // Directory order is unspecified. Sorting lets the same recipe win on every run when two make
  // the same output.
  std::ranges::sort(recipes, {}, &Outcome::source);
  return recipes;
}

void Bake(Outcome& outcome, const BakeOptions& options) {
  // Leaves both entry and error empty, which UpdateAssets takes as a reason to keep the recipe's
  // earlier files.
  if (!MatchesWildcard(outcome.source, "*" + options.only + "*")) return;
  const auto start = std::chrono::steady_clock::now();
  try {
    outcome.entry = BakeCache(options.cache).Get(options.content, outcome.source, *KindOf(outcome.source));
  } catch (const std::exception& error) {
    const std::string_view text = error.what();
    // Errors from BakeJob may already begin with the source; those about a base recipe begin with
    // the base's path and get the source put in front.
    outcome.error = text.starts_with(outcome.source) ? std::string(text) : fmt::format("{}: {}", outcome.source, text);
  }
  outcome.seconds = std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count();
}

/// Plain threads: a pool's worker that holds one recipe's lock could take up another recipe while it waits, and
/// deadlock.
void BakeInParallel(std::span<Outcome> outcomes, const BakeOptions& options) {
  std::atomic<std::size_t> next = 0;
  // Declared after `next`, so the threads are joined before the counter they share is gone.
  std::vector<std::jthread> workers;
  for (int i = 0; i < std::max(options.jobs, 1); ++i) {
    workers.emplace_back([&] {
      for (std::size_t index = next++; index < outcomes.size(); index = next++) Bake(outcomes[index], options);
    });
  }
}

/// A hard link, or a copy where the two lie on different file systems.
void Install(const fs::path& cached, const fs::path& asset) {
  std::error_code error;
  const auto time = fs::last_write_time(cached);
  if (fs::equivalent(cached, asset, error)) return;
  // Recognises an earlier copy, which is why the copy below is given the cached file's time.
  if (fs::last_write_time(asset, error) == time && fs::file_size(asset, error) == fs::file_size(cached)) return;
  fs::create_directories(asset.parent_path());
  // A link cannot be made over an existing file, and writing into the old one would change the
  // cached file it may be linked to.
  fs::remove(asset);
  fs::create_hard_link(cached, asset, error);
  if (!error) return;
  fs::copy_file(cached, asset);
  fs::last_write_time(asset, time);
}

void UpdateAssets(std::span<Outcome> outcomes, const fs::path& assets) {
  const Json before = Json::TryParse(Files::Read(assets / LEDGER).value_or("")).value_or(Json::Object());
  std::map<std::string, std::string> sourceOf;
  std::set<std::string> untouched;
  for (Outcome& outcome : outcomes) {
    if (!outcome.entry) {
      untouched.insert(outcome.source);
      continue;
    }
    for (const std::string& output : outcome.entry->outputs) {
      // emplace keeps the first owner, so a later recipe gets an error for this output but still
      // installs its others.
      const auto [owner, isFirst] = sourceOf.emplace(output, outcome.source);
      if (isFirst) Install(outcome.entry->folder / output, assets / output);
      if (!isFirst) outcome.error = fmt::format("{}: {} also makes {}", outcome.source, owner->second, output);
    }
  }
  for (const auto& [output, source] : before.Members()) {
    // A failed or left out recipe keeps its old outputs, unless another recipe makes them now.
    // Those of a deleted recipe find no owner and are removed.
    if (untouched.contains(source.StringOr())) sourceOf.emplace(output, source.StringOr());
    if (!sourceOf.contains(output)) fs::remove(assets / output);
  }
  Json after = Json::Object();
  for (const auto& [output, source] : sourceOf) after.Set(output, source);
  if (after != before && !Files::Write(assets / LEDGER, after.Dump(true))) {
    throw BakeError("cannot write to " + assets.string());
  }
}

}  // namespace

BakeResult BakeAll(const BakeOptions& options) {
  std::vector<Outcome> outcomes = FindRecipes(options.content);
  BakeInParallel(outcomes, options);
  fs::create_directories(options.assets);
  UpdateAssets(outcomes, options.assets);

  BakeResult result;
  for (const Outcome& outcome : outcomes) {
    // A recipe can be in both lists, if it was baked anew but shares an output with another.
    if (outcome.entry && outcome.entry->isNew) result.baked.push_back({outcome.source, outcome.seconds});
    if (!outcome.error.empty()) result.errors.push_back(outcome.error);
  }
  if (!result.baked.empty()) BakeCache(options.cache).Prune();
  return result;
}

}  // namespace velkor::bake
