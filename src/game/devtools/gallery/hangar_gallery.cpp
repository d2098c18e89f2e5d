/*
 * Stages models and shows them in panes that cover the screen. `Start` picks the models and hands
 * them to `ShowAll`, which lines them up in rows, or to `ShowOne`, which shows a single one from
 * three sides. Each pane has a camera of its own that renders into a texture, and `DrawPanes` lays
 * these textures over the screen. With `stampLivery` the single vehicle is first painted with a
 * test livery, which is also saved.
 */
#include "game/devtools/gallery/hangar_gallery.h"

#include "engine/base/log.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/render_texture.h"
#include "engine/scene/register.h"
#include "game/core/catalog/game_asset_catalog.h"
#include "game/livery/vehicle_decal_paintable.h"
#include "game/livery/vehicle_decal_store.h"

namespace velkor {
namespace {

const RegisterTypes<HangarGallery> registered;

constexpr std::string_view MODEL_SUFFIX = ".glb";
constexpr float MARGIN = 1.06f;
constexpr float GAP = 3;  ///< metres between models in rows
constexpr float SHIP_LENGTH = 50;

struct Exhibit {
  Ref<SceneObject> object;
  Bounds bounds;

  // These are bounds in the world, so they have to be taken again after a turn. `MoveTo` only
  // shifts them.
  void Measure() {
    bounds = {};
    for (const auto renderer : object->GetComponentsInChildren<MeshRenderer>()) bounds.Include(renderer->WorldBounds());
  }

  /// Stands it on the ground, with its near left corner at that place.
  void MoveTo(float x, float z) {
    // The lowest corner goes to a height of 0: one at (-2, -1, -5) sent to (0, 0) moves the object
    // by (2, 1, 5).
    const Vec3 offset = Vec3{x, 0, z} - bounds.min;
    object->Move(offset);
    bounds = {bounds.min + offset, bounds.max + offset};
  }
};

Exhibit Spawn(const std::string& model) {
  Exhibit exhibit{
      Instantiate(Assets::MakeTemplate(model, Json::Object({{"extends", model + std::string(MODEL_SUFFIX)}})))};
  exhibit.Measure();
  return exhibit;
}

/// The whole unit, whose parts tell what a livery leaves alone, standing still.
Exhibit SpawnUnit(std::string_view id) {
  Exhibit exhibit{Instantiate(GameAssetCatalog::GetUnitPrefab(id))};
  if (const auto body = exhibit.object->GetComponent<Rigidbody>()) body->SetKinematic(true);
  exhibit.Measure();
  return exhibit;
}

/// Backs the camera away along its view until the whole box fits.
void Frame(Camera& camera, const Bounds& box, Quat view) {
  const float tanHalf = TanDeg(camera.fieldOfView / 2);
  float distance = 0;
  for (int corner = 0; corner < 8; ++corner) {
    const Vec3 side{corner & 1 ? 1.0f : -1.0f, corner & 2 ? 1.0f : -1.0f, corner & 4 ? 1.0f : -1.0f};
    const Vec3 local = view.Inverse() * Scale(box.Extents(), side);
    // A corner fits if its height over its depth stays within the tangent of half the view; the
    // width is first divided by the aspect. At 90 degrees the tangent is 1, so a corner 2 m up and
    // 1 m nearer than the centre needs 2 + 1 = 3 m.
    distance = Max(distance, Max(std::abs(local.x) / camera.Aspect(), std::abs(local.y)) / tanHalf - local.z);
  }
  camera.Node().SetPose(box.Center() - view.Forward() * (distance * MARGIN), view);
}

/// The painted surface nearest a point of the finder's picture, given as shares of it, that faces the finder and lies
/// on the body's near side.
bool FindSide(VehicleDecalPaintable& paintable, const Camera& finder, Vec2 at, const Bounds& body, Vec3& point,
              Vec3& normal) {
  constexpr float FACING = 0.8f, STEP = 0.03f;
  constexpr int RINGS = 4;
  const Vec2 size = finder.PixelSize();
  // Searches in growing squares round the wanted point, so the first hit is close to it. Four
  // rings of 0.03 reach 0.12 of the picture to each side.
  for (int ring = 0; ring <= RINGS; ++ring) {
    for (int dy = -ring; dy <= ring; ++dy) {
      for (int dx = -ring; dx <= ring; ++dx) {
        // Skips the inside of the square, which the smaller rings have tried.
        if (std::max(std::abs(dx), std::abs(dy)) != ring) continue;
        const Vec2 share = at + Vec2{static_cast<float>(dx), static_cast<float>(dy)} * STEP;
        if (!paintable.PickSurfaceAt(finder, Scale(share, size), point, normal)) continue;
        // Facing means within about 37 degrees of head-on. The test on x holds only for a finder
        // that looks along +x, as the one in `StampTestLivery` does.
        if (Dot(normal, finder.Node().Forward()) < -FACING && point.x < body.Center().x) return true;
      }
    }
  }
  // The last rejected hit may be left in `point` and `normal`, so they count only when the answer
  // is true.
  return false;
}

}  // namespace

void HangarGallery::Describe(Fields& fields) { VELKOR_FIELDS(fields, vehicle, stampLivery); }

void HangarGallery::Start() {
  std::vector<std::string> models = Assets::List("", MODEL_SUFFIX);
  // The slash makes the whole file name count: "tank" finds "units/tank" but not
  // "units/supertank". Without a vehicle, units and weapons are kept.
  std::erase_if(models, [this](const std::string& path) {
    return vehicle.empty() ? !path.starts_with("units/") && !path.starts_with("weapons/")
                           : !path.ends_with('/' + vehicle);
  });
  if (models.empty()) return Log::Error("[HangarGallery] there is no model \"{}\"", vehicle);
  vehicle.empty() ? ShowAll(models) : ShowOne(models.front());

  _paneMaterial = Material::Create("shaders/unlit");
  _paneMaterial->keywords = {"DISPLAY"};
  // Turns v into 1 - v, which flips the picture top to bottom.
  _paneMaterial->SetVector("_BaseMap_ST", Vec4{1, -1, 0, 1});
  Listen(Graphics::Overlay(), &HangarGallery::DrawPanes);
}

void HangarGallery::ShowOne(const std::string& model) {
  // With a livery, `vehicle` has to be an id in the catalog as well as the name of a model file.
  Exhibit exhibit = stampLivery ? SpawnUnit(vehicle) : Spawn(model);
  exhibit.MoveTo(0, 0);
  // Comes after the move, because the stamps are placed with bounds in the world.
  if (stampLivery) StampTestLivery(*exhibit.object, exhibit.bounds);
  // Narrow views stand far off: at 8 degrees, half a metre of height either side of the centre
  // already takes about 7 m. The shadows have to reach that far.
  Graphics::Quality().shadowDistance = 22 * exhibit.bounds.Size().Length();
  AddPane({0, 0.36f, 0.64f, 0.64f}, exhibit.bounds, {12, 222, 0}, 28);
  AddPane({0, 0, 0.64f, 0.36f}, exhibit.bounds, {1, 270, 0}, 8);
  AddPane({0.64f, 0, 0.36f, 1}, exhibit.bounds, {90, 0, 0}, 34);
}

void HangarGallery::ShowAll(const std::vector<std::string>& models) {
  std::vector<Exhibit> exhibits;
  float area = 0;
  for (const std::string& model : models) {
    const Vec3 size = exhibits.emplace_back(Spawn(model)).bounds.Size();
    // The root of the summed footprints is the width aimed at for a row, which makes the whole
    // roughly square. A hundred models of 7 by 7 m take 10 by 10 m each with the gap, so rows are
    // about 100 m wide.
    area += (size.x + GAP) * (size.z + GAP);
  }
  std::ranges::stable_sort(exhibits, {}, [](const Exhibit& exhibit) { return exhibit.bounds.Size().z; });

  // The smallest stand in front, at the highest z, so that all noses point at the camera.
  Bounds all;
  float x = 0, front = 0;
  for (Exhibit& exhibit : exhibits) {
    // Read before the turn, which swaps length and width. As the models are sorted by length, the
    // ships come last, each in a row of its own.
    const bool broadside = exhibit.bounds.Size().z > SHIP_LENGTH;
    if (broadside) {
      exhibit.object->SetRotation(Quat::Euler(0, 90, 0));
      exhibit.Measure();
    }
    if (x > 0 && (broadside || x > std::sqrt(area))) {
      x = 0;
      // Starts behind the deepest model so far, not just behind the last one placed.
      front = all.min.z - GAP;
    }
    exhibit.MoveTo(x, front - exhibit.bounds.Size().z);
    // Centres the ship on the width of a row and keeps the depth it has just been given.
    if (broadside) exhibit.MoveTo((std::sqrt(area) - exhibit.bounds.Size().x) / 2, exhibit.bounds.min.z);
    x = exhibit.bounds.max.x + GAP;
    all.Include(exhibit.bounds);
  }
  Graphics::Quality().shadowDistance = 5 * all.Size().Length();
  // Three quarters of the box bring the camera closer than a fit of the whole would.
  AddPane({0, 0, 1, 1}, Bounds::FromCenter(all.Center(), all.Size() * 0.75f), {20, 188, 0}, 50);
}

void HangarGallery::StampTestLivery(SceneObject& model, const Bounds& bounds) {
  const auto paintable = model.AddComponent<VehicleDecalPaintable>();
  paintable->SetupPaintables();
  if (!paintable->mainRenderer) return Log::Error("[HangarGallery] nothing on {} can be painted", vehicle);
  const Bounds body = paintable->mainRenderer->WorldBounds();
  const auto finder = SceneObject::Create("Finder", Node())->AddComponent<Camera>();
  // Gives the finder a square picture whatever the screen's shape, so the designs' shares mean the
  // same everywhere. It is switched off because it only serves to aim the picks.
  finder->targetTexture = RenderTexture::Create(256, 256);
  finder->SetEnabled(false);
  Frame(*finder, body, Quat::Euler(0, 90, 0));
  paintable->CreatePicker();

  // Along the side, from the front: a roundel, a number and a band, each mirrored onto the other side, where they
  // read as they do on this one.
  struct Design {
    std::string_view shape, color;
    Vec2 at;     ///< share of the finder's picture
    float size;  ///< share of the body's height
    bool flip;
  };
  constexpr Design DESIGNS[] = {{"fr_roundel", "", {0.62f, 0.5f}, 0.5f, false},
                                {"char_7", "FFD01F", {0.45f, 0.52f}, 0.45f, false},
                                {"stroke", "D32F2F", {0.3f, 0.48f}, 0.6f, false}};
  VehicleDecalSet livery;
  for (const Design& design : DESIGNS) {
    Vec3 point, normal;
    // A design that finds no fitting surface is left out, so the livery may hold fewer stamps than
    // there are designs.
    if (!FindSide(*paintable, *finder, design.at, body, point, normal)) continue;
    DecalStamp& stamp = livery.stamps.emplace_back();
    stamp.shape = design.shape;
    stamp.color = design.color;
    // Place and turn are stored relative to the model, so they hold wherever it stands. The stamp
    // looks along the reversed normal, into the surface.
    stamp.localPos = model.InverseTransformPoint(point);
    stamp.localRot = model.Rotation().Inverse() * Quat::LookRotation(-normal, model.Up());
    // A quarter of the length caps the size on tall, short models: 3 m high and 8 m long gives
    // min(3, 2) * 0.5 = 1 m for the roundel.
    stamp.radius = std::min(body.Size().y, bounds.Size().z / 4) * design.size;
    stamp.mirror = true;
    stamp.flip = design.flip;
  }
  paintable->ReleasePicker();
  paintable->ApplyStamps(livery.stamps);
  VehicleDecalStore::Save(vehicle, livery);
  Log::Info("[HangarGallery] saved a livery of {} stamps for {}", livery.stamps.size(), vehicle);
}

void HangarGallery::AddPane(Rect place, const Bounds& subject, Vec3 viewAngles, float fieldOfView) {
  // The texture keeps the size the screen has now. `DrawPanes` asks for the size each time, so
  // after a resize the pictures are stretched to fit.
  const Vec2 pixels = Scale(place.Size(), Screen::Size());
  const auto camera = SceneObject::Create("Pane", Node())->AddComponent<Camera>();
  camera->targetTexture = RenderTexture::Create(RoundToInt(pixels.x), RoundToInt(pixels.y));
  camera->fieldOfView = fieldOfView;
  Frame(*camera, subject, Quat::Euler(viewAngles));
  _panes.push_back({camera->targetTexture, place});
}

void HangarGallery::DrawPanes(DrawList& draws) {
  Properties properties;
  for (const auto& [picture, place] : _panes) {
    properties.SetTexture("_BaseMap", picture);
    const Vec2 size = Scale(place.Size(), Screen::Size()), center = Scale(place.Center(), Screen::Size());
    draws.Add({.mesh = PrimitiveMesh(Primitive::Quad),
               .material = _paneMaterial,
               .properties = &properties,
               .transform = Mat4::Compose({center.x, center.y, 0}, {}, {size.x, size.y, 1})});
  }
}

}  // namespace velkor
