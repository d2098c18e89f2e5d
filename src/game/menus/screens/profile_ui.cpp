/*
 * Shows the player's name and flag and takes changes to them. A change takes one path: it is
 * written to the settings, Publish saves the game and, if the player is logged in, sends the value
 * to the cloud, and RefreshUI then redraws from the settings. What is drawn thus comes from the
 * settings, not from the text as typed.
 */
#include "game/menus/screens/profile_ui.h"

#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/scene/register.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/text_field.h"
#include "game/core/catalog/game_asset_catalog.h"
#include "game/core/services/online.h"
#include "game/core/settings/game_settings.h"
#include "game/core/velkor.h"
#include "game/menus/popups/flag_list.h"
#include "game/menus/popups/popup_ui_manager.h"

namespace velkor {
namespace {

const RegisterTypes<ProfileUI> registered;

/// `what` is "Name" or "Flag".
void Publish(const std::string& what, std::string_view value) {
  if (Velkor::Instance) Velkor::Instance->Save(false);
  if (!CloudSave::Get().IsLoggedIn()) return;
  // The callback keeps its own copy of `what`, so it does not lean on the caller's string when the
  // answer comes.
  CloudSave::Get().SaveProfileData(ToLower(what), value, [what](const std::string& error) {
    error.empty() ? Log::Info("{} updated successfully", what)
                  : Log::Warning("Failed to update {}: {}", ToLower(what), error);
  });
}

}  // namespace

void ProfileUI::Describe(Fields& fields) { VELKOR_FIELDS(fields, flagButton, flag, noFlag, playerName); }

void ProfileUI::SetFlag(std::string_view code) {
  GameSettings::Instance().profileFlagString.Set(std::string(code));
  Publish("Flag", code);
  RefreshUI();
}

void ProfileUI::Awake() {
  playerName->maxLength = MAX_NAME_LENGTH;
  Listen(playerName->endedEdit, &ProfileUI::SetPlayerName);
  Listen(flagButton->clicked, &ProfileUI::OnFlagClicked);
}

void ProfileUI::RefreshUI() {
  const GameSettings& settings = GameSettings::Instance();
  playerName->SetValue(settings.profilePlayerName.Get(), Notify::No);
  flag->sprite = GameAssetCatalog::GetFlag(settings.profileFlagString.Get());
  // A code without a sprite hides the image and shows `noFlag`, so just one of the two is active.
  flag->Node().SetActive(static_cast<bool>(flag->sprite));
  noFlag->SetActive(!flag->sprite);
}

void ProfileUI::OnFlagClicked() {
  const auto popup = PopupUIManager::Instance->ShowPopup(PopupUIEnum::SelectFlag);
  if (!popup) return;
  popup->GetComponent<FlagList>()->onFlagSelected = [this, popup](std::string_view code) {
    SetFlag(code);
    popup->Close();
  };
}

void ProfileUI::SetPlayerName() {
  // Trimmed first, so that outer spaces use up none of the length, and cut as decoded text, so
  // that no UTF-8 sequence is split: 25 letters "é", 50 bytes, become 20 letters, 40 bytes.
  const std::string name = EncodeUtf8(DecodeUtf8(Trim(playerName->Value())).substr(0, MAX_NAME_LENGTH));
  GameSettings::Instance().profilePlayerName.Set(name);
  Publish("Name", name);
  RefreshUI();
}

}  // namespace velkor
