#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>

#include "bake/recipe.h"

namespace velkor::bake {

/// The baking of one recipe. Whatever it reads and writes goes through here, which is how the baker knows what to bake
/// again. Paths are from the content folder and from the assets folder. May be used from several threads.
class BakeJob {
 public:
  /// `source` is the recipe's file, and ends in `suffix`.
  BakeJob(std::filesystem::path content, std::string source, std::string_view suffix);

  const std::string& Source() const { return _source; }  ///< "units/air/f-16/f-16.model.json"
  const std::string& Name() const { return _name; }      ///< "units/air/f-16/f-16"
  std::string Stem() const;                              ///< "f-16"
  std::string Folder() const;                            ///< "units/air/f-16/"

  /// A recipe laid over those it "extends": one path or a list, with or without the suffix of the file they stand in.
  /// Unknown fields are refused once the job is done.
  Recipe ReadRecipe() { return ReadRecipe(_source); }
  Recipe ReadRecipe(const std::string& path);

  /// An absolute path is a file of a system package.
  std::string ReadFile(const std::string& path);

  void Write(const std::string& path, std::string bytes);

  void RefuseUnknownFields() const;
  const std::map<std::string, std::uint64_t>& Inputs() const { return _inputs; }  ///< path to hash
  const std::map<std::string, std::string>& Outputs() const { return _outputs; }  ///< path to bytes

 private:
  Json ReadExtended(const std::string& path, int depth);

  std::filesystem::path _content;
  std::string _source;
  std::string _name;
  std::mutex _mutex;
  std::vector<Recipe> _recipes;
  std::map<std::string, std::uint64_t> _inputs;
  std::map<std::string, std::string> _outputs;
};

}  // namespace velkor::bake
