/*
 * Turns the name of a weapon template into the name, icon, description and badges that the editor
 * shows for it. Each public function finds the definition through `DefinitionOf`. The description
 * and the badges both come from `TraitsOf`, so they agree on kind, target, seeker and guidance. An
 * unknown name gives no icon, an empty description and blank badges, while the display name falls
 * back to a tidied form of the name itself.
 */
#include "game/menus/loadout_editor/weapon_texts.h"

#include <cmath>

#include "engine/base/text.h"
#include "engine/ui/localization.h"
#include "engine/ui/sprite.h"
#include "game/loadout/weapon_catalog.h"
#include "game/weapons/missiles/missile_orva.h"

namespace velkor {
namespace {

// One property of a weapon, as a word for the description and a badge for the row. Either may be
// blank: an empty key adds no word.
struct Trait {
  std::string_view key;  ///< of its word in the string table
  TypeBadge badge;
};

// In the order of their enumerations.
constexpr Trait KINDS[] = {{"Weapon-AirMissile", {"MSL", ""}},   {"Weapon-Bomb", {"BMB", ""}},
                           {"Weapon-Rocket", {"RKT", ""}},       {"Weapon-Ecm", {"ECM", ""}},
                           {"Weapon-TargetingPod", {"TGP", ""}}, {"Weapon-FuelTank", {"TNK", ""}}};
// Indexed directly by the enumeration's value without a range check, so a new seeker type needs
// its entry here. The first entry is blank and shows nothing.
constexpr Trait SEEKERS[] = {{},
                             {"Weapon-Radar", {"", "radar"}},
                             {"Weapon-Infrared", {"", "ir"}},
                             {"Weapon-TV", {"", "tv"}},
                             {"Weapon-GPS", {"GPS", ""}},
                             {"Weapon-Laser", {"", "laser"}}};
constexpr Trait GUIDANCES[] = {{"Weapon-Unguided", {}},
                               {"Weapon-FireAndForget", {"F&F", ""}},
                               {"Weapon-RequiresGuidance", {"SAH", ""}},
                               {"Weapon-Manual", {"MAN", ""}}};

bool IsEquipment(WeaponKind kind) {
  return kind == WeaponKind::Ecm || kind == WeaponKind::TargetingPod || kind == WeaponKind::FuelTank;
}

// A missile against ground targets changes only its word and keeps the "MSL" badge. Equipment
// loses its target, and also its guidance when that is unguided, so a plain fuel tank does not
// read as an unguided weapon.
std::array<Trait, 4> TraitsOf(const WeaponDefinition& weapon) {
  const bool ground = weapon.targetType == WeaponTargetType::Ground;
  Trait kind = KINDS[static_cast<int>(weapon.kind)];
  // The key is empty, so the target appears as an icon but adds no word to the description.
  Trait target{"", {"", ground ? "mbt" : "fighter"}};
  Trait guidance = GUIDANCES[static_cast<int>(weapon.guidanceType)];
  if (weapon.kind == WeaponKind::Missile && ground) kind.key = "Weapon-GroundMissile";
  if (IsEquipment(weapon.kind)) {
    target = {};
    if (weapon.guidanceType == WeaponGuidanceType::Unguided) guidance = {};
  }
  return {kind, target, SEEKERS[static_cast<int>(weapon.seekerType)], guidance};
}

// The mountable form wins; the general definition is asked only when there is none.
Ref<WeaponDefinition> DefinitionOf(std::string_view name) {
  const auto mountable = WeaponCatalog::FindMountable(name);
  return mountable ? mountable : WeaponCatalog::GetWeaponDefinition(name);
}

// The figures come from the missile component in the prefab, even on an inactive object. The line
// break is part of the result, so the caller can append it unconditionally and a store without
// that component stays on one line. A speed of 879.6 is shown as 880.
std::string PerformanceLine(const WeaponDefinition& weapon) {
  const auto prefab = weapon.Prefab();
  const auto missile = prefab ? prefab->GetComponentInChildren<MissileORVA>(Search::IncludeInactive) : nullptr;
  if (!missile) return "";
  const std::array figures{FormatShortest(missile->damage), FormatFixed(std::nearbyint(missile->maxSpeed))};
  return "\n" + Localization::Format(Localization::Get("Weapon-Performance"), figures);
}

}  // namespace

std::string WeaponDisplayName(std::string_view name) {
  if (name.empty()) return Localization::Get("Menu-None");
  if (const auto weapon = DefinitionOf(name); weapon && !weapon->displayName.empty()) return weapon->displayName;
  // "drop_bomb  ABC holder" loses both markers, then its double spaces, then its outer ones, and
  // leaves "ABC". The loop repeats because one pass over four spaces still leaves two.
  std::string text = ReplaceAll(ReplaceAll(name, "drop_bomb", ""), "holder", "");
  while (Contains(text, "  ")) text = ReplaceAll(text, "  ", " ");
  return std::string(Trim(text));
}

Ref<Sprite> WeaponIcon(std::string_view name) {
  const auto weapon = DefinitionOf(name);
  return weapon ? weapon->Icon() : nullptr;
}

std::string WeaponInfoText(std::string_view name) {
  const auto weapon = DefinitionOf(name);
  if (!weapon) return "";
  std::vector<std::string> words;
  for (const Trait& trait : TraitsOf(*weapon)) {
    if (!trait.key.empty()) words.push_back(Localization::Get(trait.key));
  }
  return Join(words, " · ") + PerformanceLine(*weapon);
}

std::array<TypeBadge, 4> TypeBadges(std::string_view name) {
  std::array<TypeBadge, 4> badges;
  if (const auto weapon = DefinitionOf(name)) std::ranges::transform(TraitsOf(*weapon), badges.begin(), &Trait::badge);
  return badges;
}

}  // namespace velkor
