/*
 * Packs module damage levels into the shared words and lays them on a ghost again, so Write and
 * Merge must agree on where each byte sits.
 */
#include "game/multiplayer/match/mp_armor_sync.h"

#include <algorithm>

#include "game/damage/tank_damage_model.h"

namespace velkor::MpArmorSync {

int Write(const TankDamageModel& armor, Words& words) {
  words.fill(0);
  const int count = std::min(armor.ModuleCount(), MODULES);
  for (int i = 0; i < count; ++i) {
    const auto level = static_cast<std::uint32_t>(armor.NetModuleDamage(i) & 0xff);
    // Module 5 goes to word 5 / 4 = 1, shifted by 8 bits.
    words[i / 4] = static_cast<std::int32_t>(static_cast<std::uint32_t>(words[i / 4]) | level << (8 * (i % 4)));
  }
  return armor.NetFlags();
}

void Merge(TankDamageModel& ghostArmor, const Words& words, int flags) {
  const int count = std::min(ghostArmor.ModuleCount(), MODULES);
  for (int i = 0; i < count; ++i) {
    // Unsigned, so that shifting down the top byte brings no sign bits.
    const int level = static_cast<int>(static_cast<std::uint32_t>(words[i / 4]) >> (8 * (i % 4)) & 0xff);
    if (level != 0) ghostArmor.MergeNetModule(i, level);
  }
  ghostArmor.MergeNetFlags(flags);
}

}  // namespace velkor::MpArmorSync
