#pragma once

#include <cstdint>

#include "engine/scene/asset.h"
#include "engine/scene/fields.h"

namespace velkor {

/// A custom value that every cell of a grid system can hold, such as a heat that spreads: area modifiers change it and
/// the heat maps show and paint it. Cells are keyed by the asset's identity.
class GridModifierSO final : public Asset {
 public:
  float minimumValue = 0;  ///< lowest value a cell may take; also what a heat-map brush's fall-off tends to
  float maximumValue = 0;  ///< highest value a cell may take

  void Describe(Fields& fields) { VELKOR_FIELDS(fields, minimumValue, maximumValue); }
};

/// How a change combines with a cell's value: it replaces it, is added to it, or multiplies it.
enum class ValueChangeType : std::int32_t { Fixed = 0, Addition = 1, Multiplication = 2 };

}  // namespace velkor
