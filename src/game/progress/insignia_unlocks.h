#pragma once

#include <string>
#include <string_view>

/// The insignia that the player has unlocked, kept on the device. An unlock is never taken back, so two copies of the
/// set merge as their union.
namespace velkor::InsigniaUnlocks {

bool IsUnlocked(std::string_view id);
void Unlock(std::string_view id);

/// The ids joined by ",", in the order in which they were unlocked; empty when there is none.
std::string Serialize();

/// Adds every non-empty id of the comma list, and saves when something was added.
void MergeFrom(std::string_view csv);

}  // namespace velkor::InsigniaUnlocks
