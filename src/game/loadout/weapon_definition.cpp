/*
 * Lists the fields of a weapon definition, checks that its names agree, and resolves them to a
 * template and a picture on request.
 */
#include "game/loadout/weapon_definition.h"

#include "engine/scene/register.h"
#include "engine/ui/sprite.h"
#include "game/core/catalog/game_asset_catalog.h"

namespace velkor {
namespace {
const RegisterTypes<WeaponDefinition, WeaponAttachPoint> registered;

constexpr std::string_view PREFAB_FOLDER = "weapons";
constexpr std::string_view PREFAB_SUFFIX = ".template.json";

}  // namespace

void WeaponDefinition::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, prefabName, displayName, icon, kind, targetType, seekerType, guidanceType, bloc, sizeClass,
                opticsMaxZoom);
}

/// Saves and stations name a store by its template, and find its definition by that name: the three must agree.
void WeaponDefinition::Validate() const {
  // An empty prefab name is allowed, for a store that cannot be fitted. Without a path there is no
  // file name to compare with.
  if (prefabName.empty() || Path().empty()) return;
  if (prefabName != Name()) throw FieldError("prefabName", "must be the name of this file");
  if (GameAssetCatalog::FindPath(PREFAB_FOLDER, PREFAB_SUFFIX, prefabName).empty()) {
    throw FieldError("prefabName", fmt::format("names no template under {}/", PREFAB_FOLDER));
  }
}

// Gives an empty reference when no template has that name, so callers must test the result, as
// WeaponCombatScore::UnitCount does.
Ref<SceneObject> WeaponDefinition::Prefab() const {
  const std::string_view path = GameAssetCatalog::FindPath(PREFAB_FOLDER, PREFAB_SUFFIX, prefabName);
  return path.empty() ? Ref<SceneObject>() : Assets::LoadTemplate(path);
}

Ref<Sprite> WeaponDefinition::Icon() const { return icon.empty() ? Ref<Sprite>() : Assets::Load<Sprite>(icon); }

}  // namespace velkor
