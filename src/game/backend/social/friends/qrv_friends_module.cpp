#include "game/backend/social/friends/qrv_friends_module.h"

#include "game/backend/core/assets/core_config.h"
#include "game/backend/core/assets/qrv_scriptable.h"
#include "game/backend/core/format/cloud_functions.h"
#include "game/backend/core/profile/qrv_profile_module.h"

namespace velkor::backend {
namespace {

FunctionFriendsRequest FriendBody(const std::string& profileId, const std::string& friendId) {
  FunctionFriendsRequest body;
  body.ProfileID = profileId;
  body.FriendProfileID = friendId;
  return body;
}

FunctionGetFriendsListRequest ListBody(const std::string& profileId, const QRVProfileConstraints& constraints) {
  FunctionGetFriendsListRequest body;
  body.ProfileID = profileId;
  body.Constraints = constraints;
  return body;
}

/// The profiles of the reply in its order; a missing map is an empty list.
void FillList(const FunctionFriendsResult& reply, QRVGetFriendsResult& result, bool withMax) {
  for (const auto& [id, profile] : reply.Profiles.Members()) {
    ProfileEntity entity;
    JsonPlugin::FromJsonValue(profile, entity);
    result.Friends.push_back(std::move(entity));
  }
  result.CurrentCount = static_cast<int>(result.Friends.size());
  result.MaxValue = withMax ? reply.Max : 0;
}

FunctionHandlers ListAnswer(FriendsCallback<QRVGetFriendsResult> done, bool withMax = true) {
  return FunctionUtils::Answer<QRVGetFriendsResult, FunctionFriendsResult>(
      std::move(done),
      [withMax](const FunctionFriendsResult& reply, QRVGetFriendsResult& result) { FillList(reply, result, withMax); });
}

/// An action's answer; `events` runs on success, before the callback.
FunctionHandlers ActionAnswer(FriendsCallback<QRVActionWithFriendResult> done,
                              std::function<void(const std::string&)> events = nullptr) {
  return FunctionUtils::Answer<QRVActionWithFriendResult, FunctionFriendRequestResult>(
      std::move(done),
      [events = std::move(events)](const FunctionFriendRequestResult& reply, QRVActionWithFriendResult& result) {
        result.FriendID = reply.FriendProfileID;
        if (events) events(result.FriendID);
      });
}

}  // namespace

// ---- the adapter ----

void SvcFriends::GetFriendsList(const std::string& profileId, const QRVProfileConstraints& constraints,
                                FunctionHandlers handlers) {
  Execute(CloudFunctions::GetFriendsListMethod, ListBody(profileId, constraints), std::move(handlers));
}

void SvcFriends::GetRequestedFriendsList(const std::string& profileId, const QRVProfileConstraints& constraints,
                                         FunctionHandlers handlers) {
  Execute(CloudFunctions::GetRequestedFriendsListMethod, ListBody(profileId, constraints), std::move(handlers));
}

void SvcFriends::GetOutgoingRequests(const std::string& profileId, const QRVProfileConstraints& constraints,
                                     FunctionHandlers handlers) {
  Execute(CloudFunctions::GetOutgoingRequestsListMethod, ListBody(profileId, constraints), std::move(handlers));
}

void SvcFriends::SendFriendsRequest(const std::string& profileId, const std::string& friendId,
                                    FunctionHandlers handlers) {
  Execute(CloudFunctions::SendFriendRequestMethod, FriendBody(profileId, friendId), std::move(handlers));
}

void SvcFriends::RemoveFriend(const std::string& profileId, const std::string& friendId, FunctionHandlers handlers) {
  Execute(CloudFunctions::RemoveFriendMethod, FriendBody(profileId, friendId), std::move(handlers));
}

void SvcFriends::AcceptFriend(const std::string& profileId, const std::string& friendId, FunctionHandlers handlers) {
  Execute(CloudFunctions::AcceptFriendRequestMethod, FriendBody(profileId, friendId), std::move(handlers));
}

void SvcFriends::ForceAddFriend(const std::string& profileId, const std::string& friendId, FunctionHandlers handlers) {
  Execute(CloudFunctions::ForceAddFriendMethod, FriendBody(profileId, friendId), std::move(handlers));
}

void SvcFriends::CheckFriendship(const std::string& profileId, const std::string& friendId, FunctionHandlers handlers) {
  Execute(CloudFunctions::CheckFriendshipMethod, FriendBody(profileId, friendId), std::move(handlers));
}

void SvcFriends::GetFriendsBadge(const std::string& profileId, FunctionHandlers handlers) {
  FunctionBaseRequest body;
  body.ProfileID = profileId;
  Execute(CloudFunctions::GetFriendsBadgeMethod, body, std::move(handlers));
}

void SvcFriends::DeclineFriend(const std::string& profileId, const std::string& friendId, FunctionHandlers handlers) {
  Execute(CloudFunctions::DeclineFriendRequestMethod, FriendBody(profileId, friendId), std::move(handlers));
}

void SvcFriends::GetSharedFriends(const std::string& profileId, const std::string& otherProfileId,
                                  const QRVProfileConstraints& constraints, FunctionHandlers handlers) {
  FunctionGetSharedFriendsRequest body;
  body.ProfileID = profileId;
  body.Constraints = constraints;
  body.WithProfileID = otherProfileId;
  Execute(CloudFunctions::GetSharedFriendsMethod, body, std::move(handlers));
}

// ---- the module ----

void QRVFriendsModule::Init() {
  SvcFriends = &SvcExecuter::Get<backend::SvcFriends>();
  Profile = &Get<QRVProfileModule>();
  ProfileConfig = &QRVScriptable::Get<ProfileConfigData>();
}

QRVProfileConstraints QRVFriendsModule::GetDefaultProfileConstraints() const {
  QRVProfileConstraints constraints;
  constraints.LoadAvatar = true;
  constraints.LoadOnlineStatus = ProfileConfig && ProfileConfig->EnableOnlineStatus;
  return constraints;
}

void QRVFriendsModule::GetFriends(std::optional<QRVProfileConstraints> constraints,
                                  FriendsCallback<QRVGetFriendsResult> done) {
  SvcFriends->GetFriendsList(Profile->ProfileID(), Or(constraints), ListAnswer(std::move(done)));
}

void QRVFriendsModule::GetProfileFriends(const std::string& profileId, std::optional<QRVProfileConstraints> constraints,
                                         FriendsCallback<QRVGetFriendsResult> done) {
  SvcFriends->GetFriendsList(profileId, Or(constraints), ListAnswer(std::move(done)));
}

void QRVFriendsModule::GetRequestedFriends(std::optional<QRVProfileConstraints> constraints,
                                           FriendsCallback<QRVGetFriendsResult> done) {
  SvcFriends->GetRequestedFriendsList(Profile->ProfileID(), Or(constraints), ListAnswer(std::move(done)));
}

void QRVFriendsModule::GetOutgoingRequests(std::optional<QRVProfileConstraints> constraints,
                                           FriendsCallback<QRVGetFriendsResult> done) {
  SvcFriends->GetOutgoingRequests(Profile->ProfileID(), Or(constraints), ListAnswer(std::move(done)));
}

void QRVFriendsModule::GetSharedFriendsWithProfile(const std::string& otherProfileId,
                                                   std::optional<QRVProfileConstraints> constraints,
                                                   FriendsCallback<QRVGetFriendsResult> done) {
  SvcFriends->GetSharedFriends(Profile->ProfileID(), otherProfileId, Or(constraints),
                               ListAnswer(std::move(done), false));
}

void QRVFriendsModule::CheckFriendship(const std::string& profileId, FriendsCallback<QRVCheckFriendshipResult> done) {
  SvcFriends->CheckFriendship(
      Profile->ProfileID(), profileId,
      FunctionUtils::Answer<QRVCheckFriendshipResult, FunctionCheckFriendshipResult>(
          std::move(done), [](const FunctionCheckFriendshipResult& reply, QRVCheckFriendshipResult& result) {
            result.FriendID = reply.FriendProfileID;
            result.ExistAsAcceptedFriend = reply.IsFriend;
            result.ExistAsRequestedFriend = reply.IsInRequestList;
            result.WaitForProfileAccept = reply.WaitForProfileAccept;
          }));
}

void QRVFriendsModule::SendFriendsRequest(const std::string& profileId,
                                          FriendsCallback<QRVSendFriendsRequestResult> done) {
  SvcFriends->SendFriendsRequest(
      Profile->ProfileID(), profileId,
      FunctionUtils::Answer<QRVSendFriendsRequestResult, FunctionFriendRequestResult>(
          std::move(done), [](const FunctionFriendRequestResult& reply, QRVSendFriendsRequestResult& result) {
            result.FriendID = reply.FriendProfileID;
          }));
}

void QRVFriendsModule::RemoveFriend(const std::string& profileId, FriendsCallback<QRVActionWithFriendResult> done) {
  SvcFriends->RemoveFriend(Profile->ProfileID(), profileId, ActionAnswer(std::move(done)));
}

void QRVFriendsModule::DeclineFriendRequest(const std::string& profileId,
                                            FriendsCallback<QRVActionWithFriendResult> done) {
  SvcFriends->DeclineFriend(Profile->ProfileID(), profileId,
                            ActionAnswer(std::move(done), [this](const std::string& id) { OnFriendDeclined(id); }));
}

void QRVFriendsModule::AcceptFriend(const std::string& profileId, FriendsCallback<QRVActionWithFriendResult> done) {
  SvcFriends->AcceptFriend(Profile->ProfileID(), profileId,
                           ActionAnswer(std::move(done), [this](const std::string& id) {
                             OnFriendAccepted(id);
                             OnFriendAdded(id);
                           }));
}

void QRVFriendsModule::ForceAddFriend(const std::string& profileId, FriendsCallback<QRVActionWithFriendResult> done) {
  SvcFriends->ForceAddFriend(Profile->ProfileID(), profileId,
                             ActionAnswer(std::move(done), [this](const std::string& id) { OnFriendAdded(id); }));
}

void QRVFriendsModule::GetFriendsBadge(FriendsCallback<QRVBadgeResult> done) {
  SvcFriends->GetFriendsBadge(Profile->ProfileID(),
                              FunctionUtils::Answer<QRVBadgeResult, FunctionBadgeResult>(
                                  std::move(done), [](const FunctionBadgeResult& reply, QRVBadgeResult& result) {
                                    result.Count = reply.Count;
                                  }));
}

}  // namespace velkor::backend
