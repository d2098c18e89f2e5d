#pragma once

#include "engine/base/signal.h"
#include "engine/render/image.h"
#include "engine/render/render_view.h"

namespace velkor {

/// What the player trades for speed.
struct QualitySettings {
  int level = 2;               ///< 0..3; at 0 shaders see LOW_QUALITY, and edges are not smoothed
  float renderScale = 1;       ///< the 3D picture's share of the screen's width and height; the overlay is always sharp
  float shadowDistance = 400;  ///< metres; 0 for no shadows
  bool hdr = true;             ///< off, light is kept in half the memory
  bool bloom = true;
  bool motionBlur = false;
  bool ambientOcclusion = false;
  bool halveTextures = false;  ///< for devices with little memory; acts on textures not yet drawn
  float lodBias = 1;           ///< above 1, level-of-detail groups keep their finer levels farther away
};

/// All passes counted.
struct FrameStats {
  int draws = 0;
  int triangles = 0;
};

/// The picture as a whole. Nothing here needs a graphics context until something is drawn.
namespace Graphics {

QualitySettings& Quality();

/// Values for the uniforms that neither a draw nor its material sets.
Properties& Globals();

/// Raised once for each frame that is drawn or captured, before its cameras: for what places itself only when it can be
/// seen.
Signal<>& BeginFrame();

/// Raised for each camera that is drawn, before the renderers are asked. A subscriber may add draws, and paint
/// textures.
Signal<RenderView&>& BeginCamera();

/// Raised after the cameras, for what is drawn over them in the order given, with no tone mapping. `ToClip` in a shader
/// takes pixels from the lower left corner, and colours are written as they are, in sRGB.
Signal<DrawList&>& Overlay();

/// While something in the overlay hides the whole screen, the cameras are not drawn at all.
void SetWorldCovered(bool covered);
bool WorldCovered();

/// Draws every camera and the overlay into the window.
void DrawFrame();

/// Draws the same into an image, with or without a window. Throws `DisplayError`.
Image Capture();

FrameStats LastFrame();
FrameStats BusiestFrame();  ///< the most of each in any frame

}  // namespace Graphics
}  // namespace velkor
