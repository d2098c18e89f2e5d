#pragma once

// The client of friendships: reads a profile's friends, the player's incoming and outgoing requests and the friends
// shared with another player, checks the friendship with one player, sends, accepts and declines requests, removes
// friends and reads the friends badge. Every operation is one cloud function; accepts, declines and additions raise
// the events the friends windows follow. The module keeps no list of its own.

#include <functional>
#include <optional>
#include <string>

#include "engine/base/signal.h"
#include "game/backend/core/format/function_utils.h"
#include "game/backend/core/modules/qrv_module.h"
#include "game/backend/core/modules/svc_executer.h"
#include "game/backend/core/rewards/reward_object.h"
#include "game/backend/social/friends/friends_records.h"

namespace velkor::backend {

class IProfile;
class ProfileConfigData;

template <class Result>
using FriendsCallback = std::function<void(const Result& result)>;

class ISvcFriends {
 public:
  virtual ~ISvcFriends() = default;
  virtual void GetFriendsList(const std::string& profileId, const QRVProfileConstraints& constraints,
                              FunctionHandlers handlers) = 0;
  virtual void GetRequestedFriendsList(const std::string& profileId, const QRVProfileConstraints& constraints,
                                       FunctionHandlers handlers) = 0;
  virtual void GetOutgoingRequests(const std::string& profileId, const QRVProfileConstraints& constraints,
                                   FunctionHandlers handlers) = 0;
  virtual void SendFriendsRequest(const std::string& profileId, const std::string& friendId,
                                  FunctionHandlers handlers) = 0;
  virtual void RemoveFriend(const std::string& profileId, const std::string& friendId, FunctionHandlers handlers) = 0;
  virtual void AcceptFriend(const std::string& profileId, const std::string& friendId, FunctionHandlers handlers) = 0;
  virtual void ForceAddFriend(const std::string& profileId, const std::string& friendId, FunctionHandlers handlers) = 0;
  virtual void CheckFriendship(const std::string& profileId, const std::string& friendId,
                               FunctionHandlers handlers) = 0;
  virtual void GetFriendsBadge(const std::string& profileId, FunctionHandlers handlers) = 0;
  virtual void DeclineFriend(const std::string& profileId, const std::string& friendId, FunctionHandlers handlers) = 0;
  virtual void GetSharedFriends(const std::string& profileId, const std::string& otherProfileId,
                                const QRVProfileConstraints& constraints, FunctionHandlers handlers) = 0;
};

class SvcFriends final : public SvcExecuter, public ISvcFriends {
 public:
  SvcFriends() = default;
  void GetFriendsList(const std::string& profileId, const QRVProfileConstraints& constraints,
                      FunctionHandlers handlers) override;
  void GetRequestedFriendsList(const std::string& profileId, const QRVProfileConstraints& constraints,
                               FunctionHandlers handlers) override;
  void GetOutgoingRequests(const std::string& profileId, const QRVProfileConstraints& constraints,
                           FunctionHandlers handlers) override;
  void SendFriendsRequest(const std::string& profileId, const std::string& friendId,
                          FunctionHandlers handlers) override;
  void RemoveFriend(const std::string& profileId, const std::string& friendId, FunctionHandlers handlers) override;
  void AcceptFriend(const std::string& profileId, const std::string& friendId, FunctionHandlers handlers) override;
  void ForceAddFriend(const std::string& profileId, const std::string& friendId, FunctionHandlers handlers) override;
  void CheckFriendship(const std::string& profileId, const std::string& friendId, FunctionHandlers handlers) override;
  void GetFriendsBadge(const std::string& profileId, FunctionHandlers handlers) override;
  void DeclineFriend(const std::string& profileId, const std::string& friendId, FunctionHandlers handlers) override;
  void GetSharedFriends(const std::string& profileId, const std::string& otherProfileId,
                        const QRVProfileConstraints& constraints, FunctionHandlers handlers) override;
};

class IFriends {
 public:
  virtual ~IFriends() = default;

  Signal<const std::string&> OnFriendAccepted;
  Signal<const std::string&> OnFriendDeclined;
  Signal<const std::string&> OnFriendAdded;

  virtual void GetFriends(std::optional<QRVProfileConstraints> constraints,
                          FriendsCallback<QRVGetFriendsResult> done) = 0;
  virtual void GetProfileFriends(const std::string& profileId, std::optional<QRVProfileConstraints> constraints,
                                 FriendsCallback<QRVGetFriendsResult> done) = 0;
  virtual void GetRequestedFriends(std::optional<QRVProfileConstraints> constraints,
                                   FriendsCallback<QRVGetFriendsResult> done) = 0;
  virtual void GetOutgoingRequests(std::optional<QRVProfileConstraints> constraints,
                                   FriendsCallback<QRVGetFriendsResult> done) = 0;
  virtual void GetSharedFriendsWithProfile(const std::string& otherProfileId,
                                           std::optional<QRVProfileConstraints> constraints,
                                           FriendsCallback<QRVGetFriendsResult> done) = 0;
  virtual void CheckFriendship(const std::string& profileId, FriendsCallback<QRVCheckFriendshipResult> done) = 0;
  virtual void SendFriendsRequest(const std::string& profileId, FriendsCallback<QRVSendFriendsRequestResult> done) = 0;
  virtual void RemoveFriend(const std::string& profileId, FriendsCallback<QRVActionWithFriendResult> done) = 0;
  virtual void DeclineFriendRequest(const std::string& profileId, FriendsCallback<QRVActionWithFriendResult> done) = 0;
  virtual void AcceptFriend(const std::string& profileId, FriendsCallback<QRVActionWithFriendResult> done) = 0;
  virtual void ForceAddFriend(const std::string& profileId, FriendsCallback<QRVActionWithFriendResult> done) = 0;
  virtual void GetFriendsBadge(FriendsCallback<QRVBadgeResult> done) = 0;
};

class QRVFriendsModule final : public QRVModule, public IFriends {
 public:
  QRVFriendsModule() = default;

  void GetFriends(std::optional<QRVProfileConstraints> constraints, FriendsCallback<QRVGetFriendsResult> done) override;
  void GetProfileFriends(const std::string& profileId, std::optional<QRVProfileConstraints> constraints,
                         FriendsCallback<QRVGetFriendsResult> done) override;
  void GetRequestedFriends(std::optional<QRVProfileConstraints> constraints,
                           FriendsCallback<QRVGetFriendsResult> done) override;
  void GetOutgoingRequests(std::optional<QRVProfileConstraints> constraints,
                           FriendsCallback<QRVGetFriendsResult> done) override;
  void GetSharedFriendsWithProfile(const std::string& otherProfileId, std::optional<QRVProfileConstraints> constraints,
                                   FriendsCallback<QRVGetFriendsResult> done) override;
  void CheckFriendship(const std::string& profileId, FriendsCallback<QRVCheckFriendshipResult> done) override;
  void SendFriendsRequest(const std::string& profileId, FriendsCallback<QRVSendFriendsRequestResult> done) override;
  void RemoveFriend(const std::string& profileId, FriendsCallback<QRVActionWithFriendResult> done) override;
  void DeclineFriendRequest(const std::string& profileId, FriendsCallback<QRVActionWithFriendResult> done) override;
  void AcceptFriend(const std::string& profileId, FriendsCallback<QRVActionWithFriendResult> done) override;
  void ForceAddFriend(const std::string& profileId, FriendsCallback<QRVActionWithFriendResult> done) override;
  void GetFriendsBadge(FriendsCallback<QRVBadgeResult> done) override;

  /// The avatar, and the online mark when the profile configuration shows it.
  QRVProfileConstraints GetDefaultProfileConstraints() const;

  ISvcFriends* SvcFriends = nullptr;
  IProfile* Profile = nullptr;
  const ProfileConfigData* ProfileConfig = nullptr;

 protected:
  void Init() override;

 private:
  QRVProfileConstraints Or(const std::optional<QRVProfileConstraints>& constraints) const {
    return constraints.value_or(GetDefaultProfileConstraints());
  }
};

}  // namespace velkor::backend
