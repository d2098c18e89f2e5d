/*
 * Loads assets, templates, scenes and models by content path, and lets go of them again. Reading
 * an object or a model from a file goes through LoadOnce, which keeps an entry per file, remembers
 * a failure and notes who asked. During a read, _reading names the file and _claimant the scene
 * that owns the load, so nested loads record both. FreeSceneAssets works from a scene's claim,
 * while FreeUnused follows the recorded users from file to file. An object is put in its entry
 * before its fields are read, so a reference that leads back to it finds it.
 */
#include "engine/scene/internal/asset_library.h"

#include "engine/base/scope_exit.h"
#include "engine/scene/internal/life_cycle.h"
#include "engine/scene/internal/object_table.h"
#include "engine/scene/internal/scene_list.h"
#include "engine/scene/internal/template_reader.h"
#include "engine/scene/internal/tree_builder.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world_local.h"

namespace velkor::detail {
namespace {

constexpr int MAX_EXTENDS_DEPTH = 32;

WorldLocal<AssetLibrary> library;

std::string FileName(std::string_view path, std::string_view suffix) { return fmt::format("{}{}", path, suffix); }

// Keeps the trailing slash, so "levels/cave" gives "levels/". A path without a slash gives "",
// which every file starts with.
std::string_view FolderOf(std::string_view path) { return path.substr(0, path.rfind('/') + 1); }

std::string ReadOrThrow(const std::string& file, std::size_t most = std::string::npos) {
  std::optional<std::string> bytes = Assets::ReadFile(file, most);
  if (!bytes) throw ContentError("no such file");
  return std::move(*bytes);
}

/// The error's text, with the file's name in front unless it has it.
std::string Blame(std::string_view file, const std::exception& error) {
  return Contains(error.what(), file) ? error.what() : fmt::format("{}: {}", file, error.what());
}

/// Takes "type" out of `json`, unless it is one of the fields of the type that the reference asks for.
const TypeInfo& TakeType(Json& json, const RefTarget& target, FieldReader& reader) {
  // A reference to plain Asset says nothing about the kind to make, so the JSON must then name a
  // type itself.
  const TypeInfo* usual = target.type && *target.name != typeid(Asset) ? &target.type() : nullptr;
  const std::string name = json["type"].StringOr();
  // A "type" that names a known type is taken out even if the usual type has a field of that name.
  // Otherwise it stays in the JSON for that field to read.
  if (const TypeInfo* named = usual && usual->name == name ? usual : TypeInfo::Find(name)) {
    json.Erase("type");
    return *named;
  }
  const bool isField = usual && std::ranges::count(usual->GetFields().All(), "type", &Fields::Field::name) > 0;
  if (json.Has("type") && !isField) reader.FailAt("type", fmt::format("no kind of asset is named \"{}\"", name));
  if (!usual) reader.FailAt("type", "is missing");
  return *usual;
}

}  // namespace

AssetLibrary& AssetLibrary::Get() { return *library; }

void AssetLibrary::LoadOnce(const std::string& file, bool isLoaded, const std::function<void(Entry&)>& read) {
  Entry& entry = _entries[file];
  if (!entry.error.empty()) throw ContentError(entry.error);
  // Noted on repeated requests too, since FilesInUse needs every reader of a file and not just the
  // first.
  entry.users.insert(_reading);
  if (isLoaded) {
    // Someone other than the owning scene now uses the file, so that scene's claim may no longer
    // be freed with it. For a file without a claimant this finds no claim and does nothing.
    if (entry.claimant != _claimant) ShareSceneAssets(entry.claimant);
    return;
  }

  // Scene "levels/cave" claims "levels/rock.asset.json" but not "props/barrel.asset.json". The
  // result also becomes _claimant for the nested reads, so what the barrel loads is not claimed by
  // the scene either.
  entry.claimant = file.starts_with(FolderOf(_claimant)) ? _claimant : "";
  const ScopeExit restore([this, outer = std::exchange(_claimant, entry.claimant)] { _claimant = outer; });
  const ScopeExit reading([this, outer = std::exchange(_reading, file)] { _reading = outer; });
  try {
    read(entry);
  } catch (const std::exception& error) {
    Discard(entry.object);
    // Later requests throw this same text without reading the file again.
    entry.error = Blame(file, error);
    throw ContentError(entry.error);
  }
}

Object& AssetLibrary::LoadObject(const std::string& file, const std::function<void(Entry&)>& read) {
  // Creates the entry if there is none, so that its object can be tested before LoadOnce runs. The
  // reference outlasts nested loads because map nodes stay where they are.
  const Entry& entry = _entries[file];
  LoadOnce(file, static_cast<bool>(entry.object), read);
  return *entry.object;
}

void AssetLibrary::AddToClaim(Object& object) {
  if (!_claimant.empty()) _claims[_claimant].objects.push_back(object);
}

const Document& AssetLibrary::ReadJson(const std::string& file) {
  if (const auto found = _documents.find(file); found != _documents.end()) return found->second;
  try {
    return _documents.emplace(file, Document{file, Json::Parse(ReadOrThrow(file))}).first->second;
  } catch (const std::runtime_error& error) {
    throw ContentError(Blame(file, error));
  }
}

void AssetLibrary::ForgetJson(const std::string& file) {
  // References from ReadJson to this document end here, so callers forget it only after they have
  // built from it.
  if (!_bases.contains(file)) _documents.erase(file);
}

const Document& AssetLibrary::ReadBase(const std::string& file) {
  // Marked before reading, so that ForgetJson leaves the document alone from now on. Blueprints
  // keep pointers into the JSON of their bases.
  _bases.insert(file);
  return ReadJson(file);
}

const Document& AssetLibrary::ReadModel(const std::string& file, ModelImporter importer) {
  LoadOnce(file, _documents.contains(file), [&](Entry&) {
    // With the document in place, a nested request for this model counts as loaded and does not
    // start a second import. The JSON is still empty at that point.
    Document& document = _documents[file] = {.file = file};  // the importer may load what it has just published
    if (!_claimant.empty()) _claims[_claimant].models.push_back(file);
    document.json = importer(file);
  });
  return _documents.at(file);
}

const Document& AssetLibrary::ReadTree(std::string_view path) {
  if (const ModelImporter importer = FindImporter(path)) return ReadModel(std::string(path), importer);
  const std::string file = FileName(path, TEMPLATE_SUFFIX);
  const std::string scene = FileName(path, SCENE_SUFFIX);
  // The template wins over a scene of the same path. If neither exists the template's name is
  // used, so that is the file the error mentions.
  return ReadBase(_documents.contains(file) || Assets::FindFile(file) || !Assets::FindFile(scene) ? file : scene);
}

Asset* AssetLibrary::FindPublished(std::string_view path) {
  // For "rocks.glb:Moss" the model is "rocks.glb", and importing it is what publishes the part.
  // Without a colon the model is the whole path and no importer is sought.
  const std::string_view model = path.substr(0, path.find(':'));
  const ModelImporter importer = model.size() < path.size() ? FindImporter(model) : nullptr;
  if (importer) ReadModel(std::string(model), importer);

  const auto found = _published.find(path);
  if (found != _published.end() && found->second) return found->second.Get();
  if (importer) throw ContentError(fmt::format("{}: holds nothing named \"{}\"", model, path.substr(model.size() + 1)));
  return nullptr;
}

Asset& AssetLibrary::Load(std::string_view path, const RefTarget& target) {
  // Published assets come first, so one published under a path hides a file of the same path.
  Object* asset = FindPublished(path);
  if (!asset) {
    const TypeInfo* type = target.type ? &target.type() : nullptr;
    const std::string dataFile = FileName(path, ASSET_SUFFIX);
    const std::string ownFile = type && type->format.load ? FileName(path, type->format.suffix) : "";
    // The type's own format is preferred to the data file. It is also chosen when neither exists,
    // so the error, or the placeholder, is that of the type's own format.
    const bool isOwnFormat =
        !ownFile.empty() && (_entries.contains(ownFile) || Assets::FindFile(ownFile) || !Assets::FindFile(dataFile));
    // A file can be read as two kinds of asset: a PNG as a sprite and as a texture.
    const auto first = _entries.find(ownFile);
    const bool isSecondKind = first != _entries.end() && first->second.object && &first->second.object->Type() != type;
    // Just the entry's key changes, to something like "icon.png as " and the type's name. The
    // bytes still come from ownFile, and the two kinds are kept as separate objects.
    const std::string ownEntry = isSecondKind ? fmt::format("{} as {}", ownFile, type->name) : ownFile;
    asset = &LoadObject(isOwnFormat ? ownEntry : dataFile, [&](Entry& entry) {
      if (isOwnFormat) return ReadOwnFormat(entry, path, ownFile, *type);
      FieldReader reader;
      ReadData(entry.object, path, ReadJson(dataFile).json, target, reader);
      // Must follow ReadData, which is handed a reference into this document.
      ForgetJson(dataFile);
    });
  }
  // Checked on every request, since a published or earlier loaded asset may be of another kind
  // than this reference wants.
  if (!target.test->Accepts(*asset)) {
    throw ContentError(fmt::format("{}: is a {}, not a {}", path, asset->Type().name, PlainTypeName(*target.name)));
  }
  return static_cast<Asset&>(*asset);
}

void AssetLibrary::ReadOwnFormat(Entry& entry, std::string_view path, const std::string& file, const TypeInfo& type) {
  Asset& asset = Create(type, LastPathPart(path));
  asset._path = path;
  entry.object = asset;
  AddToClaim(asset);
  try {
    // ReadOrThrow is inside the try, so a missing file also leads to the placeholder if the format
    // has one. The load then counts as a success: the entry gets no error, and the problem is
    // logged once for that read.
    type.format.load(asset, ReadOrThrow(file, type.format.headBytes));
  } catch (const ContentError& error) {
    if (!type.format.loadPlaceholder) throw;
    Log::Error("[Content] {}", Blame(file, error));
    type.format.loadPlaceholder(asset);
  }
  asset.OnLoaded();
}

Json AssetLibrary::WithBases(const Json& json, int depth) {
  // The asked-for JSON has depth 0, so a chain of 32 bases passes and a 33rd throws. This is what
  // ends a cycle of bases.
  if (depth > MAX_EXTENDS_DEPTH) throw ContentError("extends: leads back to itself");
  if (!json.IsObject()) throw ContentError("expected an object");
  const Json* bases = json.Find("extends");
  if (!bases) return json;

  Json merged = Json::Object();
  for (const Json& base : bases->IsArray() ? bases->Items() : std::span(bases, 1)) {
    // Bases are merged in the order listed, so a later one overrides an earlier one, and the
    // JSON's own fields, merged last, override them all.
    merged.Merge(WithBases(ReadBase(FileName(base.AsString(), ASSET_SUFFIX)).json, depth + 1));
  }
  merged.Merge(json);
  merged.Erase("extends");
  return merged;
}

void AssetLibrary::ReadData(Ref<Object>& made, std::string_view path, const Json& json, const RefTarget& target,
                            FieldReader& reader) {
  Json fields = WithBases(json, 0);
  Asset& asset = Create(TakeType(fields, target, reader), LastPathPart(path));
  asset._path = path;
  // Set before Read, which may load files that refer back to this asset. They get it with its
  // fields not yet complete.
  made = asset;
  AddToClaim(asset);
  asset.Type().GetFields().Read(static_cast<Object*>(&asset), fields, reader);
  try {
    asset.Validate();
  } catch (const FieldError& error) {
    reader.FailAt(error.field, error.problem);
  }
  asset.OnLoaded();
}

Asset& AssetLibrary::ReadInPlace(const Json& json, const RefTarget& target, FieldReader& reader) {
  // There is no entry for an asset written inside another file. Create still lists it under the
  // file being read, so FreeUnused can discard it along with that file.
  Ref<Object> asset;
  ReadData(asset, {}, json, target, reader);
  if (!target.test->Accepts(*asset)) {
    reader.FailAt("type", fmt::format("{} is not a {}", asset->Type().name, PlainTypeName(*target.name)));
  }
  return static_cast<Asset&>(*asset);
}

Asset& AssetLibrary::Create(const TypeInfo& type, std::string_view name) {
  std::unique_ptr<Object> object = type.Create();
  if (!IsKindOf<Asset>(*object)) throw ContentError(fmt::format("{} is no asset", type.name));
  auto& asset = static_cast<Asset&>(*object);
  asset._name = name;
  // When the program itself asks, _reading is "" and the asset is listed under no file.
  if (const auto reading = _entries.find(_reading); reading != _entries.end()) reading->second.made.push_back(asset);
  _assets.emplace(asset.Id(), std::move(object));
  return asset;
}

void AssetLibrary::Publish(std::string_view path, Asset& asset) {
  // An asset published under several paths keeps the first as its own, and the path it was loaded
  // from takes precedence over both. A part "props/rocks.glb:Moss" without a name becomes "Moss".
  if (asset._path.empty()) asset._path = path;
  if (asset._name.empty()) asset._name = path.substr(path.find_last_of("/:") + 1);
  _published[std::string(path)] = asset;

  // Only a model's own parts go with the scene: they come back when it is read again.
  if (FindImporter(path.substr(0, path.find(':')))) AddToClaim(asset);
}

void AssetLibrary::Unload(Asset& asset) {
  // Taken out of the map before it is buried, so the library no longer owns it by then.
  if (auto owned = _assets.extract(asset.Id())) LifeCycle::Bury(std::move(owned.mapped()));
}

void AssetLibrary::Discard(Ref<Object> object) {
  if (const auto asset = object.As<Asset>()) Unload(*asset);
  if (const auto root = object.As<SceneObject>()) {
    _templatePaths.erase(root.Id());
    LifeCycle::Destroy(std::array{root});
  }
}

void AssetLibrary::BuildTemplate(Ref<Object>& made, std::string_view path, std::string_view file, const Json& json) {
  // The blueprint merges all layers before any object is made, so a mistake in the structure
  // throws with nothing to undo. It points into the JSON, which must therefore live until
  // ReadFields is done.
  const Blueprint blueprint(file, LastPathPart(path), json);
  SceneObject& root = TreeBuilder::NewTemplateNode({}, nullptr);
  _templatePaths.emplace(root.Id(), path);
  made = root;
  AddToClaim(root);

  TemplateReader reader(blueprint);
  reader.BuildObjects(root);
  reader.ReadFields();
}

SceneObject& AssetLibrary::LoadTemplate(std::string_view path) {
  // A model's template gets its own entry, such as "rocks.glb.template.json", apart from the
  // model's. ReadModel runs within that read, so the template is recorded as a user of the model.
  const std::string file = FileName(path, TEMPLATE_SUFFIX);
  return static_cast<SceneObject&>(LoadObject(file, [&](Entry& entry) {
    if (const ModelImporter importer = FindImporter(path)) {
      return BuildTemplate(entry.object, path, path, ReadModel(std::string(path), importer).json);
    }
    BuildTemplate(entry.object, path, file, ReadJson(file).json);
    ForgetJson(file);
  }));
}

SceneObject& AssetLibrary::MakeTemplate(std::string_view name, const Json& json) {
  // Without an entry nothing is reused: each call builds a new template, which FreeUnused does not
  // look at.
  Ref<Object> root;
  BuildTemplate(root, name, name, json);
  return static_cast<SceneObject&>(*root);
}

const std::string& AssetLibrary::TemplatePath(const SceneObject& root) const { return _templatePaths.at(root.Id()); }

SceneObject& AssetLibrary::LoadScene(std::string_view path) {
  // Set before LoadObject, so that the scene's own file and what it reads from its folder go to
  // its claim.
  const ScopeExit restore([this, outer = std::exchange(_claimant, path)] { _claimant = outer; });
  const std::string file = FileName(path, SCENE_SUFFIX);
  return static_cast<SceneObject&>(LoadObject(file, [&](Entry& entry) {
    BuildTemplate(entry.object, path, file, ReadJson(file).json);
    ForgetJson(file);
    // Tested inside the read, so that LoadOnce discards the root and remembers the error.
    if (!entry.object.As<SceneObject>()->Components().empty())
      throw ContentError("components: a scene has only children");
  }));
}

void AssetLibrary::ShareSceneAssets(std::string_view scenePath) {
  if (const auto claim = _claims.find(scenePath); claim != _claims.end()) claim->second.shared = true;
}

void AssetLibrary::FreeSceneAssets(std::string_view scenePath) {
  const auto claim = _claims.find(scenePath);
  if (claim == _claims.end() || claim->second.shared) return;
  for (const Ref<Object> object : claim->second.objects) Discard(object);
  // Without its document a model counts as not loaded, so the next request imports it and
  // publishes its parts anew.
  for (const std::string& model : claim->second.models) _documents.erase(model);
  _claims.erase(claim);
}

bool AssetLibrary::IsRead(const std::string& file, const Entry& entry) const {
  // A model's entry has no object, so its document stands in for one. Failed files do not count as
  // read, so FreeUnused keeps their errors.
  return entry.error.empty() && (entry.object || (FindImporter(file) && _documents.contains(file)));
}

std::set<std::string, std::less<>> AssetLibrary::FilesInUse(std::string_view folder) const {
  std::set<ObjectId> copied;  // templates with a copy in the world, inactive or about to go as well
  std::vector<Ref<SceneObject>> nodes = SceneList::AllRoots();
  while (!nodes.empty()) {
    const Ref<SceneObject> node = nodes.back();
    nodes.pop_back();
    if (!node) continue;
    if (const Ref<SceneObject> source = node->SourceTemplate()) copied.insert(source.Id());
    nodes.insert(nodes.end(), node->Children().begin(), node->Children().end());
  }
  const auto isCopied = [&](const Entry& entry) {
    return copied.contains(entry.object.Id()) ||
           std::ranges::any_of(entry.made, [&](Ref<Object> made) { return copied.contains(made.Id()); });
  };
  // Only a template from that folder that the program loaded may be let go of while nothing is copied from it.
  // Whatever else the program asked for by itself it may hold still, and what a scene read is that scene's.
  const auto mayGo = [&](const std::string& file) {
    // The slash keeps folder "props" from matching "props2/barrel.template.json".
    return file.starts_with(folder) && file.size() > folder.size() && file[folder.size()] == '/' &&
           file.ends_with(TEMPLATE_SUFFIX);
  };

  std::map<std::string_view, std::vector<std::string_view>> asked;  // by each reader, what it asked for
  std::set<std::string, std::less<>> inUse;
  std::vector<std::string_view> pending;
  for (const auto& [file, entry] : _entries) {
    if (!IsRead(file, entry)) continue;
    for (const std::string& user : entry.users) asked[user].push_back(file);
    // Held files are the starting points of the walk below. If the program asked for a barrel
    // template in the folder and nothing is copied from it, the template is not held, and an image
    // that only it asked for is never reached, so both go.
    const bool isHeld = !entry.claimant.empty() || file.ends_with(SCENE_SUFFIX) || isCopied(entry) ||
                        (entry.users.contains("") && !mayGo(file));
    if (isHeld && inUse.insert(file).second) pending.push_back(file);
  }
  while (!pending.empty()) {
    const std::string_view file = pending.back();
    pending.pop_back();
    for (const std::string_view needed : asked[file]) {
      // A file is queued only when first inserted, so files that use each other do not keep the
      // walk going.
      if (inUse.emplace(needed).second) pending.push_back(needed);
    }
  }
  return inUse;
}

int AssetLibrary::FreeUnused(std::string_view folder) {
  const std::set<std::string, std::less<>> inUse = FilesInUse(folder);
  // Names are copied first, because the loop below erases the entries they come from.
  std::vector<std::string> unused;
  for (const auto& [file, entry] : _entries) {
    if (IsRead(file, entry) && !inUse.contains(file)) unused.push_back(file);
  }
  for (const std::string& file : unused) {
    Entry& entry = _entries.at(file);
    for (const Ref<Object> made : entry.made) Discard(made);
    Discard(entry.object);
    if (FindImporter(file)) _documents.erase(file);
    _entries.erase(file);
  }
  // Names whose assets were just discarded would otherwise stay behind with empty references.
  std::erase_if(_published, [](const auto& published) { return !published.second; });
  return static_cast<int>(unused.size());
}

void AssetLibrary::FreeUnusedAfterFrame(std::string_view folder) { _freeAfterFrame.emplace(folder); }

bool AssetLibrary::FreeUnusedOfFrame() {
  int freed = 0;
  // The set is emptied before any freeing, so a folder added meanwhile waits for the next call.
  for (const std::string& folder : std::exchange(_freeAfterFrame, {})) freed += FreeUnused(folder);
  return freed > 0;
}

// Templates go before assets. Each round starts again from the first element, because Discard
// erases from the map being emptied.
void AssetLibrary::DestroyAll() {
  while (!_templatePaths.empty()) Discard(Ref<Object>(_templatePaths.begin()->first));
  while (!_assets.empty()) Discard(Ref<Object>(_assets.begin()->first));
}

}  // namespace velkor::detail
