#pragma once

#include "engine/render/pipeline/camera_pass.h"
#include "engine/render/pipeline/post_chain.h"

namespace velkor {

/// A whole frame: waiting paintings, the cameras that draw into textures, those that draw to the screen, and the
/// overlay.
class Pipeline {
 public:
  /// Makes a context if there is none. Throws `DisplayError`.
  static Pipeline& Current();

  void DrawToWindow();
  Image DrawToImage();
  void DrawToTexture(const Camera& camera);
  Image Read(RenderTexture& texture);
  std::vector<Vec4> ReadFloats(RenderTexture& texture, int x, int y, int width, int height);

  gpu::Drawer& GetDrawer() { return _drawer; }
  FrameStats Stats() const { return _drawer.Stats(); }

 private:
  /// Onto `screen`, or with none into the window.
  void DrawFrame(gpu::Surface* screen);
  void DrawCameras(std::span<const Camera* const> cameras, PostChain& chain, Vec2 size);
  void DrawOverlay();

  gpu::Drawer _drawer;
  CameraPass _cameraPass;
  PostChain _screenChain;
  std::unordered_map<Ref<RenderTexture>, PostChain> _textureChains;
  std::vector<const Camera*> _cameras;
  DrawList _overlay;
  bool _inCamera = false;
};

}  // namespace velkor
