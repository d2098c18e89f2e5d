#pragma once

#include "engine/scene/component.h"

namespace velkor {

/// Lets a missile grow as it leaves its launcher: at first it can strike nothing, then with a small collider, and at
/// last with a big one.
class EnableColliderLater final : public Component {
 public:
  Ref<Collider> groundCollider;  ///< on from the start
  Ref<Collider> smallCollider;
  Ref<Collider> bigCollider;
  float smallColliderEnableTime = 0.5f;  ///< seconds
  float bigColliderEnableTime = 1;

  void Describe(Fields& fields);
  void Validate() const override;

 private:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  float _time = 0;
};

}  // namespace velkor
