/*
 * Checks model baking from recipe to exported file: the geometry of single shapes, the texture
 * layout and nodes of shipped models, the bytes of the GLB and the messages for faulty recipes.
 * Small helpers stop the pipeline at different stages, giving a blueprint, a painted model or the
 * finished outputs. The geometry tests rest on two measures, signed volume and matching edges,
 * which together show that a surface is closed and faces outward.
 */
#include <gmock/gmock.h>

#include "bake/model/exporter.h"
#include "bake/model/models.h"
#include "bake/model/raster.h"
#include "engine/base/files.h"

namespace velkor::bake {
namespace {

using testing::HasSubstr;

const std::filesystem::path& Content() {
  static const auto folder = Files::ProgramFolder() / "content";
  return folder;
}

PaintedModel Shipped(const std::string& name) {
  BakeJob job(Content(), name + ".model.json", MODEL_SUFFIX);
  return PaintModel(job, job.ReadRecipe());
}

/// Bakes a recipe beside the shared assemblies.
std::map<std::string, std::string> Bake(std::string_view recipe) {
  const TemporaryFolder folder;
  std::filesystem::create_directory_symlink(Content() / "models", folder.Path() / "models");
  EXPECT_TRUE(Files::Write(folder.Path() / "thing.model.json", recipe));
  BakeJob job(folder.Path(), "thing.model.json", MODEL_SUFFIX);
  BakeModel(job);
  // Must follow the bake, since a field counts as known only once it has been read.
  job.RefuseUnknownFields();
  return job.Outputs();
}

Blueprint BlueprintOf(std::string_view parts) {
  BakeJob job(Content(), "thing.model.json", MODEL_SUFFIX);
  return PaintModel(job, Recipe("thing", Json::Parse(fmt::format(R"({{"atlas": 64, "parts": [{}]}})", parts))))
      .blueprint;
}

// Sums signed tetrahedra from the origin to each face. AreaVector is twice as long as the face's
// area, hence 6 and not 3. On a closed surface the origin's place doesn't matter, and faces turned
// inward make the sum negative.
float Volume(const Surface& surface) {
  float volume = 0;
  for (const Face& face : surface) volume += Dot(face.corners[0].position, face.AreaVector()) / 6;
  return volume;
}

/// Every edge is met by one that runs the other way.
template <class Indices>
bool IsClosed(const Indices& corners) {
  // Multisets keep count, so an edge used twice one way needs two the other way. An empty list
  // counts as closed.
  std::multiset<std::pair<int, int>> edges, reversed;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    // The next corner wraps within its own triangle: for i = 5 it is 3 + 6 % 3 = 3, so the last
    // edge runs back to the first corner.
    const int from = corners[i], to = corners[i / 3 * 3 + (i + 1) % 3];
    edges.emplace(from, to);
    reversed.emplace(to, from);
  }
  return edges == reversed;
}

TEST(Model, ShapesAreClosedFaceOutwardAndHoldTheirVolume) {
  // The volumes are worked by hand. The cone has height 3 and radius 1, giving PI * 3 / 3; the
  // tube is as long as (1, 2, 2), which is 3; the track is two straights, 2 * 2 * 0.1, and a ring,
  // PI * (1.1 * 1.1 - 1).
  const std::pair<std::string_view, float> cases[] = {
      {R"("box": [1, 2, 3])", 6},
      {R"("extrude": [[0, 0], [2, 0], [2, 1], [1, 1], [1, 2], [0, 2]], "width": 2)", 6},
      {R"("lathe": [[3, 0], [0, 1]], "sides": 48, "axis": "y")", PI},
      {R"("loft": [[0, 2, 1, -1], [1, 2, 1, -1]], "sides": 48)", 2 * PI},
      {R"("skin": [[1, 0, 1, 1, 0, 0, -1], [-1, 0, 1, 1, 0, 0, -1]])", 4},
      {R"("tube": [[0, 0, 0], [1, 2, 2]], "radius": 1, "sides": 48)", 3 * PI},
      {R"("ball": 1, "sides": 48)", 4 * PI / 3},
      {R"("wing": [[0, 0, 0, 2, 0.1], [5, 0, -1, 2]])", 1.3f},
      {R"("wing": [[0, 0, 0, 2, 0.1], [5, 0, -1, 2]], "smooth": true)", 1.36f},  // the aerofoil's own area
      {R"("track": [[1, 1, 1], [-1, 1, 1]], "width": 1, "thickness": 0.1)", 0.4f + 0.21f * PI},
  };
  for (const auto& [shape, volume] : cases) {
    const Blueprint blueprint = BlueprintOf(fmt::format(R"({{{}, "at": [3, 0, 0], "mirror": true}})", shape));
    ASSERT_EQ(blueprint.solids.size(), 2u) << shape;
    // The mirrored twin must have a positive volume too, so mirroring has to reverse the winding
    // of its faces.
    for (const Solid& solid : blueprint.solids) {
      // Welding gives corners that coincide one index; without it, neighbouring faces would have
      // no edges in common to match.
      EXPECT_TRUE(IsClosed(WeldCorners(solid.surface))) << shape;
      EXPECT_NEAR(Volume(solid.surface), volume, 0.03f * volume) << shape;
      for (const Face& face : solid.surface) ASSERT_GT(Dot(face.corners[0].normal, face.AreaVector()), 0) << shape;
    }
  }
}

TEST(Model, ControlSurfacesRestUnturnedAndSwingAboutTheirSweptHinges) {
  const PaintedModel model = Shipped("units/air/mig-29/mig-29");
  const GltfModel gltf = ExportModel(model, "jet");
  for (const std::string name : {"AileronL", "AileronR", "FlapL", "RudderL", "RudderR"}) {
    const int index = model.blueprint.FindNode(name);
    // One index serves both the blueprint and the exported nodes, so a missing node has to stop
    // the test here.
    ASSERT_GE(index, 0) << name;
    EXPECT_EQ(gltf.nodes[index].pose.rotation, Quat{}) << name;
    const bool isRudder = name.starts_with("Rudder");
    const Pose pose = model.blueprint.nodes[index].pose;
    EXPECT_EQ(pose.position.x < 0, name.ends_with('L'));
    // A limit of 0.8 lets the hinge lean up to about 37 degrees from the x axis, or from y for a
    // rudder, which leaves room for sweep.
    EXPECT_GT(isRudder ? pose.rotation.Up().y : pose.rotation.Right().x, 0.8f) << name;
    Bounds local;
    for (const Vec3 point : gltf.meshes[gltf.nodes[index].mesh].primitives[0].positions) local.Include(point);
    EXPECT_NEAR(local.max.z, 0, 0.01f) << name;  // nothing of it lies ahead of the hinge
  }
}

TEST(Model, NoTwoFacesShareATexelAndNoneIsMirrored) {
  constexpr int SIZE = 1024;
  // The fuselages whose faces fold over one another where they are laid flat, and two that never did.
  for (const std::string name :
       {"units/air/f-15/f-15", "units/air/mig-29/mig-29", "units/air/f-16/f-16", "units/ground/t-72/t-72"}) {
    const PaintedModel model = Shipped(name);
    Grid<int> claims(SIZE, SIZE);
    for (const Solid& solid : model.blueprint.solids) {
      if (solid.finish != Finish::Paint) continue;
      for (const Face& face : solid.surface) {
        const Vec2 a = face.corners[0].uv * SIZE, b = face.corners[1].uv * SIZE, c = face.corners[2].uv * SIZE;
        // The cross product is twice the signed area in texels, negative for a mirrored face. The
        // small allowance lets through slivers that round just below zero.
        ASSERT_GT(Cross(b - a, c - a), -1e-3f) << name;
        ASSERT_TRUE((Rect{1, 1, SIZE - 2, SIZE - 2}.Contains(a))) << name;
        Rasterize(a, b, c, SIZE, SIZE, -0.01f, [&](int x, int y, Vec3) { ++claims.At(x, y); });
      }
    }
    EXPECT_EQ(std::ranges::count_if(claims.Cells(), [](int count) { return count > 1; }), 0) << name;
    // Keeps an almost empty atlas from passing: more than 349525 texels must be claimed exactly
    // once.
    EXPECT_GT(std::ranges::count(claims.Cells(), 1), SIZE * SIZE / 3) << name;
  }
}

TEST(Model, ATankHasClosedArmourSharedWheelsAndALighterLowerLevel) {
  const GltfModel gltf = ExportModel(Shipped("units/ground/t-72/t-72"), "tank");
  const auto node = [&](std::string_view name) { return *std::ranges::find(gltf.nodes, name, &GltfNode::name); };
  for (const std::string name : {"ArmorHull", "ArmorTurret", "ArmorGun", "ArmorTrackL", "ArmorTrackR"}) {
    ASSERT_EQ(std::ranges::count(gltf.nodes, name, &GltfNode::name), 1) << name;
    EXPECT_EQ(node(name).extras["layer"], Json(12));
    EXPECT_EQ(node(name).extras["components"]["MeshCollider"]["mesh"], Json("tank.glb:" + name));
    // The exported indices are tested without welding, so neighbouring faces must already share
    // their vertices.
    EXPECT_TRUE(IsClosed(gltf.meshes[node(name).mesh].primitives[0].indices)) << name;
  }
  EXPECT_EQ(gltf.nodes[node("ArmorTurret").parent].name, "Turret");
  EXPECT_EQ(node("SpinL1").mesh, node("SpinL6").mesh);
  const int body = node("Body").mesh;
  EXPECT_EQ(gltf.meshes[body + 1].name, "Body_LOD1");
  EXPECT_LT(gltf.meshes[body + 1].primitives[0].indices.size(), gltf.meshes[body].primitives[0].indices.size() * 0.7);
}

TEST(Model, BakesToTheSameRightHandedBytesEachTime) {
  constexpr std::string_view RECIPE = R"({"atlas": 64, "picture": true, "paint": {"colors": ["#444", "#888"]},
    "parts": [{"node": "Arm", "at": [2, 0, 0], "turn": [0, 90, 0], "use": "tyre", "r": 1}]})";
  const auto outputs = Bake(RECIPE);
  EXPECT_EQ(outputs, Bake(RECIPE));
  EXPECT_THAT(outputs, testing::ElementsAre(testing::Key("thing-picture.png"), testing::Key("thing.glb"),
                                            testing::Key("thing.png")));
  const std::string& glb = outputs.at("thing.glb");
  std::uint32_t length = 0;
  // A GLB opens with a 12-byte header; the JSON chunk then has its length at 12, its type at 16
  // and its text at 20.
  std::memcpy(&length, glb.data() + 12, sizeof length);
  const Json arm = Json::Parse(glb.substr(20, length))["nodes"][1];
  // The exported file is right-handed, so x changes sign and 2 becomes -2.
  EXPECT_EQ(arm["translation"][0].AsFloat(), -2);
  // The turn changes direction as well. A quaternion and its negative are the same rotation, so
  // the product of y and w is tested, not one sign alone: for -90 degrees it is about -0.71 * 0.71
  // = -0.5.
  EXPECT_LT(arm["rotation"][1].AsFloat() * arm["rotation"][3].AsFloat(), 0);
}

TEST(Model, AFaultyRecipeIsRefusedWithItsField) {
  // Each recipe has one fault: the flap, for instance, runs from 1 to 3 on a wing that ends at 2,
  // and the assembly that uses itself must end in an error instead of endless recursion.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {R"("parts": [{"box": [1, 1, 1], "bevle": 1}])", "parts[0].bevle: unknown field"},
      {R"("parts": [{"loft": [[0, 1, 1, -1], [1, 1]]}])", "parts[0].loft[1]: must hold"},
      {R"("parts": [{"wing": [[0, 0, 0, 1], [2, 0, 0, 1]], "cuts": [["Flap", 1, 3, 0.2]]}])", "cuts[0]: must lie"},
      {R"("parts": [{"use": "tire"}])", "parts[0].use"},
      {R"("define": {"a": {"parts": [{"ball": "=2*r"}]}}, "parts": [{"use": "a"}])", "no parameter \"r\""},
      {R"("define": {"a": {"parts": [{"use": "a"}]}}, "parts": [{"use": "a"}])", "nested too deeply"},
      {R"("size": [1, 1, 1], "parts": [{"box": [1, 1, 1.06]}])", "size: the model's length is 1.06 m"},
      {R"("family": "jet", "parts": [{"box": [1, 1, 1]}])", "lack the node WingL"},
  };
  for (const auto& [fields, message] : cases) {
    EXPECT_THAT([&] { Bake(fmt::format(R"({{"atlas": 64, {}}})", fields)); },
                testing::ThrowsMessage<BakeError>(testing::AllOf(HasSubstr("thing.model.json"), HasSubstr(message))));
  }
}

}  // namespace
}  // namespace velkor::bake
