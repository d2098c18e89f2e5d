#pragma once

#include <vector>

#include "engine/scene/component.h"

namespace velkor {

class DisableCallback;
class Text;

/// Puts a pooled effect out at its object every few seconds, and counts through the `DisableCallback` on each copy how
/// often the pool has taken one back.
class PoolReturnReadout final : public Component {
 public:
  Ref<DisableCallback> effect;  ///< the template's; each copy carries its own
  Ref<Text> text;
  float interval = 1.5f;  ///< seconds between two copies

  void Describe(Fields& fields);

  int Spawned() const { return _spawned; }
  int Returned() const { return _returned; }

 private:
  void Update() override;
  void Show() const;

  std::vector<Ref<DisableCallback>> _heard;
  float _untilNext = 0;
  int _spawned = 0;
  int _returned = 0;
};

}  // namespace velkor
