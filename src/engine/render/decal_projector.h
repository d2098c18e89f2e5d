#pragma once

#include "engine/base/vector.h"
#include "engine/scene/component.h"

namespace velkor {

class Material;

/// Projects a material along its object's z axis onto whatever surfaces lie inside a box centred on the object:
/// `size` is the box's width and height across the projection and its depth along it.
/// TODO(render/decals): the pass that draws it; until then the box is kept and nothing is drawn.
class DecalProjector final : public Component {
 public:
  Vec3 size{1, 1, 1};  ///< metres
  Ref<Material> material;

  void Describe(Fields& fields);
};

}  // namespace velkor
