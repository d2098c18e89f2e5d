#pragma once

#include "engine/base/color.h"
#include "engine/scene/asset.h"
#include "engine/scene/component.h"

namespace velkor {

class Graphic;

/// One colour that many parts of the HUD refer to, so that a scheme changes in one place.
class ColorSO final : public Asset {
 public:
  Color value;

  void Describe(Fields& fields);
};

/// Paints a shape, a label or an image with a shared colour, and if asked lets the HUD opacity option fade it.
class ShapeColorSO final : public Component {
 public:
  Ref<ColorSO> colorSO;
  Ref<Graphic> shapeRenderer;  ///< the one on its object unless set
  bool applyHudOpacity = false;

  void Describe(Fields& fields);

  void SetColorSO(Ref<ColorSO> color);
  void ApplyColor() const;

 private:
  void OnEnable() override;
  void OnDisable() override { _opacityChanged.Disconnect(); }

  Connection _opacityChanged;
};

/// For colours whose channels may exceed 1.
namespace HDRColorHelper {

/// An HTML colour with all four channels multiplied by `intensity`.
std::optional<Color> TryParseHDRColor(std::string_view text, float intensity);
Task<> FadeToHDRColor(Ref<Graphic> graphic, Color target, float seconds);

}  // namespace HDRColorHelper
}  // namespace velkor
