#pragma once

#include <string>
#include <typeinfo>

namespace velkor::detail {

/// Hands out the free places in the same order as at the program's start, so that one world's ids sort like another's.
void ResetObjectOrder();

/// Gives back the room that the table kept for more objects than there are places now: it grows to the busiest
/// moment so far, and would keep the biggest match's size for good.
void FitObjectTable();

/// A class's name as content spells it.
std::string PlainTypeName(const std::type_info& type);

}  // namespace velkor::detail
