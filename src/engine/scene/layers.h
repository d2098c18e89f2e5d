#pragma once

#include <cstdint>

namespace velkor {

inline constexpr int LAYER_COUNT = 32;
inline constexpr int DEFAULT_LAYER = 0;
inline constexpr int IGNORE_RAYS_LAYER = 2;  ///< left out of physics queries that give no mask
inline constexpr int UI_LAYER = 5;

/// A set of layers. In content: [0, 3], "all", or {"except": [2, 9]}.
struct LayerMask {
  std::uint32_t bits = 0;

  static constexpr LayerMask All() { return {~0u}; }
  static constexpr LayerMask Of(auto... layers) { return {((1u << layers) | ... | 0u)}; }

  constexpr bool Has(int layer) const { return (bits >> layer & 1) != 0; }
  constexpr LayerMask operator~() const { return {~bits}; }
  constexpr LayerMask operator|(LayerMask other) const { return {bits | other.bits}; }
  constexpr LayerMask operator&(LayerMask other) const { return {bits & other.bits}; }
  constexpr bool operator==(const LayerMask&) const = default;
};

}  // namespace velkor
