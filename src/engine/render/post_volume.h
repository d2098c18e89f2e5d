#pragma once

#include "engine/base/color.h"
#include "engine/scene/component.h"

namespace velkor {

/// What is done to a finished picture.
struct PostSettings {
  float exposure = 1;
  float contrast = 1;
  float saturation = 1;
  Color tint = Color::WHITE;
  float vignette = 0.15f;  ///< how much darker the corners are
  float grain = 0;
  float scanlines = 0;
  bool thermal = false;  ///< white is hot

  // Strengths, where the quality settings allow the effect.
  float bloom = 1;
  float motionBlur = 1;
  float ambientOcclusion = 1;
};

/// While enabled, gives its look to every camera with `postEffects`. The highest priority wins.
class PostVolume final : public Component, public PostSettings {
 public:
  int priority = 0;

  void Describe(Fields& fields);

  static PostSettings Active();

 private:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace velkor
