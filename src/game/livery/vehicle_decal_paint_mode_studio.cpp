// The studio picture of the painted vehicle: the gallery's thumbnails and the picture that goes up with a livery.
//
// The vehicle is drawn where it stands, only shifted far above the scene for one hidden camera, so nothing in the
// hangar moves, hides or changes parent for it. The camera is first framed on the vehicle's bounds, then on its
// silhouette as a small mask shows it, so that every vehicle fills the frame alike whatever its shape.

#include <algorithm>
#include <cmath>

#include "engine/base/scalar.h"
#include "engine/base/scope_exit.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/light.h"
#include "engine/render/lod_group.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_texture.h"
#include "engine/render/texture.h"
#include "engine/scene/clock.h"
#include "engine/scene/mesh.h"
#include "engine/scene/scene_object.h"
#include "game/core/runtime/unit.h"
#include "game/livery/vehicle_decal_paint_mode.h"
#include "game/livery/vehicle_decal_paintable.h"

namespace velkor {
namespace {

constexpr float FIT_NEAR_CLIP = 0.5f;
constexpr float FIT_FAR_CLIP = 5000;
constexpr float FIT_STAND_BACK = 1.1f;  ///< of the distance at which the bounds' sphere fills the view
constexpr int FIT_PASSES = 2;
constexpr std::uint8_t SILHOUETTE_ALPHA = 128;

}  // namespace

// NOLINTBEGIN(readability-identifier-naming)
const Quat VehicleDecalPaintMode::iconCameraRotation{0.26913276f, -0.26166168f, 0.07623575f, 0.92373633f};
const Vec3 VehicleDecalPaintMode::iconSunRotation{50, -43, 0};
const Color VehicleDecalPaintMode::studioBackground{0.16f, 0.17f, 0.19f, 1};
// NOLINTEND(readability-identifier-naming)

bool VehicleDecalPaintMode::StudioReady() const { return Time::FrameCount() - _enterFrame > studioSettleFrames - 1; }

void VehicleDecalPaintMode::CollectHiddenLods() {
  studioHiddenLods.clear();
  if (!_unit) return;
  for (const auto group : _unit->GetComponentsInChildren<LODGroup>(Search::IncludeInactive)) {
    for (std::size_t level = 1; level < group->levels.size(); ++level) {
      for (const Ref<Renderer>& renderer : group->levels[level].renderers) {
        if (renderer) studioHiddenLods.push_back(renderer);
      }
    }
  }
}

Ref<Texture> VehicleDecalPaintMode::CaptureStudioTexture(const VehicleDecalSet* livery, int width, int height) {
  if (width <= 0 || height <= 0) return {};
  if (!livery || !paintable) return Texture::Create(RenderStudio(width, height));
  // Another livery for the picture only: the vehicle wears the working one again whatever the render does.
  const ScopeExit repaint([this] { Replay(); });
  VehicleDecalSet shown = livery->Clone();
  // A foreign livery is fitted first, so that no size the editor refuses reaches the painter.
  FitToEditorLimits(shown);
  paintable->ClearPaint();
  paintable->ApplyStamps(shown.stamps);
  return Texture::Create(RenderStudio(width, height));
}

std::string VehicleDecalPaintMode::CaptureStudioJpg(const VehicleDecalSet* livery, int width, int height, int quality) {
  const Ref<Texture> large = CaptureStudioTexture(livery, width * 2, height * 2);
  if (!large) return {};
  const Image picture = large->ReadPixels().HalfSize();
  DestroyImmediate(large);
  return picture.EncodeJpeg(quality);
}

float VehicleDecalPaintMode::StudioYaw(float heading, UnitType type) {
  return IsSurface(type) ? heading - iconSurfaceYaw : heading;
}

void VehicleDecalPaintMode::CollectStudioRenderers(Bounds& bounds, LayerMask& layers) {
  studioRenderers.clear();
  studioSubmeshCounts.clear();
  if (!_unit) return;
  for (const auto renderer : _unit->GetComponentsInChildren<Renderer>()) {
    if (!renderer->IsEnabled() || renderer->Node().Layer() == UNPICTURED_LAYER) continue;
    const auto meshRenderer = renderer.As<MeshRenderer>();
    if (!meshRenderer) continue;  // decals, land and sea are no part of a vehicle's picture
    auto [cached, added] = studioMeshCache.try_emplace(renderer, meshRenderer->mesh);
    const Ref<Mesh>& mesh = cached->second;
    studioRenderers.push_back(renderer);
    studioSubmeshCounts.push_back(mesh ? std::max<int>(1, static_cast<int>(mesh->sections.size())) : 0);
    bounds.Include(renderer->WorldBounds());
    layers = layers | LayerMask::Of(renderer->Node().Layer());
  }
}

Image VehicleDecalPaintMode::RenderStudio(int width, int height) {
  Bounds bounds;
  LayerMask layers;
  CollectStudioRenderers(bounds, layers);
  if (bounds.IsEmpty()) return Image::Filled(width, height, studioBackground);

  const Ref<SceneObject> eye = SceneObject::Create("LiveryStudioCamera");
  const Ref<SceneObject> sunObject = SceneObject::Create("LiveryStudioSun");
  const ScopeExit removeRig([&] {
    DestroyImmediate(eye);
    DestroyImmediate(sunObject);
  });
  const auto camera = eye->AddComponent<Camera>();
  camera->SetEnabled(false);  // draws only when asked
  camera->fieldOfView = studioFov;
  camera->clear = CameraClear::Color;
  camera->background = studioBackground;
  camera->cullingMask = layers;
  camera->nearClip = FIT_NEAR_CLIP;
  camera->farClip = FIT_FAR_CLIP;

  const auto unit = _unit->GetComponent<IUnit>();
  const Quat turn =
      Quat::Euler(0, StudioYaw(_unit->Rotation().Heading(), unit ? unit->GetUnitType() : UnitType::Undefined), 0);
  eye->SetRotation(turn * iconCameraRotation);

  const auto sun = sunObject->AddComponent<Light>();
  sun->type = LightType::Directional;
  sun->intensity = studioSunIntensity;
  sunObject->SetRotation(turn * Quat::Euler(iconSunRotation));
  sunObject->SetLayer(_unit->Layer());

  // The camera's aspect is its target's; the mask measures in the same frame whatever its own shape.
  const Ref<RenderTexture> target = RenderTexture::Create(width, height, "LiveryStudio");
  camera->targetTexture = target;
  FitStudioCamera(*camera, bounds);

  const float depth = Dot(bounds.Center() - eye->Position(), eye->Forward());
  const float reach = bounds.Extents().Length();
  camera->nearClip = std::max(studioMinNearClip, depth - reach);
  camera->farClip = depth + reach;

  QualitySettings& quality = Graphics::Quality();
  const float shadowDistance = quality.shadowDistance;
  quality.shadowDistance = std::max(shadowDistance, depth + reach);
  const Vec3 offset = Vec3::UP * studioAltitude;
  eye->SetPosition(eye->Position() + offset);
  const Connection drawn = Graphics::BeginCamera().Connect([&](RenderView& view) {
    if (&view.camera == camera.Get()) SubmitStudioDraws(view.draws, offset);
  });
  camera->Render();
  quality.shadowDistance = shadowDistance;
  Image picture = target->ReadPixels();
  DestroyImmediate(target);
  return picture;
}

void VehicleDecalPaintMode::FitStudioCamera(Camera& camera, const Bounds& bounds) {
  SceneObject& eye = camera.Node();
  const float tangent = TanDeg(camera.fieldOfView / 2);
  const float aspect = camera.Aspect();
  eye.SetPosition(bounds.Center() - eye.Forward() * (bounds.Extents().Length() / tangent * FIT_STAND_BACK));
  for (int pass = 0; pass < FIT_PASSES; ++pass) {
    const StudioSilhouette seen = MeasureSilhouette(camera);
    if (!seen.found) return;
    const float depth = Dot(bounds.Center() - eye.Position(), eye.Forward());
    // The silhouette's centre to the frame's, then its larger half to all but the padding of the frame.
    const Vec3 across = eye.Right() * (tangent * aspect * (seen.xMin + seen.xMax) / 2 * depth) +
                        eye.Up() * (tangent * (seen.yMin + seen.yMax) / 2 * depth);
    const float half = std::max((seen.xMax - seen.xMin) / 2, (seen.yMax - seen.yMin) / 2);
    eye.SetPosition(eye.Position() + across - eye.Forward() * ((half / (1 - studioPadding) - 1) * depth));
  }
}

StudioSilhouette VehicleDecalPaintMode::MeasureSilhouette(const Camera& camera) {
  if (!paintable) return {};
  const Ref<RenderTexture> mask = RenderTexture::Create(fitMaskWidth, fitMaskHeight, "LiveryStudioMask");
  const ScopeExit free([&] { DestroyImmediate(mask); });
  paintable->DrawMatte(camera, *mask, studioRenderers, studioSubmeshCounts);
  return MeasureMask(mask->ReadPixels());
}

StudioSilhouette VehicleDecalPaintMode::MeasureMask(const Image& mask) {
  int left = mask.width, right = -1, bottom = mask.height, top = -1;
  for (int y = 0; y < mask.height; ++y) {
    const int row = mask.height - 1 - y;  // counted from the bottom
    for (int x = 0; x < mask.width; ++x) {
      if (mask.pixels[(static_cast<std::size_t>(y) * mask.width + x) * mask.channels + mask.channels - 1] <
          SILHOUETTE_ALPHA)
        continue;
      left = std::min(left, x);
      right = std::max(right, x);
      bottom = std::min(bottom, row);
      top = std::max(top, row);
    }
  }
  if (right < 0) return {};
  const auto edge = [](int texel, int size) { return 2.0f * static_cast<float>(texel) / size - 1; };
  return {.xMin = edge(left, mask.width),
          .xMax = edge(right + 1, mask.width),
          .yMin = edge(bottom, mask.height),
          .yMax = edge(top + 1, mask.height),
          .found = true};
}

void VehicleDecalPaintMode::SubmitStudioDraws(DrawList& draws, Vec3 offset) {
  std::size_t block = 0;
  for (std::size_t i = 0; i < studioRenderers.size(); ++i) {
    const Ref<Renderer>& renderer = studioRenderers[i];
    if (!renderer || std::ranges::find(studioHiddenLods, renderer) != studioHiddenLods.end()) continue;
    const auto meshRenderer = renderer.As<MeshRenderer>();
    const Ref<Mesh> mesh = studioMeshCache[renderer];
    if (!meshRenderer || !mesh) continue;
    const Properties* properties = nullptr;
    if (!renderer->properties.Entries().empty()) {
      if (block == studioBlocks.size()) studioBlocks.emplace_back();
      studioBlocks[block] = renderer->properties;
      properties = &studioBlocks[block++];
    }
    Draw draw{.mesh = mesh,
              .properties = properties,
              .transform = Mat4::Compose(offset) * renderer->Node().LocalToWorld(),
              .shadows = renderer->shadows,
              .receiveShadows = renderer->receiveShadows};
    // Each material draws its own section, the last material those beyond, as the renderer itself draws them.
    studioMaterials.assign(meshRenderer->materials.begin(), meshRenderer->materials.end());
    const int sections = studioMaterials.size() > 1 ? studioSubmeshCounts[i] : 1;
    for (int section = 0; section < sections; ++section) {
      draw.section = sections > 1 ? section : Draw::ALL_SECTIONS;
      if (!studioMaterials.empty())
        draw.material = studioMaterials[std::min<std::size_t>(section, studioMaterials.size() - 1)];
      draws.Add(draw);
    }
  }
}

}  // namespace velkor
