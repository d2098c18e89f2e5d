#pragma once

#include <array>
#include <string>

#include "engine/scene/ref.h"

// How the editor names and describes a store, by the name of its template.

namespace velkor {

class Sprite;

/// A word, the name of an icon, or neither.
struct TypeBadge {
  std::string_view text;
  std::string_view icon;
};

/// "None" for an empty station.
std::string WeaponDisplayName(std::string_view name);
Ref<Sprite> WeaponIcon(std::string_view name);

/// What it is and, for a missile, a second line of what it does. Empty for a stranger.
std::string WeaponInfoText(std::string_view name);

/// Its kind, its target, its seeker and its guidance.
std::array<TypeBadge, 4> TypeBadges(std::string_view name);

}  // namespace velkor
