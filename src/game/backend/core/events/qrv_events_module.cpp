/*
 * Carries the three event queries from the game to the backend and back. A module method passes
 * its arguments to the adapter, which fills a request body and executes it under a cloud function
 * name. The handlers built by FunctionUtils::Answer copy the reply's payload into the result type
 * the caller's callback takes. Init must have set the SvcEvents pointer before any query, since
 * the module methods use it without a check.
 */
#include "game/backend/core/events/qrv_events_module.h"

#include "game/backend/core/format/cloud_functions.h"
#include "game/backend/core/format/function_utils.h"

namespace velkor::backend {

// ---- the adapter ----

void SvcEvents::GetEventsList(bool activeOnly, const std::string& category, FunctionHandlers handlers) {
  FunctionGetQRVEventsRequest body;
  body.ActiveOnly = activeOnly;
  body.ByCategory = category;
  Execute(CloudFunctions::GetQRVEventsMethod, body, std::move(handlers));
}

void SvcEvents::GetEventByID(const std::string& eventId, FunctionHandlers handlers) {
  FunctionGetQRVEventRequest body;
  body.EventID = eventId;
  Execute(CloudFunctions::GetQRVEventByIDMethod, body, std::move(handlers));
}

void SvcEvents::GetEventsBadge(const std::string& category, FunctionHandlers handlers) {
  // Shares the request type of the list call, but ActiveOnly keeps its default of false because
  // this method has no parameter for it.
  FunctionGetQRVEventsRequest body;
  body.ByCategory = category;
  Execute(CloudFunctions::GetEventBadgeMethod, body, std::move(handlers));
}

// ---- the module ----

void QRVEventsModule::Init() { SvcEvents = &SvcExecuter::Get<backend::SvcEvents>(); }

// The lambda only copies the payload; the callback itself is moved into Answer, so done must not
// be used afterwards.
void QRVEventsModule::GetEvents(const QRVGetEventsRequest& request, EventsCallback<QRVGetEventsResult> done) {
  SvcEvents->GetEventsList(request.ActiveOnly, request.ByCategory,
                           FunctionUtils::Answer<QRVGetEventsResult, FunctionGetQRVEventsResult>(
                               std::move(done), [](const FunctionGetQRVEventsResult& reply,
                                                   QRVGetEventsResult& result) { result.Events = reply.Events; }));
}

void QRVEventsModule::GetEventByID(const std::string& eventId, EventsCallback<QRVGetEventResult> done) {
  SvcEvents->GetEventByID(eventId, FunctionUtils::Answer<QRVGetEventResult, FunctionGetQRVEventResult>(
                                       std::move(done), [](const FunctionGetQRVEventResult& reply,
                                                           QRVGetEventResult& result) { result.Event = reply.Event; }));
}

// Only the count crosses over from the reply; the badge result carries no events.
void QRVEventsModule::GetEventsBadge(const std::string& category, EventsCallback<QRVBadgeResult> done) {
  SvcEvents->GetEventsBadge(category, FunctionUtils::Answer<QRVBadgeResult, FunctionBadgeResult>(
                                          std::move(done), [](const FunctionBadgeResult& reply,
                                                              QRVBadgeResult& result) { result.Count = reply.Count; }));
}

}  // namespace velkor::backend
