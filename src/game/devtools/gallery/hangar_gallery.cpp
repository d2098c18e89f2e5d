#include "game/devtools/gallery/hangar_gallery.h"

#include "engine/base/log.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/render_texture.h"
#include "engine/scene/register.h"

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

  void Measure() {
    bounds = {};
    for (const auto renderer : object->GetComponentsInChildren<MeshRenderer>()) bounds.Include(renderer->WorldBounds());
  }

  /// Stands it on the ground, with its near left corner at that place.
  void MoveTo(float x, float z) {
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

/// Backs the camera away along its view until the whole box fits.
void Frame(Camera& camera, const Bounds& box, Quat view) {
  const float tanHalf = TanDeg(camera.fieldOfView / 2);
  float distance = 0;
  for (int corner = 0; corner < 8; ++corner) {
    const Vec3 side{corner & 1 ? 1.0f : -1.0f, corner & 2 ? 1.0f : -1.0f, corner & 4 ? 1.0f : -1.0f};
    const Vec3 local = view.Inverse() * Scale(box.Extents(), side);
    distance = Max(distance, Max(std::abs(local.x) / camera.Aspect(), std::abs(local.y)) / tanHalf - local.z);
  }
  camera.Node().SetPose(box.Center() - view.Forward() * (distance * MARGIN), view);
}

}  // namespace

void HangarGallery::Describe(Fields& fields) { VELKOR_FIELDS(fields, vehicle); }

void HangarGallery::Start() {
  std::vector<std::string> models = Assets::List("", MODEL_SUFFIX);
  std::erase_if(models, [this](const std::string& path) {
    return vehicle.empty() ? !path.starts_with("units/") && !path.starts_with("weapons/")
                           : !path.ends_with('/' + vehicle);
  });
  if (models.empty()) return Log::Error("[HangarGallery] there is no model \"{}\"", vehicle);
  vehicle.empty() ? ShowAll(models) : ShowOne(models.front());

  _paneMaterial = Material::Create("shaders/unlit");
  _paneMaterial->keywords = {"DISPLAY"};
  _paneMaterial->SetVector("_BaseMap_ST", Vec4{1, -1, 0, 1});
  Listen(Graphics::Overlay(), &HangarGallery::DrawPanes);
}

void HangarGallery::ShowOne(const std::string& model) {
  Exhibit exhibit = Spawn(model);
  exhibit.MoveTo(0, 0);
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
    area += (size.x + GAP) * (size.z + GAP);
  }
  std::ranges::stable_sort(exhibits, {}, [](const Exhibit& exhibit) { return exhibit.bounds.Size().z; });

  // The smallest stand in front, at the highest z, so that all noses point at the camera.
  Bounds all;
  float x = 0, front = 0;
  for (Exhibit& exhibit : exhibits) {
    const bool broadside = exhibit.bounds.Size().z > SHIP_LENGTH;
    if (broadside) {
      exhibit.object->SetRotation(Quat::Euler(0, 90, 0));
      exhibit.Measure();
    }
    if (x > 0 && (broadside || x > std::sqrt(area))) {
      x = 0;
      front = all.min.z - GAP;
    }
    exhibit.MoveTo(x, front - exhibit.bounds.Size().z);
    if (broadside) exhibit.MoveTo((std::sqrt(area) - exhibit.bounds.Size().x) / 2, exhibit.bounds.min.z);
    x = exhibit.bounds.max.x + GAP;
    all.Include(exhibit.bounds);
  }
  Graphics::Quality().shadowDistance = 5 * all.Size().Length();
  AddPane({0, 0, 1, 1}, Bounds::FromCenter(all.Center(), all.Size() * 0.75f), {20, 188, 0}, 50);
}

void HangarGallery::AddPane(Rect place, const Bounds& subject, Vec3 viewAngles, float fieldOfView) {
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
