/*
 * Holds the data that passes between callers, the profile module and its cloud functions, with
 * almost no logic of its own. Describe lists a record's members for the JSON format, and a derived
 * record calls its base's Describe first so that the inherited members are listed too. The request
 * and result types for callers declare no Describe themselves; their values are carried over to or
 * from the bodies and replies member by member. Optional members keep "not given" apart from a
 * zero or empty value.
 */
#pragma once

// The records of the profile: what callers hand the profile module, the bodies and replies of its cloud functions,
// and what it answers. The members' names are the JSON keys.

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/backend/core/auth/auth_records.h"
#include "game/backend/core/format/date_record.h"
#include "game/backend/core/format/function_records.h"
#include "game/backend/core/profile/level_records.h"
#include "game/backend/core/profile/statistics_info.h"
#include "game/backend/economy/qrv_currency.h"
#include "game/backend/social/clan/clan_entity.h"
#include "protocol/accounts.h"

namespace velkor::backend {

// ---- models ----

struct AvatarInfo {
  std::string AvatarURL;
  std::string AvatarID;

  // A member left out of this list is not described, so a new field has to be added both above and
  // here.
  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, AvatarURL, AvatarID); }
};

struct OnlineStatusData {
  bool IsOnline = false;
  // Unset when no time was given, which a plain DateTime could not tell apart from a real one.
  std::optional<DateTime> LastUpdate;
  std::optional<DateTime> ServerTime;
  std::int64_t LastSeenOnlineTimeStamp = 0;  ///< ms since the profile's last report

  void Describe(RecordFields& fields) {
    VELKOR_FIELDS(fields, IsOnline, LastUpdate, ServerTime, LastSeenOnlineTimeStamp);
  }

  /// How long ago the profile was seen: zero while it is online.
  std::chrono::milliseconds LastSeenOnline() const {
    // Despite its name the member is an age and not a point in time, so it becomes a duration as
    // it stands: 90000 gives 90 seconds. While IsOnline is set, the stored number is ignored.
    return IsOnline ? std::chrono::milliseconds(0) : std::chrono::milliseconds(LastSeenOnlineTimeStamp);
  }
};

/// Which parts of a profile a detail read brings.
struct QRVProfileConstraints {
  bool LoadAvatar = false;
  bool LoadClan = false;
  bool LoadLevel = false;
  bool LoadStatistics = false;
  bool LoadOnlineStatus = false;
  bool LoadProfileData = false;

  void Describe(RecordFields& fields) {
    VELKOR_FIELDS(fields, LoadAvatar, LoadClan, LoadLevel, LoadStatistics, LoadOnlineStatus, LoadProfileData);
  }

  // The values fill the flags in the order of their declaration, so reordering or inserting a flag
  // changes what both presets ask for, without a compile error.
  static QRVProfileConstraints Full() { return {true, true, true, true, true, true}; }
  // Leaves out the statistics and the profile data, the fourth and sixth flags.
  static QRVProfileConstraints Default() { return {true, true, true, false, true, false}; }
};

/// One player as the detail functions tell it; a part the constraints did not ask for may be absent.
struct ProfileEntity {
  std::string ProfileID;
  std::string DisplayName;
  std::optional<AvatarInfo> Avatar;
  std::string ClanID;
  std::optional<EntityLevelInfo> Level;
  std::optional<StatisticsInfo> Statistics;
  std::optional<DataInfo> ProfileData;
  std::optional<OnlineStatusData> OnlineStatus;
  // The type is written with its namespace because the member has the same name, which would
  // otherwise change the meaning of ClanEntity inside the struct.
  std::optional<velkor::backend::ClanEntity> ClanEntity;

  void Describe(RecordFields& fields) {
    VELKOR_FIELDS(fields, ProfileID, DisplayName, Avatar, ClanID, Level, Statistics, ProfileData, OnlineStatus,
                  ClanEntity);
  }

  // False also when OnlineStatus is absent, so it does not prove that the player is offline; check
  // OnlineStatus where the difference matters.
  bool IsOnline() const { return OnlineStatus && OnlineStatus->IsOnline; }
};

/// The backend's record of one profile-data key.
struct UserDataRecord {
  std::string Value;
  std::optional<DateTime> LastUpdated;
  std::string Permission;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, Value, LastUpdated, Permission); }
};

// HasLevelLimit and Purchasable are stored beside LevelLimit and Price, not derived from them.
// Nothing here keeps them in step, so whoever fills the record sets both.
struct QRVSpriteAvatar {
  std::string ID;
  bool HasLevelLimit = false;
  bool Purchasable = false;
  int LevelLimit = 0;
  QRVPrice Price;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, ID, HasLevelLimit, Purchasable, LevelLimit, Price); }
};

/// An avatar with where the player stands with it; the server decides the flags.
struct QRVAvatarState : QRVSpriteAvatar {
  bool IsAvailable = false;
  bool Purchased = false;
  bool Selected = false;
  bool LockedByLevel = false;

  void Describe(RecordFields& fields) {
    // This Describe hides the inherited one; without the call, ID, Price and the other avatar
    // members would be missing from the record.
    QRVSpriteAvatar::Describe(fields);
    VELKOR_FIELDS(fields, IsAvailable, Purchased, Selected, LockedByLevel);
  }
};

/// The avatar with no state flag set.
QRVAvatarState ToState(const QRVSpriteAvatar& avatar);

// Its key is "Avatars", while the table with states uses "AvatarStates", so the JSON of one does
// not fill the other.
struct AvatarsTable {
  std::vector<QRVSpriteAvatar> Avatars;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, Avatars); }
};

struct AvatarsTableWithStates {
  std::vector<QRVAvatarState> AvatarStates;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, AvatarStates); }
};

// Created and Expires may each be absent, so test them before reading a date.
struct BanDetail {
  std::string ProfileID;
  bool Active = false;
  // Spelled BanId here but BanID in FunctionRevokeBanRequest. As the names are the keys, neither
  // may be changed to match the other.
  std::string BanId;
  std::optional<DateTime> Created;
  std::optional<DateTime> Expires;
  std::string Reason;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, ProfileID, Active, BanId, Created, Expires, Reason); }
};

/// The login's authentication context as the clan module's item transfers need it: who, and their entity key. The
/// session's token stays with the backend client.
struct AuthenticationContext {
  std::string PlayerId;
  std::string EntityId;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, PlayerId, EntityId); }
};

/// A record of the package that no operation uses.
struct ProfileData {
  std::string ProfileID;
  std::string DisplayName;
  std::string AvatarUrl;
  // Kept as raw JSON, so this record gives no promise about the shape of the level or clan data.
  Json LevelData;
  Json ClanData;
  std::string EntityID;

  void Describe(RecordFields& fields) {
    VELKOR_FIELDS(fields, ProfileID, DisplayName, AvatarUrl, LevelData, ClanData, EntityID);
  }
};

/// The backend's key of an entity: its id and type.
struct EntityKeyRecord {
  std::string Id;
  std::string Type;
};

// ---- requests of callers ----

struct QRVGetProfileRequest : QRVBaseRequest {
  // Unset means that the caller made no choice. That differs from a default-constructed
  // QRVProfileConstraints, whose flags are all false and which asks for no part.
  std::optional<QRVProfileConstraints> Constraints;
};

// Unlike the request for one profile, this does not derive from QRVBaseRequest and names its
// players only in the list.
struct QRVGetProfilesRequest {
  std::vector<std::string> ProfilesIDs;
  std::optional<QRVProfileConstraints> Constraints;
};

// ProfileIDToBan names the player to be banned apart from anything the base request holds. The
// duration is BanHours here and Hours in FunctionBanProfileRequest, so the two are matched by
// hand.
struct QRVBanProfileRequest : QRVBaseRequest {
  std::string ProfileIDToBan;
  std::string Reason;
  std::uint32_t BanHours = 0;  ///< 0 for ever
};

// ---- bodies ----

struct FunctionUpdateDisplayNameRequest : FunctionBaseRequest {
  std::string DisplayName;
  bool ProfanityCheck = false;

  void Describe(RecordFields& fields) {
    FunctionBaseRequest::Describe(fields);
    VELKOR_FIELDS(fields, DisplayName, ProfanityCheck);
  }
};

struct FunctionAddExpRequest : FunctionBaseRequest {
  int ExpToAdd = 0;

  void Describe(RecordFields& fields) {
    // The base's members go into the same flat record as ExpToAdd, so a derived body must not
    // reuse one of their names.
    FunctionBaseRequest::Describe(fields);
    VELKOR_FIELDS(fields, ExpToAdd);
  }
};

struct FunctionGetProfileDetailRequest : FunctionBaseRequest {
  // Optional, so that a body without a name differs from one with an empty name.
  std::optional<std::string> DisplayName;
  std::optional<QRVProfileConstraints> Constraints;

  void Describe(RecordFields& fields) {
    FunctionBaseRequest::Describe(fields);
    VELKOR_FIELDS(fields, DisplayName, Constraints);
  }
};

struct FunctionGetProfilesDetailsRequest : FunctionBaseRequest {
  std::vector<std::string> ProfilesIDs;
  std::optional<QRVProfileConstraints> Constraints;

  void Describe(RecordFields& fields) {
    FunctionBaseRequest::Describe(fields);
    VELKOR_FIELDS(fields, ProfilesIDs, Constraints);
  }
};

struct FunctionUpdateURLRequest : FunctionBaseRequest {
  std::string URL;

  void Describe(RecordFields& fields) {
    FunctionBaseRequest::Describe(fields);
    VELKOR_FIELDS(fields, URL);
  }
};

struct FunctionUpdateOnlineRequest : FunctionBaseRequest {
  // Milliseconds, whereas OnlineStatusProcessor::UpdateInterval counts seconds: 30 there
  // corresponds to 30000 here.
  int OnlineThreshold = 0;  ///< ms

  void Describe(RecordFields& fields) {
    FunctionBaseRequest::Describe(fields);
    VELKOR_FIELDS(fields, OnlineThreshold);
  }
};

struct FunctionBanProfileRequest : FunctionBaseRequest {
  std::string Reason;
  // Unsigned, so a negative number of hours would wrap to a huge one; check the sign before
  // assigning.
  std::uint32_t Hours = 0;

  void Describe(RecordFields& fields) {
    FunctionBaseRequest::Describe(fields);
    VELKOR_FIELDS(fields, Reason, Hours);
  }
};

/// Names only the ban.
struct FunctionRevokeBanRequest {
  std::string BanID;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, BanID); }
};

/// A body with no member at all.
struct FunctionNoRequest {
  // Deliberately lists nothing, yet has to exist so that this type can be described like the other
  // bodies.
  void Describe(RecordFields&) {}
};

// ---- replies ----

struct FunctionUpdateDisplayNameResult {
  std::string DisplayName;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, DisplayName); }
};

struct FunctionProfilesResult {
  // A map holds one entity per key and iterates in key order, so the order of the requested ids is
  // not kept.
  std::map<std::string, ProfileEntity> Profiles;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, Profiles); }
};

struct FunctionUserDataResult {
  std::map<std::string, UserDataRecord> Data;
  // QRVGetProfileDataResult has no member for the version, so it goes no further than this reply.
  std::uint32_t DataVersion = 0;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, Data, DataVersion); }
};

struct FunctionUpdateAvatarIDResult {
  std::string SelectedAvatarID;
  // Carries avatar states along with the new id, so the caller can refresh its list from the same
  // reply.
  AvatarsTableWithStates UpdatedStates;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, SelectedAvatarID, UpdatedStates); }
};

struct FunctionGrantAvatarResult {
  std::string GrantedAvatarID;
  AvatarsTableWithStates UpdatedStates;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, GrantedAvatarID, UpdatedStates); }
};

struct FunctionPurchaseAvatarResult {
  std::string PurchasedAvatarID;
  AvatarsTableWithStates UpdatedStates;
  QRVPrice AvatarPrice;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, PurchasedAvatarID, UpdatedStates, AvatarPrice); }
};

struct FunctionBanResult {
  // The reply holds a list, but QRVBanProfileResult has room for one BanDetail. The list can be
  // empty, so look before taking an entry from it.
  std::vector<BanDetail> BanList;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, BanList); }
};

// ---- results ----

struct QRVUpdateDisplayNameResult : QRVBaseResult {
  std::string DisplayName;
};

struct QRVGetAccountInfoResult : QRVBaseResult {
  std::string DisplayName;
  std::string AvatarUrl;
  protocol::AccountInfo AccountInfo;  ///< as the backend service sent it
};

// Repeats the members of ProfileEntity, flattened beside the base result. A part added to
// ProfileEntity reaches callers of the single read only when it is added here and copied too.
struct QRVGetProfileResult : QRVBaseResult {
  std::string ProfileID;
  std::string DisplayName;
  std::string ClanID;
  std::optional<AvatarInfo> Avatar;
  std::optional<EntityLevelInfo> Level;
  std::optional<StatisticsInfo> Statistics;
  std::optional<DataInfo> ProfileData;
  std::optional<OnlineStatusData> OnlineStatus;
  std::optional<velkor::backend::ClanEntity> ClanEntity;
};

// Keeps whole ProfileEntity values, so the parts that were not loaded stay unset in each entry.
struct QRVGetProfilesResult : QRVBaseResult {
  std::map<std::string, ProfileEntity> Profiles;
};

struct QRVGetProfileDataResult : QRVBaseResult {
  std::map<std::string, UserDataRecord> Data;
};

struct QRVUpdateAvatarUrlResult : QRVBaseResult {
  std::string Url;
};

struct QRVUpdateAvatarIDResult : QRVBaseResult {
  std::string AvatarID;
  AvatarsTableWithStates UpdatedStates;
};

// Has the same shape as QRVUpdateAvatarIDResult but a different id name, which keeps an avatar
// granted apart from an avatar selected.
struct QRVGrantAvatarResult : QRVBaseResult {
  std::string GrantedAvatarID;
  AvatarsTableWithStates UpdatedStates;
};

struct QRVPurchaseAvatarResult : QRVBaseResult {
  std::string PurchasedAvatarID;
  AvatarsTableWithStates UpdatedStates;
  // The price travels with the result, so the caller need not look the avatar up again to learn
  // it.
  QRVPrice AvatarPrice;
};

struct QRVGetAccountLinkedInfoResult : QRVBaseResult {
  AccountLinkedInfo Info;
};

struct QRVBanProfileResult : QRVBaseResult {
  BanDetail BanInfo;
};

struct QRVBanListResult : QRVBaseResult {
  std::vector<BanDetail> BanList;
};

// The id is a plain string that starts out empty, so an empty value alone does not tell why there
// is none.
struct QRVGetProfileAvatarIDResult : QRVBaseResult {
  std::string AvatarID;
};

struct QRVGetProfileAvatarTableResult : QRVBaseResult {
  AvatarsTable Table;
};

// Holds QRVAvatarState rows, with the player's flags; QRVGetProfileAvatarTableResult holds the
// bare avatars without them.
struct QRVGetProfileAvatarTableWithStatesResult : QRVBaseResult {
  AvatarsTableWithStates TableWithStates;
};

}  // namespace velkor::backend
