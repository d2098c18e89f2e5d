#pragma once

#include "engine/base/curve.h"
#include "engine/scene/component.h"

namespace velkor {

class Material;

/// What trails and lines share: a band through points that always faces the camera. All of one material are drawn
/// together. Curves and gradients run from its start (a trail's head) to its end, 0..1.
class Ribbon : public Component {
 public:
  Ref<Material> material;  ///< none: a plain band with soft edges
  float width = 1;         ///< m
  Curve widthOverLength = Curve::Constant(1);
  Color color;
  Gradient colorOverLength;
  float glow = 0;        ///< light of its own, 1 being a sunlit white; with 0, sun and sky light it
  float additive = 0;    ///< 0 hides what is behind it, 1 only adds to it
  float minPixels = 1;   ///< it never looks thinner than this, only fainter
  float tileLength = 0;  ///< m to one repeat of the texture; with 0 it is stretched over the whole

  void Describe(Fields& fields);

  void SetWidths(float start, float end);
  void SetColors(Color start, Color end);
};

}  // namespace velkor
