/*
 * Mirrors a shader uniform block in CPU memory, so the order, types and array sizes of its members
 * are a contract, and a change here needs the same change in the block.
 */
#pragma once

#include <array>

#include "engine/base/matrix.h"

namespace velkor::gpu {

inline constexpr int SHADOW_CASCADES = 3;
inline constexpr int MAX_POINT_LIGHTS = 4;

/// The block `Frame` of content/shaders/common.glsl, member for member.
struct FrameUniforms {
  Mat4 viewProjection;
  std::array<Mat4, SHADOW_CASCADES> shadowMatrices;
  // From here to the first Vec4, each Vec3 is followed by a float that fills out its 16-byte row.
  // With 64-byte matrices this one starts at 4 * 64 = 256, `time` at 268 and `cameraRight` at 272.
  Vec3 cameraPosition;
  float time = 0;
  Vec3 cameraRight = Vec3::RIGHT;
  float tanHalfWidth = 1;
  Vec3 cameraUp = Vec3::UP;
  float tanHalfHeight = 1;
  Vec3 cameraForward = Vec3::FORWARD;
  float pixelsPerMeter = 1;
  Vec3 worldOrigin;
  float unscaledTime = 0;
  Vec3 toSun;
  float shadowStrength = 0;
  Vec3 sunColor;
  float hazeDensity = 0;
  Vec3 ambientSky;
  float hazeHeight = 1;
  Vec3 ambientHorizon;
  float fogDensity = 0;
  Vec3 ambientGround;
  float fogHeight = 1;
  Vec3 zenithColor;
  float exposure = 1;
  Vec3 hazeColor;
  float depthToClip = 0;
  Vec3 hazeSunColor;
  float shadowTexel = 0;
  Vec4 targetSize;
  Vec4 cascadeEnds;
  Vec4 cascadeTexels;
  std::array<Vec4, MAX_POINT_LIGHTS> pointPositions;
  std::array<Vec4, MAX_POINT_LIGHTS> pointColors;
  std::array<Vec4, 8> atmosphere;
};

}  // namespace velkor::gpu
