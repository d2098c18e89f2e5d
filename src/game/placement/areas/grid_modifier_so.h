#pragma once

#include "engine/scene/asset.h"
#include "engine/scene/fields.h"

namespace velkor {

/// A value that grid areas keep per cell, such as a heat that spreads. TODO(placement/areas): how areas change it.
class GridModifierSO final : public Asset {
 public:
  float minimumValue = 0;
  float maximumValue = 1;

  void Describe(Fields& fields) { VELKOR_FIELDS(fields, minimumValue, maximumValue); }
};

}  // namespace velkor
