/*
 * Declares the profile interface that the game uses, the adapter that carries its calls to the
 * backend, and the module that joins the two. Operations are asynchronous and answer through a
 * callback, while the getters read the module's in-memory copy at once and never start a call.
 * That copy is filled by a login, by replies and by hand-overs from other modules. The signals let
 * other code follow changes that somebody else asked for. Because the module reaches the adapter
 * through a pointer to its interface, another implementation can take its place.
 */
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/signal.h"
#include "game/backend/core/format/function_utils.h"
#include "game/backend/core/modules/qrv_module.h"
#include "game/backend/core/modules/svc_executer.h"
#include "game/backend/core/profile/online_status.h"
#include "game/backend/core/profile/profile_records.h"

namespace velkor::backend {

// Forward declarations are enough here, since the module holds only pointers to these; the source
// file includes the full headers.
class AuthData;
class ProfileConfigData;
class IAuth;

// The callback type of the operations. It may be empty. Failures come the same way as successes,
// so check IsSuccess before using the other fields, and copy what has to outlast the call, as the
// result is passed by reference.
template <class Result>
using ProfileCallback = std::function<void(const Result& result)>;

/// What the account-info call hands back: the record, or the service's error.
using AccountInfoSuccess = std::function<void(const protocol::AccountInfo& info)>;

/// The adapter of the profile: one cloud function for each operation, and the service's own account-info call.
class ISvcProfile {
 public:
  virtual ~ISvcProfile() = default;
  /// Runs the named function with `body`.
  virtual void Execute(std::string_view functionName, Json body, FunctionHandlers handlers) = 0;
  /// The account-info call for `profileId`.
  virtual void GetAccountInfo(const std::string& profileId, AccountInfoSuccess onSuccess,
                              FunctionFailure onFailure) = 0;
};

// Takes the means of calling cloud functions from SvcExecuter and offers them through ISvcProfile.
// The module gets its instance from SvcExecuter::Get and does not own it.
class SvcProfile final : public SvcExecuter, public ISvcProfile {
 public:
  SvcProfile() = default;
  void Execute(std::string_view functionName, Json body, FunctionHandlers handlers) override;
  void GetAccountInfo(const std::string& profileId, AccountInfoSuccess onSuccess, FunctionFailure onFailure) override;
};

/// The logged-in player's profile for the rest of the game, and every profile operation of the backend.
class IProfile {
 public:
  virtual ~IProfile() = default;

  // Raised after a successful change of the player's own name, once the caller's callback has
  // returned.
  Signal<const QRVUpdateDisplayNameResult&> OnDisplayNameUpdated;
  // Raised for each successful GetAccountInfo, before the caller's callback. GetProfileAccountInfo
  // does not raise it.
  Signal<const QRVGetAccountInfoResult&> OnAcountInfoGetted;
  // Raised when experience was added, whether or not a new level was reached; IsNewLevel in the
  // result tells which. Reading the level does not raise it.
  Signal<const QRVLevelDataResult&> OnPlayerExperienceUpdated;
  // Raised after a successful UpdateAvatarUrl or UpdateAvatarID, with the full cached avatar. The
  // direct hand-overs ParseAvatarID and ParseAvatarUrl change the avatar silently.
  Signal<const AvatarInfo&> OnAvatarUpdated;
  // Raised only by NotifyAboutChangingLinkedAccount, with all the flags and not just the changed
  // one. Flags read from the service update LinkedAccounts without it.
  Signal<const AccountLinkedInfo&> OnLinkedAccountInfoChanged;

  // Empty before the first login and after a logout. This and the other getters that return
  // references show the live cache, so a kept reference changes with it.
  virtual const std::string& ProfileID() const = 0;
  virtual const std::string& DisplayName() const = 0;
  virtual const std::string& ClanID() const = 0;
  // Has no value until an account record was read, or when that record had no readable creation
  // time.
  virtual std::optional<DateTime> RegistrationDate() const = 0;
  virtual const std::string& EntityID() const = 0;
  virtual const std::string& EntityType() const = 0;
  virtual EntityKeyRecord EntityKey() const = 0;
  // A default record until a level was cached, so it cannot be told apart from a new player's
  // level by itself.
  virtual const LevelInfo& CachedLevelInfo() const = 0;
  // Holds only the keys read so far. A key that is absent may still exist on the backend.
  virtual const std::optional<std::map<std::string, UserDataRecord>>& CachedProfileData() const = 0;
  virtual const AccountLinkedInfo& LinkedAccounts() const = 0;
  // Has no value before the first login or hand-over and after a logout, so test it before use.
  virtual const std::optional<AvatarInfo>& Avatar() const = 0;
  virtual bool ExistInClan() const = 0;
  virtual const std::optional<velkor::backend::ClanEntity>& ClanEntity() const = 0;
  virtual const std::optional<AuthenticationContext>& AuthenticationContex() const = 0;
  /// The clan the clan module has entered or left, or that the login tells of.
  virtual void ParseClanInfo(const std::string& clanId, const std::optional<velkor::backend::ClanEntity>& entity) = 0;

  // The operations from here on return before the backend has answered; their outcome is known
  // only in `done`.
  virtual void UpdateDisplayName(const std::string& displayName, ProfileCallback<QRVUpdateDisplayNameResult> done) = 0;
  virtual void GetAccountInfo(ProfileCallback<QRVGetAccountInfoResult> done) = 0;
  // Meant for a given id, but the service answers only for the session's own account; for another
  // id the callback gets a failure. GetProfileDetail is the way to read other players.
  virtual void GetProfileAccountInfo(const std::string& profileId, ProfileCallback<QRVGetAccountInfoResult> done) = 0;
  // The amount is passed on as given, without a check of its sign or size.
  virtual void AddExpirienceToProfile(int amount, ProfileCallback<QRVLevelDataResult> done) = 0;
  virtual void GetProfileLevelDetail(ProfileCallback<QRVLevelDataResult> done) = 0;
  // Reads any profile's level, but only the player's own is cached.
  virtual void GetProfileLevelDetail(const std::string& profileId, ProfileCallback<QRVLevelDataResult> done) = 0;
  virtual void GetLevelTable(ProfileCallback<QRVGetLevelTableResult> done) = 0;
  virtual void GetProfileDetail(const QRVGetProfileRequest& request, ProfileCallback<QRVGetProfileResult> done) = 0;
  // Looks a player up by name. The constraints are optional, and the result has the same form as
  // that of GetProfileDetail.
  virtual void GetProfileDetailByDisplayName(const std::string& displayName,
                                             const std::optional<QRVProfileConstraints>& constraints,
                                             ProfileCallback<QRVGetProfileResult> done) = 0;
  virtual void GetProfilesDetails(const QRVGetProfilesRequest& request, ProfileCallback<QRVGetProfilesResult> done) = 0;
  virtual void UpdateAvatarUrl(const std::string& url, ProfileCallback<QRVUpdateAvatarUrlResult> done) = 0;
  virtual void UpdateAvatarID(const std::string& avatarId, ProfileCallback<QRVUpdateAvatarIDResult> done) = 0;
  // Takes the price from the player's balance, whereas GrantAvatar below gives the avatar without
  // reporting a price. Neither selects it.
  virtual void PurchaseAvatar(const std::string& avatarId, ProfileCallback<QRVPurchaseAvatarResult> done) = 0;
  virtual void GrantAvatar(const std::string& avatarId, ProfileCallback<QRVGrantAvatarResult> done) = 0;
  virtual void GetProfileData(const std::string& key, ProfileCallback<QRVGetProfileDataResult> done) = 0;
  virtual void GetProfileData(const std::vector<std::string>& keys, ProfileCallback<QRVGetProfileDataResult> done) = 0;
  // With the player's own id this acts just like GetProfileData, including the update of the
  // cache.
  virtual void GetProfileDataByPlayerID(const std::string& profileId, const std::string& key,
                                        ProfileCallback<QRVGetProfileDataResult> done) = 0;
  virtual void GetProfileDataByPlayerID(const std::string& profileId, const std::vector<std::string>& keys,
                                        ProfileCallback<QRVGetProfileDataResult> done) = 0;
  virtual void SaveProfileData(const std::string& key, const std::string& value,
                               ProfileCallback<QRVBaseResult> done) = 0;
  // For several values prefer this to repeated single saves, as it needs one call.
  virtual void SaveProfileData(const std::map<std::string, std::string>& values,
                               ProfileCallback<QRVBaseResult> done) = 0;
  virtual void GetAccountLinkedInfo(ProfileCallback<QRVGetAccountLinkedInfoResult> done) = 0;
  virtual void UpdateOnlineState(ProfileCallback<QRVBaseResult> done) = 0;
  // The request names the player to ban, the reason and the length in hours; the result brings
  // back the ban's details.
  virtual void BanProfile(const QRVBanProfileRequest& request, ProfileCallback<QRVBanProfileResult> done) = 0;
  virtual void RevokeAllProfileBans(const std::string& profileId, ProfileCallback<QRVBaseResult> done) = 0;
  virtual void RevokeProfileBan(const std::string& banId, ProfileCallback<QRVBaseResult> done) = 0;
  virtual void GetProfileBanList(const std::string& profileId, ProfileCallback<QRVBanListResult> done) = 0;
  virtual void GetProfileAvatarID(ProfileCallback<QRVGetProfileAvatarIDResult> done) = 0;
  virtual void GetProfileAvatarID(const std::string& profileId, ProfileCallback<QRVGetProfileAvatarIDResult> done) = 0;
  virtual void GetProfileAvatarTable(ProfileCallback<QRVGetProfileAvatarTableResult> done) = 0;
  virtual void GetProfileAvatarTableWithStates(ProfileCallback<QRVGetProfileAvatarTableWithStatesResult> done) = 0;
  // Deletes the account of the current session and, on success, logs out after `done` has run.
  virtual void DeleteMasterPlayerAccount(ProfileCallback<QRVBaseResult> done) = 0;
};

/// The profile module: made once by the registry, it follows the login module's logins and every logout.
class QRVProfileModule final : public QRVModule, public IProfile {
 public:
  QRVProfileModule() = default;

  const std::string& ProfileID() const override { return _profileId; }
  const std::string& DisplayName() const override { return _displayName; }
  const std::string& ClanID() const override { return _clanId; }
  std::optional<DateTime> RegistrationDate() const override { return _registrationDate; }
  const std::string& EntityID() const override { return _entityId; }
  const std::string& EntityType() const override { return _entityType; }
  // Put together from the two cached parts on each call, so it is returned by value.
  EntityKeyRecord EntityKey() const override { return {_entityId, _entityType}; }
  const LevelInfo& CachedLevelInfo() const override { return _cachedLevelInfo; }
  const std::optional<std::map<std::string, UserDataRecord>>& CachedProfileData() const override {
    return _cachedProfileData;
  }
  const AccountLinkedInfo& LinkedAccounts() const override { return _linkedAccounts; }
  const std::optional<AvatarInfo>& Avatar() const override { return _avatar; }
  bool ExistInClan() const override { return _existInClan; }
  const std::optional<velkor::backend::ClanEntity>& ClanEntity() const override { return _clanEntity; }
  const std::optional<AuthenticationContext>& AuthenticationContex() const override { return _authentication; }

  void UpdateDisplayName(const std::string& displayName, ProfileCallback<QRVUpdateDisplayNameResult> done) override;
  void GetAccountInfo(ProfileCallback<QRVGetAccountInfoResult> done) override;
  void GetProfileAccountInfo(const std::string& profileId, ProfileCallback<QRVGetAccountInfoResult> done) override;
  void AddExpirienceToProfile(int amount, ProfileCallback<QRVLevelDataResult> done) override;
  void GetProfileLevelDetail(ProfileCallback<QRVLevelDataResult> done) override;
  void GetProfileLevelDetail(const std::string& profileId, ProfileCallback<QRVLevelDataResult> done) override;
  void GetLevelTable(ProfileCallback<QRVGetLevelTableResult> done) override;
  void GetProfileDetail(const QRVGetProfileRequest& request, ProfileCallback<QRVGetProfileResult> done) override;
  void GetProfileDetailByDisplayName(const std::string& displayName,
                                     const std::optional<QRVProfileConstraints>& constraints,
                                     ProfileCallback<QRVGetProfileResult> done) override;
  void GetProfilesDetails(const QRVGetProfilesRequest& request, ProfileCallback<QRVGetProfilesResult> done) override;
  void UpdateAvatarUrl(const std::string& url, ProfileCallback<QRVUpdateAvatarUrlResult> done) override;
  void UpdateAvatarID(const std::string& avatarId, ProfileCallback<QRVUpdateAvatarIDResult> done) override;
  void PurchaseAvatar(const std::string& avatarId, ProfileCallback<QRVPurchaseAvatarResult> done) override;
  void GrantAvatar(const std::string& avatarId, ProfileCallback<QRVGrantAvatarResult> done) override;
  void GetProfileData(const std::string& key, ProfileCallback<QRVGetProfileDataResult> done) override;
  void GetProfileData(const std::vector<std::string>& keys, ProfileCallback<QRVGetProfileDataResult> done) override;
  void GetProfileDataByPlayerID(const std::string& profileId, const std::string& key,
                                ProfileCallback<QRVGetProfileDataResult> done) override;
  void GetProfileDataByPlayerID(const std::string& profileId, const std::vector<std::string>& keys,
                                ProfileCallback<QRVGetProfileDataResult> done) override;
  void SaveProfileData(const std::string& key, const std::string& value, ProfileCallback<QRVBaseResult> done) override;
  void SaveProfileData(const std::map<std::string, std::string>& values, ProfileCallback<QRVBaseResult> done) override;
  void GetAccountLinkedInfo(ProfileCallback<QRVGetAccountLinkedInfoResult> done) override;
  void UpdateOnlineState(ProfileCallback<QRVBaseResult> done) override;
  void BanProfile(const QRVBanProfileRequest& request, ProfileCallback<QRVBanProfileResult> done) override;
  void RevokeAllProfileBans(const std::string& profileId, ProfileCallback<QRVBaseResult> done) override;
  void RevokeProfileBan(const std::string& banId, ProfileCallback<QRVBaseResult> done) override;
  void GetProfileBanList(const std::string& profileId, ProfileCallback<QRVBanListResult> done) override;
  void GetProfileAvatarID(ProfileCallback<QRVGetProfileAvatarIDResult> done) override;
  void GetProfileAvatarID(const std::string& profileId, ProfileCallback<QRVGetProfileAvatarIDResult> done) override;
  void GetProfileAvatarTable(ProfileCallback<QRVGetProfileAvatarTableResult> done) override;
  void GetProfileAvatarTableWithStates(ProfileCallback<QRVGetProfileAvatarTableWithStatesResult> done) override;
  void DeleteMasterPlayerAccount(ProfileCallback<QRVBaseResult> done) override;

  // ---- hand-overs of other modules: no call, at once ----

  void ParseClanInfo(const std::string& clanId, const std::optional<velkor::backend::ClanEntity>& clanEntity) override;
  /// The level record of a reply's text (a new record when there is none), cached when `updateCache` is set.
  LevelInfo ParseLevelData(std::string_view raw, bool updateCache);
  // Caches a record that is already parsed, without a flag to prevent it; the text overload above
  // can also parse without caching.
  const LevelInfo& ParseLevelData(const LevelInfo& levelInfo);
  void ParseAvatarID(const std::string& avatarId);
  void ParseAvatarUrl(const std::string& url);
  /// Sets the flag of an external provider and tells of the change; other kinds of credential change no flag.
  void NotifyAboutChangingLinkedAccount(CredentialType provider, bool linked);
  /// Merges the records into the cache, key by key; none changes nothing.
  void ParseUserData(const std::map<std::string, UserDataRecord>* data);
  // Static, as it reads only the given record; pair it with CacheLinkedInfo to store the flags.
  static AccountLinkedInfo ParseLinkedInfo(const protocol::AccountInfo& account);
  // Replaces all flags at once and raises no event, unlike NotifyAboutChangingLinkedAccount, which
  // changes a single one and does.
  void CacheLinkedInfo(const AccountLinkedInfo& info) { _linkedAccounts = info; }
  void ParseLoginResult(const QRVLoginResult& login);
  void ParseAccountInfo(const protocol::AccountInfo& account);
  // Connected to the login event by Init. It runs for failed logins as well and ignores them.
  void OnProfileLoggedIn(const QRVLoginResult& login);

  void OnLogout() override;

  // These four pointers are set by Init to objects the module does not own, and are null before
  // that. The operations use them without a test. SvcProfile and AuthData share their names with
  // classes, so inside this class those types need the backend:: prefix.
  IAuth* Auth = nullptr;
  ISvcProfile* SvcProfile = nullptr;
  const backend::AuthData* AuthData = nullptr;
  const ProfileConfigData* ProfileData = nullptr;
  // This default stands only until Init copies ConsiderInactiveAfter over it.
  int OnlineThreshold = 60;  ///< s
  /// Keeps the online mark current while logged in, when the profile configuration enables it.
  std::unique_ptr<OnlineStatusProcessor> OnlineProcessor;

 protected:
  void Init() override;

 private:
  /// Runs `function` with `body`; the reply is read as `Reply` and `fill` makes the result.
  template <class Result, class Reply = FunctionEmptyResult, class Fill = FunctionUtils::NoFill>
  void Call(std::string_view function, const auto& body, ProfileCallback<Result> done, Fill fill = {});
  // Called by AddExpirienceToProfile when a new level came with a reward, before the experience
  // event is raised.
  void DeliverLevelReward(const GrantRewardResult& reward);
  // Takes the keys by value so that they can be moved into the request.
  void ReadProfileData(const std::string& profileId, std::vector<std::string> keys,
                       ProfileCallback<QRVGetProfileDataResult> done);

  // Also the measure of whose data a reply holds: level and profile data are cached only if the id
  // asked for equals this one when the call is made.
  std::string _profileId;
  std::string _displayName;
  std::string _clanId;
  std::optional<velkor::backend::ClanEntity> _clanEntity;
  // Set only together with _clanId, and true exactly when that is not empty.
  bool _existInClan = false;
  std::optional<DateTime> _registrationDate;
  std::string _entityId;
  std::string _entityType;
  LevelInfo _cachedLevelInfo;
  // No value means that no data was ever taken in; an empty map means there was a logout or a read
  // that brought no records.
  std::optional<std::map<std::string, UserDataRecord>> _cachedProfileData;
  AccountLinkedInfo _linkedAccounts;
  // Created on demand by the methods that write to it, so each can set its own part without losing
  // the other.
  std::optional<AvatarInfo> _avatar;
  std::optional<AuthenticationContext> _authentication;
  // The connection to the login event, made in Init and kept for as long as the module exists.
  Connection _loggedIn;
};

}  // namespace velkor::backend
