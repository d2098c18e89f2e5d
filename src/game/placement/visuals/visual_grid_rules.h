#pragma once

#include <algorithm>
#include <string_view>

#include "engine/base/color.h"
#include "game/placement/grid/grid_types.h"

namespace velkor {

class GridLevel;
class Material;

// The rules that the four visual grids of a level share.

/// Whether a visual may show on a level: not above level 0 when it is locked to the first, not on an inactive level
/// when only the active one shows it, and only in the modes that its settings name.
template <class Settings>
bool CanDisplayVisualGrid(const Settings& settings, int verticalGridIndex, GridMode gridMode, const GridLevel* level,
                          const GridLevel* activeGrid) {
  if (verticalGridIndex != 0 && settings.alwaysLockAtFirstGrid) return false;
  if (level != activeGrid && settings.onlyShowActiveVerticalGrid) return false;
  switch (gridMode) {
    case GridMode::None: return settings.displayOnDefaultMode;
    case GridMode::BuildMode: return settings.displayOnBuildMode;
    case GridMode::DestroyMode: return settings.displayOnDestroyMode;
    case GridMode::SelectMode: return settings.displayOnSelectMode;
    case GridMode::MoveMode: return settings.displayOnMoveMode;
  }
  return false;
}

/// One step of a colour's fade towards its target: the share of the way is the frame's length times the speed, at
/// most all of it.
constexpr Color FadedColor(Color current, Color target, float frameSeconds, float speed) {
  const float t = std::clamp(frameSeconds * speed, 0.0f, 1.0f);
  return {current.r + (target.r - current.r) * t, current.g + (target.g - current.g) * t,
          current.b + (target.b - current.b) * t, current.a + (target.a - current.a) * t};
}

/// Whether a material has a shader keyword switched on.
bool HasKeyword(const Material& material, std::string_view keyword);
/// Switches a keyword only when its state differs, so that an unchanged material keeps its compiled variant in hand.
void SetKeyword(Material& material, std::string_view keyword, bool enabled);

}  // namespace velkor
