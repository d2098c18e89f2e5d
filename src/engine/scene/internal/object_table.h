#pragma once

#include <string>
#include <typeinfo>

namespace velkor::detail {

/// Hands out the free places in the same order as at the program's start, so that one world's ids sort like another's.
void ResetObjectOrder();

/// A class's name as content spells it.
std::string PlainTypeName(const std::type_info& type);

}  // namespace velkor::detail
