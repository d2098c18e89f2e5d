// Land, as square patches of one grid. aPosition.xz counts a patch's cells, and aPosition.y is 1 on the skirt around it.
// aInstance0 holds the patch's corner and the size of its cells, in samples of the height map, and aInstance1 the distances
// over which it turns into the next coarser one. With DETAIL it is near enough for the tiling layers to show.
#include "atmosphere.glsl"

uniform highp sampler2D uHeights;
uniform sampler2D uNormals;
uniform sampler2D uColorMap;
uniform sampler2D uLayerMap;
uniform sampler2D uVariation;
uniform sampler2D uLayer0;
uniform sampler2D uLayer1;
uniform sampler2D uLayer2;
uniform sampler2D uLayer3;
uniform vec4 uTilesPerMeter;
uniform vec3 uCorner;
uniform vec3 uSize;
uniform vec4 uHole;  // its least and greatest corner, in samples
uniform float uCells;
uniform float uEyeClearance;
uniform float uDetailRange;
uniform float uDetailZoom;  // = 1

VARYING vec3 vWorld;
VARYING vec2 vUv;
VARYING vec4 vHaze;
#ifdef LOW_QUALITY
VARYING vec3 vLight;
#endif

vec3 NormalFrom(vec2 texel) {
  vec2 tilt = texel * 2.0 - 1.0;
  return vec3(tilt.x, sqrt(max(1.0 - dot(tilt, tilt), 0.01)), tilt.y);
}

// Grass and clods stand up into a low sun, which a smooth plane would all but miss.
vec3 CatchingLowSun(vec3 normal) { return normalize(normal + vec3(uToSun.x, 0.0, uToSun.z) * (0.2 - 0.2 * uToSun.y)); }

vec2 NormalUv(vec2 uv) { return (uv * uCells + 0.5) / (uCells + 1.0); }

#ifdef VERTEX
float HeightAt(vec2 point) { return texelFetch(uHeights, ivec2(point + 0.5), 0).r; }

// A point just inside the hole goes to its rim. One farther in sinks out of sight, which makes a skirt.
vec2 OutOfHole(vec2 point, float reach, out float sunk) {
  vec2 fromLeast = point - uHole.xy, toGreatest = uHole.zw - point;
  vec2 depth = min(fromLeast, toGreatest);
  float least = min(depth.x, depth.y);
  sunk = step(reach, least);
  vec2 rim = mix(uHole.xy, uHole.zw, step(toGreatest, fromLeast));
  return least > 0.0 ? mix(rim, point, step(reach, depth)) : point;
}

void main() {
  float cell = aInstance0.z;
  vec2 fine = aInstance0.xy + aPosition.xz * cell;
  vec2 coarse = fine + vec2(-1.0, 1.0) * mod(aPosition.xz, 2.0) * cell;  // along the cells' diagonal
  vec2 away = uCorner.xz + fine / uCells * uSize.xz - uCameraPosition.xz;
  float morph = Saturate((length(vec3(away, uEyeClearance)) - aInstance1.x) / (aInstance1.y - aInstance1.x));

  float sunk;
  vec2 slid = mix(fine, coarse, morph);
  vec2 point = OutOfHole(slid, 2.0 * cell, sunk);
  float height = point == slid ? mix(HeightAt(fine), HeightAt(coarse), morph) : HeightAt(point);
  vec2 toEdge = min(point, uCells - point);
  float skirt = aPosition.y * step(min(toEdge.x, toEdge.y), 0.0) * cell / uCells * uSize.x;

  vUv = point / uCells;
  vWorld = uCorner + vec3(vUv.x, height, vUv.y) * uSize;
  vHaze = HazeToHorizon(vWorld);
  gl_Position = ToClip(vWorld - vec3(0.0, skirt + sunk * 2.0 * uSize.y, 0.0));
#ifdef LOW_QUALITY
  vLight = ShadeMatte(vec3(1.0), vWorld, CatchingLowSun(NormalFrom(textureLod(uNormals, NormalUv(vUv), log2(cell)).rg)), 1.0);
#endif
}
#else
const vec3 SNOW = vec3(0.8, 0.82, 0.86);

const float SHARPEN = -0.7;  // the ground is mostly seen at a slant, which blurs it

// What the tiling layers multiply the colour by.
vec3 Detail(vec2 meters, vec4 weights) {
#ifdef LOW_QUALITY
  return 2.0 * texture(uLayer0, meters * uTilesPerMeter.x).rgb;
#else
  return 2.0 * (weights.x * texture(uLayer0, meters * uTilesPerMeter.x, SHARPEN).rgb +
                weights.y * texture(uLayer1, meters * uTilesPerMeter.y, SHARPEN).rgb +
                weights.z * texture(uLayer2, meters * uTilesPerMeter.z, SHARPEN).rgb +
                weights.w * texture(uLayer3, meters * uTilesPerMeter.w, SHARPEN).rgb);
#endif
}

void main() {
  vec2 meters = vWorld.xz + uWorldOrigin.xz;
  vec2 uv = vUv;
  vec3 tint = vec3(1.0);
  vec4 variation = vec4(0.0), weights = vec4(0.0);
  float range = distance(vWorld, uCameraPosition);
#ifndef LOW_QUALITY
  variation = texture(uVariation, mat2(0.8, 0.6, -0.6, 0.8) * meters / 730.0) - 0.5;
  uv += variation.ra * (1.6 / vec2(textureSize(uColorMap, 0)));  // frays the colour map's texels
  weights = texture(uLayerMap, uv) + 1e-3;
  weights /= dot(weights, vec4(1.0));
#ifdef HASuLayer2
  // The third layer is rock, which shows from afar too, as crags: in a zoomed sight, as far off as to a nearer eye.
  vec3 crags = 2.0 * texture(uLayer2, (meters + 0.6 * vWorld.y + 0.6 * uWorldOrigin.y) * (uTilesPerMeter.z / 13.0)).rgb;
  tint = mix(tint, crags, weights.z * Saturate(1.2 - range / uDetailZoom / 9000.0));
#endif
#endif
#ifdef DETAIL
  float near = Saturate(2.0 - 2.0 * range / uDetailRange);
  vec4 mottle = (texture(uVariation, meters / 53.0) - 0.5) * near;
  variation += mottle * vec4(1.0, 0.7, 0.7, 1.0);
  uv += mottle.ra * (5.0 / uSize.xz);
  tint *= mix(vec3(1.0), Detail(meters + mottle.ar * 0.35, weights), near);
#endif
  tint *= 1.0 + 0.2 * variation.r + vec3(0.16, 0.04, -0.04) * variation.a;
  vec3 albedo = texture(uColorMap, uv).rgb * tint * (1.0 - 0.14 * uWetness);

#ifdef LOW_QUALITY
  vec3 color = ToLinear(mix(albedo, SNOW, 0.7 * uSnowCover)) * vLight;
#else
  vec3 normal = NormalFrom(texture(uNormals, NormalUv(vUv)).rg);
  normal.xz -= variation.gb * (0.12 + 2.2 * min(1.0 - normal.y, 0.3));
  float settled = Saturate(5.0 * normalize(normal).y - 4.9 + 3.2 * albedo.g + variation.r);
  normal = CatchingLowSun(normal);
  albedo = mix(albedo, SNOW, uSnowCover * settled);
  vec3 color = ShadeMatte(ToLinear(albedo), vWorld, normal, SunShadow(vWorld, normal) * CloudShadow(vWorld));
#endif
  outColor = vec4(ApplyHaze(color, vHaze), 1.0);
}
#endif
