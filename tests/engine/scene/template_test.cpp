/*
 * Writes small JSON templates, assets and scenes into a test world and checks what is loaded from
 * them: how layers merge, where references point, what copies and saved trees keep, how faults are
 * reported and when assets are freed. The sample types name their fields in Describe, and those
 * names are the keys the JSON uses. The types and a toy model importer are registered by constants
 * of this namespace, before any test runs. Expected faults are fetched with TakeErrors after the
 * load that caused them.
 */
#include "engine/scene/importer.h"
#include "engine/scene/mesh.h"
#include "engine/scene/register.h"
#include "engine/scene/scene.h"
#include "tests/support/near.h"
#include "tests/support/test_world.h"

namespace velkor {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// JSON gives these by name, and the message for an unknown name lists them in this order.
enum class Fuse { Contact, Timed };

struct Shell final : Asset {
  float mass = 1;
  Fuse fuse = Fuse::Contact;
  Ref<Shell> fragment;

  void Describe(Fields& fields) { VELKOR_FIELDS(fields, mass, fuse, fragment); }
  // Names the field alone; the loader puts the path before it, as in "Cannon.shell.mass" below.
  void Validate() const override {
    if (mass <= 0) throw FieldError("mass", "must be above zero");
  }
};

// Loaded from raw bytes instead of JSON. The suffix is added to the path, so "star" is read from
// star.decal, and LoadPlaceholder lets a missing file still give an object.
struct Decal final : Asset {
  static constexpr std::string_view FILE_SUFFIX = ".decal";
  void LoadFile(std::string_view bytes) { text = bytes; }
  void LoadPlaceholder() { text = "placeholder"; }

  std::string text;
};

// Holds one field of nearly every kind the loader handles, among them nested structs, lists, maps
// of optionals, and references to objects, components and assets.
struct Cannon final : Component {
  struct Mount {
    Ref<SceneObject> base, tip;
    Vec3 offset;

    void Describe(Fields& fields) { VELKOR_FIELDS(fields, base, tip, offset); }
  };

  int rounds = 0;
  Mount mount;
  std::vector<Ref<SceneObject>> barrels;
  std::map<std::string, std::optional<Mount>> spares;
  Ref<Cannon> twin;
  Ref<Shell> shell;
  Ref<Decal> decal;
  Ref<Mesh> mesh;
  Color tint;
  Curve spread;
  LayerMask hits;

  void Describe(Fields& fields) {
    VELKOR_FIELDS(fields, rounds, mount, barrels, spares, twin, shell, decal, mesh, tint, spread, hits);
  }
};

// Reads no file: any path with this suffix gives the same tree and one mesh, published as
// "path:Hull". The part after # in "Wheel2#2" keeps the JSON keys apart, and both children are
// named Wheel2.
Json ImportToyModel(std::string_view path) {
  Assets::Publish(fmt::format("{}:Hull", path), Assets::Create<Mesh>());
  return Json::Parse(R"({"children": {"Body": {"children": {"Wheel1": {}, "Wheel2": {}, "Wheel2#2": {}}}}})");
}

const RegisterTypes<Shell, Cannon> registered;
const RegisterImporter toyModels(".toy", &ImportToyModel);

struct Templates : testing::Test {
  void Write(std::string_view path, std::string_view json) {
    world.WriteContent(fmt::format("{}.template.json", path), json);
  }

  TestWorld world;
};

TEST_F(Templates, LayersMergeAndEachReferenceKeepsTheRootOfItsOwnFile) {
  Write("turret", R"({"tag": "Turret", "children": {"Tip": {}, "Sight": {}},
      "components": {"Cannon": {"rounds": 5, "mount": {"base": "#", "tip": "#Tip", "offset": [1, 2, 3]}}}})");
  // A null takes something away: the Sight child goes, and rounds falls back to its default of 0.
  // Fields that are not mentioned, such as the offset, stay as the turret gave them.
  Write("tank", R"({"children": {
      "Left": {"extends": "turret"},
      "Right": {"extends": "turret", "children": {"Sight": null},
                "components": {"Cannon": {"rounds": null, "mount": {"base": "#"}, "twin": "#Left", "tint": "#FF0000"}}}}})");
  const auto tank = world.Spawn("tank");
  const auto left = tank->FindChild("Left")->GetComponent<Cannon>();
  const auto right = tank->FindChild("Right")->GetComponent<Cannon>();

  EXPECT_EQ(tank->Name(), "tank(Clone)");
  EXPECT_EQ(tank->SourceTemplate(), Assets::LoadTemplate("tank"));
  EXPECT_EQ(left->mount.base, tank->FindChild("Left"));
  // The "#" was written in the tank's file and means the tank, while the tip below still comes
  // from the turret's file and is found under Right.
  EXPECT_EQ(right->mount.base, tank);
  EXPECT_EQ(right->mount.tip, tank->FindChild("Right/Tip"));
  EXPECT_EQ(right->mount.offset, (Vec3{1, 2, 3}));
  EXPECT_EQ(right->twin, left);
  EXPECT_EQ(right->tint, Color::RED);
  EXPECT_EQ(std::pair(left->rounds, right->rounds), std::pair(5, 0));
  EXPECT_EQ(right->Node().ChildCount(), 1);
  EXPECT_EQ(right->Node().Tag(), "Turret");
}

TEST_F(Templates, ABasePatchesNodesThatItsHeirsModelBrings) {
  Write("dust", R"({"components": {"Cannon": {"mount": {"base": "#"}}}})");
  // The star matches all three wheels of a model that this file does not know. The question mark
  // lets "Spare?" match nothing without a fault.
  Write("wheeled", R"({"components": {"Cannon": {"barrels": ["#Wheel*", "#Spare?"]}},
      "nodes": {"Wheel*": {"layer": 3, "children": {"Dust": {"extends": "dust"}}}, "Spare?": {"layer": 4}}})");
  const auto car = world.SpawnJson(R"({"extends": ["wheeled", "car.toy"], "nodes": {"Body/Wheel1": {"layer": 7}},
      "components": {"Cannon": {"mesh": "car.toy:Hull"}}})");

  const auto wheels = car->GetComponent<Cannon>()->barrels;
  ASSERT_EQ(wheels, car->FindChild("Body")->Children());
  EXPECT_EQ(wheels[2]->Name(), "Wheel2");
  // The heir's layer 7 for one wheel wins over the base's 3 for all of them.
  EXPECT_EQ(std::pair(wheels[0]->Layer(), wheels[2]->Layer()), std::pair(7, 3));
  EXPECT_EQ(wheels[1]->GetComponentInChildren<Cannon>()->mount.base, wheels[1]->Child(0));
  EXPECT_EQ(car->GetComponent<Cannon>()->mesh, Assets::Load<Mesh>("car.toy:Hull"));
  // Nothing has used bus.toy so far, so asking for its mesh has to run the importer.
  EXPECT_TRUE(Assets::Load<Mesh>("bus.toy:Hull"));
}

TEST_F(Templates, CyclesOfReferencesLoad) {
  // Each template names the other and the cluster names itself, so an asset must be findable
  // before its own fields are all read.
  Write("a", R"({"components": {"Cannon": {"twin": "b", "shell": "cluster"}}})");
  Write("b", R"({"components": {"Cannon": {"twin": "a", "shell": {"extends": "cluster", "mass": 2}}}})");
  world.WriteContent("cluster.asset.json", R"({"type": "Shell", "fuse": "Timed", "fragment": "cluster"})");
  const auto a = Assets::LoadTemplate("a")->GetComponent<Cannon>();
  EXPECT_EQ(a->twin->twin, a);
  EXPECT_EQ(a->shell->fragment, a->shell);
  EXPECT_EQ(a->twin->shell->fuse, Fuse::Timed);
  EXPECT_EQ(a->twin->shell->mass, 2);
}

TEST_F(Templates, ACopyOfALiveTreeRemapsOnlyInnerReferences) {
  const auto outside = SceneObject::Create("outside");
  const auto original = world
                            .SpawnJson(R"({"children": {"Tip": {}}, "components": {"Cannon": {}, "Cannon#b":
      {"spares": {"one": {"tip": "#Tip"}}}}})")
                            ->GetComponents<Cannon>()[1];
  // One reference leads out of the tree and one to its root. The copy keeps the first as it is and
  // points the second at its own root.
  original->barrels = {outside, original->Node()};
  const auto copy = Instantiate(original, {1, 2, 3}, {});
  EXPECT_THAT(copy->barrels, ElementsAre(outside, Ref(copy->Node())));
  EXPECT_EQ(copy->spares.at("one")->tip, copy->Node().Child(0));
  EXPECT_THAT(copy->Position(), Near({1, 2, 3}));
}

TEST_F(Templates, ASavedTreeLoadsBackTheSame) {
  Write("other", R"({"children": {"Tip": {}}})");
  const auto tree =
      world.SpawnJson(R"({"layer": 4, "shiftMode": "Stay", "children": {"Tip": {}, "Tip#b": {"active": false}},
      "components": {"Cannon": {"barrels": ["#Tip*", "other#Tip"], "twin": ".@Cannon#b", "shell": {"mass": 3},
                                "spread": [[0, 1], [1, 2, 0, 0]], "hits": {"except": [2]}}, "Cannon#b": {"enabled": false}}})");
  const auto loaded = Assets::MakeTemplate("saved", tree->ToJson());
  const auto cannons = loaded->GetComponents<Cannon>();
  // Comparing the JSON catches a field lost on the way; the checks after it make sure that
  // references point into the loaded tree and not into the old one.
  EXPECT_EQ(loaded->ToJson(), tree->ToJson());
  EXPECT_THAT(cannons[0]->barrels,
              ElementsAre(loaded->Child(0), loaded->Child(1), Assets::LoadTemplate("other")->Child(0)));
  EXPECT_EQ(cannons[0]->twin, cannons[1]);
  EXPECT_EQ(cannons[0]->shell->mass, 3);
  EXPECT_EQ(cannons[0]->hits, ~LayerMask::Of(2));
  EXPECT_FALSE(cannons[1]->IsEnabled() || loaded->Child(1)->IsActiveSelf());
}

TEST_F(Templates, AFaultIsOneLineThatNamesFileAndField) {
  Write("base", R"({"components": {"Cannon": {"rounds": "many"}}})");
  // The position of a case is part of its file name. The one that extends "bad11" stands at index
  // 11 and so extends itself; a case added before it means renaming that reference.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"components": {"Canon": {}}})", "Canon: no such component"},
      {R"({"components": {"Shell": {}}})", "Shell is no component"},
      {R"({"children": {"A": {"components": {"Cannon": {"mount": {"tipp": 1}}}}}})",
       "A: Cannon.mount.tipp: no such field"},
      {R"({"components": {"Cannon": {"mount": {"offset": [1, 2]}}}})", "Cannon.mount.offset: expected a list of 3"},
      {R"({"components": {"Cannon": {"barrels": ["#Gone"]}}})", "Cannon.barrels: nothing under"},
      {R"({"children": {"A": {}}, "components": {"Cannon": {"twin": "#A"}}})", "Cannon.twin: A has no Cannon"},
      {R"({"components": {"Cannon": {"twin": "gone"}}})", "Cannon.twin: gone.template.json: no such file"},
      {R"({"components": {"Cannon": {"shell": {"fuse": "Lit"}}}})",
       "Cannon.shell.fuse: \"Lit\" is none of Contact, Timed"},
      {R"({"components": {"Cannon": {"shell": {"mass": 0}}}})", "Cannon.shell.mass: must be above zero"},
      {R"({"components": {"Cannon": {"shell": "car.toy:Hull"}}})", "is a Mesh, not a Shell"},
      {R"({"extends": "base"})", "base.template.json: Cannon.rounds: "},
      {R"({"children": {"A": {"extends": "bad11"}}})", "contains itself"},
      {R"({"extends": "../outside"})", "no such file"},
      {R"({"nodes": {"Gone*": {}}})", "nothing is named \"Gone*\""},
      {R"({"layer": 32})", "layer: "},
      {R"({"postion": [0, 0, 0]})", "postion: no such field"},
      {"{\n,", "line 2"},
  };
  for (int index = 0; const auto& [json, expected] : cases) {
    const std::string path = fmt::format("bad{}", index++);
    Write(path, json);
    // Loads twice, yet just one error is expected below, so a failed load is not reported again.
    EXPECT_FALSE(Assets::LoadTemplate(path) || Assets::LoadTemplate(path));
    EXPECT_THAT(world.TakeErrors(), ElementsAre(AllOf(HasSubstr(path + ".template.json"), HasSubstr(expected))));
  }
}

TEST_F(Templates, AMissingFileWithAPlaceholderIsLoggedOnceAndLoads) {
  const auto cannon = world.SpawnJson(R"({"components": {"Cannon": {"decal": "star"}}})")->GetComponent<Cannon>();
  EXPECT_EQ(cannon->decal->text, "placeholder");
  // The placeholder is kept as the asset of that path, so asking again gives the same object and
  // logs nothing more.
  EXPECT_EQ(Assets::Load<Decal>("star"), cannon->decal);
  EXPECT_THAT(world.TakeErrors(), ElementsAre(HasSubstr("star.decal")));
}

TEST_F(Templates, AScenesOwnAssetsGoWithItUnlessOthersUseThem) {
  world.WriteContent("menu.scene.json", R"({"children": {"Kept": {}, "Dropped": {}}})");
  world.WriteContent("maps/isle/sign.decal", "isle");
  world.WriteContent("common.decal", "common");
  world.WriteContent("maps/isle/isle.scene.json", R"({"children": {
      "A": {"components": {"Cannon": {"decal": "maps/isle/sign", "twin": "#B"}}},
      "B": {"components": {"Cannon": {"decal": "common"}}}}})");
  Scenes::Load("menu");
  SceneObject::Find("Kept")->KeepAcrossScenes();
  // A scene that cannot be read must leave the present one standing, which the next line checks.
  EXPECT_THROW(Scenes::Load("nowhere"), ContentError);
  EXPECT_TRUE(SceneObject::Find("Dropped"));

  // Loaded twice in a row, so the second load replaces a scene that has the same path and the same
  // assets.
  Scenes::Load("maps/isle/isle");
  const auto isle = Scenes::Load("maps/isle/isle");
  EXPECT_TRUE(SceneObject::Find("Kept") && !SceneObject::Find("Dropped"));
  const auto cannon = FindComponent<Cannon>();
  EXPECT_EQ(cannon->twin->Node().GetScene(), isle);
  // Neither of these references keeps its asset alive. The sign lies in the scene's own folder and
  // goes with it, while the common decal lies outside and stays.
  const auto own = cannon->decal, common = cannon->twin->decal;
  EXPECT_EQ(own->text, "isle");
  Scenes::Unload(isle);
  EXPECT_TRUE(common && !own && !cannon);

  const auto again = Scenes::Load("maps/isle/isle", SceneLoad::Add);
  // The same sign, but now asked for through Assets::Load from outside the scene, and that is
  // enough for it to outlive the scene.
  const auto borrowed = Assets::Load<Decal>("maps/isle/sign");
  Scenes::Unload(again);
  EXPECT_TRUE(borrowed);
}

}  // namespace
}  // namespace velkor
