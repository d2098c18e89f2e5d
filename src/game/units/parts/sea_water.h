#pragma once

#include <vector>

#include "engine/scene/component.h"

namespace velkor {

class IUnit;

/// A trigger whose top is the sea. It sets off bombs and missiles, and raises one splash for each aircraft.
class SeaWater final : public Component {
 public:
  std::vector<Ref<SceneObject>> fxPrefabs;

  void Describe(Fields& fields);

 private:
  void OnTriggerEnter(Collider& other) override;
  Task<> Splash(Ref<IUnit> unit);

  std::vector<Ref<IUnit>> _enteredUnits;
};

}  // namespace velkor
