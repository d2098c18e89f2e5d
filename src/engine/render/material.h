#pragma once

#include <map>

#include "engine/render/properties.h"
#include "engine/scene/asset.h"

namespace velkor {

class Shader;

enum class BlendMode { Opaque, Cutout, Alpha, Premultiplied, Additive, Multiply };
enum class CullMode { Back, Front, None };

/// When in a camera's picture something is drawn. `Auto` is `Opaque` or `Transparent`, as the blend mode says.
enum class RenderQueue { Auto, Opaque, Sky, Transparent, Overlay };

/// How a surface is drawn: a shader, its values and the blending. In content:
///
///     {"type": "Material", "shader": "shaders/unlit", "blend": "Additive", "keywords": ["SOFT"],
///      "textures": {"_BaseMap": "effects/glow"}, "colors": {"_BaseColor": "#ffa040"}, "floats": {"_Roughness": 0.4}}
class Material final : public Asset, public Properties {
 public:
  Ref<Shader> shader;  ///< none: "shaders/lit"
  BlendMode blend = BlendMode::Opaque;
  CullMode cull = CullMode::Back;
  RenderQueue queue = RenderQueue::Auto;
  bool depthTest = true;
  std::optional<bool> depthWrite;     ///< unset: only what is not blended writes depth
  float depthBias = 0;                ///< pulls decals toward the eye; 1 is enough for a coplanar surface
  std::vector<std::string> keywords;  ///< each is #defined for the shader

  static Ref<Material> Create(std::string_view shaderPath = "shaders/lit", BlendMode blend = BlendMode::Opaque);

  /// Drawn in place of a missing material.
  static Ref<Material> Placeholder();

  /// A copy that its caller destroys.
  Ref<Material> Clone() const;

  bool IsBlended() const { return blend != BlendMode::Opaque && blend != BlendMode::Cutout; }
  RenderQueue EffectiveQueue() const;

  void Describe(Fields& fields);
  void OnLoaded() override;

 private:
  // As read from content; `OnLoaded` makes properties of them.
  std::map<std::string, Ref<Texture>> _textures;
  std::map<std::string, Color> _colors;
  std::map<std::string, float> _floats;
  std::map<std::string, Vec4> _vectors;
};

}  // namespace velkor
