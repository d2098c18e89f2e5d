/*
 * Draws one camera's view from a list that is rebuilt on each run. Renderers submit into `_draws`,
 * and `Sort` picks shadow casters and visible items from it as pointers, which the shadow pass and
 * `DrawScene` then use. Nothing may be added to `_draws` between the sort and the last draw, or
 * those pointers could dangle. Waiting paintings are flushed before the scene is bound, because
 * the flush binds surfaces of its own.
 */
#include "engine/render/pipeline/camera_pass.h"

#include "engine/base/log.h"
#include "engine/render/camera.h"
#include "engine/render/pipeline/frame_setup.h"
#include "engine/render/pipeline/painter.h"
#include "engine/render/renderer.h"

namespace velkor {
namespace {

constexpr float MIN_SHADOW_STRENGTH = 0.02f;

/// The most that far over near may be for 24 bits of depth.
constexpr float MAX_FIXED_DEPTH_RATIO = 5000;

/// Equal for draws that can be one.
std::uint64_t Likeness(const DrawList::Item& item) {
  // From the lowest bit up: mirrored, section plus one, mesh from bit 8, material from bit 36. A
  // mirrored section 2 gives a low byte of 7. Sections up to 126 stay clear of the mesh's bits.
  return std::uint64_t{item.material.Id().index} << 36 | std::uint64_t{item.mesh.Id().index} << 8 |
         (item.section + 1) << 1 | item.mirrored;
}

Lighting TakeLighting(RenderView& view) {
  const Lighting lighting = LightingFor(view.camera, view.thermal);
  const bool shadows = view.camera.renderShadows && lighting.shadowStrength > MIN_SHADOW_STRENGTH;
  // A distance of 0 stands for no shadows, and `Sort` then collects no casters. Otherwise shadows
  // end at the far clip at the latest.
  view.shadowDistance = shadows ? Min(Graphics::Quality().shadowDistance * view.DetailZoom(), view.camera.farClip) : 0;
  view.toSun = lighting.toSun;
  return lighting;
}

Color ClearColorOf(const Camera& camera, const Lighting& lighting) {
  if (camera.clear == CameraClear::Color) return camera.background.ToLinear();
  return {lighting.hazeColor.x, lighting.hazeColor.y, lighting.hazeColor.z};
}

}  // namespace

gpu::FrameUniforms CameraPass::Run(gpu::Drawer& drawer, const Camera& camera, gpu::Surface& scene, bool thermal,
                                   bool fresh) {
  const QualitySettings& quality = Graphics::Quality();
  _draws.Clear();
  RenderView view{.camera = camera,
                  .draws = _draws,
                  .eye = camera.Node().GetPose(),
                  .frustum = camera.GetFrustum(),
                  .pixels = {static_cast<float>(scene.GetFormat().width), static_cast<float>(scene.GetFormat().height)},
                  .thermal = thermal};
  // Listeners to `BeginCamera` thus find the sun's direction and the shadow distance already in
  // the view. Both are taken again afterwards, as the lighting may have changed.
  TakeLighting(view);
  Graphics::BeginCamera()(view);
  const Lighting lighting = TakeLighting(view);  // the sky has now fitted it to this camera
  Gather(view);
  view.FitShadowsToLand(quality.shadowDistance);
  Painter::Current().Flush(drawer);
  Sort(view);

  gpu::FrameUniforms uniforms = CameraUniforms(view, lighting);
  drawer.Upload(_draws);
  // `ChoosePointLights` writes its lights into `uniforms`, so the keywords have to be built before
  // `DrawScene` takes its copy.
  const gpu::PassKeywords keywords{.shadows = _shadows.Run(drawer, view, _casters, uniforms),
                                   .pointLights = quality.level > 0 && ChoosePointLights(view, uniforms),
                                   .thermal = thermal,
                                   .lowQuality = quality.level == 0};
  scene.Bind();
  // A later camera that clears depth only keeps the colours of those before it; the first has
  // nothing to keep.
  if (fresh || camera.clear != CameraClear::DepthOnly) gpu::ClearColor(ClearColorOf(camera, lighting));
  DrawScene(drawer, camera, uniforms, keywords);
  return uniforms;
}

void CameraPass::Gather(RenderView& view) {
  // By index, as a renderer may switch others on or off.
  for (std::size_t i = 0; i < Renderer::All().size(); ++i) {
    Renderer& renderer = *Renderer::All()[i];
    if (!view.camera.cullingMask.Has(renderer.Node().Layer())) continue;
    try {
      const Bounds bounds = renderer.WorldBounds();
      // Empty bounds mean unbounded, so such a renderer is submitted wherever the camera looks.
      // One out of sight is still needed if its shadow may fall into view.
      if (bounds.IsEmpty() || view.frustum.Intersects(bounds) ||
          (renderer.shadows != ShadowMode::Off && view.MayShadow(bounds))) {
        renderer.Submit(view);
      }
    } catch (...) {
      // One failing renderer does not cost the rest of the picture. Draws it added before it threw
      // stay in the list.
      Log::CurrentException(renderer.Type().name);
    }
  }
}

void CameraPass::Sort(const RenderView& view) {
  const bool withSky = view.camera.clear == CameraClear::Sky && !view.thermal;
  _sorted.clear();
  _casters.clear();
  for (const DrawList::Item& item : _draws.Items()) {
    if (!item.material) continue;
    const bool unbounded = item.bounds.IsEmpty();
    const RenderQueue queue = item.material->EffectiveQueue();
    // Tested before the frustum check below, which would skip casters that are themselves out of
    // sight.
    if (view.shadowDistance > 0 && item.shadows != ShadowMode::Off && !item.material->IsBlended() &&
        (unbounded || view.MayShadow(item.bounds))) {
      _casters.push_back(&item);
    }
    if (item.shadows == ShadowMode::ShadowsOnly || (queue == RenderQueue::Sky && !withSky) ||
        (!unbounded && !view.frustum.Intersects(item.bounds))) {
      continue;
    }
    // Opaque draws go nearest first, so that depth can reject what lies behind. The others go
    // farthest first, for blending: at 10 and 30 metres they get -10 and -30, and the one at 30 is
    // drawn first.
    const float distance = unbounded ? 0 : Distance(item.bounds.Center(), view.eye.position);
    _sorted.push_back({queue, item.order, queue == RenderQueue::Opaque ? distance : -distance, Likeness(item), &item});
  }

  std::sort(_casters.begin(), _casters.end(), [](const DrawList::Item* a, const DrawList::Item* b) {
    return std::tuple(Likeness(*a), a->shadows, a) < std::tuple(Likeness(*b), b->shadows, b);
  });
  PullLikeDrawsTogether();
  std::sort(_sorted.begin(), _sorted.end(), [](const Sortable& a, const Sortable& b) {
    return std::tie(a.queue, a.order, a.distance, a.likeness, a.item) <
           std::tie(b.queue, b.order, b.distance, b.likeness, b.item);
  });
  _visible.clear();
  for (const Sortable& entry : _sorted) _visible.push_back(entry.item);
}

/// Opaque draws that can be one all take the distance of the nearest. The others keep the order they were given in.
void CameraPass::PullLikeDrawsTogether() {
  // Puts the nearest at the head of each run of like draws. If A stands at 5 and 40 and B at 20,
  // both A take 5, and the final sort gives A, A, B.
  std::sort(_sorted.begin(), _sorted.end(), [](const Sortable& a, const Sortable& b) {
    return std::tie(a.likeness, a.distance) < std::tie(b.likeness, b.distance);
  });
  const Sortable* nearest = nullptr;
  for (Sortable& entry : _sorted) {
    if (entry.queue != RenderQueue::Opaque) {
      entry.likeness = 0;
    } else if (nearest && nearest->likeness == entry.likeness) {
      entry.distance = nearest->distance;
    } else {
      nearest = &entry;
    }
  }
}

// `uniforms` is a copy, so `Run` still returns the projection over the full depth range after a
// split.
void CameraPass::DrawScene(gpu::Drawer& drawer, const Camera& camera, gpu::FrameUniforms uniforms,
                           gpu::PassKeywords keywords) {
  // Without a float depth that runs from 0 to 1, the far and the near part of the view each get the whole depth buffer.
  const bool split =
      !drawer.Can().clipControl && !camera.orthographic && camera.farClip > camera.nearClip * MAX_FIXED_DEPTH_RATIO;
  // The geometric mean gives both parts the same ratio. Near 0.1 and far 1000 have a ratio of
  // 10000, so the view splits at 10, with a ratio of 100 on each side.
  const float seam = std::sqrt(camera.nearClip * camera.farClip);
  if (split) uniforms.viewProjection = RelativeViewProjection(camera, seam, camera.farClip);
  gpu::ClearDepth();
  drawer.SetFrame(uniforms);
  drawer.Run(_draws, _visible, keywords);
  if (!split) return;

  // The seam is a depth along the view, but items are tested by distance from the eye, which is
  // greatest in the corners. With both tangents at 1, a seam of 10 gives a reach of about 17.3.
  const float reach = seam * Vec3{uniforms.tanHalfWidth, uniforms.tanHalfHeight, 1}.Length();
  _nearby.clear();
  for (const DrawList::Item* item : _visible) {
    const Vec3 eye = uniforms.cameraPosition;
    const bool near = item->bounds.IsEmpty() || Distance(item->bounds.ClosestPoint(eye), eye) < reach;
    // The sky was drawn with the far part. Depth is cleared in between, so a second one could
    // cover that part.
    if (near && item->material->EffectiveQueue() != RenderQueue::Sky) _nearby.push_back(item);
  }
  // The slight overlap keeps a crack from opening at the seam.
  uniforms.viewProjection = RelativeViewProjection(camera, camera.nearClip, seam * 1.001f);
  gpu::ClearDepth();
  drawer.SetFrame(uniforms);
  drawer.Run(_draws, _nearby, keywords);
}

}  // namespace velkor
