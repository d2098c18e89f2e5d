#pragma once

#include <vector>

#include "engine/base/curve.h"
#include "engine/scene/component.h"

// Small components that make an effect change with time.

namespace velkor {

class Light;
class Renderer;

/// Flickers a glowing plane twice, and removes it. A copy from a pool goes back to the pool; a flash that is part of a
/// pooled effect only goes dark, and flickers again when the effect next comes out.
class LightningFlash final : public Component {
 public:
  Ref<Renderer> planeRenderer;

  void Describe(Fields& fields);

 private:
  void OnEnable() override;
  void Update() override;
  void ShowPhase();

  float _timer = 0;
  std::size_t _phase = 0;
  bool _spent = false;
};

/// Drives the light on its object along a curve, from the start whenever it is enabled.
class LightAnimation final : public Component {
 public:
  Curve lightIntenseCurve;
  float defaultIntensity = 0;  ///< between two loops
  bool disableOnAnimEnd = false;
  bool loopAnimation = false;
  float delay = 0;  ///< seconds before the light comes on

  void Describe(Fields& fields);

  void Activate();

 private:
  void OnEnable() override;
  void Update() override;
  Task<> ActivateLater();

  Ref<Light> _light;
  float _time = 0;
};

class EnableComponentsAfterTime final : public Component {
 public:
  std::vector<Ref<Component>> componentsToEnable;
  float delay = 10;  ///< seconds

  void Describe(Fields& fields);

 private:
  void Update() override;

  float _timer = 0;
  bool _componentsEnabled = false;
};

class DisableCallback final : public Component {
 public:
  Signal<> onDisableCallback;

 private:
  void OnDisable() override { onDisableCallback(); }
};

}  // namespace velkor
