#pragma once

#include "engine/base/curve.h"
#include "engine/render/lighting.h"
#include "engine/scene/asset.h"

namespace velkor {

class Sky;

/// The colours of a clear sky. Curves and gradients run over the sun's altitude in degrees.
class Daylight final : public Asset {
 public:
  Gradient sun;
  Curve sunStrength;
  Color moon;  ///< far brighter than the real one
  Gradient zenith;
  Gradient lowSky;
  Gradient haze;
  Gradient sunwardHaze;
  Gradient ambient;
  Curve exposure;

  void Describe(Fields& fields);
};

/// The light for an eye at a scene height: it is grey under the clouds and bright above them.
Lighting LightingUnder(const Sky& sky, float eyeHeight);

/// 1 under the clouds, 0 above them.
float BelowClouds(const Sky& sky, float eyeHeight);

/// How far moon and stars have come out, 0..1.
float NightAmount(const Sky& sky);

}  // namespace velkor
