#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/ref.h"
#include "engine/scene/type_info.h"

namespace velkor {

class Json;
class SceneObject;

namespace detail {
class AssetLibrary;
}

/// Content that cannot be used. The text is one line that names the file and, where there is one, the field.
struct ContentError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

/// Something loaded once and shared: a mesh, a texture, a sound, a page of figures. Subclass it, list its fields and
/// register it, and content can hold one as "<path>.asset.json" with a "type", or in place of a reference to it.
/// A kind with a file format of its own declares instead:
///
///     static constexpr std::string_view FILE_SUFFIX = ".wav";
///     void LoadFile(std::string_view bytes);  // throws ContentError
///     void LoadPlaceholder();                 // optional: stands in for a missing or damaged file, which is logged
///     static constexpr std::size_t FILE_HEAD_BYTES = 64;  // optional: all that `LoadFile` needs from the start
class Asset : public Object {
 public:
  /// "weapons/missiles/aim-9"; empty for one made at run time.
  const std::string& Path() const { return _path; }

  /// The last part of the path unless set.
  const std::string& Name() const { return _name; }
  void SetName(std::string_view name) { _name = name; }

  /// The fields have been read.
  virtual void OnLoaded() {}

 private:
  friend class detail::AssetLibrary;

  std::string _path;
  std::string _name;
};

namespace detail {

/// What a reference may point at.
struct RefTarget {
  enum class Family { Node, Component, Asset };

  Family family;
  const TypeTest* test;
  const std::type_info* name;
  const TypeInfo& (*type)();  ///< null unless it is an asset that can be made
};

template <class T>
constexpr RefTarget AssetTarget() {
  RefTarget target{RefTarget::Family::Asset, &TYPE_TEST<T>, &typeid(T), nullptr};
  if constexpr (requires { new T(); }) target.type = &TypeOf<T>;
  return target;
}

ObjectId LoadAsset(std::string_view path, const RefTarget& target);
ObjectId CreateAsset(const TypeInfo& type, std::string_view name);

}  // namespace detail

/// A text file, named with its suffix.
class TextAsset final : public Asset {
 public:
  static constexpr std::string_view FILE_SUFFIX = "";
  void LoadFile(std::string_view bytes) { text = bytes; }

  std::string text;
};

/// Assets by path. A path has no suffix, and is looked for in content/ and then among the baked files.
namespace Assets {

/// Loads on first use. What is missing or broken is logged as an error once, and gives none.
template <class T>
Ref<T> Load(std::string_view path) {
  return Ref<T>(detail::LoadAsset(path, detail::AssetTarget<T>()));
}

/// The root of "<path>.template.json".
Ref<SceneObject> LoadTemplate(std::string_view path);

/// A template from JSON that is in no file; `name` stands for the file. Throws `ContentError`.
Ref<SceneObject> MakeTemplate(std::string_view name, const Json& json);

/// An asset made at run time. It lives until it is destroyed, or the world is.
template <class T>
Ref<T> Create(std::string_view name = {}) {
  return Ref<T>(detail::CreateAsset(TypeOf<T>(), name));
}

/// Makes an asset answer to a path, as a model file does with its meshes.
void Publish(std::string_view path, Ref<Asset> asset);

/// Frees a loaded asset. The next `Load` reads it again.
void Unload(Ref<Asset> asset);

/// Lets go of the templates under `folder` that the program loaded and that nothing uses any more: no object in the
/// world is a copy of one, and no content that stays names one. What they alone asked for goes with them. A reference
/// that the program kept to one is false after this; loading the path again reads it anew. Returns how many files
/// were let go.
int FreeUnused(std::string_view folder);

/// `FreeUnused`, once this frame's destroyed objects are freed. For the end of a match whose successor is built in the
/// same frame: the templates that the new copies share with the old are kept, not read again beside them.
void FreeUnusedAfterFrame(std::string_view folder);

/// The sorted paths, less the suffix, of the files anywhere under `folder` that end with `suffix`.
std::vector<std::string> List(std::string_view folder, std::string_view suffix);

// A content file by its path with suffix. A path that leads out of the content finds nothing.
std::optional<std::filesystem::path> FindFile(std::string_view file);
std::optional<std::string> ReadFile(std::string_view file, std::size_t most = std::string::npos);

/// Adds a folder that is searched before the others, for the life of the world.
void AddRoot(std::filesystem::path folder);

/// Loads every template, scene and data asset, and returns what is wrong with them, one line each.
std::vector<std::string> ValidateAll();

}  // namespace Assets
}  // namespace velkor
