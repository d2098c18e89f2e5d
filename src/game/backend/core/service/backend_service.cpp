/*
 * Sends the game's native calls and file transfers over HTTP and brings each outcome back to a
 * success or a failure handler. Calls, downloads and uploads each build an `HttpRequest` and pass
 * it to `Send`, which counts it in flight and gives an answered reply to a lambda that picks the
 * handler. What is refused here goes through `Fail` into `_failures`, emptied by the poll that the
 * constructor connects. The session is read while a request is built, so a later sign-in does not
 * change requests already under way.
 */
#include "game/backend/core/service/backend_service.h"

#include <exception>

#include "engine/base/log.h"
#include "engine/net/http_client.h"
#include "engine/scene/world.h"
#include "engine/scene/world_local.h"

namespace velkor::backend {
namespace {

WorldLocal<BackendService> instance;

// Status 0 marks an error with no HTTP reply behind it; `Send` uses it for a missing server too.
protocol::CallError NoReply(const HttpResponse& response) {
  return {0, protocol::ServiceError::ServiceUnavailable, "The server did not answer: " + response.error};
}

/// Runs a handler of the game's, which must not take the poll down with it.
template <class Handler, class... Args>
void Deliver(std::string_view what, Handler& handler, Args&&... args) {
  // Callers may leave a handler empty; invoking an empty `std::function` would throw.
  if (!handler) return;
  try {
    handler(std::forward<Args>(args)...);
  } catch (const std::exception& problem) {
    Log::Error("[BackendService] The handler of {} failed: {}", what, problem.what());
  }
}

}  // namespace

BackendService& BackendService::Instance() { return *instance; }

BackendService::BackendService() : _http(std::make_unique<HttpClient>()) {
  _polling = World::On(Phase::BeforeUpdate).Connect([this] { FlushFailures(); });
}

BackendService::~BackendService() {
  // The world is ending, and whoever waited on a call has gone with it: what was in flight is dropped unanswered.
  _ending = true;
  // `_ending` has to be set by now: a completion that runs while the client is torn down then
  // stops at the check in `Send` and reaches no handler.
  _http.reset();
  _failures.clear();
}

// Paths are appended with their own leading slash, and `Resolve` compares against `_server` plus a
// slash, so a slash kept at the end would double in the one and break the match in the other.
void BackendService::SetServer(std::string address) {
  while (address.ends_with('/')) address.pop_back();
  _server = std::move(address);
}

void BackendService::SignIn(BackendSession session) {
  // Stored before the signal, so that listeners already see the new session.
  _session = std::move(session);
  _sessionChanged();
}

void BackendService::ForgetSignIn() {
  _session = {};
  _sessionChanged();
}

std::string BackendService::Resolve(std::string url, std::vector<HttpHeader>& headers) const {
  // A bare path gets the server's address first, and so passes the test below as ours. The slash
  // in that test matters: with a server on port 80, an address on port 8080 of the same host
  // starts with the same text, but has no slash after it and gets no token.
  if (url.starts_with('/')) url = _server + url;
  // The token goes only to our own server, never to another host that an address may name.
  const bool ours = url == _server || url.starts_with(_server + "/");
  if (ours && IsLoggedIn()) headers.push_back({std::string(protocol::SESSION_HEADER), _session.sessionToken});
  return url;
}

void BackendService::Fail(CallFailure onFailure, protocol::CallError error) {
  // A refused call counts as in flight until its failure is delivered, just like one that was
  // sent.
  ++_inFlight;
  _failures.push_back([this, onFailure = std::move(onFailure), error = std::move(error)]() mutable {
    --_inFlight;
    if (!_ending) Deliver("a call", onFailure, error);
  });
}

void BackendService::FlushFailures() {
  // A failure handler may call again; what it starts waits for the next poll.
  auto due = std::move(_failures);
  // The loop runs over `due` because a handler may push into `_failures`, which could reallocate
  // the vector in the middle of the loop. The clear gives the moved-from vector a definite empty
  // state.
  _failures.clear();
  for (auto& failure : due) failure();
}

void BackendService::Send(HttpRequest request, std::string_view what, CallFailure onFailure, Answered answered) {
  // This looks at `_server`, not at the request's address, so calls to another server and
  // downloads from a full address fail as well while none is set.
  if (!HasServer()) {
    return Fail(std::move(onFailure), {0, protocol::ServiceError::ServiceUnavailable, "No server is set"});
  }
  request.timeoutSeconds = timeoutSeconds;
  ++_inFlight;
  // `what` is held as a view until the reply arrives, so it must point at text that outlives the
  // request; callers here pass literals or `info.name`, never a temporary string.
  _http->Send(std::move(request), [this, what, onFailure = std::move(onFailure),
                                   answered = std::move(answered)](HttpResponse&& response) mutable {
    // Lowered before any handler runs, so a handler that reads `InFlight` no longer finds its own
    // call there.
    --_inFlight;
    if (_ending) return;
    if (!response.Answered()) return Deliver(what, onFailure, NoReply(response));
    answered(response, onFailure);
  });
}

void BackendService::Call(protocol::NativeCall call, const Json& record, CallSuccess onSuccess, CallFailure onFailure) {
  CallAt(_server, call, record, std::move(onSuccess), std::move(onFailure));
}

void BackendService::CallAt(const std::string& server, protocol::NativeCall call, const Json& record,
                            CallSuccess onSuccess, CallFailure onFailure) {
  const protocol::NativeCallInfo& info = protocol::Describe(call);
  // A cloud function's notice carries its request and was raised by `ExecuteFunction`.
  if (call != protocol::NativeCall::ExecuteFunction) _apiRequest(ApiRequestNotice{call});
  // Without a server the session is not looked at: the call goes on to `Send` and fails with
  // `ServiceUnavailable`, so being offline does not look like a lost login.
  if (HasServer() && info.needsSession && !IsLoggedIn()) {
    return Fail(std::move(onFailure), {401, protocol::ServiceError::InvalidSessionToken, "Not signed in"});
  }
  HttpRequest request;
  request.method = HttpMethod::Post;
  request.url = server + std::string(protocol::CLIENT_PATH_PREFIX) + std::string(info.name);
  request.headers.push_back({"Content-Type", "application/json"});
  // The token goes along whenever there is one, also with calls that do not need a session.
  if (IsLoggedIn()) request.headers.push_back({std::string(protocol::SESSION_HEADER), _session.sessionToken});
  // A null record is sent as an empty object, since its dump would be the bare word null.
  request.body = record.IsNull() ? std::string("{}") : record.Dump();
  Send(std::move(request), info.name, std::move(onFailure),
       [name = info.name, onSuccess = std::move(onSuccess)](HttpResponse& response, CallFailure& onFailure) mutable {
         protocol::Envelope envelope = protocol::ReadEnvelope(response.body, response.status);
         // The envelope decides the outcome, not the HTTP status by itself; the status is only
         // passed to `ReadEnvelope`.
         if (envelope.error) return Deliver(name, onFailure, *envelope.error);
         Deliver(name, onSuccess, std::move(envelope.data));
       });
}

void BackendService::ExecuteFunction(const protocol::ExecuteFunctionRequest& request,
                                     std::function<void(const protocol::ExecuteFunctionResult& result)> onSuccess,
                                     CallFailure onFailure) {
  ExecuteFunctionAt(_server, request, std::move(onSuccess), std::move(onFailure));
}

void BackendService::ExecuteFunctionAt(const std::string& server, const protocol::ExecuteFunctionRequest& request,
                                       std::function<void(const protocol::ExecuteFunctionResult& result)> onSuccess,
                                       CallFailure onFailure) {
  // The notice points at the caller's request, so a listener must not keep that pointer after the
  // signal returns. The request is turned into JSON before this method returns, so it need not
  // last until the reply.
  _apiRequest(ApiRequestNotice{protocol::NativeCall::ExecuteFunction, &request});
  CallAt(
      server, protocol::NativeCall::ExecuteFunction, protocol::ToJson(request),
      [name = request.functionName, onSuccess = std::move(onSuccess)](const Json& data) {
        protocol::ExecuteFunctionResult result = protocol::ExecuteFunctionResultFromJson(data);
        // A reply that leaves out the function's name gets the requested one, captured by value
        // above, so the handler can tell which function answered.
        if (result.functionName.empty()) result.functionName = name;
        if (onSuccess) onSuccess(result);
      },
      std::move(onFailure));
}

void BackendService::Download(std::string url, std::function<void(std::string bytes)> onSuccess,
                              CallFailure onFailure) {
  HttpRequest request;
  request.url = Resolve(std::move(url), request.headers);
  Send(std::move(request), "a download", std::move(onFailure),
       [onSuccess = std::move(onSuccess)](HttpResponse& response, CallFailure& onFailure) mutable {
         // A reply came, but with a failing status: 404 and 500 both become `FileNotFound`, and
         // the status in the error tells them apart.
         if (!response.Succeeded()) {
           return Deliver(
               "a download", onFailure,
               protocol::CallError{response.status, protocol::ServiceError::FileNotFound,
                                   "The file could not be fetched (" + std::to_string(response.status) + ")"});
         }
         Deliver("a download", onSuccess, std::move(response.body));
       });
}

void BackendService::Upload(std::string url, std::string bytes, std::function<void()> onSuccess,
                            CallFailure onFailure) {
  HttpRequest request;
  request.method = HttpMethod::Put;
  request.url = Resolve(std::move(url), request.headers);
  request.headers.push_back({std::string(protocol::UPLOAD_TYPE_HEADER), std::string(protocol::WHOLE_FILE_UPLOAD)});
  request.headers.push_back({"Content-Type", "application/octet-stream"});
  request.body = std::move(bytes);
  Send(std::move(request), "an upload", std::move(onFailure),
       [onSuccess = std::move(onSuccess)](HttpResponse& response, CallFailure& onFailure) mutable {
         // A failed upload may carry the service's own error in an envelope, which is then
         // preferred; otherwise the failure is `Unknown` with the reply's status. On success the
         // body is not read.
         if (!response.Succeeded()) {
           protocol::Envelope envelope = protocol::ReadEnvelope(response.body, response.status);
           return Deliver("an upload", onFailure,
                          envelope.error ? *envelope.error
                                         : protocol::CallError{response.status, protocol::ServiceError::Unknown,
                                                               "The file could not be stored"});
         }
         Deliver("an upload", onSuccess);
       });
}

}  // namespace velkor::backend
