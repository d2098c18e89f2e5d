/*
 * Fills in the name and flag from the settings each time the object is enabled; a profile edited
 * while it is visible shows up at the next enabling.
 */
#include "engine/scene/register.h"
#include "engine/ui/localization.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "game/core/catalog/game_asset_catalog.h"
#include "game/core/settings/game_settings.h"

namespace velkor {

/// The player's name and flag, as the profile last stood when it was shown.
class ProfileChip final : public Component {
 public:
  Ref<Text> playerName;
  Ref<UiImage> flag;

  void Describe(Fields& fields) { VELKOR_FIELDS(fields, playerName, flag); }

 private:
  void OnEnable() override {
    const GameSettings& settings = GameSettings::Instance();
    const std::string& name = settings.profilePlayerName;
    playerName->SetText(name.empty() ? Localization::Get("Profile-Unnamed") : name);
    flag->sprite = GameAssetCatalog::GetFlag(settings.profileFlagString.Get());
    // Set either way on every showing, so that a flag hidden for want of a sprite comes back once
    // there is one.
    flag->Node().SetActive(static_cast<bool>(flag->sprite));
  }
};

namespace {
const RegisterTypes<ProfileChip> registered;
}  // namespace

}  // namespace velkor
