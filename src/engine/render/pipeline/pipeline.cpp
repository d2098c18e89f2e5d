/*
 * Draws a whole frame: cameras with a texture of their own first, then waiting paintings, the
 * window's cameras into one shared scene, and the overlay on top. Each group of cameras goes
 * through a `PostChain`, kept from frame to frame, which is prepared after the last camera and
 * then shown on its target. The order lets later steps show what earlier ones made.
 */
#include "engine/render/pipeline/pipeline.h"

#include "engine/base/scope_exit.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/render/pipeline/frame_setup.h"
#include "engine/render/pipeline/painter.h"
#include "engine/render/projection.h"
#include "engine/scene/world_local.h"

namespace velkor {
namespace {

constexpr PostSettings PLAIN_LOOK{.vignette = 0, .bloom = 0, .motionBlur = 0, .ambientOcclusion = 0};

}  // namespace

Pipeline& Pipeline::Current() {
  static WorldLocal<Pipeline> current;
  return *current;
}

void Pipeline::DrawToWindow() { DrawFrame(nullptr); }

Image Pipeline::DrawToImage() {
  gpu::Surface screen;
  screen.SetFormat({Screen::Width(), Screen::Height(), GL_RGBA8});
  DrawFrame(&screen);
  Image image = screen.Read();
  // Alpha is the fourth byte of a pixel, at 3, 7, 11 and so on; the image is made opaque whatever
  // blending left there.
  for (std::size_t alpha = 3; alpha < image.pixels.size(); alpha += 4) image.pixels[alpha] = 255;
  return image;
}

Image Pipeline::Read(RenderTexture& texture) {
  // A painting may still be waiting, and the read would miss it.
  Painter::Current().Flush(_drawer);
  return _drawer.SurfaceOf(texture).Read();
}

std::vector<Vec4> Pipeline::ReadFloats(RenderTexture& texture, int x, int y, int width, int height) {
  Painter::Current().Flush(_drawer);
  return _drawer.SurfaceOf(texture).ReadFloats(x, y, width, height);
}

void Pipeline::DrawFrame(gpu::Surface* screen) {
  Graphics::BeginFrame()();
  _drawer.BeginFrame();
  // Drops the chains whose texture is gone.
  std::erase_if(_textureChains, [](const auto& entry) { return !entry.first; });

  _cameras.clear();
  for (const auto camera : Graphics::WorldCovered() ? std::span<const Ref<Camera>>() : Camera::All()) {
    const auto shallower = [](const Camera* a, const Camera* b) { return a->depth < b->depth; };
    // Inserting after equals keeps the given order at the same depth: depths 0, 1, 0 become first
    // 0, second 0, 1.
    _cameras.insert(std::upper_bound(_cameras.begin(), _cameras.end(), camera.Get(), shallower), camera.Get());
  }
  for (const Camera* camera : _cameras) {
    if (camera->targetTexture) DrawToTexture(*camera);
  }
  std::erase_if(_cameras, [](const Camera* camera) { return camera->targetTexture != Ref<RenderTexture>(); });

  _overlay.Clear();
  Graphics::Overlay()(_overlay);
  // Filling the overlay may have queued paintings, and with no camera on the window nothing later
  // would flush them.
  Painter::Current().Flush(_drawer);
  if (!_cameras.empty())
    DrawCameras(_cameras, _screenChain, Screen::Size() * Clamp(Graphics::Quality().renderScale, 0.1f, 2));

  if (screen) {
    screen->Bind();
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, Screen::Width(), Screen::Height());
  }
  // With no camera nothing was prepared in the screen's chain, so the window is cleared instead.
  _cameras.empty() ? gpu::ClearColor(Color::BLACK) : _screenChain.Show(_drawer);
  DrawOverlay();
}

void Pipeline::DrawToTexture(const Camera& camera) {
  RenderTexture& target = *camera.targetTexture;
  // Each texture has its own chain, apart from the screen's, so sizes and contents do not mix.
  PostChain& chain = _textureChains[target];
  DrawCameras(std::array{&camera}, chain, target.Size());
  gpu::Surface& surface = _drawer.SurfaceOf(target);
  surface.Bind();
  chain.Show(_drawer);
  surface.Resolve();
}

void Pipeline::DrawCameras(std::span<const Camera* const> cameras, PostChain& chain, Vec2 size) {
  // The cameras share `_cameraPass` and its lists, which a nested draw would overwrite. The guard
  // is made after the check, so a refused call leaves the outer one's flag set.
  if (std::exchange(_inCamera, true)) throw std::logic_error("a camera cannot be drawn while another is");
  const ScopeExit leave([this] { _inCamera = false; });

  // The look covers the whole group: one camera that asks for effects turns them on for all. The
  // group must not be empty.
  const bool withEffects = std::any_of(cameras.begin(), cameras.end(), [](const Camera* c) { return c->postEffects; });
  const PostSettings look = withEffects ? PostVolume::Active() : PLAIN_LOOK;
  gpu::Surface& scene = chain.Scene(_drawer.Can(), size, static_cast<bool>(cameras.front()->targetTexture));
  gpu::FrameUniforms uniforms;
  for (const Camera* camera : cameras) {
    // The first camera alone starts fresh; the rest draw over it, and the last one's uniforms go
    // to `Prepare`.
    uniforms = _cameraPass.Run(_drawer, *camera, scene, look.thermal, camera == cameras.front());
  }
  chain.Prepare(_drawer, *cameras.back(), uniforms, look);
}

void Pipeline::DrawOverlay() {
  gpu::FrameUniforms uniforms = WorldUniforms(Lighting::Current(), Screen::Size());
  constexpr float DEPTH = 1e5f;  // room for panels that are turned out of the screen's plane
  // One unit is one screen pixel, whatever the render scale of the scene beneath.
  uniforms.viewProjection = Projection::Orthographic({}, Screen::Size(), -DEPTH, DEPTH);
  _drawer.SetFrame(uniforms);
  _drawer.RunAll(_overlay);
}

}  // namespace velkor
