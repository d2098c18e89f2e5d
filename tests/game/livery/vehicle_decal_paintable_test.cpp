/*
 * Checks where decal paint lands on a vehicle, mostly by comparing pictures taken before and after
 * stamping. The fixture sets up small offscreen cameras, finds a visible spot on the hull through
 * the picker and turns it into a stamp; the paintable applies it, and the pixels that changed are
 * counted. The picker has to exist before a spot is looked for, and the reference pictures have to
 * be taken before any paint goes on. Whether a part is painted at all is read from its materials,
 * whose base map becomes a render texture. The last tests need no pictures: they build vehicles
 * from cubes to check which parts are chosen and how stamps are counted.
 */
#include "game/livery/vehicle_decal_paintable.h"

#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/paint/paintable_texture.h"
#include "engine/render/primitives.h"
#include "engine/render/render_texture.h"
#include "engine/render/texture.h"
#include "engine/scene/scene_object.h"
#include "game/core/catalog/game_asset_catalog.h"
#include "game/livery/livery_service.h"
#include "game/livery/vehicle_decal_store.h"
#include "game/loadout/weapon_loadout.h"
#include "game/menus/hangar/unit_catalog.h"
#include "game/progress/item.h"
#include "game/units/ground/tracks.h"
#include "game/units/parts/spinning.h"
#include "game/units/rotor/part_controllers.h"
#include "tests/game/support/test_game.h"

namespace velkor {
namespace {

// Side in pixels of the screen and of every picture here. A picture has 96 * 96 = 9216 pixels, so
// the threshold SIZE * SIZE / 200 used below comes to 46.
constexpr int SIZE = 96;
constexpr float CHANGED = 0.15f;  ///< of a channel: what a magenta stamp changes, and no filtering does

/// The vehicles that the hangar offers.
std::vector<std::string> HangarVehicles() {
  const auto catalog = Assets::Load<UnitCatalog>("menus/hangar/unit-catalog");
  std::vector<std::string> ids;
  for (const std::string_view key : {"Aviation", "Helicopter", "Ground Forces", "Naval Forces"}) {
    for (const Ref<Item>& item : catalog->GetItems(key)) ids.emplace_back(item->ItemId());
  }
  return ids;
}

// Paint is recognised by the type of the base map: a painted copy is a RenderTexture, and the cast
// gives null for any other texture. Empty material slots are skipped.
bool ShowsPaint(const MeshRenderer& renderer) {
  return std::ranges::any_of(renderer.materials, [](const Ref<Material>& material) {
    return material && material->GetTexture("_BaseMap").As<RenderTexture>();
  });
}

/// Everything that must keep its own texture: what spins, what the hardpoints hold, tracks and glass.
bool MustStayClean(const SceneObject& unit, const MeshRenderer& renderer) {
  // Roots of the parts that paint must not reach. Entries can be null, which the test for moving
  // parts below allows for.
  std::vector<Ref<SceneObject>> roots;
  for (const auto& loadout : unit.GetComponentsInChildren<WeaponLoadout>(Search::IncludeInactive)) {
    for (const WeaponHardpoint& hardpoint : loadout->hardpoints) roots.push_back(hardpoint.defaultRoot);
  }
  for (const auto& controllers : unit.GetComponentsInChildren<PartControllers>(Search::IncludeInactive)) {
    for (const RotorEntry& rotor : controllers->propellers) roots.push_back(rotor.target);
  }
  for (const auto& spinning : unit.GetComponentsInChildren<Spinning>(Search::IncludeInactive)) {
    roots.push_back(Ref(spinning->Node()));
  }
  // A renderer counts when it sits on a root itself or anywhere beneath one, so a blade under a
  // rotor's hub is covered too.
  const bool moving = std::ranges::any_of(roots, [&](const Ref<SceneObject>& root) {
    return root && (&renderer.Node() == root.Get() || renderer.Node().IsUnder(*root));
  });
  const bool track = renderer.GetComponent<TrackScroller>() || renderer.GetComponent<TrackDeformer>();
  const bool glass = std::ranges::any_of(renderer.materials, [](const Ref<Material>& material) {
    return VehicleDecalPaintable::IsExcludedLiveryMaterial(material.Get());
  });
  // Glass rules a renderer out when it is the sole material. With {hull, glass} the glass test is
  // true but the size is 2, so the renderer may show paint on its hull section.
  return moving || track || (glass && renderer.materials.size() == 1);
}

class VehicleDecalPaint : public testing::Test {
 protected:
  // Shadows and bloom are off so that a stamp changes the pixels it covers and not others around
  // it; the test for an untouched far side expects exactly zero changed pixels.
  VehicleDecalPaint() {
    Screen::SetSize(SIZE, SIZE);
    Graphics::Quality() = {.level = 0, .shadowDistance = 0, .bloom = false};
    game.OpenArena();
  }

  /// A camera that looks along x at a point from one side, -1 the left and 1 the right, and draws into a texture.
  Ref<Camera> SideCamera(Vec3 point, float side, float distance) {
    // Side -1 puts the camera at x - distance looking along +x, and side 1 mirrors that.
    const auto camera = game.Add<Camera>(point + Vec3{side * distance, 0, 0});
    camera->Node().SetRotation(Quat::LookRotation({-side, 0, 0}));
    camera->fieldOfView = 50;
    camera->clear = CameraClear::Color;
    camera->background = Color::BLACK;
    camera->targetTexture = RenderTexture::Create(SIZE, SIZE);
    // Disabled, so that it draws when Shot asks for it and not with every frame.
    camera->SetEnabled(false);
    return camera;
  }

  static Image Shot(Camera& camera) {
    camera.Render();
    return camera.targetTexture->ReadPixels();
  }

  // Counts the pixels whose most changed channel moved by more than CHANGED: 0.2 in red alone
  // counts, 0.1 in all three does not. Both images must be SIZE pixels square.
  static int Changed(const Image& a, const Image& b) {
    int changed = 0;
    for (int y = 0; y < SIZE; ++y) {
      for (int x = 0; x < SIZE; ++x) {
        const Color p = a.At(x, y), q = b.At(x, y);
        changed += std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)}) > CHANGED;
      }
    }
    return changed;
  }

  /// A magenta square on a painted surface that faces the camera, near the middle of its picture.
  static std::optional<DecalStamp> StampSeenBy(VehicleDecalPaintable& paintable, const Camera& camera,
                                               const Bounds& body, float radius) {
    // A thin flying wing shows the side only at a slant.
    for (const float facing : {0.8f, 0.4f}) {
      // Tries 25 points for each facing limit, from the middle outwards, and goes through all of
      // them with the strict limit before accepting a slanted surface.
      for (const float height : {0.5f, 0.4f, 0.6f, 0.3f, 0.7f}) {
        for (const float across : {0.5f, 0.4f, 0.6f, 0.3f, 0.7f}) {
          Vec3 point, normal;
          // The position is in pixels, so 0.5 gives 48. The picker must have been created, and a
          // point that misses the paint is passed over.
          if (!paintable.PickSurfaceAt(camera, {SIZE * across, SIZE * height}, point, normal)) continue;
          // A surface that faces the camera has a normal against its forward direction, so the dot
          // product nears -1: 0.8 allows about 37 degrees of slant and 0.4 about 66. The point
          // must also lie clearly left of the middle, by an eighth of the smaller of width and
          // height; for a body 3.2 wide and 2.4 high that is 0.3. Nearer the middle, the stamp and
          // its mirror image could meet.
          if (Dot(normal, camera.Node().Forward()) > -facing ||
              point.x > body.Center().x - std::min(body.Size().x, body.Size().y) / 8)
            continue;
          DecalStamp stamp;
          stamp.shape = "square";
          stamp.color = "FF00FF";
          // Stored in the vehicle's own space, where mirroring is a change of sign in x.
          stamp.localPos = paintable.Node().InverseTransformPoint(point);
          // A stamp projects along its forward axis, so it looks into the surface, against the
          // normal.
          stamp.localRot = Quat::LookRotation(-normal, Vec3::UP);
          stamp.radius = radius;
          return stamp;
        }
      }
    }
    return std::nullopt;
  }

  TestGame game;
};

TEST_F(VehicleDecalPaint, AStampOnOneSideOfEveryHangarVehicleShowsOnlyThereAndMirrorAddsTheOther) {
  const std::vector<std::string> ids = HangarVehicles();
  // Without this an empty catalog would pass, as the loop would check nothing.
  ASSERT_GE(ids.size(), 20);
  for (const std::string& id : ids) {
    SCOPED_TRACE(id);
    const auto unit = game.SpawnUnit(id, {0, 0, 0});
    // A second copy of the same vehicle, far out of view. It shows that painting one unit leaves
    // the materials of another alone.
    const auto twin = game.SpawnUnit(id, {0, 0, 2000});
    const auto paintable = VehicleDecalPaintable::Setup(*unit);
    ASSERT_TRUE(paintable->mainRenderer) << "nothing on it can be painted";
    // A second set-up returns the component that is already there.
    EXPECT_EQ(VehicleDecalPaintable::Setup(*unit), paintable);

    const Bounds body = paintable->mainRenderer->WorldBounds();
    // With a field of view of 50 degrees, 1.6 times the size shows about 1.5 times the size at the
    // body's centre, so the whole side fits. The floor of 4 keeps the camera 6.4 away from very
    // small craft.
    const auto finder = SideCamera(body.Center(), -1, std::max({body.Size().y, body.Size().z, 4.0f}) * 1.6f);
    paintable->CreatePicker();
    auto stamp = StampSeenBy(*paintable, *finder, body, std::min(body.Size().x, body.Size().y) * 0.25f);
    ASSERT_TRUE(stamp) << "the picker finds no painted surface seen from the left";
    EXPECT_LT(stamp->localPos.x, body.Center().x);

    // Close up, on the stamp and on where its mirror image falls.
    const Vec3 there = stamp->localPos, mirror{-there.x, there.y, there.z};
    // At five radii the picture spans about 4.7 stamp radii, so the stamp fills enough of it to
    // pass the threshold.
    const auto left = SideCamera(unit->Node().TransformPoint(there), -1, stamp->radius * 5);
    const auto right = SideCamera(unit->Node().TransformPoint(mirror), 1, stamp->radius * 5);
    // Both pictures are of the bare vehicle and serve every comparison below, so they must come
    // before the first ApplyStamps.
    const Image leftBefore = Shot(*left), rightBefore = Shot(*right);
    const std::vector<DecalStamp> stamps{*stamp};
    paintable->ApplyStamps(stamps);
    EXPECT_GT(Changed(Shot(*left), leftBefore), SIZE * SIZE / 200);
    // Not one pixel may change here: the stamp must not go through the hull to the far side.
    EXPECT_EQ(Changed(Shot(*right), rightBefore), 0);

    stamp->mirror = true;
    const std::vector<DecalStamp> mirrored{*stamp};
    // The first stamp is wiped, so paint on the right can come from the mirrored one alone.
    paintable->ClearPaint();
    paintable->ApplyStamps(mirrored);
    EXPECT_GT(Changed(Shot(*right), rightBefore), SIZE * SIZE / 200);

    for (const auto& renderer : unit->Node().GetComponentsInChildren<MeshRenderer>(Search::IncludeInactive)) {
      if (MustStayClean(unit->Node(), *renderer)) EXPECT_FALSE(ShowsPaint(*renderer)) << renderer->Node().Path();
    }
    for (const auto& renderer : twin->Node().GetComponentsInChildren<MeshRenderer>(Search::IncludeInactive)) {
      EXPECT_FALSE(ShowsPaint(*renderer)) << "the twin's " << renderer->Node().Path();
    }
    // The picker goes before the unit it belongs to. Everything is destroyed at once, so that the
    // next vehicle stands alone at the origin.
    paintable->ReleasePicker();
    DestroyImmediate(Ref(unit->Node()));
    DestroyImmediate(Ref(twin->Node()));
    for (const auto& camera : {finder, left, right}) DestroyImmediate(Ref(camera->Node()));
  }
}

TEST_F(VehicleDecalPaint, AMatteCoversWhatTheCameraSeesOfTheVehicle) {
  const auto unit = game.SpawnUnit("t-72", {0, 0, 0});
  const auto paintable = VehicleDecalPaintable::Setup(*unit);
  const Bounds body = paintable->mainRenderer->WorldBounds();
  // At 1.5 lengths the picture spans about 1.4 lengths, so the hull covers the middle and the
  // corners stay empty.
  const auto camera = SideCamera(body.Center(), -1, body.Size().z * 1.5f);
  const auto matte = RenderTexture::Create(SIZE, SIZE);
  const std::vector<Ref<Renderer>> renderers{paintable->mainRenderer};
  const std::vector<int> sections{1};
  paintable->DrawMatte(*camera, *matte, renderers, sections);
  const Image coverage = matte->ReadPixels();
  EXPECT_EQ(coverage.At(SIZE / 2, SIZE / 2).a, 1);
  EXPECT_EQ(coverage.At(0, 0).a, 0);
  EXPECT_EQ(coverage.At(SIZE - 1, SIZE - 1).a, 0);
}

TEST_F(VehicleDecalPaint, TheSpawnedVehicleWearsItsSavedLiveryAtEveryDetailLevel) {
  Liveries::Provide<LiveryService>();
  const auto plain = game.SpawnUnit("t-72", {0, 0, 0});
  EXPECT_FALSE(plain->GetComponent<VehicleDecalPaintable>());  // nothing saved: nothing added
  // An empty livery is a stored entry, unlike no entry at all, yet it must not add the component
  // either.
  VehicleDecalStore::Save("t-72", VehicleDecalSet{});
  Liveries::Get().TryApplySaved(*plain, "t-72");
  EXPECT_FALSE(plain->GetComponent<VehicleDecalPaintable>());  // an empty livery neither

  VehicleDecalSet livery;
  DecalStamp& star = livery.stamps.emplace_back();
  star.shape = "star";
  star.color = "FFD01F";
  star.localPos = {0, 2.2f, 0};
  // The star is projected down from above the turret. The second axis is BACK because UP would be
  // parallel to the direction of view and leave the roll undefined.
  star.localRot = Quat::LookRotation(Vec3::DOWN, Vec3::BACK);
  star.radius = 1;
  VehicleDecalStore::Save("t-72", livery);

  const auto unit = game.SpawnUnit("t-72", {0, 0, 100});
  Liveries::Get().TryApplySaved(*unit, "t-72");
  const auto paintable = unit->GetComponent<VehicleDecalPaintable>();
  ASSERT_TRUE(paintable);
  const auto painted = paintable->paintableTexture->Current();
  ASSERT_TRUE(painted);
  // Every renderer that shows the hull's texture, in the farther levels too, shows the painted copy instead.
  int showing = 0;
  for (const auto& renderer : unit->Node().GetComponentsInChildren<MeshRenderer>(Search::IncludeInactive)) {
    // Excluded parts may go on showing the source texture, so they are left out of the check.
    if (MustStayClean(unit->Node(), *renderer)) continue;
    for (const Ref<Material>& material : renderer->materials) {
      // An empty material slot compares as a null texture, which is not the source either.
      EXPECT_NE(material ? material->GetTexture("_BaseMap") : Ref<Texture>(), paintable->paintableTexture->Source())
          << renderer->Node().Path();
      showing += material && material->GetTexture("_BaseMap") == painted;
    }
  }
  // The check above would also pass if no renderer had the hull's texture, so at least one must
  // show the painted copy.
  EXPECT_GE(showing, 1);
}

/// A made-up vehicle: one renderer for each (material name, texture side, track) given, all under one root.
struct Part {
  std::string_view material;
  int textureSide;
  bool track = false;
  int texture = 0;  ///< parts with the same number share one texture
};

// Builds the parts first and sets up the paintable last, since set-up looks at the renderers that
// are already under the root. A shared texture takes its side from the first part that names it;
// the side given by later ones is ignored.
Ref<VehicleDecalPaintable> PaintableOf(TestWorld& world, std::initializer_list<Part> parts) {
  const auto root = world.SpawnJson("{}");
  std::map<int, Ref<Texture>> textures;
  for (const Part& part : parts) {
    auto& texture = textures[part.texture];
    if (!texture) texture = Texture::Create(Image::Filled(part.textureSide, part.textureSide, Color::GRAY));
    const auto object = CreatePrimitive(Primitive::Cube, root);
    const auto material = Material::Create();
    material->SetName(part.material);
    material->SetTexture("_BaseMap", texture);
    object->GetComponent<MeshRenderer>()->SetMaterial(material);
    if (part.track) object->AddComponent<TrackScroller>();
  }
  const auto paintable = root->AddComponent<VehicleDecalPaintable>();
  paintable->SetupPaintables();
  return paintable;
}

TEST(VehicleDecalPaintable, PaintsOnlyLargeTexturesOfNoGlassNorTrack) {
  TestWorld world;
  EXPECT_FALSE(PaintableOf(world, {{"paint", 128}})->mainRenderer);
  EXPECT_FALSE(PaintableOf(world, {{"Canopy_Glass", 512}})->mainRenderer);
  // Both parts use texture 0. Paint on the hull would show on the track, so neither is painted.
  EXPECT_FALSE(PaintableOf(world, {{"hull", 512}, {"track", 512, true}})->mainRenderer);  // a texture they share
  // The track now has texture 1 to itself, which frees texture 0 for hull and turret: one group
  // with two renderers.
  const auto tank = PaintableOf(world, {{"hull", 512}, {"track", 512, true, 1}, {"turret", 512}});
  ASSERT_TRUE(tank->mainRenderer);
  ASSERT_EQ(tank->Groups().size(), 1);
  EXPECT_EQ(tank->Groups()[0].renderers.size(), 2);
  EXPECT_EQ(tank->allTextures.size(), 1);  // the turret paints into the hull's copy through a link
}

TEST(VehicleDecalPaintable, AnUnknownDecalTakesNoSeedAndAMirroredOneTwo) {
  TestWorld world;
  const auto paintable = PaintableOf(world, {{"paint", 512}});
  DecalStamp unknown;
  unknown.shape = "no_such_decal";
  unknown.radius = 0.5f;
  DecalStamp star = unknown;
  star.shape = "star";
  star.localRot = Quat::IDENTITY;
  star.mirror = true;
  const std::vector<DecalStamp> stamps{unknown, star};
  paintable->ApplyStamps(stamps);
  // The unknown shape adds nothing, the star adds one and its mirror image another: 0 + 2.
  EXPECT_EQ(paintable->stampSeed, 2);
}

}  // namespace
}  // namespace velkor
