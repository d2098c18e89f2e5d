#include "engine/render/pipeline/shadow_pass.h"

#include "engine/render/camera.h"
#include "engine/render/projection.h"

namespace velkor {
namespace {

using gpu::SHADOW_CASCADES;

constexpr std::array<float, SHADOW_CASCADES> CASCADE_SHARES{0.09f, 0.3f, 1};  ///< of the shadow distance
constexpr float MIN_CASTER_TEXELS = 6;
constexpr float CASTER_REACH = 2;   ///< shadow distances toward the sun
constexpr float FADE_SHARE = 0.2f;  ///< of the shadows' reach; as in `SunShadow`

/// A box in the sun's axes, relative to the camera.
struct Cascade {
  Bounds box;
  float texel;  ///< metres
};

/// Holds the sphere round all that is seen between `from` and `reach`. It keeps its size as the camera turns and moves
/// by whole texels, so that the shadows' edges stand still.
Cascade FitCascade(const RenderView& view, Quat toSunAxes, float from, float reach, int size) {
  const float tanCorner = TanDeg(view.camera.fieldOfView / 2) * Vec2{view.camera.Aspect(), 1}.Length();
  const float cosCorner = view.camera.orthographic ? 0 : 1 / std::sqrt(1 + Square(tanCorner));
  // Narrow, the sphere passes through the corners at both ends; wide, it is centred on the far end.
  const bool narrow = from > 0 ? from + reach < 2 * reach * Square(cosCorner) : cosCorner > CosDeg(45);
  const float ahead = narrow ? (from + reach) / (2 * cosCorner) : reach * cosCorner;
  const float throughCorners = from > 0 ? std::sqrt(Square(ahead) - from * reach) : ahead;
  const float radius = 1.02f * (narrow ? throughCorners : reach * std::sqrt(1 - Square(cosCorner)));
  const float texel = 2 * radius / size;

  const Vec3 eye = toSunAxes * view.eye.position;
  Vec3 center = toSunAxes * (view.eye.rotation.Forward() * ahead);
  for (const int axis : {0, 1}) center[axis] = Round((eye[axis] + center[axis]) / texel) * texel - eye[axis];
  Bounds box = Bounds::FromCenter(center, Vec3::ONE * (2 * radius));
  box.min.z -= CASTER_REACH * (view.shadowDistance - view.shadowFrom);
  return {box, texel};
}

/// Where each cascade ends. Round the eye, by shares of the whole; over land seen far off in a zoomed view, where
/// everything is about as large on the screen, by even steps in proportion.
float CascadeEnd(const RenderView& view, int cascade) {
  if (view.shadowFrom <= 0) return view.shadowDistance * CASCADE_SHARES[cascade];
  return view.shadowFrom * std::pow(view.shadowDistance / view.shadowFrom, (cascade + 1.0f) / SHADOW_CASCADES);
}

/// From clip space to a cascade's part of the atlas.
Mat4 ToAtlas(int cascade) {
  return Mat4::Compose({(cascade + 0.5f) / SHADOW_CASCADES, 0.5f, 0}, {}, {0.5f / SHADOW_CASCADES, 0.5f, 1});
}

}  // namespace

bool ShadowPass::Run(gpu::Drawer& drawer, const RenderView& view, const gpu::ItemList& casters,
                     gpu::FrameUniforms& uniforms) {
  if (casters.empty()) return false;
  const int size = Graphics::Quality().level >= 2 ? 1360 : 1024;
  PrepareAtlas(drawer, size);

  const Quat toSunAxes =
      Quat::LookRotation(-view.toSun, std::abs(view.toSun.y) < 0.99f ? Vec3::UP : Vec3::FORWARD).Inverse();
  const Mat4 relativeToSun = Mat4::Compose({}, toSunAxes);
  const Mat4 worldToSun = Mat4::Compose(toSunAxes * -view.eye.position, toSunAxes);
  Vec3 ends, texels;
  for (int index = 0; index < SHADOW_CASCADES; ++index) {
    ends[index] = CascadeEnd(view, index);
    const auto [box, texel] = FitCascade(view, toSunAxes, view.shadowFrom, ends[index], size);
    texels[index] = texel;

    _inCascade.clear();
    for (const DrawList::Item* item : casters) {
      const Bounds& bounds = item->bounds;
      if (bounds.IsEmpty() ||
          (bounds.Size().Length() > MIN_CASTER_TEXELS * texel && bounds.Transformed(worldToSun).Intersects(box))) {
        _inCascade.push_back(item);
      }
    }

    gpu::FrameUniforms fromSun = uniforms;
    fromSun.viewProjection = Projection::Orthographic(box.min.XY(), box.max.XY(), box.min.z, box.max.z) * relativeToSun;
    uniforms.shadowMatrices[index] = ToAtlas(index) * fromSun.viewProjection;
    glViewport(index * size, 0, size, size);
    drawer.SetFrame(fromSun);
    drawer.Run(view.draws, _inCascade, {.shadowPass = true});
  }
  // Shadows thin out over the last fifth of their reach, unless the land seen ends before it.
  const float fadeEnd = view.ShadowsOutreachLand() ? view.shadowDistance / (1 - FADE_SHARE) : view.shadowDistance;
  uniforms.cascadeEnds = {ends.x, ends.y, ends.z, fadeEnd};
  uniforms.cascadeTexels = {texels.x, texels.y, texels.z, view.shadowFrom};
  uniforms.shadowTexel = 1.0f / size;
  return true;
}

void ShadowPass::PrepareAtlas(gpu::Drawer& drawer, int size) {
  _atlas.SetFormat({.width = size * SHADOW_CASCADES, .height = size, .depth = GL_DEPTH_COMPONENT16});
  glBindTexture(GL_TEXTURE_2D, _atlas.DepthTexture());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_GEQUAL);
  drawer.SetSampler("uShadowMap", _atlas.DepthTexture());
  _atlas.Bind();
  gpu::ClearDepth();
}

}  // namespace velkor
