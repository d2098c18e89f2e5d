/*
 * Builds a small binary glTF file in memory and loads it through the asset system, first whole and
 * then damaged in five ways. Glb's arguments reach into the JSON, so the same builder makes the
 * good file and three of the bad ones.
 */
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/mesh.h"
#include "tests/support/test_world.h"

namespace velkor {
namespace {

/// One triangle that faces +z, as a hull with a lower level (the triangle three times) and an undrawn child.
std::string Glb(int vertexCount = 3, int childNode = 1) {
  std::string json = fmt::format(R"({{"asset": {{"version": "2.0"}}, "scenes": [{{"nodes": [0]}}],
    "nodes": [{{"name": "Hull", "mesh": 0, "translation": [1, 2, 3], "rotation": [0, 0.70710678, 0, 0.70710678],
                "children": [{}]}},
              {{"name": "Armor", "mesh": 0, "extras": {{"draw": false, "layer": 12}}}}],
    "meshes": [{{"name": "Hull", "primitives": [{{"attributes": {{"POSITION": 0}}, "material": 0}}]}},
               {{"name": "Hull_LOD1", "primitives": [{{"attributes": {{"POSITION": 0}}}}, {{"attributes": {{"POSITION": 0}}}},
                                                    {{"attributes": {{"POSITION": 0}}}}]}}],
    "materials": [{{"name": "Hull", "alphaMode": "BLEND"}}],
    "accessors": [{{"bufferView": 0, "componentType": 5126, "count": {}, "type": "VEC3"}}],
    "bufferViews": [{{"buffer": 0, "byteLength": 36}}], "buffers": [{{"byteLength": 36}}]}})",
                                 childNode, vertexCount);
  // A chunk's length must be a multiple of 4. The size is unsigned, so its negative wraps round
  // and the remainder is the padding: 1001 bytes get 3 spaces.
  json.append(-json.size() % 4, ' ');
  const auto bytes = [](const auto& value) { return std::string(reinterpret_cast<const char*>(&value), sizeof value); };
  const auto word = [&](std::size_t value) { return bytes(static_cast<std::uint32_t>(value)); };
  const float corners[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  // The tag's length is given because its fourth byte is a zero, at which a plain C string would
  // end.
  const std::string chunks = word(json.size()) + "JSON" + json + word(36) + std::string("BIN\0", 4) + bytes(corners);
  // The total counts the header's own 12 bytes too.
  return "glTF" + word(2) + word(12 + chunks.size()) + chunks;
}

TEST(Gltf, BecomesALeftHandedTreeWithRenderers) {
  TestWorld world;
  world.WriteContent("thing.glb", Glb());
  const auto hull = world.SpawnJson(R"({"extends": "thing.glb"})")->FindChild("Hull");
  // Going to left-handed space negates x: 1 becomes -1, and a forward that the rotation turned to
  // +x becomes -x.
  EXPECT_EQ(hull->Position(), (Vec3{-1, 2, 3}));
  EXPECT_LT(Distance(hull->Forward(), Vec3::LEFT), 1e-4f);
  EXPECT_EQ(hull->FindChild("Armor")->Layer(), 12);
  EXPECT_FALSE(hull->FindChild("Armor")->GetComponent<MeshRenderer>());

  const auto renderer = hull->GetComponent<MeshRenderer>();
  EXPECT_EQ(renderer->mesh, Assets::Load<Mesh>("thing.glb:Hull"));
  EXPECT_EQ(renderer->lowerMesh->Name(), "Hull_LOD1");
  EXPECT_EQ(renderer->GetMaterial()->blend, BlendMode::Alpha);
  const auto corner = [&](int i) { return renderer->mesh->positions[renderer->mesh->indices[i]]; };
  EXPECT_EQ(renderer->mesh->GetBounds().min.x, -1);
  // Mirroring x alone would leave the triangle facing -z, so the order of its corners has to be
  // reversed as well.
  EXPECT_EQ(Cross(corner(1) - corner(0), corner(2) - corner(0)), Vec3::FORWARD);

  // A mesh of several parts holds no more room than it uses.
  const Mesh& lower = *renderer->lowerMesh;
  EXPECT_EQ(lower.sections.size(), 3u);
  EXPECT_EQ(lower.positions.capacity(), 9u);
  EXPECT_EQ(lower.indices.capacity(), 9u);
}

TEST(Gltf, ADamagedFileIsAnErrorThatNamesIt) {
  const std::string whole = Glb();
  // In turn: cut off inside the JSON, cut off inside the corners, more vertices than the 36 bytes
  // hold, a node that is its own child, and a child that does not exist.
  for (const std::string& bytes :
       {whole.substr(0, 100), whole.substr(0, whole.size() - 8), Glb(3000), Glb(3, 0), Glb(3, 7)}) {
    TestWorld world;
    world.WriteContent("thing.glb", bytes);
    world.WriteContent("thing.template.json", R"({"extends": "thing.glb"})");
    EXPECT_FALSE(Assets::LoadTemplate("thing"));
    EXPECT_THAT(world.TakeErrors(), testing::ElementsAre(testing::HasSubstr("thing.glb")));
  }
}

}  // namespace
}  // namespace velkor
