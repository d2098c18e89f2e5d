#include <fstream>

#include <tiny_gltf.h>

#include "engine/render/gltf/gltf_mesh.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/scene/importer.h"
#include "engine/scene/mesh.h"

namespace velkor {
namespace {

// A mesh "Tree" gets "Tree_LOD1" of the same file as its lower level, if there is one.
constexpr std::string_view LOWER_LEVEL_SUFFIX = "_LOD1";

// The file header holds magic, version and total length; a chunk header holds the length of its
// data, then its type.
constexpr std::size_t GLB_HEADER_BYTES = 12, CHUNK_HEADER_BYTES = 8;
constexpr std::uint32_t GLB_MAGIC = 0x46546C67, JSON_CHUNK = 0x4E4F534A, BIN_CHUNK = 0x004E4942;

// Gives 0 for a word that reaches past the end. The copy allows any alignment, and takes the bytes
// in the machine's order, which must be little-endian as in the file.
std::uint32_t WordAt(std::string_view bytes, std::size_t offset) {
  std::uint32_t word = 0;
  if (offset + sizeof word <= bytes.size()) std::memcpy(&word, bytes.data() + offset, sizeof word);
  return word;
}

/// A binary model file read a piece at a time: its description at once, and the bytes of a buffer view when a mesh
/// asks for them. A map's model is as large as all its meshes, and would otherwise stand in memory whole beside them.
class GlbFile {
 public:
  // Reads the two headers and the JSON only; of the binary chunk it keeps place and length. A file
  // without one is accepted and leaves `_binBytes` at 0.
  explicit GlbFile(std::string_view path) {
    const std::optional<std::filesystem::path> file = Assets::FindFile(path);
    if (!file) throw ContentError("no such file");
    std::error_code unreadable;
    _size = std::filesystem::file_size(*file, unreadable);
    _stream.open(*file, std::ios::binary);
    if (unreadable || !_stream) throw ContentError("cannot be read");
    const std::string head = ReadAt(0, GLB_HEADER_BYTES + CHUNK_HEADER_BYTES);
    if (WordAt(head, 0) != GLB_MAGIC || WordAt(head, GLB_HEADER_BYTES + 4) != JSON_CHUNK)
      throw ContentError("not a binary glTF file");
    // The JSON starts at byte 20. If it is 1000 bytes long it ends at 1020, and the binary data
    // starts at 1028, after its own chunk header.
    const std::size_t jsonStart = head.size(), jsonEnd = jsonStart + WordAt(head, GLB_HEADER_BYTES);
    _json = ReadAt(jsonStart, jsonEnd - jsonStart);
    if (jsonEnd + CHUNK_HEADER_BYTES > _size) return;  // no binary chunk
    const std::string binHead = ReadAt(jsonEnd, CHUNK_HEADER_BYTES);
    if (WordAt(binHead, 4) != BIN_CHUNK) return;
    _binStart = jsonEnd + CHUNK_HEADER_BYTES;
    _binBytes = WordAt(binHead, 0);
    if (!Fits(_binStart, _binBytes)) throw ContentError("the file is cut short");
  }

  /// The file as the parser is to see it: whole, but with a binary chunk of one byte that stands for the real one,
  /// whose views `ReadView` gives. The parser would copy all of it.
  std::string StandIn() const {
    Json json = Json::Parse(_json);
    Json* buffers = json.Find("buffers");
    if (_binBytes > 0 && buffers && buffers->IsArray() && !buffers->Items().empty())
      buffers->Items().front().Set("byteLength", 1);
    std::string text = json.Dump();
    // Chunks are padded to 4 bytes, the JSON with spaces. The negation wraps around: a length of
    // 10 gives 2 spaces, one of 12 gives none.
    text.append(-text.size() % 4, ' ');
    const std::string bin(4, '\0');
    const auto word = [](std::size_t value) {
      const auto word = static_cast<std::uint32_t>(value);
      return std::string(reinterpret_cast<const char*>(&word), sizeof word);
    };
    const std::string chunks =
        word(text.size()) + word(JSON_CHUNK) + text + (_binBytes > 0 ? word(bin.size()) + word(BIN_CHUNK) + bin : "");
    return word(GLB_MAGIC) + word(2) + word(GLB_HEADER_BYTES + chunks.size()) + chunks;
  }

  std::vector<unsigned char> ReadView(const tinygltf::BufferView& view) {
    // The length is compared with what is left after the offset, as a sum of the two could
    // overflow. Only buffer 0 can lie in the binary chunk.
    if (view.buffer != 0 || view.byteOffset > _binBytes || view.byteLength > _binBytes - view.byteOffset)
      throw ContentError("a buffer view reaches outside the file");
    std::vector<unsigned char> bytes(view.byteLength);
    ReadInto(_binStart + view.byteOffset, std::as_writable_bytes(std::span(bytes)));
    return bytes;
  }

 private:
  std::string ReadAt(std::size_t offset, std::size_t count) {
    if (!Fits(offset, count)) throw ContentError("the file is cut short");
    std::string bytes(count, '\0');
    ReadInto(offset, std::as_writable_bytes(std::span(bytes)));
    return bytes;
  }

  /// Checked before anything is made room for: the sizes come from the file.
  bool Fits(std::size_t offset, std::size_t count) const { return offset <= _size && count <= _size - offset; }

  void ReadInto(std::size_t offset, std::span<std::byte> to) {
    // A failed seek or a short read throws, so no caller gets bytes that are only partly filled.
    if (!Fits(offset, to.size()) || !_stream.seekg(static_cast<std::streamoff>(offset)) ||
        !_stream.read(reinterpret_cast<char*>(to.data()), static_cast<std::streamsize>(to.size())))
      throw ContentError("the file is cut short");
  }

  std::ifstream _stream;
  std::uintmax_t _size = 0;
  std::string _json;
  // Place and length of the binary data in the file; a length of 0 means that there is none.
  std::size_t _binStart = 0, _binBytes = 0;
};

/// Images stay where they are: a `Texture` reads its file when it is first drawn.
tinygltf::Model Parse(std::string_view bytes) {
  tinygltf::TinyGLTF loader;
  // Keeps the text of each node's extras, which `ReadNode` parses itself.
  loader.SetStoreOriginalJSONForExtrasAndExtensions(true);
  // Accepts every image without decoding it. As no outside file is said to exist either, what
  // remains of an image is its uri, which `SetTexture` resolves.
  loader.SetImageLoader([](auto...) { return true; }, nullptr);
  loader.SetFsCallbacks({.FileExists = [](const std::string&, void*) { return false; },
                         .ExpandFilePath = [](const std::string& path, void*) { return path; },
                         .ReadWholeFile = &tinygltf::ReadWholeFile});
  tinygltf::Model model;
  std::string error, warning;
  if (!loader.LoadBinaryFromMemory(&model, &error, &warning, reinterpret_cast<const unsigned char*>(bytes.data()),
                                   static_cast<unsigned>(bytes.size()))) {
    // The parser may report several lines; the first is enough for a message.
    throw ContentError(error.substr(0, error.find('\n')));
  }
  return model;
}

Color SrgbOf(const std::vector<double>& linear) {
  // A missing channel counts as 1, so a colour of three numbers is opaque and an empty one is
  // white.
  const auto channel = [&](std::size_t i) { return i < linear.size() ? static_cast<float>(linear[i]) : 1.0f; };
  return Color{channel(0), channel(1), channel(2), channel(3)}.ToSrgb();
}

Json ExtrasOf(const std::string& text) { return text.empty() ? Json() : Json::Parse(text); }

/// A node's transform, mirrored in x.
void AddTransform(const tinygltf::Node& node, Json& object) {
  const auto mirror = [&](std::string_view key, const std::vector<double>& values,
                          std::initializer_list<double> signs) {
    // A part that the node leaves out is empty here, and its key is then not set at all.
    if (values.size() != signs.size()) return;
    Json& array = object.Set(key, Json::Array());
    // Adding 0.0 turns the -0 that comes from mirroring a 0 into a plain 0.
    for (std::size_t i = 0; i < values.size(); ++i) array.Push(values[i] * signs.begin()[i] + 0.0);
  };
  if (!node.matrix.empty()) throw ContentError(fmt::format("node '{}' must give its transform in parts", node.name));
  mirror("position", node.translation, {-1, 1, 1});
  // Mirroring x keeps the sense of a turn about x and reverses those about y and z: (0, 0.6, 0,
  // 0.8) becomes (0, -0.6, 0, 0.8).
  mirror("rotation", node.rotation, {1, -1, -1, 1});
  mirror("scale", node.scale, {1, 1, 1});
}

// One import, to be run once: the paths and the visited nodes gather in its members. It holds the
// file by reference, so the file must outlive it.
class GltfImport {
 public:
  GltfImport(std::string_view path, GlbFile& file) : _path(path), _file(file), _model(Parse(file.StandIn())) {}

  Json Run() {
    // All meshes and materials come before the nodes, because `RendererOf` finds them by index,
    // and a lower level may stand after its mesh in the file.
    for (const tinygltf::Mesh& source : _model.meshes) {
      const auto mesh = Assets::Create<Mesh>(source.name);
      // Lives for one turn of the loop, so the bytes of one mesh are freed before those of the
      // next are read.
      GltfViewBytes views;
      for (const int view : ViewsOf(_model, source)) views[view] = _file.ReadView(_model.bufferViews.at(view));
      ReadGltfMesh(_model, source, views, *mesh);
      _meshPaths.push_back(Publish(source.name, mesh));
    }
    for (const tinygltf::Material& source : _model.materials) {
      _materialPaths.push_back(Publish(source.name, ReadMaterial(source)));
    }
    Json root = Json::Object();
    // The default scene is -1 if the file names none, and the first is taken then. Without scenes
    // the root stays an empty object.
    if (!_model.scenes.empty()) AddChildren(_model.scenes.at(std::max(_model.defaultScene, 0)).nodes, root);
    return root;
  }

 private:
  /// Where a name is taken, as a material's may be by a mesh, it gets a number.
  std::string Publish(std::string_view name, Ref<Asset> asset) {
    std::string path = fmt::format("{}:{}", _path, name);
    // A second "Tree" in a.glb is published as "a.glb:Tree 2". The number goes into the path
    // alone; the asset is still named "Tree".
    for (int number = 2; !_published.insert(path).second; ++number) path = fmt::format("{}:{} {}", _path, name, number);
    Assets::Publish(path, asset);
    asset->SetName(name);
    return path;
  }

  Ref<Material> ReadMaterial(const tinygltf::Material& source) {
    const auto material = Assets::Create<Material>(source.name);
    const tinygltf::PbrMetallicRoughness& surface = source.pbrMetallicRoughness;
    material->blend = source.alphaMode == "BLEND"  ? BlendMode::Alpha
                      : source.alphaMode == "MASK" ? BlendMode::Cutout
                                                   : BlendMode::Opaque;
    material->cull = source.doubleSided ? CullMode::None : CullMode::Back;
    material->SetColor("_BaseColor", SrgbOf(surface.baseColorFactor));
    // An absent emission must be black, where `SrgbOf` would make it white.
    material->SetColor("_EmissionColor", source.emissiveFactor.empty() ? Color::BLACK : SrgbOf(source.emissiveFactor));
    material->SetFloat("_Metallic", static_cast<float>(surface.metallicFactor));
    material->SetFloat("_Roughness", static_cast<float>(surface.roughnessFactor));
    material->SetFloat("_Cutoff", static_cast<float>(source.alphaCutoff));
    SetTexture(*material, "_BaseMap", surface.baseColorTexture.index);
    SetTexture(*material, "_MetallicRoughnessMap", surface.metallicRoughnessTexture.index);
    SetTexture(*material, "_EmissionMap", source.emissiveTexture.index);
    return material;
  }

  void SetTexture(Material& material, PropertyId id, int index) const {
    // The parser gives -1 for a texture that is not set, and the property is then left alone.
    if (index < 0) return;
    // `at` refuses an index that is out of range, also the -1 of a texture without an image;
    // `ImportGlb` turns that into a message.
    const std::string& uri = _model.images.at(_model.textures.at(index).source).uri;
    // An image inside the binary chunk has no uri and is refused here as well.
    if (!uri.ends_with(Texture::FILE_SUFFIX)) throw ContentError("a texture must be a PNG file beside the model");
    // The uri counts from the model's folder: "../wall.png" in "models/town/house.glb" loads
    // "models/wall", without its suffix.
    auto file = (std::filesystem::path(_path).parent_path() / uri).lexically_normal();
    material.SetTexture(id, Assets::Load<Texture>(file.replace_extension().generic_string()));
  }

  void AddChildren(const std::vector<int>& nodes, Json& parent) {
    if (nodes.empty()) return;
    Json& children = parent.Set("children", Json::Object());
    for (const int index : nodes) {
      // A node reached twice has two parents or is its own ancestor. The second case would recurse
      // without end.
      if (!_visited.insert(index).second) throw ContentError("its nodes do not form a tree");
      const tinygltf::Node& node = _model.nodes.at(index);
      const std::string base = node.name.empty() ? "Node" : node.name;
      std::string name = base;
      // Children are keyed by name, so two siblings "Lamp" become "Lamp" and "Lamp 2".
      for (int number = 2; children.Has(name); ++number) name = fmt::format("{} {}", base, number);
      children.Set(name, ReadNode(node));
    }
  }

  Json ReadNode(const tinygltf::Node& node) {
    Json object = Json::Object();
    Json extras = ExtrasOf(node.extras_json_string);
    AddTransform(node, object);
    // A node whose extras say "draw": false keeps its place, its children and its other extras,
    // but gets no renderer.
    if (node.mesh >= 0 && extras["draw"].BoolOr(true)) {
      object.Set("components", Json::Object({{"MeshRenderer", RendererOf(node.mesh)}}));
    }
    AddChildren(node.children, object);
    if (extras.IsObject()) {
      // "draw" is meant for this import and must not reach the object. The other extras are merged
      // last, when transform, renderer and children are in place.
      extras.Erase("draw");
      object.Merge(extras);
    }
    return object;
  }

  Json RendererOf(int mesh) const {
    Json renderer = Json::Object({{"mesh", _meshPaths.at(mesh)}});
    if (const std::string lower = _meshPaths[mesh] + std::string(LOWER_LEVEL_SUFFIX); _published.contains(lower)) {
      renderer.Set("lowerMesh", lower);
    }
    Json& materials = renderer.Set("materials", Json::Array());
    // One material for each primitive, in their order, to match the sections that `ReadGltfMesh`
    // makes.
    for (const tinygltf::Primitive& primitive : _model.meshes[mesh].primitives) {
      materials.Push(primitive.material < 0 ? "materials/plain" : _materialPaths.at(primitive.material));
    }
    return renderer;
  }

  std::string _path;
  GlbFile& _file;
  tinygltf::Model _model;
  std::vector<std::string> _meshPaths, _materialPaths;
  std::set<std::string> _published;
  std::set<int> _visited;
};

Json ImportGlb(std::string_view path) {
  try {
    GlbFile file(path);
    return GltfImport(path, file).Run();
  } catch (const std::out_of_range&) {
    // Comes from the `at` calls, here and in the mesh reader. It must be caught before
    // `std::exception`, its base class, which would take it with a less useful text.
    throw ContentError(fmt::format("{}: it refers to a part that it does not have", path));
  } catch (const std::exception& error) {
    throw ContentError(fmt::format("{}: {}", path, error.what()));
  }
}

const RegisterImporter registered(".glb", &ImportGlb);

}  // namespace
}  // namespace velkor
