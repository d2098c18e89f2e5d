/*
 * Turns inbox operations into cloud-function calls and their replies into results for the caller.
 * A call on the module adds the current profile ID and goes to the adapter, which packs the
 * arguments into a request body and passes the handlers on to Execute. On the way back, the
 * function given to FunctionUtils::Answer copies fields of the reply into the result that the
 * caller's callback receives. Reading, claiming and removing also raise a signal. Init has to run
 * first, since it sets the two pointers that these calls go through.
 */
#include "game/backend/core/notifications/qrv_notification_module.h"

#include "game/backend/core/format/cloud_functions.h"
#include "game/backend/core/profile/qrv_profile_module.h"
#include "game/backend/economy/currency/qrv_currency_module.h"
#include "game/backend/economy/inventory/qrv_inventory_module.h"
#include "game/backend/economy/items/qrv_items_module.h"

namespace velkor::backend {
namespace {

// Reading, claiming and removing share this body: those three requests differ only in the cloud
// function they name.
FunctionIDRequest IdRequest(const std::string& profileId, const std::string& instanceId) {
  FunctionIDRequest body;
  body.ProfileID = profileId;
  body.ID = instanceId;
  return body;
}

/// The callback that the module hands on in place of the caller's, when an event follows the caller.
template <class Result>
NotificationCallback<Result> Then(NotificationCallback<Result> done, std::function<void(const Result&)> after) {
  // Both functions are moved into the closure, so they live as long as the returned callback does
  // and not just for the call that built it.
  return [done = std::move(done), after = std::move(after)](const Result& result) {
    // A caller may pass no callback, and calling an empty std::function would throw. `after` is
    // not tested, so it has to hold a function.
    if (done) done(result);
    // A failed result still reaches the caller above, but the event that follows is left out.
    if (result.IsSuccess) after(result);
  };
}

}  // namespace

// ---- the adapter ----

void SvcNotification::GetNotifications(const std::string& profileId, int maxCount, const std::string& category,
                                       NotificationRequest request, FunctionHandlers handlers) {
  FunctionGetNotificationsRequest body;
  body.ProfileID = profileId;
  body.Request = request;
  body.MaxCount = maxCount;
  body.Category = category;
  Execute(CloudFunctions::GetNotificationsMethod, body, std::move(handlers));
}

void SvcNotification::ReadNotification(const std::string& profileId, const std::string& instanceId,
                                       FunctionHandlers handlers) {
  Execute(CloudFunctions::ReadNotificationMethod, IdRequest(profileId, instanceId), std::move(handlers));
}

void SvcNotification::ClaimNotificationReward(const std::string& profileId, const std::string& instanceId,
                                              FunctionHandlers handlers) {
  Execute(CloudFunctions::ClaimNotificationRewardMethod, IdRequest(profileId, instanceId), std::move(handlers));
}

void SvcNotification::RemoveNotification(const std::string& profileId, const std::string& instanceId,
                                         FunctionHandlers handlers) {
  Execute(CloudFunctions::RemoveNotificationRewardMethod, IdRequest(profileId, instanceId), std::move(handlers));
}

void SvcNotification::GetNotificationBadge(const std::string& profileId, FunctionHandlers handlers) {
  FunctionBaseRequest body;
  body.ProfileID = profileId;
  Execute(CloudFunctions::GetNotificationBadgeMethod, body, std::move(handlers));
}

void SvcNotification::SendNotificationToProfile(const std::string& profileId, const std::string& toProfileId,
                                                ProfileNotificationTemplate notificationTemplate,
                                                FunctionHandlers handlers) {
  // Has to come before the move below, which hands the template's contents to the body. The
  // parameter is a copy, so the preparation does not show in the caller's own template.
  notificationTemplate.PrepareCustomData();
  FunctionSendNotificationToProfileRequest body;
  body.ProfileID = profileId;
  body.ToProfileID = toProfileId;
  body.NotificationTemplate = std::move(notificationTemplate);
  Execute(CloudFunctions::SendNotificationToProfileMethod, body, std::move(handlers));
}

// ---- the module ----

void QRVNotificationModule::Init() {
  Profile = &Get<QRVProfileModule>();
  // The type needs its namespace here: inside the class, the plain name SvcNotification finds the
  // member pointer, not the adapter class.
  SvcNotification = &SvcExecuter::Get<backend::SvcNotification>();
}

// Asked anew for each request, so a call uses the profile ID that is current when it is made.
// Profile has to be set by then.
const std::string& QRVNotificationModule::ProfileID() const { return Profile->ProfileID(); }

void QRVNotificationModule::GetNotificationList(const QRVGetNotificationsRequest& request,
                                                NotificationCallback<QRVGetNotificationsResult> done) {
  SvcNotification->GetNotifications(
      ProfileID(), NotificationsData::MAX_NOTIFICATIONS_LENGTH, request.SpecificCategory, request.Request,
      FunctionUtils::Answer<QRVGetNotificationsResult, FunctionGetNotificationsResult>(
          std::move(done), [](const FunctionGetNotificationsResult& reply, QRVGetNotificationsResult& result) {
            result.Notifications = reply.Notifications;
          }));
}

// The reply handler captures `this`, so the module has to be alive when the answer arrives. The
// same holds for claiming and removing.
void QRVNotificationModule::MarkNotificationAsRead(const std::string& instanceId,
                                                   NotificationCallback<QRVModifyNotificationResult> done) {
  SvcNotification->ReadNotification(
      ProfileID(), instanceId,
      FunctionUtils::Answer<QRVModifyNotificationResult, FunctionModifyNotificationResult>(
          std::move(done), [this](const FunctionModifyNotificationResult& reply, QRVModifyNotificationResult& result) {
            result.Notification = reply.Notification;
            // Raised while the result is still being filled, so listeners hear of the change
            // before the caller's `done` does; a claim has the opposite order.
            OnReadNotification(result.Notification);
          }));
}

// The signal is wrapped into the callback with Then instead of being raised by the filling
// function, as reading and removing do it. By the time listeners of OnRewardCollected run, the
// grant has been delivered and `done` has returned, and a failed claim raises nothing.
void QRVNotificationModule::ClaimNotificationReward(const std::string& instanceId,
                                                    NotificationCallback<QRVClaimNotificationRewardResult> done) {
  SvcNotification->ClaimNotificationReward(
      ProfileID(), instanceId,
      FunctionUtils::Answer<QRVClaimNotificationRewardResult, FunctionClaimNotificationRewardResult>(
          Then<QRVClaimNotificationRewardResult>(
              std::move(done),
              [this](const QRVClaimNotificationRewardResult& result) { OnRewardCollected(result.RewardResult); }),
          [](const FunctionClaimNotificationRewardResult& reply, QRVClaimNotificationRewardResult& result) {
            result.RewardResult = reply.RewardResult;
            result.Notification = reply.Notification;
            // Without an OriginReward no module is told of a grant, though a successful claim
            // still raises OnRewardCollected with this RewardResult.
            if (reply.RewardResult.OriginReward) DeliverReward(reply.RewardResult);
          }));
}

void QRVNotificationModule::DeliverReward(const GrantRewardResult& reward) {
  if (!reward.GrantedCurrencies.empty()) {
    // Only the code is handed on, not the amount: a grant of 50 of one currency and 5 of another
    // makes two ChangeRequest calls, neither carrying a number.
    for (const auto& [code, amount] : reward.GrantedCurrencies) Get<QRVCurrencyModule>().ChangeRequest(code);
  }
  if (!reward.GrantedInstances.empty()) {
    // Unlike the currencies, the granted instances go over in one call: three items make one
    // AddRequest with the converted list, and an empty grant makes none.
    Get<QRVInventoryModule>().AddRequest(ServiceUtils::ToQRVInventoryItems(reward.GrantedInstances));
  }
}

void QRVNotificationModule::RemoveNotification(const std::string& instanceId,
                                               NotificationCallback<QRVModifyNotificationResult> done) {
  SvcNotification->RemoveNotification(
      ProfileID(), instanceId,
      FunctionUtils::Answer<QRVModifyNotificationResult, FunctionModifyNotificationResult>(
          std::move(done), [this](const FunctionModifyNotificationResult& reply, QRVModifyNotificationResult& result) {
            result.Notification = reply.Notification;
            // The listeners get the notification as the reply carries it, so they need no copy of
            // their own to know which one went.
            OnRemoveNotification(result.Notification);
          }));
}

void QRVNotificationModule::GetNotificationBadge(NotificationCallback<QRVBadgeResult> done) {
  SvcNotification->GetNotificationBadge(
      ProfileID(), FunctionUtils::Answer<QRVBadgeResult, FunctionBadgeResult>(
                       std::move(done),
                       [](const FunctionBadgeResult& reply, QRVBadgeResult& result) { result.Count = reply.Count; }));
}

void QRVNotificationModule::SendNotificationToProfile(const QRVSendNotificationRequest& request,
                                                      NotificationCallback<QRVSendNotificationResult> done) {
  // The current profile is the sender and ToProfileID the receiver. No signal is raised here; the
  // outcome goes only to `done`.
  SvcNotification->SendNotificationToProfile(
      ProfileID(), request.ToProfileID, request.NotificationTemplate,
      FunctionUtils::Answer<QRVSendNotificationResult, FunctionSendNotificationResult>(
          std::move(done), [](const FunctionSendNotificationResult& reply, QRVSendNotificationResult& result) {
            result.Notification = reply.Notification;
          }));
}

}  // namespace velkor::backend
