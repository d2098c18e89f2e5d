/*
 * Holds the settings, signals and frame counts behind the Graphics functions, and passes the
 * drawing itself on to the current Pipeline. DrawFrame and Capture both record the pipeline's
 * counts after drawing, so a capture also counts as the last frame.
 */
#include "engine/render/graphics.h"

#include "engine/render/pipeline/pipeline.h"
#include "engine/scene/world_local.h"

namespace velkor {
namespace {

struct GraphicsState {
  QualitySettings quality;
  Properties globals;
  Signal<> beginFrame;
  Signal<RenderView&> beginCamera;
  Signal<DrawList&> overlay;
  FrameStats last;
  FrameStats busiest;
  bool worldCovered = false;
};

WorldLocal<GraphicsState> state;

// The two maxima are kept apart and may come from different frames: 100 draws with 5000 triangles,
// then 80 with 9000, give 100 and 9000.
void Record(FrameStats frame) {
  state->last = frame;
  state->busiest = {std::max(state->busiest.draws, frame.draws), std::max(state->busiest.triangles, frame.triangles)};
}

}  // namespace

QualitySettings& Graphics::Quality() { return state->quality; }
Properties& Graphics::Globals() { return state->globals; }
Signal<>& Graphics::BeginFrame() { return state->beginFrame; }
Signal<RenderView&>& Graphics::BeginCamera() { return state->beginCamera; }
Signal<DrawList&>& Graphics::Overlay() { return state->overlay; }
FrameStats Graphics::LastFrame() { return state->last; }
FrameStats Graphics::BusiestFrame() { return state->busiest; }
void Graphics::SetWorldCovered(bool covered) { state->worldCovered = covered; }
bool Graphics::WorldCovered() { return state->worldCovered; }

void Graphics::DrawFrame() {
  Pipeline& pipeline = Pipeline::Current();
  pipeline.DrawToWindow();
  Record(pipeline.Stats());
}

Image Graphics::Capture() {
  Pipeline& pipeline = Pipeline::Current();
  // If this throws, nothing is recorded and the earlier counts stand.
  Image image = pipeline.DrawToImage();
  Record(pipeline.Stats());
  return image;
}

}  // namespace velkor
