/*
 * Builds one button per flag picture in the catalog, once, in `Start`, with an optional button for
 * no flag ahead of them. A click passes the flag's code to `onFlagSelected`.
 */
#include "game/menus/popups/flag_list.h"

#include "engine/scene/register.h"
#include "engine/ui/sprite.h"
#include "engine/ui/widgets/button.h"
#include "game/core/catalog/game_asset_catalog.h"
#include "game/core/settings/game_settings.h"

namespace velkor {
namespace {
const RegisterTypes<FlagList> registered;
}  // namespace

void FlagList::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, flagItemPrefab, parent, noneItemSprite, showNoneOption);
}

void FlagList::Start() {
  if (showNoneOption) AddFlag(std::string(NONE_FLAG_NAME), noneItemSprite);
  for (const std::string& code : GameAssetCatalog::Names("ui/flags", ".png"))
    AddFlag(code, GameAssetCatalog::GetFlag(code));
}

void FlagList::AddFlag(const std::string& code, Ref<Sprite> picture) {
  const auto button = Instantiate(flagItemPrefab, parent);
  button->Node().SetName(code);
  button->SetIcon(picture);
  // The mark reflects the setting at the time the button is made; a later choice does not move it
  // here.
  button->SetSelected(code == GameSettings::Instance().profileFlagString.Get());
  Listen(button->clicked, [this, code] {
    // Looked up at the click, so the callback may be set after the list was built.
    if (onFlagSelected) onFlagSelected(code);
  });
}

}  // namespace velkor
