#pragma once

#include "engine/scene/component.h"

namespace velkor::backend {

class CommonPrefabs;

/// Opens the backend's common window when it starts.
class GameContext final : public Component {
 public:
  Ref<CommonPrefabs> Prefabs;  ///< taken from the configuration when it starts

  void Describe(Fields& fields);

 private:
  void Start() override;
};

}  // namespace velkor::backend
