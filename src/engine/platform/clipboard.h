#pragma once

#include <string>
#include <string_view>

/// The system's clipboard. Without a window it is one of the program's own.
namespace velkor::Clipboard {

std::string Text();
void SetText(std::string_view text);

}  // namespace velkor::Clipboard
