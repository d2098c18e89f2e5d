#include "game/loadout/weapon_definition.h"

#include "engine/scene/register.h"
#include "engine/ui/sprite.h"
#include "game/core/catalog/game_asset_catalog.h"

namespace velkor {
namespace {
const RegisterTypes<WeaponDefinition, WeaponAttachPoint> registered;
}  // namespace

void WeaponDefinition::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, prefabName, displayName, icon, kind, targetType, seekerType, guidanceType, bloc, sizeClass,
                opticsMaxZoom);
}

Ref<SceneObject> WeaponDefinition::Prefab() const {
  const std::string_view path = GameAssetCatalog::FindPath("weapons", ".template.json", prefabName);
  return path.empty() ? Ref<SceneObject>() : Assets::LoadTemplate(path);
}

Ref<Sprite> WeaponDefinition::Icon() const { return icon.empty() ? Ref<Sprite>() : Assets::Load<Sprite>(icon); }

}  // namespace velkor
