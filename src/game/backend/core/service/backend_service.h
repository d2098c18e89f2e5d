#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/json.h"
#include "engine/base/signal.h"
#include "protocol/functions.h"
#include "protocol/native_calls.h"
#include "protocol/wire.h"

namespace velkor {
class HttpClient;
struct HttpHeader;
struct HttpRequest;
struct HttpResponse;
}  // namespace velkor

namespace velkor::backend {

/// Who is signed in: the session's token and the account it belongs to. Empty when nobody is.
struct BackendSession {
  std::string sessionToken;
  std::string profileId;
  std::string entityId;  ///< the key of the player's cloud files
};

/// A call that the client is about to send: its kind, and for a cloud function its request.
struct ApiRequestNotice {
  protocol::NativeCall call;
  const protocol::ExecuteFunctionRequest* function = nullptr;
};

using CallSuccess = std::function<void(Json data)>;
using CallFailure = std::function<void(const protocol::CallError& error)>;

/// The game's line to velkor-server: where it is, who is signed in, and the one way to send a native call. Requests
/// travel through the engine's HTTP client, so a frame never waits on them; each call ends in exactly one of its two
/// handlers, always from a later poll on the main thread, never from within the call, while the world lasts. Without
/// a server, with the server gone, or with a reply that is not an envelope, that is the failure handler.
class BackendService {
 public:
  /// The one of this world, made on first use.
  static BackendService& Instance();

  BackendService();
  BackendService(const BackendService&) = delete;
  BackendService& operator=(const BackendService&) = delete;
  /// Ends with the world, which takes every caller along: what is in flight then is answered no more.
  ~BackendService();

  /// "http://127.0.0.1:5170", with no path. Empty means offline: every call fails. Calls in flight to the old address
  /// go on.
  void SetServer(std::string address);
  const std::string& Server() const { return _server; }
  bool HasServer() const { return !_server.empty(); }

  /// A login's outcome. The token then goes with every call that needs a session.
  void SignIn(BackendSession session);
  /// Drops the session here; the server's copy expires by itself (or ends with the Logout call).
  void ForgetSignIn();
  bool IsLoggedIn() const { return !_session.sessionToken.empty(); }
  const BackendSession& Session() const { return _session; }
  /// Raised after `SignIn` and `ForgetSignIn`.
  Signal<>& SessionChanged() { return _sessionChanged; }

  /// Raised on the main thread as each call starts, before it is sent or refused.
  Signal<const ApiRequestNotice&>& ApiRequestProcessing() { return _apiRequest; }

  /// Posts `record` to the call's path. `onSuccess` gets the envelope's data; `onFailure` the service's error, or an
  /// error of its own when no reply came: `ServiceUnavailable` without a server or a connection, `Unknown` for a
  /// reply that is not an envelope. A call that needs a session fails without one, as the server would.
  void Call(protocol::NativeCall call, const Json& record, CallSuccess onSuccess, CallFailure onFailure);

  /// The cloud-function call: `ExecuteFunction` with its records.
  void ExecuteFunction(const protocol::ExecuteFunctionRequest& request,
                       std::function<void(const protocol::ExecuteFunctionResult& result)> onSuccess,
                       CallFailure onFailure);
  /// The same at another server of this game, which shares the accounts and so takes the session as well: the base
  /// address `server` in the form of `Server()`.
  void ExecuteFunctionAt(const std::string& server, const protocol::ExecuteFunctionRequest& request,
                         std::function<void(const protocol::ExecuteFunctionResult& result)> onSuccess,
                         CallFailure onFailure);

  /// A cloud file's bytes: GET or PUT on an address that the file calls handed out, or a path on the server. The
  /// reply's status decides. The session goes along only to the server itself.
  void Download(std::string url, std::function<void(std::string bytes)> onSuccess, CallFailure onFailure);
  void Upload(std::string url, std::string bytes, std::function<void()> onSuccess, CallFailure onFailure);

  /// Calls sent and not yet answered.
  int InFlight() const { return _inFlight; }

  /// Seconds a call may take before it fails; 0 waits for ever.
  float timeoutSeconds = 30;

 private:
  struct Waiting;

  void Fail(CallFailure onFailure, protocol::CallError error);
  void CallAt(const std::string& server, protocol::NativeCall call, const Json& record, CallSuccess onSuccess,
              CallFailure onFailure);
  /// Reads an answered reply and delivers its outcome to one of the two handlers.
  using Answered = std::function<void(HttpResponse& response, CallFailure& onFailure)>;
  /// Sends `request` to the server, counting it in flight, and hands its reply to `answered`. A request without a
  /// server, or that no server answered, fails with ServiceUnavailable; nothing is delivered once the service ends.
  void Send(HttpRequest request, std::string_view what, CallFailure onFailure, Answered answered);
  /// The full address of `url`, with the session among `headers` when it leads to the server.
  std::string Resolve(std::string url, std::vector<HttpHeader>& headers) const;
  void FlushFailures();

  std::string _server;
  BackendSession _session;
  Signal<> _sessionChanged;
  Signal<const ApiRequestNotice&> _apiRequest;
  std::unique_ptr<HttpClient> _http;
  std::vector<std::function<void()>> _failures;  ///< answered in the next poll, never from within the call
  Connection _polling;
  int _inFlight = 0;
  bool _ending = false;
};

}  // namespace velkor::backend
