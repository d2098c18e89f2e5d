/*
 * Compares the graphics quality level with a threshold on waking and again in each frame where the
 * level differs from the one last applied, and switches a list of objects on or off together.
 */
#include "engine/render/graphics.h"
#include "engine/scene/component.h"
#include "engine/scene/object_lists.h"
#include "engine/scene/register.h"

namespace velkor {

/// Shows its targets only from some level of quality up.
class SetActiveByQuality final : public Component {
 public:
  int minimumQualityLevel = 0;
  std::vector<Ref<SceneObject>> targets;

  void Describe(Fields& fields) { VELKOR_FIELDS(fields, minimumQualityLevel, targets); }

 private:
  void Awake() override { UpdateTargetActiveStates(); }

  void Update() override {
    if (Graphics::Quality().level != _currentQualityLevel) UpdateTargetActiveStates();
  }

  void UpdateTargetActiveStates() {
    // Stored before the targets are switched, so that `Update` stays idle until the level changes
    // again.
    _currentQualityLevel = Graphics::Quality().level;
    SetAllActive(targets, _currentQualityLevel >= minimumQualityLevel);
  }

  int _currentQualityLevel = 0;
};

namespace {
const RegisterTypes<SetActiveByQuality> registered;
}  // namespace

}  // namespace velkor
