// "GetPostAuthData": the step that follows every login and registration. It tells the game whether the player is new,
// gives a new player a display name when the game asks for one, and brings what the other modules need at the start:
// level, avatar, clan, chat and the catalogue.

#include "server/accounts/account_rules.h"
#include "server/accounts/account_store.h"
#include "server/content/server_content.h"
#include "server/functions/chat/chat_store.h"
#include "server/functions/clans/clan_store.h"
#include "server/functions/cloud_function.h"
#include "server/functions/items/item_rules.h"
#include "server/functions/profile/profile_levels.h"
#include "server/functions/profile/profile_store.h"
#include "server/store/store.h"

namespace velkor::server {
namespace {

using protocol::ErrorCode;

// NOLINTBEGIN(readability-identifier-naming): the names the records and calls give these
/// The catalogue version that the post-login reply lists when the game asks for it in the same call.
constexpr std::string_view postLoginCatalog = "QRVItems";
// NOLINTEND(readability-identifier-naming)

/// How the game decides that a player is new (`NewPlayerChecker`).
enum class NewPlayerCheck { ServiceFlag = 0, ProfileProperty = 1 };

/// How the game wants the catalogue (`LoadItems`).
enum class LoadItems { SingleCall = 0, SeparateCall = 1 };

// NOLINTBEGIN(readability-identifier-naming): the names the records and calls give these
constexpr int nameAttempts = 8;
// NOLINTEND(readability-identifier-naming)

/// A generated name that no other player has, or empty when every attempt was taken.
std::string FreeGeneratedName(Transaction& db, std::string_view prefix) {
  for (int attempt = 0; attempt < nameAttempts; ++attempt) {
    auto name = GenerateDisplayName(prefix);
    if (!DisplayNameTaken(db, name)) return name;
  }
  return {};
}

Json GetPostAuthData(FunctionCall& call) {
  const auto& parameter = call.parameter;
  auto account = FindAccount(call.db, call.caller.profileId);
  if (!account) return FunctionError(ErrorCode::UNKNOWN, "User not found", protocol::ServiceError::AccountNotFound);

  // The service's flag is the one this server put into the login's reply; the profile's own mark is whether this
  // step has run for the account before.
  const auto check = static_cast<NewPlayerCheck>(parameter["NewPlayerChecker"].IntOr(0));
  const bool newPlayer =
      check == NewPlayerCheck::ProfileProperty ? !account->welcomed : parameter["NewlyCreated"].BoolOr(false);
  SetWelcomed(call.db, account->profileId);
  if (newPlayer && parameter["AuthGenerateName"].BoolOr(false) && account->displayName.empty()) {
    account->displayName = FreeGeneratedName(call.db, parameter["RandomNamePrefix"].StringOr());
    if (!account->displayName.empty()) SetDisplayName(call.db, account->profileId, account->displayName);
  }

  auto result = Json::Object({{"ProfileID", account->profileId},
                              {"DisplayName", account->displayName},
                              {"OverridedNewPlayerValue", newPlayer},
                              {"RequestRaw", parameter.Dump()}});
  result.Set("AvatarID",
             parameter["PreloadAccountData"].BoolOr(false) ? ReadAvatar(call.db, account->profileId).avatarId : "");
  const auto clan = ClanOfProfile(call.db, account->profileId);
  result.Set("ClanID", clan ? clan->clanId : std::string());
  result.Set("ClanRoleID", clan ? clan->roleId : std::string());
  result.Set("PlayerLevelInfo",
             parameter["PreloadPlayerLevel"].BoolOr(false)
                 ? LevelRecord(call.content, account->profileId, ProfileExperience(call.db, account->profileId))
                 : Json::Object());
  result.Set("ProfileChatData", ProfileChatData(call.db, call.caller, NowMs()));
  result.Set(
      "ClanEntity",
      clan ? ClanEntity(call.db, call.content, clan->clanId, ClanEntityShown(), account->profileId).value_or(Json())
           : Json());
  result.Set("Recipes", RecipeContainer(call.content));
  result.Set("Upgrades", UpgradeContainer(call.content));
  result.Set("LootboxTable", LootboxTable(call.content));
  result.Set("CategoriesResult", CategoriesMap(call.content));
  if (static_cast<LoadItems>(parameter["LoadItems"].IntOr(0)) == LoadItems::SingleCall) {
    result.Set("ItemsResult", Json::Object({{"Catalog", call.content.Catalog(postLoginCatalog)}}));
  }
  return result;
}

const RegisterFunction getPostAuthData{"GetPostAuthData", Access::Player, &GetPostAuthData, Storage::Writes};

}  // namespace
}  // namespace velkor::server
