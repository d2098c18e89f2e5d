// Behaviours that only vary how a scene looks. They draw from streams of their own, so that they change no match.

#include "engine/base/random.h"
#include "engine/render/light.h"
#include "engine/render/renderer.h"
#include "engine/scene/clock.h"
#include "engine/scene/object_lists.h"
#include "engine/scene/register.h"

namespace velkor {

/// Shows one of its children.
class RandomChildActivator final : public Component {
 private:
  void Start() override {
    SetAllActive(Node().Children(), false);
    if (const auto chosen = RandomStream(Id().index + Time::FrameCount()).Pick(Node().Children()))
      chosen->SetActive(true);
  }
};

/// Makes the light on its object flicker.
class RandomLightIntensity final : public Component {
 public:
  Ref<Light> light;  ///< the one on its object unless set
  float intensityMultiplyFrom = 1;
  float intensityMultiplyTo = 1;
  float interval = 0.05f;  ///< seconds

  void Describe(Fields& fields) { VELKOR_FIELDS(fields, light, intensityMultiplyFrom, intensityMultiplyTo, interval); }

 private:
  void Start() override {
    if (!light) light = GetComponent<Light>();
    if (light) _originalIntensity = light->intensity;
  }

  void Update() override {
    if (!light || (_sinceChange += Time::Delta()) <= interval) return;
    _sinceChange = 0;
    light->intensity = _originalIntensity * _random.Range(intensityMultiplyFrom, intensityMultiplyTo);
  }

  RandomStream _random{Id().index};
  float _originalIntensity = 0;
  float _sinceChange = 0;
};

/// Gives one renderer a side opacity of its own, for shaders that have one.
class MaterialSideOpacity final : public Component {
 public:
  float sideOpacityMult = 1.5f;

  void Describe(Fields& fields) { VELKOR_FIELDS(fields, sideOpacityMult); }

 private:
  void Update() override {
    const auto renderer = GetComponent<Renderer>();
    if (!renderer || std::exchange(_lastValue, sideOpacityMult) == sideOpacityMult) return;
    renderer->properties.SetFloat("_Sideopacitymult", sideOpacityMult);
  }

  std::optional<float> _lastValue;
};

namespace {
const RegisterTypes<RandomChildActivator, RandomLightIntensity, MaterialSideOpacity> registered;
}  // namespace

}  // namespace velkor
