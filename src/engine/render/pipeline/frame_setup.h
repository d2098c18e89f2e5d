#pragma once

#include "engine/render/gpu/frame_uniforms.h"
#include "engine/render/lighting.h"
#include "engine/render/render_view.h"

namespace velkor {

/// The world's light as one camera sees it: under a sun of its own, with no haze, or by heat.
Lighting LightingFor(const Camera& camera, bool thermal);

/// All that needs no camera.
gpu::FrameUniforms WorldUniforms(const Lighting& lighting, Vec2 targetSize);
gpu::FrameUniforms CameraUniforms(const RenderView& view, const Lighting& lighting);

/// Picks the point lights that matter most. False if none is in view.
bool ChoosePointLights(const RenderView& view, gpu::FrameUniforms& uniforms);

/// From positions relative to the camera to clip space, for a part of its depth.
Mat4 RelativeViewProjection(const Camera& camera, float near, float far);

}  // namespace velkor
