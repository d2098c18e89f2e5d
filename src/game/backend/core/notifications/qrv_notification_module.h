/*
 * Splits the inbox client into two layers, each behind an interface. Callers use
 * INotificationCenter, whose methods name no profile; QRVNotificationModule implements it by
 * adding the current profile ID and passing the call to an ISvcNotification. That lower layer
 * takes every ID explicitly and answers through raw FunctionHandlers, which the module builds from
 * the caller's typed callback. Signals sit on the upper layer, so other listeners can follow a
 * claim, a read or a removal that they did not ask for.
 */
#pragma once

// The client of the inbox: lists a profile's notifications, marks one read, claims its reward, removes it, counts
// what is unread and sends a notification to another profile. The inbox lives on the server; nothing is cached here.

#include <functional>
#include <string>

#include "engine/base/signal.h"
#include "game/backend/core/modules/qrv_module.h"
#include "game/backend/core/modules/svc_executer.h"
#include "game/backend/core/notifications/notification_records.h"

namespace velkor::backend {

// A declaration is enough here, because the module holds only a pointer; the source file includes
// the profile module itself.
class IProfile;

// The result is lent by reference to const: a receiver that needs it after returning should copy
// it.
template <class Result>
using NotificationCallback = std::function<void(const Result& result)>;

/// The adapter of the inbox: one cloud-function call for each operation.
class ISvcNotification {
 public:
  virtual ~ISvcNotification() = default;
  virtual void GetNotifications(const std::string& profileId, int maxCount, const std::string& category,
                                NotificationRequest request, FunctionHandlers handlers) = 0;
  virtual void ReadNotification(const std::string& profileId, const std::string& instanceId,
                                FunctionHandlers handlers) = 0;
  virtual void ClaimNotificationReward(const std::string& profileId, const std::string& instanceId,
                                       FunctionHandlers handlers) = 0;
  virtual void RemoveNotification(const std::string& profileId, const std::string& instanceId,
                                  FunctionHandlers handlers) = 0;
  virtual void GetNotificationBadge(const std::string& profileId, FunctionHandlers handlers) = 0;
  /// Prepares the template's custom data before sending it.
  virtual void SendNotificationToProfile(const std::string& profileId, const std::string& toProfileId,
                                         ProfileNotificationTemplate notificationTemplate,
                                         FunctionHandlers handlers) = 0;
};

// Adds no fields of its own: each method builds one body and hands it with the handlers to
// Execute, so calls in flight share nothing through this class.
class SvcNotification final : public SvcExecuter, public ISvcNotification {
 public:
  SvcNotification() = default;
  void GetNotifications(const std::string& profileId, int maxCount, const std::string& category,
                        NotificationRequest request, FunctionHandlers handlers) override;
  void ReadNotification(const std::string& profileId, const std::string& instanceId,
                        FunctionHandlers handlers) override;
  void ClaimNotificationReward(const std::string& profileId, const std::string& instanceId,
                               FunctionHandlers handlers) override;
  void RemoveNotification(const std::string& profileId, const std::string& instanceId,
                          FunctionHandlers handlers) override;
  void GetNotificationBadge(const std::string& profileId, FunctionHandlers handlers) override;
  void SendNotificationToProfile(const std::string& profileId, const std::string& toProfileId,
                                 ProfileNotificationTemplate notificationTemplate, FunctionHandlers handlers) override;
};

// The signals are members of the interface itself, so a listener can connect without knowing the
// module class.
class INotificationCenter {
 public:
  virtual ~INotificationCenter() = default;

  // Raised only for a successful claim, after the caller's callback. It carries the reward alone;
  // the claimed notification goes only to that callback.
  Signal<const GrantRewardResult&> OnRewardCollected;
  // Carries the notification from the server's reply, and comes before the caller's callback.
  Signal<const QRVNotification&> OnReadNotification;
  // Since the module keeps no list, a listener that shows one has to drop the entry itself when
  // this arrives.
  Signal<const QRVNotification&> OnRemoveNotification;

  /// At most `NotificationsData::MAX_NOTIFICATIONS_LENGTH` of them, whatever the request.
  virtual void GetNotificationList(const QRVGetNotificationsRequest& request,
                                   NotificationCallback<QRVGetNotificationsResult> done) = 0;
  // Besides answering `done`, raises OnReadNotification, so a view that did not make the call can
  // update too.
  virtual void MarkNotificationAsRead(const std::string& instanceId,
                                      NotificationCallback<QRVModifyNotificationResult> done) = 0;
  /// Tells the currency and inventory modules what the claim granted, then the caller, then `OnRewardCollected`.
  virtual void ClaimNotificationReward(const std::string& instanceId,
                                       NotificationCallback<QRVClaimNotificationRewardResult> done) = 0;
  // Takes the notification out of the inbox and raises OnRemoveNotification. It delivers no
  // reward, even if one was still to be claimed.
  virtual void RemoveNotification(const std::string& instanceId,
                                  NotificationCallback<QRVModifyNotificationResult> done) = 0;
  // The count comes from the server with each call and raises no signal, so a badge on screen has
  // to ask again after a change.
  virtual void GetNotificationBadge(NotificationCallback<QRVBadgeResult> done) = 0;
  virtual void SendNotificationToProfile(const QRVSendNotificationRequest& request,
                                         NotificationCallback<QRVSendNotificationResult> done) = 0;
};

// Calls are valid only after Init, because both pointers below start as null and each operation
// goes through them without a test.
class QRVNotificationModule final : public QRVModule, public INotificationCenter {
 public:
  QRVNotificationModule() = default;

  void GetNotificationList(const QRVGetNotificationsRequest& request,
                           NotificationCallback<QRVGetNotificationsResult> done) override;
  void MarkNotificationAsRead(const std::string& instanceId,
                              NotificationCallback<QRVModifyNotificationResult> done) override;
  void ClaimNotificationReward(const std::string& instanceId,
                               NotificationCallback<QRVClaimNotificationRewardResult> done) override;
  void RemoveNotification(const std::string& instanceId,
                          NotificationCallback<QRVModifyNotificationResult> done) override;
  void GetNotificationBadge(NotificationCallback<QRVBadgeResult> done) override;
  void SendNotificationToProfile(const QRVSendNotificationRequest& request,
                                 NotificationCallback<QRVSendNotificationResult> done) override;

  // Not owned. The pointer has the interface's type and is public, so another implementation can
  // be put in its place, but only after Init, which overwrites it.
  ISvcNotification* SvcNotification = nullptr;
  // Not owned either; the source of the profile ID that goes with each request.
  IProfile* Profile = nullptr;

 protected:
  void Init() override;

 private:
  // Dereferences Profile, so it must not be called before Init.
  const std::string& ProfileID() const;
  /// What a claim granted, to the modules that show it.
  static void DeliverReward(const GrantRewardResult& reward);
};

}  // namespace velkor::backend
