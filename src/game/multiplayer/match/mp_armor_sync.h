#pragma once

// An armoured vehicle's damage as networked words: 96 modules at one byte each, four to a word, and the flag word of
// the armour model. Merging only ever adds damage: a byte of 0 is never merged, so a ghost is never healed by it.

#include <array>
#include <cstdint>

namespace velkor {

class TankDamageModel;

namespace MpArmorSync {

inline constexpr int WORDS = 24;
inline constexpr int MODULES = 96;
inline constexpr float SEND_INTERVAL = 0.1f;  ///< s between two calls with a ghost's hits
inline constexpr int MAX_HITS_PER_RPC = 64;   ///< 320 bytes, under the service's call limit

using Words = std::array<std::int32_t, WORDS>;

/// Fills the words from the model, and gives its flag word.
int Write(const TankDamageModel& armor, Words& words);
void Merge(TankDamageModel& ghostArmor, const Words& words, int flags);

}  // namespace MpArmorSync
}  // namespace velkor
