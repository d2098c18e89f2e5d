#pragma once

// The settings of login, profile and service, as the editor sets them.

#include <string>
#include <vector>

#include "engine/base/color.h"
#include "game/backend/core/assets/qrv_scriptable.h"

namespace velkor {
class Sprite;
}  // namespace velkor

namespace velkor::backend {

enum class LoadCatalogItems { SINGLE_CALL = 0, SEPARATE_CALL = 1 };
enum class DeviceIdDataProvider { SYSTEM_UNIQUE_ID = 0, SERVICE_DEVICE_ID = 1 };
enum class NewlyCreatedCheck { SERVICE_PROPERTY = 0, PROFILE_DATA_PROPERTY = 1 };

/// How login behaves, and what it brings along.
class AuthData final : public QRVScriptable {
 public:
  static constexpr std::string_view RESOURCE_PATH = "Scriptable/Core/AuthData";
  std::string_view ResourcePath() const override { return RESOURCE_PATH; }

  bool PreloadAccountInfo = false;  ///< account info and profile with the login, account data after it
  bool PreloadLevelData = false;
  bool PreloadCurrency = false;
  bool PreloadStatistics = false;
  bool PreloadInventory = false;
  bool PreloadUserData = false;
  bool PreloadTitleData = false;
  bool PreloadClan = false;
  LoadCatalogItems LoadItemsType = LoadCatalogItems::SINGLE_CALL;
  bool AutoGenerateRandomNickname = false;
  std::string RandomNamePrefix;
  bool AutoLogin = false;  ///< remember a successful login's credential, and use it when the login screen opens
  bool DisplayNameProfanityCheck = false;
  DeviceIdDataProvider DeviceIdProvider = DeviceIdDataProvider::SYSTEM_UNIQUE_ID;
  NewlyCreatedCheck NewPlayerCheckSolution = NewlyCreatedCheck::SERVICE_PROPERTY;

  void Describe(Fields& fields);
};

enum class OnlineStatusBehavior { LOOP_UPDATE = 0, WHEN_SPECIFIC_CALLS = 1, CUSTOM = 2 };
enum class AvatarDisplayOptions { ONLY_DEFAULT = 0, LOAD_AVATAR_URL = 1, LOAD_AVATAR_SPRITE = 2 };

/// Profiles, avatars and the online mark.
class ProfileConfigData final : public QRVScriptable {
 public:
  static constexpr std::string_view RESOURCE_PATH = "Scriptable/Core/ProfileConfigData";
  std::string_view ResourcePath() const override { return RESOURCE_PATH; }

  bool EnableOnlineStatus = false;
  OnlineStatusBehavior OnlineUpdateBehavior = OnlineStatusBehavior::LOOP_UPDATE;
  int ConsiderInactiveAfter = 60;           ///< s
  int UpdateInterval = 10;                  ///< s between refreshes of the online mark in the loop
  std::vector<std::string> TriggerMethods;  ///< the calls that refresh the mark when only they do
  AvatarDisplayOptions AvatarDisplay = AvatarDisplayOptions::ONLY_DEFAULT;
  bool UseCacheForAvatars = false;
  Ref<Sprite> DefaultAvatar;

  bool UseImageCache() const { return UseCacheForAvatars; }

  void Describe(Fields& fields);
};

class ServiceData final : public QRVScriptable {
 public:
  static constexpr std::string_view RESOURCE_PATH = "Scriptable/Core/ServiceData";
  std::string_view ResourcePath() const override { return RESOURCE_PATH; }

  bool EnableCustomCloudScript = false;

  void Describe(Fields& fields);
};

class ExamplesConfig final : public QRVScriptable {
 public:
  static constexpr std::string_view RESOURCE_PATH = "Scriptable/Core/ExamplesConfig";
  std::string_view ResourcePath() const override { return RESOURCE_PATH; }

  Ref<Sprite> DefaultClanAvatar;

  void Describe(Fields& fields);
};

/// The colours of the editor's backend tools.
class EditorData final : public QRVScriptable {
 public:
  static constexpr std::string_view RESOURCE_PATH = "Scriptable/Core/EditorData";
  std::string_view ResourcePath() const override { return RESOURCE_PATH; }

  Color AddColor, AddPrizeColor, RemoveColor, SaveColor, EditColor, DuplicateColor, EventColor, StartColor, StopColor,
      ExecuteColor, ConfigureColor, RecipeTarget, RecipeContent, RecipePrice, RecipeCustomData, UpgradeTitle,
      StoreEnabledTitle, StoreDisabledTitle, StoreContent, BattlePassInfoTitle, BattlePassConfigTitle,
      BattlePassLevelTitle, BattlePassExtraLevelTitle, TicketTitle, TicketContent, NotificationTitle,
      NotificationExtend, ProfileEventBackground, LootboxCurrencySlot, LootboxItemSlot;

  void Describe(Fields& fields);
};

/// An asset that the editor keeps outside the backend's own folder.
class ExternalData : public QRVScriptable {
 public:
  static constexpr std::string_view EDITOR_PATH = "Assets/QRV_External/Resources";

  virtual std::string_view EditorPath() const { return EDITOR_PATH; }
  /// The resource path with ".asset".
  virtual std::string EditorAssetName() const { return std::string(ResourcePath()) + ".asset"; }
};

/// Where the editor's tools find the server-side function project.
class ServiceConfigData final : public ExternalData {
 public:
  static constexpr std::string_view RESOURCE_PATH = "ServiceConfigData";
  std::string_view ResourcePath() const override { return RESOURCE_PATH; }

  // NOLINTBEGIN(readability-identifier-naming): the names the records and calls give these
  static constexpr std::string_view DefaultCloudProjectPath = "/../QRVCloudFunctionsProject";
  // NOLINTEND(readability-identifier-naming)

  std::string ExternalClassToRegisterCloudFunction;
  std::string CloudProjectPath;

  std::string GetCloudProjectPath() const {
    return CloudProjectPath.empty() ? std::string(DefaultCloudProjectPath) : CloudProjectPath;
  }

  void Describe(Fields& fields);
};

}  // namespace velkor::backend
