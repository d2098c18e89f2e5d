#pragma once

#include "engine/scene/component.h"

namespace velkor {

/// The move mode: picks a placed object up and puts it down elsewhere. TODO(placement): the mode itself.
class BuildableObjectMover final : public Component {
 public:
  void Describe(Fields&) {}
};

}  // namespace velkor
