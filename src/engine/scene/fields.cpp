/*
 * Reads, writes and copies whole objects through lists of member names and offsets. Fields::Read
 * looks up each JSON key and passes the member's address to FieldReader, which keeps the path to
 * the current value so that a failure deep inside can name its place. Object references take their
 * own way: Resolve and WriteRef translate between text and ids with the help of the asset library,
 * and RefMap swaps originals for copies.
 */
#include "engine/scene/fields.h"

#include "engine/base/text.h"
#include "engine/scene/internal/asset_library.h"
#include "engine/scene/internal/references.h"

namespace velkor {

FieldError::FieldError(std::string_view field, std::string_view problem)
    : std::runtime_error(field.empty() ? std::string(problem) : fmt::format("{}: {}", field, problem)),
      field(field),
      problem(problem) {}

void FieldReader::ReadMember(std::string_view key, void* value, const FieldType& type, const Json& json) {
  ReadAt({.key = key}, value, type, json);
}

void FieldReader::ReadItem(int index, void* value, const FieldType& type, const Json& json) {
  ReadAt({.index = index}, value, type, json);
}

void FieldReader::ReadAt(Step step, void* value, const FieldType& type, const Json& json) {
  // The step only views the key, so the key's text must live as long as the read.
  _path.push_back(step);
  try {
    type.read(value, json, *this);
  } catch (const JsonError& error) {
    Fail(error.what());
  } catch (const ContentError& error) {
    Fail(error.what());
  }
  _path.pop_back();
}

std::string FieldReader::PathText() const {
  std::string text;
  for (const Step& step : _path) {
    // An index of -1 marks a key. The steps "smoke", 2, "rate" become smoke[2].rate, with no dot
    // at the start.
    text += step.index >= 0 ? fmt::format("[{}]", step.index) : fmt::format("{}{}", text.empty() ? "" : ".", step.key);
  }
  return text;
}

void FieldReader::Fail(std::string_view problem) const { throw FieldError(PathText(), problem); }

void FieldReader::FailAt(std::string_view key, std::string_view problem) {
  // Puts the key on the path without reading it, so the error can name a member that has no field.
  _path.push_back({.key = key});
  Fail(problem);
}

std::span<const Json> FieldReader::ItemsOf(const Json& json, int count) const {
  if (!json.IsArray()) Fail("expected a list");
  if (count >= 0 && json.Size() != count) Fail(fmt::format("expected a list of {}", count));
  return json.Items();
}

std::span<const Json::Member> FieldReader::MembersOf(const Json& json) const {
  if (!json.IsObject()) Fail("expected an object");
  return json.Members();
}

std::vector<ObjectId> FieldReader::Resolve(const Json& json, const detail::RefTarget& target) {
  detail::AssetLibrary& library = detail::AssetLibrary::Get();
  const bool isAsset = target.family == detail::RefTarget::Family::Asset;
  if (isAsset && json.IsObject()) return {library.ReadInPlace(json, target, *this).Id()};

  const std::string_view text = json.AsString();
  if (detail::IsInnerReference(text)) Fail(fmt::format("expected a path in place of \"{}\"", text));
  if (isAsset) return {library.Load(text, target).Id()};

  // For "box#lid" this is 3: "box" is loaded as a template and "#lid" is looked up in its tree.
  // Without a mark, min turns npos into the text's size, so the second substr gives empty text
  // instead of throwing.
  const std::size_t inner = std::min(text.find_first_of("#@"), text.size());
  SceneObject& root = library.LoadTemplate(text.substr(0, inner));
  return detail::ResolveInTree(text.substr(inner), target, root, root, nullptr);
}

Json FieldWriter::WriteRef(ObjectId id) {
  const Ref<Object> object(id);
  if (const auto asset = object.As<Asset>()) {
    if (!asset->Path().empty()) return asset->Path();
    // An asset without a path cannot be named, so its type and fields are written out in place.
    // Resolve accepts such an object where an asset is expected.
    Json json = Json::Object({{"type", asset->Type().name}});
    json.Merge(asset->Type().GetFields().Write(asset.Get(), *this));
    return json;
  }
  const Ref<SceneObject> node = detail::NodeOf(object);
  if (!node || !node->IsTemplate()) return {};
  const SceneObject& root = *node->Root();
  const std::string inner = detail::InnerReferenceTo(*object, root);
  // A lone "#" stands for the root, which the template's path already names.
  return detail::AssetLibrary::Get().TemplatePath(root) + (inner == "#" ? "" : inner);
}

void RefMap::Add(ObjectId original, ObjectId copy) {
  if (original.index >= _byIndex.size()) _byIndex.resize(original.index + 1);
  // The table is indexed directly by the original's index, and the generation is kept to tell
  // apart ids that share an index.
  _byIndex[original.index] = {original.generation, copy};
  _used.push_back(original.index);
}

void RefMap::Clear() {
  // Resets only the slots in use, so the cost follows the number of copies and not the highest
  // index. The table keeps its size for the next copy.
  for (const std::uint32_t index : _used) _byIndex[index] = {};
  _used.clear();
}

ObjectId RefMap::operator[](ObjectId original) const {
  // The bounds test must come first, as an outside object may have an index beyond the table.
  const bool copied = original.index < _byIndex.size() && _byIndex[original.index].generation == original.generation;
  return copied ? _byIndex[original.index].copy : original;
}

void Fields::Add(std::string_view name, const void* member, const FieldType& type) {
  // The member must lie within _instance, because the distance between the two addresses is what
  // later finds it in other instances.
  _fields.push_back({name, static_cast<const char*>(member) - static_cast<const char*>(_instance), &type});
}

// Cuts the first name off the list: "health, _rate" gives "health" and leaves " _rate", which next
// gives "rate" and leaves nothing. AddAll relies on one call per member from left to right, so a
// macro argument may not contain a comma.
std::string_view Fields::TakeName(std::string_view& names) {
  const std::size_t comma = names.find(',');
  const std::string_view name = Trim(names.substr(0, comma));
  names.remove_prefix(comma == names.npos ? names.size() : comma + 1);
  return name.substr(name.starts_with('_') ? 1 : 0);
}

void Fields::Read(void* instance, const Json& json, FieldReader& reader) const {
  for (const auto& [key, value] : reader.MembersOf(json)) {
    const auto field = std::ranges::find(_fields, std::string_view(key), &Field::name);
    // FailAt throws, so field is valid below. Members that the JSON does not mention keep their
    // present values.
    if (field == _fields.end()) reader.FailAt(key, "no such field");
    reader.ReadMember(key, static_cast<char*>(instance) + field->offset, *field->type, value);
  }
}

Json Fields::Write(const void* instance, FieldWriter& writer) const {
  Json json = Json::Object();
  for (const Field& field : _fields) {
    json.Set(field.name, field.type->write(static_cast<const char*>(instance) + field.offset, writer));
  }
  return json;
}

void Fields::Copy(void* to, const void* from, const RefMap& copies) const {
  for (const Field& field : _fields) {
    field.type->copy(static_cast<char*>(to) + field.offset, static_cast<const char*>(from) + field.offset, copies);
  }
}

}  // namespace velkor
