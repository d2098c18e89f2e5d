#pragma once

#include <cstdint>

namespace velkor {

inline constexpr std::uintptr_t CACHE_LINE = 64;  // bytes

/// Asks the memory for every line from `from` up to `end`, wherever in a line `from` begins, ahead of a read of them.
inline void FetchAhead(const void* from, const void* end) {
  const auto last = reinterpret_cast<std::uintptr_t>(end);
  for (auto line = reinterpret_cast<std::uintptr_t>(from) & ~(CACHE_LINE - 1); line < last; line += CACHE_LINE)
    __builtin_prefetch(reinterpret_cast<const void*>(line));  // NOLINT(performance-no-int-to-ptr): only a hint
}

}  // namespace velkor
