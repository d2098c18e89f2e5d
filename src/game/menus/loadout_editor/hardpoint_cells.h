#pragma once

#include <span>
#include <string>
#include <vector>

#include "game/loadout/weapon_loadout.h"

// What the editor's strip of cells says about a preset.

namespace velkor {

enum class DesignatorMark {
  None,
  Missing,  ///< a laser-guided weapon that nothing would guide
  Wanted,   ///< a targeting pod here would guide it
};

struct HardpointCell {
  int index = 0;  ///< of its hardpoint
  std::string weapon;
  int count = 0;
  DesignatorMark mark = DesignatorMark::None;
};

/// From the vehicle's left to its right.
std::vector<HardpointCell> CellsOf(const WeaponLoadout& loadout, const WeaponSelections& selections);

/// The indices of sockets in the vehicle's space: left before right, then nose before tail, then as they are listed.
std::vector<int> CellOrder(std::span<const Vec3> sockets);

/// The factory weapon where the list has no entry. An empty entry stays an empty station.
const std::string& SelectionOrFactory(const WeaponLoadout& loadout, const WeaponSelections& selections, int index);

int MunitionCountFor(const WeaponLoadout& loadout, int index, std::string_view weapon);

/// There is a laser-guided weapon among them, and neither they nor the vehicle have a designator.
bool LacksDesignator(const WeaponLoadout& loadout, const WeaponSelections& selections);

}  // namespace velkor
