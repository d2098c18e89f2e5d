/*
 * Raises the notices of the destroy and select modes by hand and checks what the effects on a
 * placed crate do to its scale, materials, sound and spawned objects. Each test builds a crate
 * with AddCrate, may change its effects, and then steps the world so that they start with those
 * settings. After that a hover or selection travels from a mode to the effects, and the result is
 * read from the crate's renderers, its audio source or the scene.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/base/json.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/asset.h"
#include "game/placement/effects/buildable_object_effects.h"
#include "game/placement/modes/buildable_object_destroyer.h"
#include "game/placement/modes/buildable_object_selector.h"
#include "game/placement/objects/buildable_object.h"
#include "tests/game/placement/grid_scene.h"

namespace velkor {
namespace {

/// A placed crate with a lid and an area quad under it, whose effects answer the destroy and select modes of the hub.
class BuildableObjectEffectsTest : public GridScene {
 protected:
  // The modes are set on the manager before any crate exists, so effects that start later can find
  // them there.
  BuildableObjectEffectsTest() {
    destroyer = manager->Node().AddComponent<BuildableObjectDestroyer>();
    selector = manager->Node().AddComponent<BuildableObjectSelector>();
    manager->buildableObjectDestroyer = destroyer;
    manager->buildableObjectSelector = selector;
    // 4800 samples at 48000 a second make a tenth of a second of sound, so a clip has something to
    // play when a test asks whether its source is playing.
    for (const auto& clip : {enter, exit}) clip->SetSamples(std::vector<std::int16_t>(4800, 1000), 48000);
    world.Step();
  }

  /// Not started: the caller sets its effects up, then lets a frame pass.
  Ref<BuildableObjectEffects> AddCrate() {
    // Each call overwrites crate and placed, so MaterialOf looks at the latest crate. An earlier
    // one stays in the scene.
    crate = SceneObject::Create("Crate");
    crate->AddComponent<MeshRenderer>()->SetMaterial(own);
    placed = crate->AddComponent<BuildableGridObject>();
    const auto lid = SceneObject::Create("Lid");
    lid->SetParent(crate);
    lid->AddComponent<MeshRenderer>()->SetMaterial(own);
    // The quad bears the name the effects class defines for it and a look of its own, so a test
    // can tell whether a material swap passed it over.
    const auto quad = SceneObject::Create(BuildableObjectEffects::GRID_AREA_VISUAL_GENERATOR_QUAD_NAME);
    quad->SetParent(crate);
    quad->AddComponent<MeshRenderer>()->SetMaterial(areaLook);
    const auto effects = crate->AddComponent<BuildableObjectEffects>();
    effects->changeObjectMaterial = true;
    effects->makeSoundEffect = true;
    effects->destroyerHoverChangeMaterial = hover;
    effects->selectorSelectedMaterial = selected;
    effects->destroyerHoverEnterAudioClip = enter;
    effects->destroyerHoverExitAudioClip = exit;
    return effects;
  }

  // An empty path means the crate itself, and any other must name a child that has a MeshRenderer.
  Ref<Material> MaterialOf(std::string_view path) const {
    return (path.empty() ? crate : crate->FindChild(path))->GetComponent<MeshRenderer>()->GetMaterial();
  }

  Ref<BuildableObjectDestroyer> destroyer;
  Ref<BuildableObjectSelector> selector;
  Ref<SceneObject> crate;
  Ref<BuildableGridObject> placed;
  // Four separate instances, so comparing references tells which slot a renderer's material came
  // from.
  Ref<Material> own = Material::Create();
  Ref<Material> areaLook = Material::Create();
  Ref<Material> hover = Material::Create();
  Ref<Material> selected = Material::Create();
  Ref<AudioClip> enter = Assets::Create<AudioClip>();
  Ref<AudioClip> exit = Assets::Create<AudioClip>();
};

// The scale runs from nothing to targetScale over one second, with y left out of the curve so that
// both ways of reaching the target show on one object.
TEST_F(BuildableObjectEffectsTest, AnObjectGrowsToFullSizeInOneSecondAndStops) {
  const auto effects = AddCrate();
  effects->useScalingEffectOnSpawn = true;
  effects->scalingAffectYAxis = false;
  effects->targetScale = {1, 2, 1};
  world.Step();
  EXPECT_EQ(crate->LocalScale().y, 2);  // an axis that the curve leaves alone takes the target at once
  world.Run(0.5f);
  // Halfway through the second, x stands at about half of its target of 1. The tolerance leaves
  // room for the frame stepped before.
  EXPECT_NEAR(crate->LocalScale().x, 0.5f, 0.05f);
  EXPECT_FALSE(effects->GetIsScalingEffectComplete());
  // Together with the half second before, this makes 1.05 seconds, just past the end.
  world.Run(0.55f);
  EXPECT_LT(Distance(crate->LocalScale(), Vec3{1, 2, 1}), 0.001f);
  EXPECT_TRUE(effects->GetIsScalingEffectComplete());
  // A scale away from the target would be overwritten if the animation still wrote to the object.
  crate->SetLocalScale({3, 3, 3});
  world.Step();
  EXPECT_EQ(crate->LocalScale(), (Vec3{3, 3, 3}));  // a finished animation never runs again
}

TEST_F(BuildableObjectEffectsTest, HoverSwapsTheMaterialAndSoundAndExitRestoresTheFirstRecord) {
  AddCrate();
  // The effects must have started and be listening to the modes before a notice is raised.
  world.Step(2);
  destroyer->OnBuildableObjectHoverEnter(placed);
  EXPECT_EQ(MaterialOf(""), hover);
  EXPECT_EQ(MaterialOf("Lid"), hover);
  EXPECT_EQ(MaterialOf(BuildableObjectEffects::GRID_AREA_VISUAL_GENERATOR_QUAD_NAME), areaLook);
  // AddCrate gives the crate no audio source, so one found here was added by the effects.
  const auto source = crate->GetComponent<AudioSource>();
  ASSERT_TRUE(source);
  EXPECT_EQ(source->clip, enter);
  EXPECT_TRUE(source->IsPlaying());

  // Selected while hovered: the exit still gives back what it wore before either.
  selector->OnBuildableObjectSelected(placed);
  EXPECT_EQ(MaterialOf("Lid"), selected);
  // Had the selection recorded materials anew, this exit would give back the hover material
  // instead of the crate's own.
  destroyer->OnBuildableObjectHoverExit(placed);
  EXPECT_EQ(MaterialOf(""), own);
  EXPECT_EQ(MaterialOf("Lid"), own);
  EXPECT_EQ(source->clip, exit);
}

// A mode's notice goes out to its listeners with the object it concerns, so the effects must
// compare that object with their own. Neither a material swap nor a new audio source may result.
TEST_F(BuildableObjectEffectsTest, AnotherObjectsHoverChangesNothing) {
  AddCrate();
  world.Step(2);
  const auto other = SceneObject::Create("Other")->AddComponent<BuildableGridObject>();
  world.Step();
  destroyer->OnBuildableObjectHoverEnter(other);
  EXPECT_EQ(MaterialOf(""), own);
  EXPECT_FALSE(crate->GetComponent<AudioSource>());
}

TEST_F(BuildableObjectEffectsTest, ARandomPickSpawnsOneOfItsListAndNoneFromAnEmptyOne) {
  // Only what is spawned carries a sphere.
  const auto spark =
      Assets::MakeTemplate("effects-test/spark", Json::Parse(R"({"components": {"SphereCollider": {}}})"));
  const auto dust = Assets::MakeTemplate("effects-test/dust", Json::Parse(R"({"components": {"SphereCollider": {}}})"));
  // Counts spheres in the whole scene, so spawned objects are found wherever they were put.
  const auto count = [] { return FindComponents<SphereCollider>().size(); };
  auto effects = AddCrate();
  effects->useSpawnSceneObjectsOnSpawn = true;
  effects->spawnSceneObjectOnSpawnProperties.spawnRandomOneFromList = true;
  effects->spawnSceneObjectOnSpawnProperties.spawnnedObjectLifetime = 0;
  world.Step();
  EXPECT_EQ(count(), 0u);

  // A second crate is needed because spawning happens at the start of the effects. The first has
  // spawned nothing and does not disturb the count.
  effects = AddCrate();
  effects->useSpawnSceneObjectsOnSpawn = true;
  effects->spawnSceneObjectOnSpawnProperties.spawnRandomOneFromList = true;
  // Three entries with one of them repeated must still give one object, which tells a single pick
  // from one spawn per entry.
  effects->spawnSceneObjectOnSpawnProperties.spawnSceneObjectList = {spark, dust, spark};
  world.Step();
  EXPECT_EQ(count(), 1u);
  // This crate keeps the default lifetime, which must end within 1.1 seconds.
  world.Run(1.1f);
  EXPECT_EQ(count(), 0u);  // gone after its lifetime
}

}  // namespace
}  // namespace velkor
