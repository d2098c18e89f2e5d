#pragma once

// The router of the native calls. Each module of the server registers the handler of its calls beside it:
//
//   const RegisterNativeCall registerUser{protocol::NativeCall::RegisterUser, &RegisterUser};
//
// A handler gets the parsed body (always a JSON object), the caller when the call needs a session (the router has
// refused it already when the session is missing or expired), and the server's context. It answers once, from any
// thread, with `respond`: at once for a read, or from a write's `done` so that the reply follows the durable commit.
// A handler that throws before it answers is answered for it, with a DatabaseError, ServiceUnavailable or Unknown
// envelope; a second answer is dropped.
//
// Besides the native calls, a module may serve raw routes (the cloud files' GET and PUT of plain bytes): a method and a
// path prefix, with a body limit of their own.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/base/json.h"
#include "protocol/native_calls.h"
#include "protocol/wire.h"
#include "server/calls/context.h"
#include "server/functions/cloud_function.h"

namespace velkor::server {

/// One HTTP reply. Native calls always answer an envelope.
struct Reply {
  int httpCode = 200;
  std::string body;
  std::string contentType = "application/json";
};

Reply Success(const Json& data);
/// The envelope of a failure; the HTTP code follows from the error (400, 401 for a session, 403, 404, 413, 429, 500,
/// 503) unless given.
Reply Failure(protocol::ServiceError error, std::string_view message, int httpCode = 0);

/// Answers the request. Call it exactly once, from any thread.
using Respond = std::function<void(Reply)>;

struct NativeRequest {
  protocol::NativeCall call;
  Json body;                     ///< an object
  std::optional<Caller> caller;  ///< set for a call that needs a session
  std::string sessionToken;      ///< the header's token as sent, empty if none; never logged
  std::string peer;              ///< the client's address, for rate limits
  ServerContext& context;
};

using NativeHandler = std::function<void(NativeRequest request, Respond respond)>;

struct RegisterNativeCall {
  RegisterNativeCall(protocol::NativeCall call, NativeHandler handler);
};

/// The registered handler of a call, or null for one that no module serves yet.
const NativeHandler* FindNativeHandler(protocol::NativeCall call);

/// Finds the live session of a token: the accounts module registers the one lookup. It runs on the request's thread
/// and may read the store; nothing means the token is unknown or expired.
using SessionLookup = std::function<std::optional<Caller>(ServerContext& context, std::string_view token)>;

struct RegisterSessionLookup {
  explicit RegisterSessionLookup(SessionLookup lookup);
};

const SessionLookup* FindSessionLookup();

/// A raw request to a route: the path below the prefix and the body as sent.
struct RawRequest {
  std::string method;
  std::string path;  ///< the whole target, query included
  std::string body;
  std::string peer;
  std::string uploadType;  ///< the upload-type header, empty if none
  ServerContext& context;
};

using RawHandler = std::function<void(RawRequest request, Respond respond)>;

struct RegisterRoute {
  RegisterRoute(std::string method, std::string prefix, int maxBodyBytes, RawHandler handler);
};

struct Route {
  std::string method;
  std::string prefix;
  int maxBodyBytes = protocol::MAX_REQUEST_BYTES;
  RawHandler handler;
};

/// The route whose method matches and whose prefix starts `target`, or null.
const Route* FindRoute(std::string_view method, std::string_view target);

}  // namespace velkor::server
