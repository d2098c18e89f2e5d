/*
 * Formats the coordinate pair that both cell types print as their text.
 */
#include "game/placement/grid/cell_position.h"

#include <fmt/format.h>

namespace velkor {

std::string cell_math::PairText(std::int32_t a, std::int32_t b) { return fmt::format("[{}, {}]", a, b); }

}  // namespace velkor
