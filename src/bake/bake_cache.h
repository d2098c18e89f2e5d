#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace velkor::bake {

struct RecipeKind;

/// What recipes have baked to, found again by their text, by that of all they read, and by the code of their kind. Any
/// number of checkouts and running bakers can share one cache: the second to want a thing waits for the first.
class BakeCache {
 public:
  struct Entry {
    std::filesystem::path folder;      ///< holds the outputs
    std::vector<std::string> outputs;  ///< paths from the assets folder
    bool isNew = false;
  };

  explicit BakeCache(std::filesystem::path folder) : _folder(std::move(folder)) {}

  /// $XDG_CACHE_HOME/velkor/bake
  static std::filesystem::path DefaultFolder();

  /// Bakes the recipe unless the result is already there.
  Entry Get(const std::filesystem::path& content, const std::string& source, const RecipeKind& kind) const;

  /// Removes what has not been asked for in a fortnight.
  void Prune() const;

 private:
  std::filesystem::path _folder;
};

}  // namespace velkor::bake
