#pragma once

#include "engine/scene/component.h"

namespace velkor {

class LODGroup;
class Text;

/// Writes which level of a level-of-detail group the main camera sees, and how tall the group stands on its screen.
class LodReadout final : public Component {
 public:
  Ref<LODGroup> group;
  Ref<SceneObject> probe;  ///< a renderer of the group, whose level is named
  Ref<Text> text;

  void Describe(Fields& fields);

 private:
  void LateUpdate() override;
};

}  // namespace velkor
