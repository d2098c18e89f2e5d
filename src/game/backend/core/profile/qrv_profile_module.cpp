/*
 * Turns each profile request into a cloud function call, or into the native account-info call, and
 * keeps an in-memory copy of the logged-in player's data. An operation usually fills a request
 * body and hands it to Call, whose fill step makes the result from the typed reply and, for some
 * operations, updates the copy before the caller's callback runs. Methods such as ParseAvatarUrl
 * and ParseUserData write that copy for replies and logins alike. Init must come first, since it
 * sets the pointers the operations go through; a successful login then sets the profile id many
 * requests carry, and OnLogout clears it.
 */
#include "game/backend/core/profile/qrv_profile_module.h"

#include "game/backend/core/assets/core_config.h"
#include "game/backend/core/auth/qrv_auth_module.h"
#include "game/backend/core/format/cloud_functions.h"
#include "game/backend/core/service/backend_service.h"
#include "game/backend/economy/currency/qrv_currency_module.h"
#include "game/backend/economy/inventory/qrv_inventory_module.h"
#include "game/backend/economy/items/qrv_items_module.h"

namespace velkor::backend {
namespace {

// NOLINTBEGIN(readability-identifier-naming): the names the records and calls give these
/// The entity type of a player's account.
constexpr std::string_view playerEntityType = "title_player_account";
// NOLINTEND(readability-identifier-naming)

template <class Result>
void Answer(const ProfileCallback<Result>& done, const Result& result) {
  // An empty callback is allowed, so internal calls can pass nullptr when nobody waits for the
  // result.
  if (done) done(result);
}

// Reads the creation time of an account record. An empty text and a text that does not parse both
// give nullopt, so a bad date never stops the rest of the account record from being taken over.
std::optional<DateTime> CreationTime(const protocol::AccountInfo& account) {
  if (account.created.empty()) return std::nullopt;
  try {
    return FromIsoText(account.created);
  } catch (const JsonError&) {
    return std::nullopt;
  }
}

}  // namespace

// ---- the adapter ----

void SvcProfile::Execute(std::string_view functionName, Json body, FunctionHandlers handlers) {
  // Passes straight on to ExecuteJson of the SvcExecuter base; this override only makes it
  // reachable through the ISvcProfile interface.
  ExecuteJson(functionName, std::move(body), std::move(handlers));
}

// Asks the service for an account record and checks whose record came back before handing it on.
// Exactly one of the two callbacks runs for a reply: onSuccess for an accepted record, onFailure
// for a service error or for a record of another profile. Both lambdas need onFailure, so each
// holds its own copy, while onSuccess is moved into the only one that uses it.
void SvcProfile::GetAccountInfo(const std::string& profileId, AccountInfoSuccess onSuccess, FunctionFailure onFailure) {
  BackendService::Instance().Call(
      protocol::NativeCall::GetAccountInfo, Json::Object({{"ProfileID", profileId}}),
      [onSuccess = std::move(onSuccess), onFailure, profileId](const Json& data) {
        // The record sits under the AccountInfo key of the reply, not at its top level.
        const auto info = protocol::AccountInfoFromJson(data["AccountInfo"]);
        // The service tells only of the session's own account.
        if (!profileId.empty() && info.profileId != profileId) {
          return onFailure(QRVError{static_cast<int>(protocol::ServiceError::NotAuthorized), ErrorCode::UNKNOWN,
                                    "Account info is given only for your own account"});
        }
        onSuccess(info);
      },
      [onFailure](const protocol::CallError& error) { onFailure(QRVError::FromTemplate(error)); });
}

// ---- start ----

void QRVProfileModule::Init() {
  // The type is written with its namespace because the member AuthData hides the class of the same
  // name inside this module; SvcProfile below needs the same.
  AuthData = &QRVScriptable::Get<backend::AuthData>();
  ProfileData = &QRVScriptable::Get<ProfileConfigData>();
  auto& auth = Get<QRVAuthModule>();
  Auth = &auth;
  SvcProfile = &SvcExecuter::Get<backend::SvcProfile>();
  // Replaces the default of the field with the configured value, once; a later change of the
  // configuration is not picked up by UpdateOnlineState.
  OnlineThreshold = ProfileData->ConsiderInactiveAfter;
  // Connected last, so that a login can only reach OnProfileLoggedIn once the configuration and
  // adapter pointers it uses are set.
  _loggedIn = auth.OnLoginEvent().Connect([this](const QRVLoginResult& login) { OnProfileLoggedIn(login); });
}

// The common path of the cloud function operations. Callers name Result, and Reply when the answer
// has content; the body and fill types are deduced. The fill gets the typed reply and the result
// under construction, so whatever it stores in the module is already there when `done` sees the
// result. The template is defined here rather than in the header, so it can only be used from this
// source file.
template <class Result, class Reply, class Fill>
void QRVProfileModule::Call(std::string_view function, const auto& body, ProfileCallback<Result> done, Fill fill) {
  // The body becomes a JSON value before the call starts, so the request structs of the callers
  // may live on the stack.
  SvcProfile->Execute(function, JsonPlugin::ToJsonValue(body),
                      FunctionUtils::Answer<Result, Reply>(std::move(done), std::move(fill)));
}

// ---- display name and account ----

void QRVProfileModule::UpdateDisplayName(const std::string& displayName,
                                         ProfileCallback<QRVUpdateDisplayNameResult> done) {
  // Sends the new name together with the configured choice whether the backend checks it for
  // profanity. The fill stores the name first, then the caller is answered, then the event goes
  // out, so both the callback and the listeners already read the new DisplayName.
  FunctionUpdateDisplayNameRequest body;
  body.ProfileID = _profileId;
  body.DisplayName = displayName;
  body.ProfanityCheck = AuthData->DisplayNameProfanityCheck;
  // The event follows the caller's callback, so it is raised from the callback that the module hands on.
  Call<QRVUpdateDisplayNameResult>(
      CloudFunctions::UpdateProfileDisplayNameMethod, body,
      [this, done = std::move(done)](const QRVUpdateDisplayNameResult& result) {
        Answer(done, result);
        // A failed update reaches only the caller; listeners hear of a name only when it has been
        // accepted.
        if (result.IsSuccess) OnDisplayNameUpdated(result);
      },
      [this, displayName](const FunctionEmptyResult&, QRVUpdateDisplayNameResult& result) {
        // The reply has no content, so the cached name is the text that was sent.
        _displayName = displayName;
        result.DisplayName = displayName;
      });
}

void QRVProfileModule::GetAccountInfo(ProfileCallback<QRVGetAccountInfoResult> done) {
  // Success and failure are separate lambdas, of which one will answer. Sharing the callback lets
  // both refer to it although it was moved in only once.
  auto shared = std::make_shared<ProfileCallback<QRVGetAccountInfoResult>>(std::move(done));
  SvcProfile->GetAccountInfo(
      _profileId,
      [this, shared](const protocol::AccountInfo& account) {
        // The cache is updated before the result is built, because the result's name and avatar
        // address are read from the cache, not from the account record.
        ParseAccountInfo(account);
        QRVGetAccountInfoResult result;
        result.IsSuccess = true;
        result.DisplayName = _displayName;
        result.AvatarUrl = _avatar ? _avatar->AvatarURL : std::string();
        result.AccountInfo = account;
        // Here the event comes before the caller's callback, the reverse of UpdateDisplayName.
        // Listeners also hear of the reads this module starts itself after a login.
        OnAcountInfoGetted(result);
        Answer(*shared, result);
      },
      [shared](const QRVError& error) {
        QRVGetAccountInfoResult result;
        result.Fail(error);
        Answer(*shared, result);
      });
}

void QRVProfileModule::GetProfileAccountInfo(const std::string& profileId,
                                             ProfileCallback<QRVGetAccountInfoResult> done) {
  // Unlike GetAccountInfo, this leaves the cache alone and raises no event, even when the id is
  // the player's own. The adapter answers with an error when the record returned belongs to
  // another profile than the one asked for.
  auto shared = std::make_shared<ProfileCallback<QRVGetAccountInfoResult>>(std::move(done));
  SvcProfile->GetAccountInfo(
      profileId,
      [shared](const protocol::AccountInfo& account) {
        QRVGetAccountInfoResult result;
        result.IsSuccess = true;
        // The name comes from the record itself, and AvatarUrl keeps its default since the record
        // has no picture.
        result.DisplayName = account.displayName;
        result.AccountInfo = account;
        Answer(*shared, result);
      },
      [shared](const QRVError& error) {
        QRVGetAccountInfoResult result;
        result.Fail(error);
        Answer(*shared, result);
      });
}

// ---- levels ----

void QRVProfileModule::AddExpirienceToProfile(int amount, ProfileCallback<QRVLevelDataResult> done) {
  // Adds experience to the logged-in player. All follow-up work happens in the fill: the level
  // cache is refreshed, a reward is passed to the currency and inventory modules, and the event is
  // raised, all before the caller's callback gets the result.
  FunctionAddExpRequest body;
  body.ProfileID = _profileId;
  body.ExpToAdd = amount;
  Call<QRVLevelDataResult, FunctionAddExpirienceResult>(
      CloudFunctions::AddExperienceToPlayerMethod, body, std::move(done),
      [this](const FunctionAddExpirienceResult& reply, QRVLevelDataResult& result) {
        // The cast picks out the level part of the reply and with it the overload that takes a
        // record, which stores it in the cache.
        result.LevelInfo = ParseLevelData(static_cast<const LevelInfo&>(reply));
        result.NewLevelReward = reply.NewLevelReward;
        result.IsNewLevel = reply.NewLevelReached;
        // Both conditions count: a new level may come without a reward, and a reward is only
        // unpacked when the level was really reached.
        if (reply.NewLevelReached && reply.NewLevelReward) DeliverLevelReward(*reply.NewLevelReward);
        // Set here because the event on the next line hands this result to listeners while it is
        // still being filled; they would otherwise not see it marked as a success.
        result.IsSuccess = true;
        OnPlayerExperienceUpdated(result);
      });
}

// Spreads a level reward over the modules that show it. The amounts of the currencies are not
// added locally; each code only triggers a request for change, while the granted items are
// converted and handed over as they are. For example, a reward of two currencies and one item
// leads to two ChangeRequest calls and one AddRequest call.
void QRVProfileModule::DeliverLevelReward(const GrantRewardResult& reward) {
  // Each code's display follows its own re-read of the balances, whichever answers first.
  for (const auto& [code, amount] : reward.GrantedCurrencies) QRVModule::Get<QRVCurrencyModule>().ChangeRequest(code);
  QRVModule::Get<QRVInventoryModule>().AddRequest(ServiceUtils::ToQRVInventoryItems(reward.GrantedInstances));
}

// Shorthand for the player's own level; since the ids match, the reply also refreshes the level
// cache.
void QRVProfileModule::GetProfileLevelDetail(ProfileCallback<QRVLevelDataResult> done) {
  GetProfileLevelDetail(_profileId, std::move(done));
}

void QRVProfileModule::GetProfileLevelDetail(const std::string& profileId, ProfileCallback<QRVLevelDataResult> done) {
  FunctionBaseRequest body;
  body.ProfileID = profileId;
  // The profile of the moment of the call decides whether the reply is the player's own.
  const bool own = profileId == _profileId;
  Call<QRVLevelDataResult, LevelInfo>(CloudFunctions::GetProfileExperienceDataMethod, body, std::move(done),
                                      [this, own](const LevelInfo& reply, QRVLevelDataResult& result) {
                                        // For the player's own profile the record passes through
                                        // ParseLevelData, which caches it; for another profile it
                                        // is copied to the result only, so looking at a friend
                                        // never overwrites the player's level.
                                        result.LevelInfo = own ? ParseLevelData(reply) : reply;
                                      });
}

void QRVProfileModule::GetLevelTable(ProfileCallback<QRVGetLevelTableResult> done) {
  FunctionKeyRequest body;
  body.ProfileID = _profileId;
  // The table is chosen by this fixed key, which must match the one the backend knows.
  body.Key = "QRVLevelTable";
  Call<QRVGetLevelTableResult, LevelTable>(
      CloudFunctions::GetProfileLevelTableMethod, body, std::move(done),
      [](const LevelTable& reply, QRVGetLevelTableResult& result) { result.Table = reply; });
}

// ---- details ----

namespace {

// Shared by the two single-profile lookups, so that both fill the same fields. A field added to
// the result has to be copied here to reach either caller.
void CopyEntity(const ProfileEntity& entity, QRVGetProfileResult& result) {
  result.ProfileID = entity.ProfileID;
  result.DisplayName = entity.DisplayName;
  result.ClanID = entity.ClanID;
  result.Avatar = entity.Avatar;
  result.Level = entity.Level;
  result.Statistics = entity.Statistics;
  result.ProfileData = entity.ProfileData;
  result.OnlineStatus = entity.OnlineStatus;
  result.ClanEntity = entity.ClanEntity;
}

}  // namespace

void QRVProfileModule::GetProfileDetail(const QRVGetProfileRequest& request,
                                        ProfileCallback<QRVGetProfileResult> done) {
  // Works for any profile id given in the request, and fills only the result: details of the
  // player's own profile do not refresh the cached name, level or avatar.
  FunctionGetProfileDetailRequest body;
  body.ProfileID = request.ProfileID;
  body.Constraints = request.Constraints;
  Call<QRVGetProfileResult, ProfileEntity>(
      CloudFunctions::GetProfileDetailMethod, body, std::move(done),
      [](const ProfileEntity& entity, QRVGetProfileResult& result) { CopyEntity(entity, result); });
}

void QRVProfileModule::GetProfileDetailByDisplayName(const std::string& displayName,
                                                     const std::optional<QRVProfileConstraints>& constraints,
                                                     ProfileCallback<QRVGetProfileResult> done) {
  FunctionGetProfileDetailRequest body;  // by name alone: no profile id
  body.DisplayName = displayName;
  body.Constraints = constraints;
  Call<QRVGetProfileResult, ProfileEntity>(
      CloudFunctions::GetProfileDetailByDisplayNameMethod, body, std::move(done),
      [](const ProfileEntity& entity, QRVGetProfileResult& result) { CopyEntity(entity, result); });
}

void QRVProfileModule::GetProfilesDetails(const QRVGetProfilesRequest& request,
                                          ProfileCallback<QRVGetProfilesResult> done) {
  FunctionGetProfilesDetailsRequest body;  // the ids alone: no profile id of the caller
  // One call serves the whole list, and the reply's profiles are handed on as they come, without
  // matching them to the requested ids.
  body.ProfilesIDs = request.ProfilesIDs;
  body.Constraints = request.Constraints;
  Call<QRVGetProfilesResult, FunctionProfilesResult>(
      CloudFunctions::GetProfilesDetailsMethod, body, std::move(done),
      [](const FunctionProfilesResult& reply, QRVGetProfilesResult& result) { result.Profiles = reply.Profiles; });
}

// ---- avatar ----

void QRVProfileModule::UpdateAvatarUrl(const std::string& url, ProfileCallback<QRVUpdateAvatarUrlResult> done) {
  // Stores the address for the player and, after success, in the cached avatar. As with the
  // display name, the order is cache, caller's callback, event.
  FunctionUpdateURLRequest body;
  body.ProfileID = _profileId;
  body.URL = url;
  Call<QRVUpdateAvatarUrlResult>(
      CloudFunctions::UpdateProfileImageURLMethod, body,
      [this, done = std::move(done)](const QRVUpdateAvatarUrlResult& result) {
        Answer(done, result);
        // The event carries the whole avatar record and so needs one to exist; ParseAvatarUrl in
        // the fill below creates it when there was none.
        if (result.IsSuccess) OnAvatarUpdated(*_avatar);
      },
      [this, url](const FunctionEmptyResult&, QRVUpdateAvatarUrlResult& result) {
        ParseAvatarUrl(url);
        result.Url = url;
      });
}

void QRVProfileModule::UpdateAvatarID(const std::string& avatarId, ProfileCallback<QRVUpdateAvatarIDResult> done) {
  // Selects an avatar by id. The cached address is not changed, so the record passed to
  // OnAvatarUpdated holds the new id beside the address from before.
  FunctionIDRequest body;
  body.ProfileID = _profileId;
  body.ID = avatarId;
  Call<QRVUpdateAvatarIDResult, FunctionUpdateAvatarIDResult>(
      CloudFunctions::UpdateProfileAvatarIDMethod, body,
      [this, done = std::move(done)](const QRVUpdateAvatarIDResult& result) {
        Answer(done, result);
        if (result.IsSuccess) OnAvatarUpdated(*_avatar);
      },
      [this, avatarId](const FunctionUpdateAvatarIDResult& reply, QRVUpdateAvatarIDResult& result) {
        // The requested id, whatever the reply selected.
        ParseAvatarID(avatarId);
        result.AvatarID = avatarId;
        result.UpdatedStates = reply.UpdatedStates;
      });
}

void QRVProfileModule::GrantAvatar(const std::string& avatarId, ProfileCallback<QRVGrantAvatarResult> done) {
  // Granting only adds the avatar to what the player has. It does not select it: the cached avatar
  // stays as it is and no event is raised; that takes a separate UpdateAvatarID.
  FunctionIDRequest body;
  body.ProfileID = _profileId;
  body.ID = avatarId;
  Call<QRVGrantAvatarResult, FunctionGrantAvatarResult>(
      CloudFunctions::GrantProfileAvatarMethod, body, std::move(done),
      [](const FunctionGrantAvatarResult& reply, QRVGrantAvatarResult& result) {
        result.GrantedAvatarID = reply.GrantedAvatarID;
        result.UpdatedStates = reply.UpdatedStates;
      });
}

void QRVProfileModule::PurchaseAvatar(const std::string& avatarId, ProfileCallback<QRVPurchaseAvatarResult> done) {
  // Buys an avatar without selecting it. The currency module is told before the caller's callback
  // runs, and only when the reply holds a valid price, since otherwise there is no currency code
  // to refresh.
  FunctionIDRequest body;
  body.ProfileID = _profileId;
  body.ID = avatarId;
  Call<QRVPurchaseAvatarResult, FunctionPurchaseAvatarResult>(
      CloudFunctions::PurchaseProfileAvatarMethod, body, std::move(done),
      [](const FunctionPurchaseAvatarResult& reply, QRVPurchaseAvatarResult& result) {
        // The displays of the price's currency follow the charge.
        if (reply.AvatarPrice.IsValid())
          QRVModule::Get<QRVCurrencyModule>().ChangeRequest(reply.AvatarPrice.CurrencyID);
        result.AvatarPrice = reply.AvatarPrice;
        result.PurchasedAvatarID = reply.PurchasedAvatarID;
        result.UpdatedStates = reply.UpdatedStates;
      });
}

void QRVProfileModule::GetProfileAvatarID(ProfileCallback<QRVGetProfileAvatarIDResult> done) {
  GetProfileAvatarID(_profileId, std::move(done));
}

void QRVProfileModule::GetProfileAvatarID(const std::string& profileId,
                                          ProfileCallback<QRVGetProfileAvatarIDResult> done) {
  // The id read here goes to the caller only; the cached avatar is not updated, not even for the
  // player's own profile.
  FunctionBaseRequest body;
  body.ProfileID = profileId;
  Call<QRVGetProfileAvatarIDResult, ExecuteResult<std::string>>(
      CloudFunctions::GetProfileAvatarIDMethod, body, std::move(done),
      [](const ExecuteResult<std::string>& reply, QRVGetProfileAvatarIDResult& result) {
        result.AvatarID = reply.Result;
      });
}

void QRVProfileModule::GetProfileAvatarTable(ProfileCallback<QRVGetProfileAvatarTableResult> done) {
  // The plain table is the same for everyone who asks, so the request names no profile; the
  // variant with states below has to send one.
  Call<QRVGetProfileAvatarTableResult, AvatarsTable>(
      CloudFunctions::GetProfileAvatarTableMethod, FunctionNoRequest{}, std::move(done),
      [](const AvatarsTable& reply, QRVGetProfileAvatarTableResult& result) { result.Table = reply; });
}

void QRVProfileModule::GetProfileAvatarTableWithStates(ProfileCallback<QRVGetProfileAvatarTableWithStatesResult> done) {
  FunctionBaseRequest body;
  body.ProfileID = _profileId;
  Call<QRVGetProfileAvatarTableWithStatesResult, AvatarsTableWithStates>(
      CloudFunctions::GetProfileAvatarTableWithStatesMethod, body, std::move(done),
      [](const AvatarsTableWithStates& reply, QRVGetProfileAvatarTableWithStatesResult& result) {
        result.TableWithStates = reply;
      });
}

// ---- profile data ----

void QRVProfileModule::ReadProfileData(const std::string& profileId, std::vector<std::string> keys,
                                       ProfileCallback<QRVGetProfileDataResult> done) {
  // The single path behind all four public reads of profile data; a single key arrives here as a
  // list of one.
  FunctionKeysRequest body;
  body.ProfileID = profileId;
  body.Keys = std::move(keys);
  // The profile of the moment of the call decides whether the reply is the player's own.
  const bool own = profileId == _profileId;
  Call<QRVGetProfileDataResult, FunctionUserDataResult>(
      CloudFunctions::GetProfilesDataMethod, body, std::move(done),
      [this, own](const FunctionUserDataResult& reply, QRVGetProfileDataResult& result) {
        result.Data = reply.Data;
        // Only the player's own records enter the cache, and they are merged, not swapped in: with
        // a and b cached, a reply that holds only b replaces b and keeps a.
        if (own) ParseUserData(&reply.Data);
      });
}

void QRVProfileModule::GetProfileData(const std::string& key, ProfileCallback<QRVGetProfileDataResult> done) {
  // The braces make a list with one element, so one key and many keys use the same cloud function.
  ReadProfileData(_profileId, {key}, std::move(done));
}

void QRVProfileModule::GetProfileData(const std::vector<std::string>& keys,
                                      ProfileCallback<QRVGetProfileDataResult> done) {
  ReadProfileData(_profileId, keys, std::move(done));
}

void QRVProfileModule::GetProfileDataByPlayerID(const std::string& profileId, const std::string& key,
                                                ProfileCallback<QRVGetProfileDataResult> done) {
  ReadProfileData(profileId, {key}, std::move(done));
}

void QRVProfileModule::GetProfileDataByPlayerID(const std::string& profileId, const std::vector<std::string>& keys,
                                                ProfileCallback<QRVGetProfileDataResult> done) {
  ReadProfileData(profileId, keys, std::move(done));
}

void QRVProfileModule::SaveProfileData(const std::string& key, const std::string& value,
                                       ProfileCallback<QRVBaseResult> done) {
  // Writes one value to the backend. The cache is not touched; the stored value shows up in
  // CachedProfileData after a later read of that key.
  FunctionKeyPairRequest body;
  body.ProfileID = _profileId;
  body.Key = key;
  body.Value = value;
  Call<QRVBaseResult>(CloudFunctions::SetProfilesDataMethod, body, std::move(done));
}

void QRVProfileModule::SaveProfileData(const std::map<std::string, std::string>& values,
                                       ProfileCallback<QRVBaseResult> done) {
  // Sends all the pairs in one call, through a different cloud function than the single pair
  // above. As there, the cache keeps its earlier values.
  FunctionDictionaryRequest body;
  body.ProfileID = _profileId;
  body.Dictionary = values;
  Call<QRVBaseResult>(CloudFunctions::SetProfilesMultiplyDataMethod, body, std::move(done));
}

// ---- linked accounts and online mark ----

void QRVProfileModule::GetAccountLinkedInfo(ProfileCallback<QRVGetAccountLinkedInfoResult> done) {
  // Uses the same account call as GetAccountInfo but takes only the link flags from it: the
  // display name and registration date stay as they were, and neither the account-info event nor
  // the linked-account event is raised.
  auto shared = std::make_shared<ProfileCallback<QRVGetAccountLinkedInfoResult>>(std::move(done));
  SvcProfile->GetAccountInfo(
      _profileId,
      [this, shared](const protocol::AccountInfo& account) {
        CacheLinkedInfo(ParseLinkedInfo(account));
        QRVGetAccountLinkedInfoResult result;
        result.IsSuccess = true;
        // Read back from the cache, which the line above has just replaced, so the caller and
        // LinkedAccounts agree.
        result.Info = _linkedAccounts;
        Answer(*shared, result);
      },
      [shared](const QRVError& error) {
        QRVGetAccountLinkedInfoResult result;
        result.Fail(error);
        Answer(*shared, result);
      });
}

void QRVProfileModule::UpdateOnlineState(ProfileCallback<QRVBaseResult> done) {
  FunctionUpdateOnlineRequest body;
  body.ProfileID = _profileId;
  // The threshold is kept in seconds and sent in milliseconds: the default of 60 goes out as
  // 60000.
  body.OnlineThreshold = OnlineThreshold * 1000;
  Call<QRVBaseResult>(CloudFunctions::UpdateProfileOnlineStateMethod, body, std::move(done));
}

// ---- bans ----

void QRVProfileModule::BanProfile(const QRVBanProfileRequest& request, ProfileCallback<QRVBanProfileResult> done) {
  // The ProfileID sent is that of the player to ban, not of the caller, unlike in the operations
  // on one's own profile.
  FunctionBanProfileRequest body;
  body.ProfileID = request.ProfileIDToBan;
  body.Reason = request.Reason;
  body.Hours = request.BanHours;
  Call<QRVBanProfileResult, BanDetail>(
      CloudFunctions::BanProfileMethod, body, std::move(done),
      [](const BanDetail& reply, QRVBanProfileResult& result) { result.BanInfo = reply; });
}

void QRVProfileModule::RevokeAllProfileBans(const std::string& profileId, ProfileCallback<QRVBaseResult> done) {
  // Lifts the bans of the given profile in one call; to lift a single one, use RevokeProfileBan
  // with an id from the ban list.
  FunctionBaseRequest body;
  body.ProfileID = profileId;
  Call<QRVBaseResult>(CloudFunctions::RevokeAllBansProfileMethod, body, std::move(done));
}

void QRVProfileModule::RevokeProfileBan(const std::string& banId, ProfileCallback<QRVBaseResult> done) {
  // A ban is found by its own id alone, so no profile id is sent.
  FunctionRevokeBanRequest body;
  body.BanID = banId;
  Call<QRVBaseResult>(CloudFunctions::RevokeBanProfileMethod, body, std::move(done));
}

void QRVProfileModule::GetProfileBanList(const std::string& profileId, ProfileCallback<QRVBanListResult> done) {
  FunctionBaseRequest body;
  body.ProfileID = profileId;
  Call<QRVBanListResult, FunctionBanResult>(
      CloudFunctions::GetProfileBansMethod, body, std::move(done),
      [](const FunctionBanResult& reply, QRVBanListResult& result) { result.BanList = reply.BanList; });
}

// ---- the account's end ----

void QRVProfileModule::DeleteMasterPlayerAccount(ProfileCallback<QRVBaseResult> done) {
  // The request names no account. After success the caller is answered first and the logout
  // follows, so the callback still finds the profile data in place; after a failure the player
  // stays logged in.
  Call<QRVBaseResult>(CloudFunctions::DeleteMasterPlayerAccountMethod, FunctionNoRequest{},
                      [this, done = std::move(done)](const QRVBaseResult& result) {
                        Answer(done, result);
                        if (result.IsSuccess) Auth->Logout(nullptr);
                      });
}

// ---- hand-overs ----

void QRVProfileModule::ParseClanInfo(const std::string& clanId,
                                     const std::optional<velkor::backend::ClanEntity>& clanEntity) {
  // Replaces both clan fields together. Membership is decided by the id alone: an empty id means
  // no clan, even if an entity is passed, and an id without an entity still counts as being in
  // one.
  _clanId = clanId;
  _clanEntity = clanEntity;
  _existInClan = !clanId.empty();
}

LevelInfo QRVProfileModule::ParseLevelData(std::string_view raw, bool updateCache) {
  // With updateCache set, an empty text does not keep the old level: it resets the cache to a new
  // record.
  auto level = raw.empty() ? LevelInfo{} : JsonPlugin::FromJsonDecompress<LevelInfo>(raw);
  if (updateCache) _cachedLevelInfo = level;
  return level;
}

// Stores the record and returns a reference to the cached copy, not to the argument. A later
// update changes what the reference shows, so copy it if the value has to last.
const LevelInfo& QRVProfileModule::ParseLevelData(const LevelInfo& levelInfo) {
  _cachedLevelInfo = levelInfo;
  return _cachedLevelInfo;
}

void QRVProfileModule::ParseAvatarID(const std::string& avatarId) {
  // The record is created on first use and only the id is written, so an address set earlier
  // survives. ParseAvatarUrl does the same for the other half.
  if (!_avatar) _avatar.emplace();
  _avatar->AvatarID = avatarId;
}

void QRVProfileModule::ParseAvatarUrl(const std::string& url) {
  if (!_avatar) _avatar.emplace();
  _avatar->AvatarURL = url;
}

void QRVProfileModule::NotifyAboutChangingLinkedAccount(CredentialType provider, bool linked) {
  switch (provider) {
    case CredentialType::GOOGLE: _linkedAccounts.GoogleLinked = linked; break;
    case CredentialType::FACEBOOK: _linkedAccounts.FacebookLinked = linked; break;
    case CredentialType::STEAM: _linkedAccounts.SteamLinked = linked; break;
    case CredentialType::APPLE: _linkedAccounts.AppleLinked = linked; break;
    default: break;
  }
  // Raised for every call, also when the provider has no flag here or the flag already had this
  // value, so listeners should compare if they care about a real change.
  OnLinkedAccountInfoChanged(_linkedAccounts);
}

void QRVProfileModule::ParseUserData(const std::map<std::string, UserDataRecord>* data) {
  // A null pointer leaves the cache untouched, while an empty map still creates it: afterwards the
  // cache is present but has no entries.
  if (!data) return;
  if (!_cachedProfileData) _cachedProfileData.emplace();
  for (const auto& [key, record] : *data) (*_cachedProfileData)[key] = record;
}

// Only translates the four flags and stores nothing, so the caller decides whether they go into
// the cache.
AccountLinkedInfo QRVProfileModule::ParseLinkedInfo(const protocol::AccountInfo& account) {
  AccountLinkedInfo info;
  info.AppleLinked = account.appleLinked;
  info.FacebookLinked = account.facebookLinked;
  info.GoogleLinked = account.googleLinked;
  info.SteamLinked = account.steamLinked;
  return info;
}

// Takes the identity from a login: avatar address, profile id, entity key and authentication. It
// assumes a successful login, which OnProfileLoggedIn checks before calling it.
void QRVProfileModule::ParseLoginResult(const QRVLoginResult& login) {
  const auto& payload = login.Result.infoPayload;
  // The payload may be missing or have another shape, so each level is tested before it is read.
  // Without a PlayerProfile object the avatar address is set to empty text, replacing one from an
  // earlier login.
  const Json* player = payload.IsObject() ? payload.Find("PlayerProfile") : nullptr;
  ParseAvatarUrl(player && player->IsObject() ? (*player)["AvatarUrl"].StringOr() : std::string());
  _profileId = login.Result.profileId;
  _entityId = login.Result.entityId;
  // The type is the constant from the top, not a value from the login result.
  _entityType = std::string(playerEntityType);
  _authentication = AuthenticationContext{login.Result.profileId, login.Result.entityId};
}

void QRVProfileModule::ParseAccountInfo(const protocol::AccountInfo& account) {
  // The account record carries no picture; the avatar's address stays as the login or a change left it.
  if (!_avatar) _avatar.emplace();
  _displayName = account.displayName;
  // Replaced each time, so a record without a readable date clears one that was known before.
  _registrationDate = CreationTime(account);
}

// Starts the player's session data. The identity is taken over first because the steps after it
// depend on it: both GetAccountInfo and UpdateOnlineState send _profileId. The preloaded parts are
// used only if the configuration asks for them and the payload really has them. A failed login
// changes nothing.
void QRVProfileModule::OnProfileLoggedIn(const QRVLoginResult& login) {
  if (!login.IsSuccess) return;
  ParseLoginResult(login);
  const auto& payload = login.Result.infoPayload;
  if (AuthData->PreloadAccountInfo && payload.IsObject() && payload.Has("AccountInfo")) {
    const auto account = protocol::AccountInfoFromJson(payload["AccountInfo"]);
    ParseAccountInfo(account);
    // Written directly, without the linked-account event: a login sets the starting state and is
    // not reported as a change.
    _linkedAccounts = ParseLinkedInfo(account);
    // A new player's call sign is made by the step after the login, later than the record the login brought.
    if (_displayName.empty()) GetAccountInfo(nullptr);
  }
  if (AuthData->PreloadUserData && payload.IsObject() && payload["UserData"].IsObject()) {
    // Read into a local map first and merged only once all of it was read. If the conversion
    // throws partway, the cache keeps what it had and the login carries on.
    std::map<std::string, UserDataRecord> data;
    try {
      JsonPlugin::FromJsonValue(payload["UserData"], data);
      ParseUserData(&data);
    } catch (const JsonError& problem) {
      Log::Warning("[QRVProfileModule] The login's profile data did not read: {}", problem.what());
    }
  }
  if (ProfileData->EnableOnlineStatus) {
    // A second login without a logout between takes over from the first one's reporter.
    if (OnlineProcessor) OnlineProcessor->Dispose();
    OnlineProcessor = std::make_unique<OnlineStatusProcessor>(*this, *ProfileData, CoroutineRunner());
    OnlineProcessor->StartUpdate();
    // Reports the player as online at the login itself; nobody waits for the answer, so the
    // callback is empty.
    UpdateOnlineState(nullptr);
  }
}

// Ends the session's data. The online reporter is stopped before the profile id is cleared, so it
// is not left running for a player who is gone. No events are raised.
void QRVProfileModule::OnLogout() {
  // ProfileData is null until Init has run, so the pointer is tested before its setting is read.
  if (ProfileData && ProfileData->EnableOnlineStatus && OnlineProcessor) OnlineProcessor->Dispose();
  OnlineProcessor.reset();
  _cachedLevelInfo = LevelInfo{};
  // Leaves an empty map rather than no map, so after a logout CachedProfileData has a value with
  // no entries, while before the first data it has none.
  _cachedProfileData.emplace();
  _profileId.clear();
  _displayName.clear();
  _entityId.clear();
  _entityType.clear();
  _avatar.reset();
  _authentication.reset();
}

// Makes a state record from a plain avatar by assigning only the shared base part; the fields that
// QRVAvatarState adds keep their defaults and are for the caller to set.
QRVAvatarState ToState(const QRVSpriteAvatar& avatar) {
  QRVAvatarState state;
  static_cast<QRVSpriteAvatar&>(state) = avatar;
  return state;
}

}  // namespace velkor::backend
