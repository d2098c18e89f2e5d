#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace velkor::bake {

struct BakeOptions {
  std::filesystem::path content;
  std::filesystem::path assets;
  std::filesystem::path cache;
  std::string only;  ///< if not empty, part of the path of the recipes to bake; '*' stands for anything
  int jobs = 4;      ///< recipes baked at once
};

struct BakeResult {
  struct Baked {
    std::string source;
    float seconds = 0;
  };

  std::vector<Baked> baked;  ///< those that the cache did not have
  std::vector<std::string> errors;
};

/// Brings the assets folder up to date with the recipes, and removes what they no longer make. A faulty recipe does not
/// stop the others.
BakeResult BakeAll(const BakeOptions& options);

}  // namespace velkor::bake
