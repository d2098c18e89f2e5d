// Live events: the list, one event, the badge, and an operator's start and stop of a manual event. The definitions
// are the content's ("events"); whether one runs is read from the server's clock at each call, by its schedule, or
// from the run an operator opened. A client never starts or stops anything.

#include <array>
#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "server/accounts/account_store.h"
#include "server/accounts/secrets.h"
#include "server/content/server_content.h"
#include "server/functions/cloud_function.h"
#include "server/functions/events/event_schedule.h"
#include "server/store/store.h"

namespace velkor::server {
namespace {

using protocol::ErrorCode;

// One row per manual event, so the table holds only the latest run. `end_ms` stays NULL until an
// operator stops the run; one that merely outlasts its duration is never closed here.
const RegisterMigration eventRuns{2300, "event_runs", R"(
CREATE TABLE event_runs (
  event_id TEXT PRIMARY KEY,
  instance_id TEXT NOT NULL,
  start_ms BIGINT NOT NULL,
  end_ms BIGINT
)
)"};

constexpr std::int64_t MS_PER_SECOND = 1000;

const Json& Definitions(const ServerContent& content) { return content.File("events")["Events"]; }

// Returns the address of the content's own record, good only while that content lives, or null
// when no event has the id.
const Json* FindDefinition(const ServerContent& content, std::string_view id) {
  for (const Json& definition : Definitions(content).Items()) {
    if (definition["ID"].StringOr() == id) return &definition;
  }
  return nullptr;
}

// An event of any other duration type never counts as running: a start still records its run, but
// a stop finds nothing to stop.
bool Durable(const Json& definition) { return definition["DurationType"].StringOr() == "DURABLE"; }
// `CheckEvents` reads the same default for a missing "ExecuteType", and the two must agree.
bool Manual(const Json& definition) { return definition["ExecuteType"].StringOr("MANUAL") == "MANUAL"; }

std::int64_t DurationMs(const Json& definition) { return definition["DurationInSeconds"].IntOr(86400) * MS_PER_SECOND; }

Json Moment(std::optional<std::int64_t> ms) { return ms ? Json(IsoTime(*ms)) : Json(); }

/// The event as a player's game reads it, at `nowMs`.
Json EventRecord(Transaction& db, const Json& definition, std::int64_t nowMs) {
  const auto id = definition["ID"].StringOr();
  bool running = false;
  std::string instance;
  // Times left unset reach the game as null: a manual event never has a next run, and one never
  // started has no last run either.
  std::optional<std::int64_t> last, next, start, end;
  if (Manual(definition)) {
    if (const auto row = db.QueryOne("SELECT instance_id, start_ms, end_ms FROM event_runs WHERE event_id = ?", {id})) {
      instance = row->Text(0);
      last = row->Int(1);
      const std::optional<std::int64_t> stopped = row->IsNull(2) ? std::nullopt : std::optional(row->Int(2));
      // Nothing closes a run when its time is up; each call works it out again. A run started at
      // 1,000,000 ms that lasts 60 seconds still runs at 1,059,999 and is over at 1,060,000.
      running = Durable(definition) && !stopped && nowMs < *last + DurationMs(definition);
      if (running) {
        start = last;
        end = *last + DurationMs(definition);
      }
    }
  } else if (const auto schedule = CronSchedule::Parse(definition["CronExpression"].StringOr())) {
    // `Previous` counts a moment equal to now and `Next` does not, so an event due at this very
    // millisecond has already begun.
    last = schedule->Previous(nowMs);
    next = schedule->Next(nowMs);
    if (last) {
      // A scheduled run has no row, so its id is built from its start: an event "gold" whose run
      // began at 3,600,000 ms gets "gold-3600". Each call during one run thus gives the same id.
      instance = fmt::format("{}-{}", id, *last / MS_PER_SECOND);
      // Only the latest occurrence counts. When occurrences come closer together than the
      // duration, the event stays running, but its start and instance move on with each of them.
      running = Durable(definition) && nowMs < *last + DurationMs(definition);
      if (running) {
        start = last;
        end = *last + DurationMs(definition);
      }
    }
  }
  return Json::Object({{"ID", id},
                       {"InstanceID", instance},
                       {"DisplayName", definition["DisplayName"].StringOr()},
                       {"Description", definition["Description"].StringOr()},
                       {"CronExpression", definition["CronExpression"].StringOr()},
                       {"Category", definition["Category"].StringOr()},
                       {"IsRunning", running},
                       {"LastRunTime", Moment(last)},
                       {"NextRunTime", running ? Json() : Moment(next)},
                       {"StartDate", Moment(start)},
                       {"EndDate", Moment(end)},
                       {"CustomDataClassName", definition["CustomDataClassName"].StringOr()},
                       {"CustomRawData", definition["CustomRawData"].StringOr()}});
}

/// Every event of the category ("ALL" or empty for all), running ones only when asked.
std::vector<Json> Events(Transaction& db, const ServerContent& content, std::string_view category, bool activeOnly) {
  // One reading of the clock serves the whole list, so its events are all judged at the same
  // moment.
  const auto now = NowMs();
  std::vector<Json> events;
  for (const Json& definition : Definitions(content).Items()) {
    if (!category.empty() && category != "ALL" && definition["Category"].StringOr() != category) continue;
    auto event = EventRecord(db, definition, now);
    if (activeOnly && !event["IsRunning"].BoolOr(false)) continue;
    events.push_back(std::move(event));
  }
  return events;
}

Json GetQRVEvents(FunctionCall& call) {
  auto list = Json::Array();
  for (auto& event : Events(call.db, call.content, call.parameter["ByCategory"].StringOr(),
                            call.parameter["ActiveOnly"].BoolOr(false))) {
    list.Push(std::move(event));
  }
  return Json::Object({{"Events", std::move(list)}});
}

Json GetQRVEventByID(FunctionCall& call) {
  const auto id = call.parameter["EventID"].StringOr();
  const Json* definition = FindDefinition(call.content, id);
  if (!definition) return FunctionError(ErrorCode::EVENT_NOT_FOUND, fmt::format("There is no event \"{}\"", id));
  return Json::Object({{"Event", EventRecord(call.db, *definition, NowMs())}});
}

/// How many events of the category run now.
Json GetEventBadge(FunctionCall& call) {
  const auto running = Events(call.db, call.content, call.parameter["ByCategory"].StringOr(), true);
  return Json::Object({{"Count", static_cast<std::int64_t>(running.size())}});
}

/// The manual event that the body names, or the error that refuses it.
const Json* ManualEvent(FunctionCall& call, Json& refusal) {
  // `refusal` is filled exactly when the result is null, so callers need to test only the pointer.
  const auto id = call.parameter["EventID"].StringOr();
  const Json* definition = FindDefinition(call.content, id);
  if (!definition) {
    refusal = FunctionError(ErrorCode::EVENT_NOT_FOUND, fmt::format("There is no event \"{}\"", id));
  } else if (!Manual(*definition)) {
    refusal = FunctionError(ErrorCode::INVALID_INPUT, fmt::format("The event \"{}\" runs on its schedule", id),
                            protocol::ServiceError::InvalidParams);
    definition = nullptr;
  }
  return definition;
}

Json StartQRVEvent(FunctionCall& call) {
  Json refusal;
  const Json* definition = ManualEvent(call, refusal);
  if (!definition) return refusal;
  const auto id = (*definition)["ID"].StringOr();
  const auto now = NowMs();
  // The test must come before the write: the event's single row is overwritten below, and a run
  // still open would lose its instance and start.
  if (EventRecord(call.db, *definition, now)["IsRunning"].BoolOr(false)) {
    return FunctionError(ErrorCode::EVENT_ALREADY_RUNNING, fmt::format("The event \"{}\" runs already", id));
  }
  // `end_ms` is cleared for an event that was stopped before: with the old end left in place,
  // `EventRecord` would read the new run as stopped.
  call.db.Execute(
      "INSERT INTO event_runs (event_id, instance_id, start_ms, end_ms) VALUES (?, ?, ?, NULL) "
      "ON CONFLICT (event_id) DO UPDATE SET instance_id = excluded.instance_id, start_ms = excluded.start_ms, "
      "end_ms = NULL",
      {id, NewId(64), now});
  return Json::Object({{"Event", EventRecord(call.db, *definition, now)}});
}

Json StopQRVEvent(FunctionCall& call) {
  Json refusal;
  const Json* definition = ManualEvent(call, refusal);
  if (!definition) return refusal;
  const auto id = (*definition)["ID"].StringOr();
  const auto now = NowMs();
  // This also refuses a run whose duration has passed, so its `end_ms` stays NULL.
  if (!EventRecord(call.db, *definition, now)["IsRunning"].BoolOr(false)) {
    return FunctionError(ErrorCode::EVENT_ALREADY_STOPPED, fmt::format("The event \"{}\" is not running", id));
  }
  // The instance and start stay in the row, so a stopped event still tells its last run.
  call.db.Execute("UPDATE event_runs SET end_ms = ? WHERE event_id = ?", {now, id});
  return Json::Object({{"Event", EventRecord(call.db, *definition, now)}});
}

// Only the start and stop change `event_runs`; the other calls derive the state and store nothing.
const RegisterFunction registrations[] = {
    {"GetQRVEventsMethod", Access::Player, &GetQRVEvents},
    {"GetQRVEventByID", Access::Player, &GetQRVEventByID},
    {"GetEventBadge", Access::Player, &GetEventBadge},
    {"StartQRVEventHandle", Access::Operator, &StartQRVEvent, Storage::Writes},
    {"StopQRVEventHandle", Access::Operator, &StopQRVEvent, Storage::Writes},
};

}  // namespace
}  // namespace velkor::server
