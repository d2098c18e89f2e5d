/*
 * Turns lighting, clock and camera into the uniforms for drawing. `LightingFor` adapts the world's
 * lighting to one camera, `WorldUniforms` copies it with the time and target size, and
 * `CameraUniforms` adds the eye. Callers without a camera use `WorldUniforms` and set their own
 * `viewProjection`. A camera's projection leaves out its position, so `cameraPosition` has to go
 * with it.
 */
#include "engine/render/pipeline/frame_setup.h"

#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/projection.h"
#include "engine/scene/clock.h"
#include "engine/scene/world.h"

namespace velkor {
namespace {

Vec3 Radiance(const Light& light) {
  // Made linear before scaling, so that twice the intensity is twice the light.
  const Color color = light.color.ToLinear();
  return Vec3{color.r, color.g, color.b} * light.intensity;
}

/// Heat does not care for the hour, and sees further than the eye.
Lighting ThermalLighting(Lighting lighting) {
  lighting.sunColor = Vec3::ONE * 0.5f;
  lighting.ambientSky = lighting.ambientHorizon = Vec3::ONE * 0.4f;
  lighting.ambientGround = Vec3::ONE * 0.3f;
  lighting.zenithColor = lighting.hazeColor = Vec3::ONE * 0.03f;
  lighting.hazeSunColor = {};
  // A cap, not a fixed value: 2e-4 drops to 5e-5, while 1e-5 stays, as does the 0 of a camera with
  // a plain background.
  lighting.hazeDensity = Min(lighting.hazeDensity, 5e-5f);
  lighting.fogDensity *= 0.1f;
  lighting.exposure = 1;
  return lighting;
}

}  // namespace

Lighting LightingFor(const Camera& camera, bool thermal) {
  Lighting lighting = Lighting::Current();
  // The last directional light in the camera's mask wins. With none, the sun of the current
  // lighting stays.
  for (const auto light : Light::All()) {
    if (light->type != LightType::Directional || !camera.cullingMask.Has(light->Node().Layer())) continue;
    lighting.toSun = -light->Forward();
    lighting.sunColor = Radiance(*light);
  }
  if (camera.clear == CameraClear::Color) lighting.hazeDensity = lighting.fogDensity = 0;
  return thermal ? ThermalLighting(lighting) : lighting;
}

gpu::FrameUniforms WorldUniforms(const Lighting& lighting, Vec2 targetSize) {
  // Neither side of `targetSize` may be 0, as their reciprocals are stored too.
  return {.time = Time::Now(),
          .worldOrigin = World::Origin().ToFloat(),
          .unscaledTime = Time::UnscaledNow(),
          .toSun = lighting.toSun,
          .shadowStrength = lighting.shadowStrength,
          .sunColor = lighting.sunColor,
          .hazeDensity = lighting.hazeDensity,
          .ambientSky = lighting.ambientSky,
          .hazeHeight = lighting.hazeHeight,
          .ambientHorizon = lighting.ambientHorizon,
          .fogDensity = lighting.fogDensity,
          .ambientGround = lighting.ambientGround,
          .fogHeight = lighting.fogHeight,
          .zenithColor = lighting.zenithColor,
          .exposure = lighting.exposure,
          .hazeColor = lighting.hazeColor,
          .hazeSunColor = lighting.hazeSunColor,
          .targetSize = {targetSize.x, targetSize.y, 1 / targetSize.x, 1 / targetSize.y},
          .atmosphere = lighting.atmosphere};
}

gpu::FrameUniforms CameraUniforms(const RenderView& view, const Lighting& lighting) {
  const Camera& camera = view.camera;
  gpu::FrameUniforms uniforms = WorldUniforms(lighting, view.pixels);
  uniforms.viewProjection = RelativeViewProjection(camera, camera.nearClip, camera.farClip);
  uniforms.cameraPosition = view.eye.position;
  uniforms.cameraRight = view.eye.rotation.Right();
  uniforms.cameraUp = view.eye.rotation.Up();
  uniforms.cameraForward = view.eye.rotation.Forward();
  // For a field of view of 60 degrees this is about 0.577; an aspect of 1.5 makes the half width
  // about 0.866.
  uniforms.tanHalfHeight = TanDeg(camera.fieldOfView / 2);
  uniforms.tanHalfWidth = uniforms.tanHalfHeight * camera.Aspect();
  // Measured one metre straight ahead of the eye.
  uniforms.pixelsPerMeter = view.PixelsPerMeter(view.eye * Vec3::FORWARD);
  return uniforms;
}

bool ChoosePointLights(const RenderView& view, gpu::FrameUniforms& uniforms) {
  constexpr float MIN_RANGE_PIXELS = 8;
  std::array<float, gpu::MAX_POINT_LIGHTS> weights{};
  for (const auto light : Light::All()) {
    if (light->type != LightType::Point || !view.camera.cullingMask.Has(light->Node().Layer())) continue;
    const Vec3 at = light->Position();
    const float pixels = light->range * view.PixelsPerMeter(at);
    // The weakest slot, or the first empty one, as empty slots weigh 0. A light has to outweigh it
    // to take its place.
    const auto slot = std::min_element(weights.begin(), weights.end()) - weights.begin();
    const float weight = pixels * light->intensity;
    // A range of 10 metres at 5 pixels per metre spans 50 pixels, and an intensity of 2 makes the
    // weight 100. A range of 1 metre spans 5 pixels and is left out. A range of 0 also ends here,
    // before the division below.
    if (pixels < MIN_RANGE_PIXELS || weight <= weights[slot] || !view.frustum.Intersects(at, light->range)) continue;
    const Vec3 radiance = Radiance(*light);
    weights[slot] = weight;
    uniforms.pointPositions[slot] = {at.x, at.y, at.z, 1 / Square(light->range)};
    uniforms.pointColors[slot] = {radiance.x, radiance.y, radiance.z};
  }
  // The first slot is filled first, and a weight is replaced just by a greater one, so it tells
  // whether any light was taken.
  return weights.front() > 0;
}

Mat4 RelativeViewProjection(const Camera& camera, float near, float far) {
  // An orthographic camera ignores `near` and `far`, which fits `DrawScene`, as that does not
  // split such a view.
  const Mat4 projection = camera.orthographic ? camera.ProjectionMatrix()
                                              : Projection::Perspective(camera.fieldOfView, camera.Aspect(), near, far);
  // The view is placed at the origin, which keeps large world coordinates, and their rounding, out
  // of the matrix.
  return projection * Projection::View({{}, camera.Rotation()});
}

}  // namespace velkor
