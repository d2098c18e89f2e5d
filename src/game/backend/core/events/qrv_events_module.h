#pragma once

// The client of live events: the list, one event by id, and how many events of a category the backend counts. The
// events live on the server, which starts and stops them on its own clock; nothing is cached here.

#include <functional>
#include <string>

#include "game/backend/core/events/event_records.h"
#include "game/backend/core/modules/qrv_module.h"
#include "game/backend/core/modules/svc_executer.h"

namespace velkor::backend {

template <class Result>
using EventsCallback = std::function<void(const Result& result)>;

/// The adapter of the events: one cloud function for each operation.
class ISvcEvents {
 public:
  virtual ~ISvcEvents() = default;
  virtual void GetEventsList(bool activeOnly, const std::string& category, FunctionHandlers handlers) = 0;
  virtual void GetEventByID(const std::string& eventId, FunctionHandlers handlers) = 0;
  virtual void GetEventsBadge(const std::string& category, FunctionHandlers handlers) = 0;
};

class SvcEvents final : public SvcExecuter, public ISvcEvents {
 public:
  SvcEvents() = default;
  void GetEventsList(bool activeOnly, const std::string& category, FunctionHandlers handlers) override;
  void GetEventByID(const std::string& eventId, FunctionHandlers handlers) override;
  void GetEventsBadge(const std::string& category, FunctionHandlers handlers) override;
};

class IEventsModule {
 public:
  virtual ~IEventsModule() = default;
  virtual void GetEvents(const QRVGetEventsRequest& request, EventsCallback<QRVGetEventsResult> done) = 0;
  virtual void GetEventByID(const std::string& eventId, EventsCallback<QRVGetEventResult> done) = 0;
  virtual void GetEventsBadge(const std::string& category, EventsCallback<QRVBadgeResult> done) = 0;
};

class QRVEventsModule final : public QRVModule, public IEventsModule {
 public:
  QRVEventsModule() = default;

  void GetEvents(const QRVGetEventsRequest& request, EventsCallback<QRVGetEventsResult> done) override;
  void GetEventByID(const std::string& eventId, EventsCallback<QRVGetEventResult> done) override;
  void GetEventsBadge(const std::string& category, EventsCallback<QRVBadgeResult> done) override;

  ISvcEvents* SvcEvents = nullptr;

 protected:
  void Init() override;
};

}  // namespace velkor::backend
