#pragma once

#include <map>
#include <set>

#include "engine/scene/fields.h"
#include "engine/scene/importer.h"

namespace velkor::detail {

inline constexpr std::string_view TEMPLATE_SUFFIX = ".template.json";
inline constexpr std::string_view SCENE_SUFFIX = ".scene.json";
inline constexpr std::string_view ASSET_SUFFIX = ".asset.json";

inline std::string_view LastPathPart(std::string_view path) { return path.substr(path.rfind('/') + 1); }

/// Null unless the file has the suffix of a registered model format.
ModelImporter FindImporter(std::string_view file);

/// The JSON of a content file, or the tree of a model.
struct Document {
  std::string file;
  Json json;
};

/// Owns the world's assets and templates, and reads each file once. Whatever loads throws `ContentError`.
class AssetLibrary {
 public:
  static AssetLibrary& Get();

  Asset& Load(std::string_view path, const RefTarget& target);
  Asset& ReadInPlace(const Json& json, const RefTarget& target, FieldReader& reader);
  Asset& Create(const TypeInfo& type, std::string_view name);
  void Publish(std::string_view path, Asset& asset);
  void Unload(Asset& asset);

  SceneObject& LoadTemplate(std::string_view path);
  SceneObject& MakeTemplate(std::string_view name, const Json& json);
  const std::string& TemplatePath(const SceneObject& root) const;

  /// What "extends" names: a template, a scene or a model.
  const Document& ReadTree(std::string_view path);

  bool WasExtended(std::string_view file) const { return _bases.contains(file); }

  /// A template whose children are the scene's roots. What it loads from its own folder is the scene's to free, unless
  /// anything else comes to use any of that.
  SceneObject& LoadScene(std::string_view path);
  void ShareSceneAssets(std::string_view scenePath);
  void FreeSceneAssets(std::string_view scenePath);

  /// See `Assets::FreeUnused`. Returns how many files were let go.
  int FreeUnused(std::string_view folder);
  void FreeUnusedAfterFrame(std::string_view folder);
  /// What `FreeUnusedAfterFrame` asked for, once the frame's destroyed objects are freed. Returns whether it let go of
  /// anything, which is then destroyed in its turn.
  bool FreeUnusedOfFrame();

  void DestroyAll();

 private:
  template <class T>
  using ByName = std::map<std::string, T, std::less<>>;

  struct Entry {
    Ref<Object> object;  ///< set before its fields are read, so that a cycle of references finds it
    std::string error;
    std::string claimant;                      ///< the scene that loaded it
    std::set<std::string, std::less<>> users;  ///< the files whose reading asked for it; "" for the program
    std::vector<Ref<Object>> made;             ///< what its reading made besides `object`
  };

  struct Claim {
    std::vector<Ref<Object>> objects;
    std::vector<std::string> models;
    bool shared = false;
  };

  /// Runs `read` unless the file has been read, or has failed to be.
  void LoadOnce(const std::string& file, bool isLoaded, const std::function<void(Entry&)>& read);
  Object& LoadObject(const std::string& file, const std::function<void(Entry&)>& read);
  void AddToClaim(Object& object);

  const Document& ReadJson(const std::string& file);
  const Document& ReadBase(const std::string& file);
  /// Drops a content file's JSON once what it describes is built, unless another file extends it.
  void ForgetJson(const std::string& file);
  const Document& ReadModel(const std::string& file, ModelImporter importer);
  Asset* FindPublished(std::string_view path);
  void ReadOwnFormat(Entry& entry, std::string_view path, const std::string& file, const TypeInfo& type);
  void ReadData(Ref<Object>& made, std::string_view path, const Json& json, const RefTarget& target,
                FieldReader& reader);
  Json WithBases(const Json& json, int depth);
  void BuildTemplate(Ref<Object>& made, std::string_view path, std::string_view file, const Json& json);
  void Discard(Ref<Object> object);
  bool IsRead(const std::string& file, const Entry& entry) const;
  /// The files that must stay: what the world or the program may still hold, and all that they asked for.
  std::set<std::string, std::less<>> FilesInUse(std::string_view folder) const;

  std::map<ObjectId, std::unique_ptr<Object>> _assets;
  std::map<ObjectId, std::string> _templatePaths;
  ByName<Entry> _entries;
  ByName<Ref<Asset>> _published;
  ByName<Document> _documents;
  std::set<std::string, std::less<>> _freeAfterFrame;  // folders
  ByName<Claim> _claims;
  std::set<std::string, std::less<>> _bases;
  std::string _claimant;
  std::string _reading;  ///< the file being read, "" when the program asks
};

}  // namespace velkor::detail
