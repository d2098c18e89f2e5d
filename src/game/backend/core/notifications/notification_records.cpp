/*
 * Builds inbox notifications from reward deliveries and sender templates, and edits the inbox's
 * configuration. Its categories and its list are optional, and most accessors create the missing
 * part as empty before they use it. Those accessors therefore change the record: a part that was
 * absent is present when the record is next written.
 */
#include "game/backend/core/notifications/notification_records.h"

#include <algorithm>
#include <array>
#include <random>

namespace velkor::backend {
namespace {

/// 32 random lower-case hexadecimal digits in groups of 8-4-4-4-12.
std::string NewGuid() {
  std::random_device entropy;
  std::array<std::uint32_t, 4> words{};
  for (auto& word : words) word = entropy();
  // The two middle words are split into 16-bit halves, and zero padding keeps the group lengths:
  // 0x00AB0012 becomes "00ab-0012".
  return fmt::format("{:08x}-{:04x}-{:04x}-{:04x}-{:04x}{:08x}", words[0], words[1] >> 16, words[1] & 0xFFFF,
                     words[2] >> 16, words[2] & 0xFFFF, words[3]);
}

std::vector<std::string> Prefixed(std::string_view first, const std::optional<Categories>& categories) {
  std::vector<std::string> names{std::string(first)};
  if (categories) names.insert(names.end(), categories->List.begin(), categories->List.end());
  return names;
}

}  // namespace

// Sets only the fields below; `InstanceID` and `CreatedDate` keep their defaults. `HasReward` is
// true even for a reward that gives nothing, which `ReadAndRewarded` allows for.
QRVNotification QRVNotification::FromRewardDelivery(const RewardDelivery& delivery, const RewardObject& reward) {
  QRVNotification notification;
  notification.ID = NewGuid();
  notification.Title = delivery.NotificationTitle;
  notification.Message = delivery.NotificationMessage;
  notification.HasReward = true;
  notification.Reward = reward;
  return notification;
}

QRVNotification QRVNotification::FromProfileTemplate(const ProfileNotificationTemplate& notificationTemplate) {
  QRVNotification notification;
  notification.ID = NewGuid();
  notification.Title = notificationTemplate.Title;
  notification.Message = notificationTemplate.Message;
  notification.Reward = notificationTemplate.RewardObject;
  // Follows the presence of a reward, not its contents.
  notification.HasReward = notificationTemplate.RewardObject.has_value();
  notification.RawData = notificationTemplate.RawCustomData;
  return notification;
}

void ProfileNotificationTemplate::PrepareCustomData() {
  // Has to run before the template is written, since `CustomData` is not among its described
  // fields. Without typed data, a `RawCustomData` set by hand stays as it is.
  if (CustomData) RawCustomData = JsonPlugin::ToJsonCompress(*CustomData);
}

std::vector<std::string> NotificationsData::GetCategories() {
  if (!Categories) Categories.emplace();
  return Prefixed(ALL_CATEGORY, Categories);
}

std::vector<std::string> NotificationsData::GetCategoriesToSelect() {
  if (!Categories) Categories.emplace();
  return Prefixed(UNDEFINED_CATEGORY, Categories);
}

void NotificationsData::AddNotification(QRVNotification notification) {
  GetNotifications().push_back(std::move(notification));
}

// Both ids must match, and only the first such entry goes. The argument may be an element of the
// list itself, as it is not read after the erase.
void NotificationsData::RemoveNotification(const QRVNotification& notification) {
  if (!NotificationsList) return;
  const auto found = std::ranges::find_if(*NotificationsList, [&](const QRVNotification& entry) {
    return entry.ID == notification.ID && entry.InstanceID == notification.InstanceID;
  });
  if (found != NotificationsList->end()) NotificationsList->erase(found);
}

// The reference points into the record, so adding through it changes the configuration.
std::vector<QRVNotification>& NotificationsData::GetNotifications() {
  if (!NotificationsList) NotificationsList.emplace();
  return *NotificationsList;
}

std::map<std::string, QRVNotification> NotificationsData::GetNotificationsAsDictionary() {
  std::map<std::string, QRVNotification> byId;
  // `emplace` does not overwrite: of several entries with one ID the first is kept. The map holds
  // copies.
  for (const auto& notification : GetNotifications()) byId.emplace(notification.ID, notification);
  return byId;
}

int NotificationsData::GetTTL() const {
  // `CUSTOM_VALUE` with 3600 gives 3600, but without a number it gives -1; `NEVER_EXPIRED` gives
  // -1 even when a number is set.
  return TTL != QRVTTL::NEVER_EXPIRED && NotificationSecondsTTL ? *NotificationSecondsTTL : -1;
}

}  // namespace velkor::backend
