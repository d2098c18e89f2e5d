#pragma once

namespace tinygltf {
class Model;
struct Mesh;
}  // namespace tinygltf

namespace velkor {

class Mesh;

/// Fills `mesh` with one section for each primitive, mirrored in x into the engine's left-handed space. Throws
/// `ContentError` for data that points outside the file.
void ReadGltfMesh(const tinygltf::Model& model, const tinygltf::Mesh& source, Mesh& mesh);

}  // namespace velkor
