/*
 * Turns the scene's linear surface into the finished picture in a fixed order: `Scene` gives the
 * surface that cameras draw into, `Prepare` resolves it and works out the effects, and `Show`
 * draws the result. Bloom and occlusion are drawn into smaller surfaces of their own. What
 * `Prepare` decides stays on the composite material as keywords and uniforms until `Show` uses it.
 * Motion blur also needs the previous frame's shot, which the chain keeps between calls.
 */
#include "engine/render/pipeline/post_chain.h"

#include "engine/render/camera.h"
#include "engine/scene/clock.h"
#include "engine/scene/world.h"

namespace velkor {
namespace {

constexpr int SAMPLES = 4;
constexpr float SHUTTER_SECONDS = 1.0f / 120;

Ref<Material> PassMaterial(std::string_view shader, std::vector<std::string> keywords = {},
                           BlendMode blend = BlendMode::Opaque) {
  const auto material = Material::Create(shader, blend);
  material->depthTest = false;
  material->keywords = std::move(keywords);
  return material;
}

void Filter(gpu::Drawer& drawer, gpu::Surface& from, gpu::Surface& to, Material& material) {
  material.SetVector("uSourceTexel", Vec4{1.0f / from.GetFormat().width, 1.0f / from.GetFormat().height});
  drawer.SetSampler("uPostSource", from.ColorTexture());
  to.Bind();
  drawer.Fill(material);
}

// Shifting rounds down: 1366 x 768 halved twice is 341 x 192. The floor of 1 keeps a tiny target
// from shrinking to nothing.
gpu::Surface::Format Reduced(const gpu::Surface& surface, int halvings, GLenum color) {
  return {std::max(surface.GetFormat().width >> halvings, 1), std::max(surface.GetFormat().height >> halvings, 1),
          color};
}

}  // namespace

PostChain::PostChain()
    : _bloomBright(PassMaterial("shaders/post/bloom", {"BRIGHT"})),
      _bloomDown(PassMaterial("shaders/post/bloom")),
      _bloomUp(PassMaterial("shaders/post/bloom", {"UP"}, BlendMode::Alpha)),
      _occlude(PassMaterial("shaders/post/occlusion")),
      _composite(PassMaterial("shaders/post/composite")) {}

PostChain::~PostChain() {
  // These materials were made for this chain alone. A copied chain would destroy them a second
  // time, hence the deleted copy operations.
  for (const auto material : {_bloomBright, _bloomDown, _bloomUp, _occlude, _composite}) {
    if (material) DestroyImmediate(material);
  }
}

gpu::Surface& PostChain::Scene(const gpu::Capabilities& can, Vec2 size, bool withAlpha) {
  const QualitySettings& quality = Graphics::Quality();
  // A software renderer has half floats in hardware, and must unpack the smaller format by hand.
  const bool packed = !quality.hdr && !withAlpha && !can.software;
  // The packed format has no alpha channel, so a caller that needs alpha gets half floats.
  // Reversed depth gains its precision from a float format only when clip depth runs from 0 to 1,
  // which takes clip control.
  _scene.SetFormat({.width = std::max(RoundToInt(size.x), 1),
                    .height = std::max(RoundToInt(size.y), 1),
                    .color = static_cast<GLenum>(!can.floatTargets ? GL_SRGB8_ALPHA8
                                                 : packed          ? GL_R11F_G11F_B10F
                                                                   : GL_RGBA16F),
                    .depth = static_cast<GLenum>(can.clipControl ? GL_DEPTH_COMPONENT32F : GL_DEPTH_COMPONENT24),
                    .samples = quality.level >= 2 ? std::min(SAMPLES, can.maxSamples) : 1});
  return _scene;
}

void PostChain::Prepare(gpu::Drawer& drawer, const Camera& camera, const gpu::FrameUniforms& uniforms,
                        const PostSettings& look) {
  const QualitySettings& quality = Graphics::Quality();
  // The effects that read depth need it to match the whole picture. A camera that clears only
  // depth draws over an earlier camera's colours, whose depth is then gone.
  const bool wholeDepth = drawer.Can().clipControl && !camera.orthographic && camera.clear != CameraClear::DepthOnly;
  const bool bloom = quality.bloom && look.bloom > 0;
  const bool occlusion = wholeDepth && quality.ambientOcclusion && look.ambientOcclusion > 0;
  // `PrepareMotionBlur` comes last in the condition because it also stores the shot. While blur is
  // off the stored shot grows old, and the frame check there rejects it.
  const bool motionBlur =
      wholeDepth && quality.motionBlur && look.motionBlur > 0 && PrepareMotionBlur(uniforms, look.motionBlur);

  _scene.Resolve(occlusion || motionBlur);
  drawer.SetFrame(uniforms);
  drawer.SetSampler("uSceneColor", _scene.ColorTexture());
  drawer.SetSampler("uSceneDepth", _scene.DepthTexture());
  Graphics::Globals().SetVector("uClipRange", Vec4{camera.nearClip, camera.farClip});
  if (bloom) DrawBloom(drawer);
  if (occlusion) DrawOcclusion(drawer);

  SetLook(look);
  // The material outlives the frame, so last frame's keywords must go first.
  _composite->keywords.clear();
  const auto enable = [this](bool on, const char* keyword) {
    if (on) _composite->keywords.emplace_back(keyword);
  };
  enable(bloom, "BLOOM");
  enable(occlusion, "OCCLUSION");
  enable(motionBlur, "MOTION_BLUR");
  // Level 1 smooths here because `Scene` gives it a single sample; from level 2 multisampling is
  // used instead.
  enable(quality.level == 1, "SMOOTH_EDGES");
  enable(look.thermal, "THERMAL");
  enable(look.grain > 0 || look.scanlines > 0, "MONITOR");
  enable(camera.targetTexture && camera.clear == CameraClear::Color, "KEEP_ALPHA");
}

void PostChain::SetLook(const PostSettings& look) {
  _composite->SetVector("uGrade", Vec4{look.exposure, look.contrast, look.saturation, look.vignette});
  _composite->SetVector("uEffects", Vec4{look.bloom, look.ambientOcclusion, look.grain, look.scanlines});
  _composite->SetColor("uTint", look.tint);
}

void PostChain::DrawBloom(gpu::Drawer& drawer) {
  // A 1920 x 1080 scene gives levels of 480 x 270, 240 x 135, 120 x 67, 60 x 33 and 30 x 16. Only
  // the first reads the scene, through the `BRIGHT` variant.
  for (int level = 0; level < BLOOM_LEVELS; ++level) {
    _bloom[level].SetFormat(Reduced(_scene, level + 2, _scene.GetFormat().color));
    Filter(drawer, level == 0 ? _scene : _bloom[level - 1], _bloom[level], level == 0 ? *_bloomBright : *_bloomDown);
  }
  // Going back up, each level is blended over the next larger one, which must still hold its
  // picture from the way down. Level 0 ends up with a share of all widths.
  for (int level = BLOOM_LEVELS - 1; level > 0; --level) Filter(drawer, _bloom[level], _bloom[level - 1], *_bloomUp);
  drawer.SetSampler("uBloom", _bloom.front().ColorTexture());
}

void PostChain::DrawOcclusion(gpu::Drawer& drawer) {
  _occlusion.SetFormat(Reduced(_scene, 1, GL_R8));
  Filter(drawer, _scene, _occlusion, *_occlude);
  drawer.SetSampler("uOcclusion", _occlusion.ColorTexture());
}

bool PostChain::PrepareMotionBlur(const gpu::FrameUniforms& uniforms, float strength) {
  const Shot shot{uniforms.viewProjection, World::Origin() + Vec3d::From(uniforms.cameraPosition), Time::FrameCount()};
  // Stored before any early return, so that the next frame has something to compare with.
  const std::optional<Shot> previous = std::exchange(_previous, shot);
  // Rejects a first shot, a gap in frames and a second drawing in the same frame. A zero delta
  // would also divide by zero below.
  if (!previous || previous->frame != shot.frame - 1 || Time::UnscaledDelta() <= 0) return false;
  // The matrices are relative to the eye, so the eye's own movement is added first: after moving 2
  // m ahead, a point 10 m ahead was 12 m ahead before.
  _composite->SetMatrix("uToPreviousClip",
                        previous->viewProjection * Mat4::Compose((shot.position - previous->position).ToFloat()));
  // The share of a frame's motion to blur. At full strength it is 0.5 at 60 frames a second and
  // 0.25 at 30, so the blur spans the same time at both.
  _composite->SetFloat("uShutter", strength * SHUTTER_SECONDS / Time::UnscaledDelta());
  return true;
}

}  // namespace velkor
