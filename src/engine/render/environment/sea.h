#pragma once

#include <array>

#include "engine/render/renderer.h"

namespace velkor {

class HeightMap;

/// Water at its object's height, out to the horizon. It finds its shallows and its surf on the two finest terrains.
class Sea final : public Renderer {
 public:
  /// While it is enabled.
  static inline Ref<Sea> Instance;

  Color deepColor{0.035f, 0.17f, 0.27f};
  Color shallowColor{0.1f, 0.42f, 0.44f};
  Color shoreColor{0.48f, 0.5f, 0.4f};  ///< of the ground through a hand's depth of water

  void Describe(Fields& fields);

  float Level() const { return Position().y; }
  void Submit(RenderView& view) override;

 private:
  struct Bed {
    Ref<HeightMap> heights;
    Ref<Texture> depths;
  };

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  void SoundBeds();

  std::array<Bed, 2> _beds;
};

}  // namespace velkor
