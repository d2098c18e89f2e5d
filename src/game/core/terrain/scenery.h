#pragma once

#include <vector>

#include "engine/base/color.h"
#include "engine/scene/component.h"

// Small behaviours for the things that stand on a map.

namespace velkor {

class Material;
class Renderer;

/// Shows one set of renderers or another, by how high and how far away the camera is.
class TerrainLOD final : public Component {
 public:
  struct Level {
    float maxXZDistance = 12500;  ///< metres; 0 for no limit
    float maxAltitude = 200;      ///< absolute metres; 0 for no limit
    std::vector<Ref<Renderer>> renderers;

    void Describe(Fields& fields);
  };

  std::vector<Level> levels;        ///< the first that fits is shown, or else the last
  Ref<SceneObject> referencePoint;  ///< its own object unless set

  void Describe(Fields& fields);

 private:
  void OnEnable() override { _activeLevel = nullptr; }
  void LateUpdate() override;

  const Level* _activeLevel = nullptr;
};

/// Makes materials glow at night.
class NightEmissionMaterials final : public Component {
 public:
  std::vector<Ref<Material>> materials;
  Color nightColor;

  void Describe(Fields& fields);

 private:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  std::vector<Color> _originalColors;
  float _lastIntensity = -1;
};

/// Turns slowly about its own up axis.
class Rotate final : public Component {
 private:
  void Update() override;
};

/// Steps a renderer's texture through a grid of frames, row by row from the top.
class AnimatedTexureBirds final : public Component {
 public:
  int uvAnimationTileX = 6;
  int uvAnimationTileY = 1;
  float framesPerSecond = 1;

  void Describe(Fields& fields);
  void Validate() const override;

 private:
  void Update() override;
};

}  // namespace velkor
