#pragma once

// The friends' records: the bodies of the friends functions, the limits of the title data and the results handed
// back. The members' names are the JSON keys.

#include <string>
#include <vector>

#include "game/backend/core/format/function_records.h"
#include "game/backend/core/format/qrv_error.h"
#include "game/backend/core/profile/profile_records.h"

namespace velkor::backend {

struct FunctionFriendsRequest : FunctionBaseRequest {
  std::string FriendProfileID;

  void Describe(RecordFields& fields) {
    FunctionBaseRequest::Describe(fields);
    VELKOR_FIELDS(fields, FriendProfileID);
  }
};

struct FunctionGetFriendsListRequest : FunctionBaseRequest {
  QRVProfileConstraints Constraints;

  void Describe(RecordFields& fields) {
    FunctionBaseRequest::Describe(fields);
    VELKOR_FIELDS(fields, Constraints);
  }
};

struct FunctionGetSharedFriendsRequest : FunctionGetFriendsListRequest {
  std::string WithProfileID;

  void Describe(RecordFields& fields) {
    FunctionGetFriendsListRequest::Describe(fields);
    VELKOR_FIELDS(fields, WithProfileID);
  }
};

/// A list of profiles. `Profiles` stays JSON so that the list keeps the server's order.
struct FunctionFriendsResult {
  int Max = 0;
  Json Profiles;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, Max, Profiles); }
};

struct FunctionFriendRequestResult {
  std::string FriendProfileID;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, FriendProfileID); }
};

struct FunctionCheckFriendshipResult {
  std::string FriendProfileID;
  bool IsFriend = false;
  bool IsInRequestList = false;
  bool WaitForProfileAccept = false;

  void Describe(RecordFields& fields) {
    VELKOR_FIELDS(fields, FriendProfileID, IsFriend, IsInRequestList, WaitForProfileAccept);
  }
};

/// The friends limits of the title data ("QRVFriendsData").
struct FriendsMetaData {
  // NOLINTBEGIN(readability-identifier-naming): the names the records give these
  static constexpr int MAX_FRIEND_VALUE = 800;
  static constexpr int MAX_REQUESTED_VALUE = 200;
  static constexpr int MAX_FRIEND_DEFAULT = 80;
  static constexpr int MAX_REQUESTED_DEFAULT = 20;
  // NOLINTEND(readability-identifier-naming)

  int MaxFriend = 0;
  int MaxRequested = 0;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, MaxFriend, MaxRequested); }

  static FriendsMetaData Default() { return {MAX_FRIEND_DEFAULT, MAX_REQUESTED_DEFAULT}; }
};

struct QRVGetFriendsResult : QRVBaseResult {
  std::vector<ProfileEntity> Friends;
  int MaxValue = 0;
  int CurrentCount = 0;
};

struct QRVCheckFriendshipResult : QRVBaseResult {
  std::string FriendID;
  bool ExistAsAcceptedFriend = false;
  bool ExistAsRequestedFriend = false;
  bool WaitForProfileAccept = false;
};

struct QRVSendFriendsRequestResult : QRVBaseResult {
  std::string FriendID;
};

struct QRVActionWithFriendResult : QRVBaseResult {
  std::string FriendID;
};

}  // namespace velkor::backend
