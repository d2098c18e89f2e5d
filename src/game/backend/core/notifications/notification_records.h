#pragma once

// The inbox's records: one notification as the backend keeps it, what a sender fills in, the configuration in title
// data, and the requests and replies of the notification functions. The members' names are the JSON keys.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/backend/core/format/date_record.h"
#include "game/backend/core/format/function_records.h"
#include "game/backend/core/rewards/reward_object.h"

namespace velkor::backend {

enum class NotificationTarget { PROFILE = 0, GLOBAL = 1 };
enum class NotificationRequest { PROFILE = 0, GLOBAL = 1 };
enum class QRVTTL { NEVER_EXPIRED = 0, CUSTOM_VALUE = 1 };

/// One notification of a profile's inbox.
class QRVNotification final : public ICustomData {
 public:
  std::string ID;          ///< of its definition
  std::string InstanceID;  ///< of this copy: every operation names a notification by it
  DateTime CreatedDate{};
  std::string Title;
  std::string Message;
  std::string Category;
  std::string ExternalURL;
  bool Read = false;
  NotificationTarget Target = NotificationTarget::PROFILE;
  bool HasReward = false;
  bool VisibleForNewPlayer = false;
  bool Rewarded = false;
  std::optional<RewardObject> Reward;
  std::string ClassName;  ///< `CustomDataClassName` on the wire
  std::string RawData;    ///< `CustomRawData` on the wire: wrapper text

  void Describe(RecordFields& fields) {
    VELKOR_FIELDS(fields, ID, InstanceID, CreatedDate, Title, Message, Category, ExternalURL, Read, Target, HasReward,
                  VisibleForNewPlayer, Rewarded, Reward);
    fields.Add("CustomDataClassName", ClassName);
    fields.Add("CustomRawData", RawData);
  }

  std::string CustomDataClassName() const override { return ClassName; }
  std::string CustomRawData() const override { return RawData; }
  /// A notification's custom data is always kept compressed.
  void CompressCustomData() override {}

  /// Opened, and with a reward also claimed: nothing left for the player to do. A reward that gives nothing is none,
  /// for it can never be claimed.
  bool ReadAndRewarded() const { return HasReward && Reward && !Reward->IsEmpty() ? Read && Rewarded : Read; }

  static QRVNotification FromRewardDelivery(const RewardDelivery& delivery, const RewardObject& reward);
  static QRVNotification FromProfileTemplate(const struct ProfileNotificationTemplate& notificationTemplate);
};

/// The base of the game's own notification data records.
struct QRVNotificationCustomData : QRVBaseCustomData {
  void Describe(RecordFields& fields) { QRVBaseCustomData::Describe(fields); }
};

/// What a sender fills in for a notification to one profile.
struct ProfileNotificationTemplate {
  std::string Title;
  std::string Message;
  std::optional<RewardObject> RewardObject;
  /// Typed custom data, which `PrepareCustomData` turns into `RawCustomData`; it never travels itself.
  std::optional<Json> CustomData;
  std::string RawCustomData;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, Title, Message, RewardObject, RawCustomData); }

  /// Sets the typed custom data from a record.
  template <Record T>
  void SetCustomData(const T& record) {
    CustomData = JsonPlugin::ToJsonValue(record);
  }
  /// `RawCustomData` becomes the compressed JSON of `CustomData`, when there is any.
  void PrepareCustomData();
};

/// The inbox's configuration, in title data under "QRVNotifications".
struct NotificationsData {
  // NOLINTBEGIN(readability-identifier-naming): the names the records and calls give these
  static constexpr std::string_view ALL_CATEGORY = "ALL";
  static constexpr std::string_view UNDEFINED_CATEGORY = "undefined";
  static constexpr int MAX_NOTIFICATIONS_LENGTH = 100;
  // NOLINTEND(readability-identifier-naming)

  std::optional<backend::Categories> Categories;
  std::optional<std::vector<QRVNotification>> NotificationsList;
  QRVTTL TTL = QRVTTL::NEVER_EXPIRED;
  std::optional<int> NotificationSecondsTTL;

  void Describe(RecordFields& fields) {
    VELKOR_FIELDS(fields, Categories, NotificationsList, TTL, NotificationSecondsTTL);
  }

  void SetCategories(backend::Categories categories) { Categories = std::move(categories); }
  /// "ALL", then the category names.
  std::vector<std::string> GetCategories();
  /// "undefined", then the category names.
  std::vector<std::string> GetCategoriesToSelect();
  void AddNotification(QRVNotification notification);
  /// Removes the entry with the same instance and definition ids, when there is a list.
  void RemoveNotification(const QRVNotification& notification);
  std::vector<QRVNotification>& GetNotifications();
  std::map<std::string, QRVNotification> GetNotificationsAsDictionary();
  /// Seconds a notification lives, or -1 for ever.
  int GetTTL() const;
};

// ---- the module's requests and results ----

struct QRVGetNotificationsRequest {
  NotificationRequest Request = NotificationRequest::PROFILE;
  std::string SpecificCategory;
};

struct QRVSendNotificationRequest {
  std::string ToProfileID;
  ProfileNotificationTemplate NotificationTemplate;
};

struct QRVGetNotificationsResult : QRVBaseResult {
  std::vector<QRVNotification> Notifications;
};

struct QRVModifyNotificationResult : QRVBaseResult {
  QRVNotification Notification;
};

struct QRVClaimNotificationRewardResult : QRVBaseResult {
  GrantRewardResult RewardResult;
  QRVNotification Notification;
};

struct QRVSendNotificationResult : QRVBaseResult {
  QRVNotification Notification;
};

// ---- the functions' parameter records and replies ----

struct FunctionGetNotificationsRequest : FunctionBaseRequest {
  NotificationRequest Request = NotificationRequest::PROFILE;
  int MaxCount = NotificationsData::MAX_NOTIFICATIONS_LENGTH;
  std::string Category;

  void Describe(RecordFields& fields) {
    FunctionBaseRequest::Describe(fields);
    VELKOR_FIELDS(fields, Request, MaxCount, Category);
  }
};

struct FunctionSendNotificationToProfileRequest : FunctionBaseRequest {
  std::string ToProfileID;
  ProfileNotificationTemplate NotificationTemplate;

  void Describe(RecordFields& fields) {
    FunctionBaseRequest::Describe(fields);
    VELKOR_FIELDS(fields, ToProfileID, NotificationTemplate);
  }
};

/// An operator's delivery of a defined notification to the profile the record names.
struct FunctionSendNotificationRequest : FunctionBaseRequest {
  std::string NotificationID;

  void Describe(RecordFields& fields) {
    FunctionBaseRequest::Describe(fields);
    VELKOR_FIELDS(fields, NotificationID);
  }
};

struct FunctionGetNotificationsResult {
  std::vector<QRVNotification> Notifications;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, Notifications); }
};

struct FunctionModifyNotificationResult {
  QRVNotification Notification;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, Notification); }
};

struct FunctionClaimNotificationRewardResult {
  GrantRewardResult RewardResult;
  QRVNotification Notification;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, RewardResult, Notification); }
};

struct FunctionSendNotificationResult {
  QRVNotification Notification;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, Notification); }
};

struct FunctionGetNotificationLastUpdateResult {
  std::optional<std::int64_t> LastUpdateTicks;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, LastUpdateTicks); }
};

}  // namespace velkor::backend
