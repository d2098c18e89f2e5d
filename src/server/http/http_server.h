#pragma once

// The server's HTTP/1.1 side: keep-alive connections on one event loop a core, each request read whole within the
// limits and handed on, each reply written in the order of its request. Beast and Asio stay in http_server.cpp.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "server/calls/native_call.h"

namespace velkor::server {

struct HttpLimits {
  int maxHeaderBytes = 16 << 10;
  int maxConnections = 20000;
  int idleSeconds = 120;  ///< a connection that sends nothing for this long is closed
};

struct HttpRequest {
  std::string method;
  std::string target;
  std::string body;
  std::string sessionToken;  ///< the session header, empty if none
  std::string peer;          ///< the client's address
  std::string uploadType;    ///< the upload-type header of a file body, empty if none
  std::string forwardedFor;  ///< the X-Forwarded-For header, believed only from a proxy the settings trust
};

class HttpHandler {
 public:
  virtual ~HttpHandler() = default;
  /// The most body bytes a request to this target may send: checked before the body is read.
  virtual int BodyLimit(std::string_view method, std::string_view target) const = 0;
  /// Answers once, from any thread.
  virtual void Handle(HttpRequest request, Respond respond) = 0;
};

/// What reading one request from bytes gave: the request, or the reply that refuses it, or neither when the bytes end
/// before the request does.
struct ReadResult {
  std::optional<HttpRequest> request;
  std::optional<Reply> refusal;
};

/// Reads one request as a connection would, with the same limits and refusals: for tests and the fuzzer.
ReadResult ReadRequest(std::string_view bytes, const HttpLimits& limits, const HttpHandler& handler);

class HttpServer {
 public:
  /// Binds at once, for `threads` event loops; throws std::runtime_error naming the address when it cannot.
  HttpServer(const std::string& address, int port, int threads, HttpLimits limits, HttpHandler& handler);
  ~HttpServer();

  int Port() const;

  /// Serves until Stop, then returns once every request that began has been answered.
  void Run();
  /// Stops accepting and closes idle connections; safe from any thread, a signal handler's loop included.
  void Stop();

  /// Open connections now, and since when none has been open (the start, if none ever was).
  int Connections() const;
  std::chrono::steady_clock::time_point IdleSince() const;

  struct State;  ///< what the event loops share; defined with them

 private:
  std::unique_ptr<State> _state;
};

}  // namespace velkor::server
