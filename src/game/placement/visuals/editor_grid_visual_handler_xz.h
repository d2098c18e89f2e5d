#pragma once

#include "engine/scene/component.h"
#include "engine/scene/fields.h"

namespace velkor {

/// Marks a ground grid system's object for the authoring tools, which draw its cells while it is edited; the running
/// game gives it nothing to do.
class EditorGridVisualHandlerXZ final : public Component {
 public:
  void Describe(Fields&) {}
};

}  // namespace velkor
