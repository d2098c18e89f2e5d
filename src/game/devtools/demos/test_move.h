#pragma once

#include "engine/scene/component.h"

namespace velkor {

class Character;

/// Walks a character straight ahead at its usual pace, and logs that pace each frame.
class TestMove final : public Component {
 public:
  Ref<Character> character;  ///< unless set, the one on its object

  void Describe(Fields& fields);

 private:
  void Awake() override;
  void Update() override;
};

}  // namespace velkor
