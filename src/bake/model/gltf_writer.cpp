/*
 * Serialises a model into a binary glTF container: a JSON chunk, then a chunk with all vertex and
 * index data. Materials, meshes and nodes are added one for one and in order, so the indices the
 * model uses hold in the document too. Each array goes through AddAccessor, which appends to one
 * shared buffer and describes the piece in the JSON; the buffer's own entry follows once its
 * length is final. The change of handedness mirrors x in positions, normals, translations and
 * rotations, and reverses each triangle's winding to match.
 */
#include "bake/model/gltf_writer.h"

#include "engine/base/geometry.h"

namespace velkor::bake {
namespace {

constexpr int UNSIGNED_SHORT = 5123, UNSIGNED_INT = 5125, FLOAT = 5126;
constexpr int VERTEX_DATA = 34962, INDEX_DATA = 34963;

// Subtracting from 0 instead of negating turns 0 into 0, not into negative zero.
Vec3 RightHanded(Vec3 v) { return {0 - v.x, v.y, v.z}; }
Json ToJson(Vec3 v) { return Json::Array({v.x, v.y, v.z}); }

template <class List, class Function>
auto Map(const List& list, Function function) {
  // The call inside decltype is never evaluated, so an empty list is fine.
  std::vector<decltype(function(list[0]))> mapped;
  mapped.reserve(list.size());
  for (const auto& item : list) mapped.push_back(function(item));
  return mapped;
}

// Writes the low 32 bits, least significant byte first, as the container requires: 300 becomes 2C
// 01 00 00.
void AppendWord(std::string& bytes, std::size_t value) {
  for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>(value >> shift);
}

// Unsigned negation wraps, so the remainder is the number of bytes missing to a multiple of four:
// 5 bytes get 3 more, 8 get none.
void PadToWord(std::string& bytes, char filler) { bytes.append(-bytes.size() % 4, filler); }

// Serves a single Encode call, as the document and the buffer only ever grow.
class Encoder {
 public:
  std::string Encode(const GltfModel& model) {
    _document.Set("asset", Json::Object({{"version", "2.0"}, {"generator", "velkor-bake"}}));
    for (const auto& material : model.materials) AddMaterial(material);
    for (const auto& mesh : model.meshes) AddMesh(mesh);
    AddNodes(model.nodes);
    if (!_buffer.empty()) Add("buffers", Json::Object({{"byteLength", _buffer.size()}}));
    return Container();
  }

 private:
  /// Appends to a top-level list, which glTF wants absent rather than empty, and gives the index.
  int Add(std::string_view list, Json item) {
    Json& items = _document.Has(list) ? *_document.Find(list) : _document.Set(list, Json::Array());
    items.Push(std::move(item));
    return items.Size() - 1;
  }

  // Copies the elements' raw bytes, so T must be tightly packed components of the given type.
  template <class T>
  int AddAccessor(const std::vector<T>& values, int componentType, const char* type, int target = VERTEX_DATA) {
    const std::size_t length = values.size() * sizeof(T);
    // The offset is the buffer's size before the append, so the view has to be described first.
    const int view =
        Add("bufferViews",
            Json::Object({{"buffer", 0}, {"byteOffset", _buffer.size()}, {"byteLength", length}, {"target", target}}));
    _buffer.append(reinterpret_cast<const char*>(values.data()), length);
    // Keeps the next view on a four-byte boundary, as floats and 32-bit indices need. Three 16-bit
    // indices take 6 bytes plus 2 of padding, which the view's length leaves out.
    PadToWord(_buffer, 0);
    return Add("accessors",
               Json::Object(
                   {{"bufferView", view}, {"componentType", componentType}, {"count", values.size()}, {"type", type}}));
  }

  int AddPositions(const std::vector<Vec3>& positions) {
    // glTF requires the minimum and maximum of positions. They are taken from the mirrored values,
    // the ones actually stored.
    Bounds bounds;
    for (const Vec3 position : positions) bounds.Include(position);
    const int index = AddAccessor(positions, FLOAT, "VEC3");
    Json& accessor = _document.Find("accessors")->Items()[index];
    accessor.Set("min", ToJson(bounds.min));
    accessor.Set("max", ToJson(bounds.max));
    return index;
  }

  int AddIndices(std::vector<std::uint32_t> indices, std::size_t vertexCount) {
    // Mirroring x turns triangles inside out; swapping two corners, (0, 1, 2) to (0, 2, 1), turns
    // the front outwards again. The list is a copy, so the caller's model is untouched.
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) std::swap(indices[i + 1], indices[i + 2]);
    // Below 65535 vertices every index stays under 65535, the 16-bit value glTF reserves for
    // restarting a primitive.
    if (vertexCount >= 0xFFFF) return AddAccessor(indices, UNSIGNED_INT, "SCALAR", INDEX_DATA);
    return AddAccessor(std::vector<std::uint16_t>(indices.begin(), indices.end()), UNSIGNED_SHORT, "SCALAR",
                       INDEX_DATA);
  }

  Json Primitive(const GltfPrimitive& primitive) {
    // glTF vertex colours are linear, and the clamp keeps them within 0 to 1.
    const auto linear = [](Color color) {
      const Color c = color.ToLinear();
      return Vec4{Clamp01(c.r), Clamp01(c.g), Clamp01(c.b), Clamp01(c.a)};
    };
    Json attributes = Json::Object({{"POSITION", AddPositions(Map(primitive.positions, RightHanded))}});
    if (!primitive.normals.empty()) {
      attributes.Set("NORMAL", AddAccessor(Map(primitive.normals, RightHanded), FLOAT, "VEC3"));
    }
    // Texture coordinates need no flip, since glTF also puts v = 0 at the top of the image.
    if (!primitive.uvs.empty()) attributes.Set("TEXCOORD_0", AddAccessor(primitive.uvs, FLOAT, "VEC2"));
    if (!primitive.colors.empty()) attributes.Set("COLOR_0", AddAccessor(Map(primitive.colors, linear), FLOAT, "VEC4"));
    Json json = Json::Object({{"attributes", attributes}});
    json.Set("indices", AddIndices(primitive.indices, primitive.positions.size()));
    // Without a material the key is left out, and glTF's default material applies.
    if (primitive.material >= 0) json.Set("material", primitive.material);
    return json;
  }

  void AddMesh(const GltfMesh& mesh) {
    Json primitives = Json::Array();
    for (const auto& primitive : mesh.primitives) primitives.Push(Primitive(primitive));
    Add("meshes", Json::Object({{"name", mesh.name}, {"primitives", primitives}}));
  }

  void AddMaterial(const GltfMaterial& material) {
    const Color color = material.color.ToLinear();
    Json surface = Json::Object({{"baseColorFactor", Json::Array({color.r, color.g, color.b, color.a})},
                                 {"metallicFactor", material.metallic},
                                 {"roughnessFactor", material.roughness}});
    if (!material.texture.empty()) {
      const int image = Add("images", Json::Object({{"uri", material.texture}}));
      // A material refers to a texture, which in turn refers to the image, so the image is added
      // first.
      surface.Set("baseColorTexture", Json::Object({{"index", Add("textures", Json::Object({{"source", image}}))}}));
    }
    Json json = Json::Object({{"name", material.name}, {"pbrMetallicRoughness", surface}});
    if (color.a < 1) json.Set("alphaMode", "BLEND");
    if (material.emission != Color::BLACK) {
      const Color glow = material.emission.ToLinear();
      // glTF limits each channel of the emissive factor to 1, so stronger light is cut off there.
      json.Set("emissiveFactor", ToJson(Min({glow.r, glow.g, glow.b}, Vec3::ONE)));
      // Reusing the base colour's texture makes the glow follow the painted pattern.
      if (!material.texture.empty()) json.Set("emissiveTexture", surface["baseColorTexture"]);
    }
    Add("materials", json);
  }

  void AddNodes(const std::vector<GltfNode>& nodes) {
    // Groups node indices by parent, with the roots under -1: parents -1, 0, 0 give the root list
    // [0] and node 0 the children [1, 2].
    std::map<int, Json> children;
    for (int i = 0; i < std::ssize(nodes); ++i) children[nodes[i].parent].Push(i);
    for (int i = 0; i < std::ssize(nodes); ++i) {
      const GltfNode& node = nodes[i];
      Json json = Json::Object({{"name", node.name}});
      // Transforms equal to glTF's defaults are omitted.
      if (node.pose.position != Vec3::ZERO) json.Set("translation", ToJson(RightHanded(node.pose.position)));
      if (const Quat q = node.pose.rotation.Normalized(); q != Quat::IDENTITY) {
        // Mirroring x keeps turns about x and reverses those about y and z, so only these two
        // components change sign.
        json.Set("rotation", Json::Array({q.x, 0 - q.y, 0 - q.z, q.w}));
      }
      if (node.scale != Vec3::ONE) json.Set("scale", ToJson(node.scale));
      if (node.mesh >= 0) json.Set("mesh", node.mesh);
      if (children.contains(i)) json.Set("children", children[i]);
      if (!node.extras.IsNull()) json.Set("extras", node.extras);
      Add("nodes", json);
    }
    if (!nodes.empty()) _document.Set("scene", Add("scenes", Json::Object({{"nodes", children[-1]}})));
  }

  std::string Container() const {
    std::string text = _document.Dump();
    // Chunks must end on a four-byte boundary, and spaces keep the text valid JSON. Padding comes
    // before the length is written, because that length includes it.
    PadToWord(text, ' ');
    std::string chunks;
    AppendWord(chunks, text.size());
    chunks += "JSON" + text;
    if (!_buffer.empty()) {
      AppendWord(chunks, _buffer.size());
      // The explicit length keeps the trailing zero byte, at which a plain literal would end.
      chunks += std::string("BIN\0", 4) + _buffer;
    }
    std::string file = "glTF";
    AppendWord(file, 2);
    // The total counts the 12-byte header itself: the magic, the version and this length.
    AppendWord(file, 12 + chunks.size());
    return file + chunks;
  }

  Json _document = Json::Object();
  std::string _buffer;
};

}  // namespace

std::string EncodeGlb(const GltfModel& model) { return Encoder().Encode(model); }

}  // namespace velkor::bake
