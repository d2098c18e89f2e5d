// Sun, sky and point light on a surface.
#include "haze.glsl"

vec3 Ambient(vec3 normal) {
  return mix(uAmbientHorizon, normal.y > 0.0 ? uAmbientSky : uAmbientGround, abs(normal.y));
}

// The surroundings as a mirror shows them.
vec3 SkyReflection(vec3 direction) {
  float fromZenith = 1.0 - Saturate(direction.y);
  vec3 sky = mix(uZenithColor, HazeColor(direction), fromZenith * fromZenith * fromZenith);
  return mix(sky, uAmbientGround, Saturate(direction.y * -8.0));
}

vec3 PointLights(vec3 world, vec3 normal) {
  vec3 light = vec3(0.0);
#ifdef POINT_LIGHTS
  for (int i = 0; i < 4; ++i) {
    vec3 toLight = uPointPositions[i].xyz - world;
    float squared = dot(toLight, toLight) + 1e-4;
    float fade = Saturate(1.0 - sqrt(squared * uPointPositions[i].w));
    light += uPointColors[i].rgb * (fade * fade * Saturate(dot(normal, toLight) * inversesqrt(squared) * 0.8 + 0.2));
  }
#endif
  return light;
}

#if defined(SHADOWS) && defined(FRAGMENT)
uniform highp sampler2DShadow uShadowMap;

// 1 in the sun, 0 in full shadow.
float SunShadow(vec3 world, vec3 normal) {
  vec3 relative = world - uCameraPosition;
  float range = length(relative);
  if (range >= uCascadeEnds.z || range < uCascadeTexels.w) return 1.0;
  vec4 near = vec4(relative + normal * (1.8 * uCascadeTexels.x), 1.0);
  vec4 middle = vec4(relative + normal * (1.8 * uCascadeTexels.y), 1.0);
  vec4 far = vec4(relative + normal * (1.8 * uCascadeTexels.z), 1.0);
  vec3 at = range < uCascadeEnds.x   ? (uShadowMatrices[0] * near).xyz
            : range < uCascadeEnds.y ? (uShadowMatrices[1] * middle).xyz
                                     : (uShadowMatrices[2] * far).xyz;
  vec2 texel = vec2(uShadowTexel / 3.0, uShadowTexel);
  float lit = textureLod(uShadowMap, at + vec3(texel * vec2(-0.9, -0.3), 0.0), 0.0) +
              textureLod(uShadowMap, at + vec3(texel * vec2(0.3, -0.9), 0.0), 0.0) +
              textureLod(uShadowMap, at + vec3(texel * vec2(0.9, 0.3), 0.0), 0.0) +
              textureLod(uShadowMap, at + vec3(texel * vec2(-0.3, 0.9), 0.0), 0.0);
  return mix(1.0, lit * 0.25, uShadowStrength * Saturate(5.0 - 5.0 * range / uCascadeEnds.w));
}
#else
float SunShadow(vec3 world, vec3 normal) { return 1.0; }
#endif

// For land and foliage. Colours are linear; `sun` is how much of the sun arrives, as from SunShadow.
vec3 ShadeMatte(vec3 albedo, vec3 world, vec3 normal, float sun) {
  return albedo * (uSunColor * (Saturate(dot(normal, uToSun)) * sun) + Ambient(normal) + PointLights(world, normal));
}

// Metal and roughness: GGX for the sun, and the sky blurred toward the ambient light.
vec3 Shade(vec3 albedo, float metallic, float roughness, vec3 world, vec3 normal, float sun) {
  vec3 toEye = normalize(uCameraPosition - world);
  vec3 halfway = normalize(toEye + uToSun);
  vec3 reflectance = mix(vec3(0.04), albedo, metallic);

  float alpha = max(roughness * roughness, 0.01);
  float facing = Saturate(dot(normal, halfway));
  float spread = facing * facing * (alpha * alpha - 1.0) + 1.00001;
  float grazing = dot(uToSun, halfway);
  float glint = alpha * alpha / (spread * spread * max(grazing * grazing, 0.1) * (4.0 * alpha + 2.0));
  vec3 direct = uSunColor * (min(glint, 200.0) * Saturate(dot(normal, uToSun)) * sun);

  float edge = 1.0 - Saturate(dot(normal, toEye));
  edge *= edge;
  vec3 fresnel = mix(reflectance, max(reflectance, 1.0 - roughness), edge * edge * (1.0 - 0.7 * roughness));
  vec3 mirrored = mix(SkyReflection(reflect(-toEye, normal)), Ambient(normal), roughness);

  return ShadeMatte(albedo * (1.0 - metallic), world, normal, sun) + reflectance * direct + fresnel * mirrored;
}
