#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/signal.h"

// HTTP/1.1 requests that never hold up a frame. The transfers advance when the client is polled, which it does itself
// once a frame before `Update`, and every request ends in exactly one call of its callback, on the main thread: with
// the reply, or with the reason there is none. Destroying or resetting the client is such a reason.

namespace velkor {

enum class HttpMethod { Get, Head, Post, Put, Patch, Delete };

struct HttpHeader {
  std::string name;
  std::string value;
};

struct HttpRequest {
  HttpMethod method = HttpMethod::Get;
  std::string url;
  std::vector<HttpHeader> headers;
  std::string body;
  float timeoutSeconds = 30;             ///< s, from sending to the last byte of the reply; 0 waits for ever
  std::size_t maxReplyBytes = 16 << 20;  ///< of the body; a longer reply fails with `HttpFailure::TooLarge`
};

/// Why a request brought no reply. A reply with any status, 404 and 500 included, is no failure.
enum class HttpFailure {
  None,
  CannotResolve,  ///< the host's name is unknown
  CannotConnect,  ///< refused, unreachable, or no answer to the connection in time
  TimedOut,       ///< connected, but the reply did not end within the request's time
  TooLarge,       ///< the reply's body or headers passed their bound
  Broken,         ///< the connection failed or closed midway, or the reply was not HTTP
  Cancelled,      ///< by `Cancel`, `Reset` or the client's end
  BadRequest,     ///< the request itself could not be sent: no such URL scheme, a malformed URL
};

struct HttpResponse {
  int status = 0;  ///< 0 when there is no reply
  std::vector<HttpHeader> headers;
  std::string body;
  HttpFailure failure = HttpFailure::None;
  std::string error;  ///< what went wrong in words, empty when a reply came

  /// A reply came, whatever its status.
  bool Answered() const { return failure == HttpFailure::None; }
  /// A reply came with a status of 200 to 299.
  bool Succeeded() const { return Answered() && status >= 200 && status < 300; }
  /// The value of the first header of that name, which is matched without regard to case; empty if there is none.
  std::string_view Header(std::string_view name) const;
};

using HttpCallback = std::function<void(HttpResponse&& response)>;

/// Tells one request apart from the others of its client. 0 is none.
using HttpRequestId = std::uint64_t;

struct HttpClientSettings {
  bool pollEachFrame = true;              ///< polls in `Phase::BeforeUpdate`; off, the owner calls `Poll`
  float connectTimeoutSeconds = 10;       ///< s, to resolve and connect; within the request's own time
  int maxConnectionsPerHost = 6;          ///< more requests to one host wait for a free connection
  std::size_t maxHeaderBytes = 64 << 10;  ///< of a reply's headers together
  std::string userAgent = "Velkor";
};

/// The transfers of one owner, over connections that stay open to be used again. Used only on the main thread.
class HttpClient {
 public:
  explicit HttpClient(HttpClientSettings settings = {});
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;
  /// Calls back each request in flight as cancelled.
  ~HttpClient();

  /// Starts a request; its callback runs from a later `Poll` (or from `Cancel`, `Reset` or the client's end), never
  /// from within `Send`. A request that cannot start fails in the next poll too.
  HttpRequestId Send(HttpRequest request, HttpCallback done);

  /// Ends one request at once, calling it back as cancelled. False if it is not in flight: called back already, or
  /// being called back by the poll that is running.
  bool Cancel(HttpRequestId id);
  /// Ends every request at once, calling each back as cancelled, and closes the connections.
  void Reset();

  /// Moves every transfer on as far as it can without waiting, then calls back the requests that ended. A callback
  /// may send, cancel, or destroy the client.
  void Poll();

  /// Requests sent and not yet called back.
  std::size_t InFlight() const;

 private:
  struct Transfers;

  std::unique_ptr<Transfers> _transfers;
  Connection _polling;
};

}  // namespace velkor
