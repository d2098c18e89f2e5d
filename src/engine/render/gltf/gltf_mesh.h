#pragma once

#include <map>
#include <set>
#include <vector>

namespace tinygltf {
class Model;
struct Mesh;
}  // namespace tinygltf

namespace velkor {

class Mesh;

/// The bytes of buffer views, by their index in the model.
using GltfViewBytes = std::map<int, std::vector<unsigned char>>;

/// The buffer views that the accessors of a mesh read.
std::set<int> ViewsOf(const tinygltf::Model& model, const tinygltf::Mesh& source);

/// Fills `mesh` with one section for each primitive, mirrored in x into the engine's left-handed space, from `views`,
/// which hold at least those of `ViewsOf`. Throws `ContentError` for data that points outside its view.
void ReadGltfMesh(const tinygltf::Model& model, const tinygltf::Mesh& source, const GltfViewBytes& views, Mesh& mesh);

}  // namespace velkor
