#pragma once

// The records of login: what callers hand the login module, what it answers, and the body and reply of the cloud
// function that follows every login.

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "game/backend/core/assets/core_config.h"
#include "game/backend/core/auth/credential.h"
#include "game/backend/core/format/function_records.h"
#include "game/backend/core/format/qrv_error.h"
#include "game/backend/core/profile/level_records.h"
#include "game/backend/social/chat/chat_rights.h"
#include "game/backend/social/clan/clan_entity.h"
#include "protocol/accounts.h"
#include "protocol/functions.h"

namespace velkor::backend {

// ---- requests: plain records ----

struct QRVMailLoginRequest {
  std::string Mail;
  std::string Password;
};

struct QRVUserNameLoginRequest {
  std::string UserName;
  std::string Password;
};

struct QRVMailRegistrationRequest {
  std::string Mail;
  std::string UserName;  ///< may be empty
  std::string Password;
  std::string DisplayName;
};

/// Declared for a registration by user name, which no operation takes.
struct QRVUserNameRegistrationRequest {
  std::string UserName;
  std::string Password;
  std::string DisplayName;
};

struct QRVLoginWithPlaystationRequest {
  std::string AuthCode;
  std::optional<int> IssuerId;
  std::string RedirectUri;
};

// ---- results ----

struct BaseAuthResult : QRVBaseResult {
  std::string ProfileID;  ///< the service's player id
};

struct QRVLoginResult : BaseAuthResult {
  bool IsNew = false;
  /// The service's login: player id, session, newly-created flag and the combined-info payload ("PlayerProfile",
  /// "AccountInfo", "TitleData", ... as the login asked).
  protocol::LoginResult Result;
  std::shared_ptr<const BaseCredential> Credential;  ///< set only when the login settings keep credentials
  protocol::CatalogResult ItemsResult;
  std::map<std::string, std::string> ItemsCategoryData;
};

/// Which external accounts the player's account is linked to; kept by the profile module, which the login module
/// tells of every link and unlink.
struct AccountLinkedInfo {
  bool FacebookLinked = false;
  bool AppleLinked = false;
  bool GoogleLinked = false;
  bool SteamLinked = false;
};

// ---- the cloud function after a login ----

/// The body of "GetPostAuthData".
struct FunctionPostLoginRequest : FunctionBaseRequest {
  bool NewlyCreated = false;
  bool AuthGenerateName = false;
  bool PreloadPlayerLevel = false;
  bool PreloadAccountData = false;
  bool PreloadClan = false;
  std::string RandomNamePrefix;
  NewlyCreatedCheck NewPlayerChecker = NewlyCreatedCheck::SERVICE_PROPERTY;
  LoadCatalogItems LoadItems = LoadCatalogItems::SINGLE_CALL;

  void Describe(RecordFields& fields) {
    FunctionBaseRequest::Describe(fields);
    VELKOR_FIELDS(fields, NewlyCreated, AuthGenerateName, PreloadPlayerLevel, PreloadAccountData, PreloadClan,
                  RandomNamePrefix, NewPlayerChecker, LoadItems);
  }
};

/// The catalogue listing travels as the wire has it: {"Catalog": [...]}.
template <>
struct RecordTraits<protocol::CatalogResult> {
  static Json Write(const protocol::CatalogResult& listing) { return protocol::ToJson(listing); }
  static void Read(protocol::CatalogResult& listing, const Json& json) {
    listing = protocol::CatalogResultFromJson(json);
  }
};

/// The reply of "GetPostAuthData": what the other modules need at the start of a session.
struct FunctionPostLoginResult {
  std::string ProfileID;
  std::string DisplayName;  ///< the generated name of a new player
  std::string AvatarID;
  std::string ClanID;
  std::string ClanRoleID;
  // `QRVRecipeContainer`, `QRVItemUpgradesContainer` and `QRVLootboxTable` travel as the JSON that the server sent,
  // which the items module reads.
  LevelInfo PlayerLevelInfo;
  protocol::CatalogResult ItemsResult;
  std::map<std::string, std::string> CategoriesResult;
  backend::ProfileChatData ProfileChatData;
  std::optional<velkor::backend::ClanEntity> ClanEntity;
  bool OverridedNewPlayerValue = false;
  Json Recipes;
  Json Upgrades;
  Json LootboxTable;
  std::string RequestRaw;

  void Describe(RecordFields& fields) {
    VELKOR_FIELDS(fields, ProfileID, DisplayName, AvatarID, ClanID, ClanRoleID, PlayerLevelInfo, ItemsResult,
                  CategoriesResult, ProfileChatData, ClanEntity, OverridedNewPlayerValue, Recipes, Upgrades,
                  LootboxTable, RequestRaw);
  }
};

}  // namespace velkor::backend
