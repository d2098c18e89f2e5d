#pragma once

// The records of live events: an event as the player's game sees it, the backend's definitions of events with their
// start and end actions, the logs and queues of their runs, and the bodies and replies of the three client calls.
// The game reads events and holds the rest as data; it never sends a definition.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/backend/core/events/event_actions.h"
#include "game/backend/core/format/date_record.h"
#include "game/backend/core/format/function_records.h"
#include "game/backend/core/rewards/reward_object.h"

namespace velkor::backend {

/// A live event as the player sees it: its texts, its schedule and whether it runs now.
class QRVEvent final : public ICustomData {
 public:
  std::string ID;
  std::string InstanceID;  ///< of the current run
  std::string DisplayName;
  std::string Description;
  std::string CronExpression;
  std::string Category;
  bool IsRunning = false;
  std::optional<DateTime> LastRunTime;
  std::optional<DateTime> NextRunTime;
  std::optional<DateTime> StartDate;
  std::optional<DateTime> EndDate;
  std::string ClassName;  ///< `CustomDataClassName` on the wire
  std::string RawData;    ///< `CustomRawData` on the wire: plain JSON

  void Describe(RecordFields& fields) {
    VELKOR_FIELDS(fields, ID, InstanceID, DisplayName, Description, CronExpression, Category, IsRunning, LastRunTime,
                  NextRunTime, StartDate, EndDate);
    fields.Add("CustomDataClassName", ClassName);
    fields.Add("CustomRawData", RawData);
  }

  std::string CustomDataClassName() const override { return ClassName; }
  std::string CustomRawData() const override { return RawData; }
  /// An event's content stays plain JSON.
  void CompressCustomData() override {}
};

/// The base of an event's typed content.
struct QRVEventsCustomData : QRVBaseCustomData {};

enum class EventDurationType { ONE_SHOT = 0, DURABLE = 1 };
enum class EventExecuteType { MANUAL = 0, BY_CRON_EXPRESSION = 1 };

/// The backend's definition of one event.
class EventMetaData final : public ICustomData {
 public:
  std::string ID;
  std::string Category;
  EventDurationType DurationType = EventDurationType::ONE_SHOT;
  EventExecuteType ExecuteType = EventExecuteType::MANUAL;
  int DurationInSeconds = 0;
  bool CustomCron = false;
  TaskEventContainer StartTasks;
  TaskEventContainer EndTasks;
  bool IsRunning = false;
  bool InProccess = false;
  std::string InstanceID;
  std::optional<DateTime> StartDate;
  std::optional<DateTime> EndDate;
  std::string ClassName;
  std::string RawData;

  void Describe(RecordFields& fields) {
    VELKOR_FIELDS(fields, ID, Category, DurationType, ExecuteType, DurationInSeconds, CustomCron, StartTasks, EndTasks,
                  IsRunning, InProccess, InstanceID, StartDate, EndDate);
    fields.Add("CustomDataClassName", ClassName);
    fields.Add("CustomRawData", RawData);
  }

  std::string CustomDataClassName() const override { return ClassName; }
  std::string CustomRawData() const override { return RawData; }
  void CompressCustomData() override {}
};

/// Every event definition, under the title-data key `EventsDataKey`.
struct EventsData {
  // NOLINTBEGIN(readability-identifier-naming): the names the records give these
  static constexpr std::string_view EventsDataKey = "QRVEvents";
  static constexpr int MinDurationInSeconds = 60;
  static constexpr int DefaultDurationInSeconds = 86400;
  // NOLINTEND(readability-identifier-naming)
  static constexpr std::string_view ALL_CATEGORY = "ALL";
  static constexpr std::string_view UNDEFINED_CATEGORY = "undefined";

  std::optional<struct Categories> Categories;
  std::optional<std::vector<EventMetaData>> EventMetaList;  ///< ids are unique within it

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, Categories, EventMetaList); }

  /// The list, made empty when missing.
  std::vector<EventMetaData>& GetMetaList();
  std::map<std::string, EventMetaData> GetMetaDataAsDictionary();
  /// The definition of `id`; when there is none, a new one with only its id, appended.
  EventMetaData& GetMetaData(std::string_view id);
  void SetCategories(const std::vector<std::string>& categories);
  /// The categories after "ALL".
  std::vector<std::string> GetCategories();
  /// The categories after "undefined".
  std::vector<std::string> GetCategoriesToSelect();
  void RemoveEvent(std::string_view id);
  /// Puts `definition` in place of the one with its id; an empty or unknown id changes nothing.
  void ApplyMetaData(const EventMetaData& definition);

 private:
  std::vector<std::string>& CategoryList();
};

// ---- runs: the backend's own records ----

struct EventExecutionLog {
  std::string EventID;
  std::string EventName;
  bool IsSuccess = false;
  std::string Message;
  std::optional<DateTime> LogDate;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, EventID, EventName, IsSuccess, Message, LogDate); }
};

struct EventQueueContainer {
  std::vector<std::string> ExecuteMessages;
  std::vector<std::string> StartMessages;
  std::vector<std::string> StopMessages;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, ExecuteMessages, StartMessages, StopMessages); }

  bool IsEventInQueue(std::string_view id) const;
};

struct FunctionGetEventLogResult {
  std::vector<EventExecutionLog> Logs;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, Logs); }
};

struct FunctionGetEventQueueResult {
  EventQueueContainer QueueContainer;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, QueueContainer); }
};

struct FunctionDurableTaskRequest : FunctionBaseRequest {
  std::string EventID;
  Json FunctionRequest;
  std::string FunctionName;
  std::int64_t Delay = 0;

  void Describe(RecordFields& fields) {
    FunctionBaseRequest::Describe(fields);
    VELKOR_FIELDS(fields, EventID, FunctionRequest, FunctionName, Delay);
  }

  bool IsValid() const { return !FunctionName.empty() && !EventID.empty() && Delay > 0; }
};

struct FunctionStartDurableTaskResult {
  std::string DurableTaskInstanceID;
  std::string EventID;
  DateTime ExecuteDate{};

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, DurableTaskInstanceID, EventID, ExecuteDate); }
};

/// A start, stop or processing of an event, by hand or by its schedule.
struct FunctionEventProccesRequest : FunctionBaseRequest {
  std::string EventID;
  bool Manual = false;

  void Describe(RecordFields& fields) {
    FunctionBaseRequest::Describe(fields);
    VELKOR_FIELDS(fields, EventID, Manual);
  }
};
struct FunctionStartEventRequest : FunctionEventProccesRequest {};
struct FunctionStopEventRequest : FunctionEventProccesRequest {};

struct FunctionExecuteEventRequest : FunctionBaseRequest {
  std::string EventID;

  void Describe(RecordFields& fields) {
    FunctionBaseRequest::Describe(fields);
    VELKOR_FIELDS(fields, EventID);
  }
};

struct CreateQRVEventRequest : FunctionBaseRequest {
  std::string DisplayName;

  void Describe(RecordFields& fields) {
    FunctionBaseRequest::Describe(fields);
    VELKOR_FIELDS(fields, DisplayName);
  }
};

// ---- the client's calls ----

struct QRVGetEventsRequest {
  bool ActiveOnly = false;
  std::string ByCategory;
};

struct FunctionGetQRVEventsRequest : FunctionBaseRequest {
  bool ActiveOnly = false;
  std::string ByCategory;

  void Describe(RecordFields& fields) {
    FunctionBaseRequest::Describe(fields);
    VELKOR_FIELDS(fields, ActiveOnly, ByCategory);
  }
};

struct FunctionGetQRVEventRequest : FunctionBaseRequest {
  std::string EventID;

  void Describe(RecordFields& fields) {
    FunctionBaseRequest::Describe(fields);
    VELKOR_FIELDS(fields, EventID);
  }
};

struct FunctionGetQRVEventsResult {
  std::vector<QRVEvent> Events;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, Events); }
};

struct FunctionGetQRVEventResult {
  QRVEvent Event;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, Event); }
};

struct QRVGetEventsResult : QRVBaseResult {
  std::vector<QRVEvent> Events;
};

struct QRVGetEventResult : QRVBaseResult {
  QRVEvent Event;
};

/// The countdown texts of the events screens.
namespace EventsUtils {
/// "Event end in 01D:02:03:04": the time from now (universal time) to `endDate`.
std::string GetEndDateNotification(DateTime endDate);
/// "Event start in 01D:02:03:04".
std::string GetNextDateNotification(DateTime nextDate);
/// Whole days with at least two digits, "D:", then hours, minutes and seconds with two digits each; no sign.
std::string FormatInterval(std::chrono::milliseconds interval);
}  // namespace EventsUtils

}  // namespace velkor::backend
