#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/json.h"
#include "engine/base/quat.h"

// A model as the engine sees it: left-handed, with Cross(b - a, c - a) pointing out of a triangle's front.

namespace velkor::bake {

struct GltfMaterial {
  std::string name;
  Color color;          ///< alpha below 1 blends
  std::string texture;  ///< a PNG's path from the model's folder; none when empty
  float metallic = 0;
  float roughness = 0.8f;
  Color emission = Color::BLACK;  ///< multiplied by the texture
};

/// Triangles of one material. Each optional list is empty or as long as `positions`.
struct GltfPrimitive {
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<Vec2> uvs;  ///< v = 0 is the top row of the image
  std::vector<Color> colors;
  std::vector<std::uint32_t> indices;
  int material = -1;
};

struct GltfMesh {
  std::string name;  ///< "Name_LOD1" is the lower level of "Name"
  std::vector<GltfPrimitive> primitives;
};

struct GltfNode {
  std::string name;
  int parent = -1;
  Pose pose;
  Vec3 scale = Vec3::ONE;
  int mesh = -1;
  Json extras;  ///< merged into the node's template object; {"draw": false} leaves out the renderer
};

struct GltfModel {
  std::vector<GltfMaterial> materials;
  std::vector<GltfMesh> meshes;
  std::vector<GltfNode> nodes;
};

/// The bytes of a binary glTF file, turned right-handed as that format demands.
std::string EncodeGlb(const GltfModel& model);

}  // namespace velkor::bake
