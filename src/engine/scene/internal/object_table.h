#pragma once

#include <string>
#include <typeinfo>

namespace velkor::detail {

/// Hands out the free places in the same order as at the program's start, so that one world's ids sort like another's.
void ResetObjectOrder();

/// Gives back the room that the list of free places kept for the busiest moment so far, which would keep the biggest
/// match's size for good. The table itself holds pages only for the places that it has handed out.
void FitObjectTable();

/// A class's name as content spells it.
std::string PlainTypeName(const std::type_info& type);

}  // namespace velkor::detail
