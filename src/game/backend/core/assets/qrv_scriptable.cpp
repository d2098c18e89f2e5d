#include "game/backend/core/assets/qrv_scriptable.h"

#include <vector>

#include "engine/scene/register.h"
#include "engine/scene/world_local.h"
#include "game/backend/core/assets/core_config.h"
#include "game/backend/core/assets/icons_data.h"
#include "game/backend/core/assets/prefabs.h"

namespace velkor::backend {
namespace {

const RegisterTypes<AuthData, ProfileConfigData, ServiceData, ExamplesConfig, EditorData, ServiceConfigData,
                    AvatarIcons, EventsIcons, LinkedPrefabData, LinkedScriptableData, AuthPrefabs, CommonPrefabs,
                    EventsPrefabs, NotificationPrefabs, PopupPrefabs, ProfilePrefabs>
    registered;

struct Loaded {
  std::type_index type;
  Ref<QRVScriptable> asset;
};

WorldLocal<std::vector<Loaded>> scribtables;

}  // namespace

QRVScriptable* QRVScriptable::Find(std::type_index type) {
  for (const Loaded& loaded : *scribtables) {
    if (loaded.type == type && loaded.asset) return &*loaded.asset;
  }
  return nullptr;
}

void QRVScriptable::Keep(std::type_index type, Ref<QRVScriptable> asset) {
  std::erase_if(*scribtables, [&](const Loaded& loaded) { return loaded.type == type; });
  scribtables->push_back({type, std::move(asset)});
}

bool QRVScriptable::Exists(std::string_view path) {
  return Assets::FindFile(std::string(path) + ".asset.json").has_value();
}

void AuthData::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, PreloadAccountInfo, PreloadLevelData, PreloadCurrency, PreloadStatistics, PreloadInventory,
                PreloadUserData, PreloadTitleData, PreloadClan, LoadItemsType, AutoGenerateRandomNickname,
                RandomNamePrefix, AutoLogin, DisplayNameProfanityCheck, DeviceIdProvider, NewPlayerCheckSolution);
}

void ProfileConfigData::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, EnableOnlineStatus, OnlineUpdateBehavior, ConsiderInactiveAfter, UpdateInterval, TriggerMethods,
                AvatarDisplay, UseCacheForAvatars, DefaultAvatar);
}

void ServiceData::Describe(Fields& fields) { VELKOR_FIELDS(fields, EnableCustomCloudScript); }

void ExamplesConfig::Describe(Fields& fields) { VELKOR_FIELDS(fields, DefaultClanAvatar); }

void EditorData::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, AddColor, AddPrizeColor, RemoveColor, SaveColor, EditColor, DuplicateColor, EventColor,
                StartColor, StopColor, ExecuteColor, ConfigureColor, RecipeTarget, RecipeContent, RecipePrice,
                RecipeCustomData, UpgradeTitle, StoreEnabledTitle, StoreDisabledTitle, StoreContent,
                BattlePassInfoTitle, BattlePassConfigTitle, BattlePassLevelTitle, BattlePassExtraLevelTitle,
                TicketTitle, TicketContent, NotificationTitle, NotificationExtend, ProfileEventBackground,
                LootboxCurrencySlot, LootboxItemSlot);
}

void ServiceConfigData::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, ExternalClassToRegisterCloudFunction, CloudProjectPath);
}

void IconData::Describe(Fields& fields) { VELKOR_FIELDS(fields, ID, Sprite); }

void IconsData::Describe(Fields& fields) { VELKOR_FIELDS(fields, AllSprites); }

Ref<Sprite> IconsData::GetSprite(std::string_view id) const {
  const IconData* found = FindById(AllSprites, id);
  return found ? found->Sprite : Ref<Sprite>();
}

void EventsIcons::Describe(Fields& fields) {
  IconsData::Describe(fields);
  VELKOR_FIELDS(fields, BackgroundSprites);
}

Ref<Sprite> EventsIcons::GetBackgroundSprite(std::string_view id) const {
  const IconData* found = FindById(BackgroundSprites, id);
  return found ? found->Sprite : Ref<Sprite>();
}

void AuthPrefabs::Describe(Fields& fields) { VELKOR_FIELDS(fields, LoginForm, RegisterForm, RecoveryForm, Background); }

void CommonPrefabs::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, Canvas, BaseTab, IconsPanel, PurchaseButton, SimpleIcon, GameContext);
}

void EventsPrefabs::Describe(Fields& fields) { VELKOR_FIELDS(fields, EventWindow, EventSlot); }

void NotificationPrefabs::Describe(Fields& fields) { VELKOR_FIELDS(fields, NotificationWindow, NotificationTitle); }

void PopupPrefabs::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, SimplePopup, YesNoPopup, EditTextPopup, ChangeRolePopup, UserInfoForm, ClanInfoForm,
                LoadingPopup, RewardPopup, ItemPopup, MessagePopup, StickersPopup, ItemsPopup);
}

void ProfilePrefabs::Describe(Fields& fields) { VELKOR_FIELDS(fields, ProfileIcon, AccountForm, AvatarState); }

}  // namespace velkor::backend
