/*
 * Takes each HTTP request to the code that answers it and turns refusals and exceptions into
 * replies. Handle settles the client's address, then tries the health check, the native calls and
 * the registered routes in that order. A native call that needs a session passes through
 * HandleNativeCall, which opens a read transaction around Dispatch; Dispatch checks the name, body
 * and session before it runs the handler. Handlers may answer later from another thread, so their
 * callback comes from Once, which lets a single reply through.
 */
#include "server/calls/dispatcher.h"

#include <algorithm>
#include <atomic>

#include "engine/base/log.h"
#include "server/store/store.h"

namespace velkor::server {
namespace {

using protocol::ServiceError;

/// Makes sure a reply goes out once: a handler that threw before it answered is answered for it.
class Once {
 public:
  // The state is shared because handlers copy the callback, and all copies must see the same flag.
  explicit Once(Respond respond) : _state(std::make_shared<State>(std::move(respond))) {}

  // The callback holds the state itself, so it still works after this Once is gone, as when a
  // worker answers later.
  Respond Callback() const {
    return [state = _state](Reply reply) {
      // The exchange is atomic: the first caller sees false and sends, and later callers see true
      // and their reply is dropped, even if two threads answer together.
      if (!state->answered.exchange(true)) state->respond(std::move(reply));
    };
  }
  bool Answered() const { return _state->answered; }

 private:
  struct State {
    explicit State(Respond respond) : respond(std::move(respond)) {}
    Respond respond;
    std::atomic<bool> answered = false;
  };
  std::shared_ptr<State> _state;
};

// Call this with a caught exception. The exception's own text goes to the log, while the client
// gets a fixed message, or the one CannotStoreMessage has for the store error's kind. Exceptions
// other than store errors end at the last line.
Reply FailureOfException(const std::exception_ptr& failure, std::string_view where) {
  try {
    std::rethrow_exception(failure);
  } catch (const StoreError& error) {
    Log::Warning("[Calls] {}: {}", where, error.what());
    if (const auto message = CannotStoreMessage(error.kind); !message.empty()) {
      return Failure(ServiceError::ServiceUnavailable, message);
    }
    if (error.kind == StoreError::Kind::Unavailable) {
      return Failure(ServiceError::ServiceUnavailable, "The database is not available; try again");
    }
    return Failure(ServiceError::DatabaseError, "The database refused the request");
  } catch (const std::exception& error) {
    Log::Warning("[Calls] {}: {}", where, error.what());
  } catch (...) {
    Log::Warning("[Calls] {}: an unknown failure", where);
  }
  return Failure(ServiceError::Unknown, "The server failed to answer this call");
}

// "/health?x=1" gives "/health"; without a '?' the whole target comes back.
std::string_view PathOf(std::string_view target) { return target.substr(0, target.find('?')); }

}  // namespace

// For {"a":[1,"]"]} the brace makes the depth 1 and the bracket 2; the bracket inside the string
// is not counted, so the result is 2.
int JsonDepth(std::string_view text) {
  int depth = 0;
  int deepest = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') {
        // Skips the escaped character, so that \" does not end the string.
        ++i;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '{' || c == '[') {
      deepest = std::max(deepest, ++depth);
    } else if (c == '}' || c == ']') {
      --depth;
    }
  }
  return deepest;
}

// A registered route brings its own limit; other requests, native calls among them, get the
// protocol's.
int Dispatcher::BodyLimit(std::string_view method, std::string_view target) const {
  if (const auto* route = FindRoute(method, target)) return route->maxBodyBytes;
  return protocol::MAX_REQUEST_BYTES;
}

namespace {

/// The client's address. Behind a proxy that the settings' "TrustedProxies" name, it is the last address of the
/// X-Forwarded-For header, the one that proxy saw; the header is ignored from anyone else, who could name any address.
std::string ClientAddress(const ServerContext& context, const HttpRequest& request) {
  if (request.forwardedFor.empty()) return request.peer;
  const auto& trusted = context.settings.file["TrustedProxies"];
  if (!std::ranges::any_of(trusted.Items(), [&](const Json& proxy) { return proxy.StringOr() == request.peer; })) {
    return request.peer;
  }
  std::string_view last = request.forwardedFor;
  last = last.substr(last.rfind(',') + 1);
  while (!last.empty() && last.front() == ' ') last.remove_prefix(1);
  while (!last.empty() && last.back() == ' ') last.remove_suffix(1);
  // This looks at length and characters and does not parse the address. A text that fails is
  // replaced by the peer's own address.
  const bool address = !last.empty() && last.size() <= 45 &&
                       last.find_first_not_of("0123456789abcdefABCDEF.:") == std::string_view::npos;
  return address ? std::string(last) : request.peer;
}

}  // namespace

void Dispatcher::Handle(HttpRequest request, Respond respond) {
  // Done first, so handlers get the settled address and not the proxy's.
  request.peer = ClientAddress(_context, request);
  // A view into the request's target. The route branch below moves the target away, so the path
  // must not be read after that; the branch returns without using it.
  const auto path = PathOf(request.target);
  if (path == protocol::HEALTH_PATH) {
    if (request.method != "GET") return respond(Failure(ServiceError::InvalidParams, "Use GET for /health", 405));
    try {
      // A real query, so that the check fails when the database does not answer.
      _context.store.Read([](Transaction& db) { db.QueryOne("SELECT 1"); });
    } catch (const std::exception& error) {
      Log::Warning("[Calls] health: {}", error.what());
      return respond(Failure(ServiceError::ServiceUnavailable, "The database is not available"));
    }
    return respond(Success(Json::Object({{"Status", "OK"}})));
  }
  if (path.starts_with(protocol::CLIENT_PATH_PREFIX)) {
    const auto name = path.substr(protocol::CLIENT_PATH_PREFIX.size());
    if (request.method != "POST") {
      return respond(Failure(ServiceError::InvalidParams, "Native calls are made with POST", 405));
    }
    return HandleNativeCall(request, name, respond);
  }
  if (const auto* route = FindRoute(request.method, request.target)) {
    Once once(respond);
    try {
      route->handler(RawRequest{std::move(request.method), std::move(request.target), std::move(request.body),
                                std::move(request.peer), std::move(request.uploadType), _context},
                     once.Callback());
    } catch (...) {
      // Covers a handler that threw before answering. If a reply is already out, the exception is
      // dropped.
      if (!once.Answered()) once.Callback()(FailureOfException(std::current_exception(), route->prefix));
    }
    return;
  }
  respond(Failure(ServiceError::NotFound, fmt::format("Nothing is served at {}", path)));
}

void Dispatcher::Dispatch(HttpRequest& request, std::string_view name, const Respond& respond) {
  const auto call = protocol::FindNativeCall(name);
  if (!call) return respond(Failure(ServiceError::NotFound, fmt::format("There is no call named \"{}\"", name)));
  const auto& info = protocol::Describe(*call);

  Json body = Json::Object();
  // An empty body counts as an empty object, so handlers receive an object either way.
  if (!request.body.empty()) {
    // Counted before parsing, so a body nested too deeply never reaches the parser.
    if (JsonDepth(request.body) > protocol::MAX_JSON_DEPTH) {
      return respond(Failure(ServiceError::InvalidParams,
                             fmt::format("The body nests deeper than {} levels", protocol::MAX_JSON_DEPTH)));
    }
    auto parsed = Json::TryParse(request.body);
    if (!parsed) return respond(Failure(ServiceError::InvalidParams, "The body is not JSON"));
    if (!parsed->IsObject()) return respond(Failure(ServiceError::InvalidParams, "The body is not a JSON object"));
    body = std::move(*parsed);
  }

  std::optional<Caller> caller;
  // Handlers of calls that need a session may rely on the caller being set; for other calls it
  // stays empty, even if a token was sent.
  if (info.needsSession) {
    if (request.sessionToken.empty()) {
      return respond(Failure(ServiceError::InvalidSessionToken, fmt::format("{} needs a session", info.name)));
    }
    // Without the accounts module no session exists, so every token is unknown.
    const auto* lookup = FindSessionLookup();
    try {
      if (lookup) caller = (*lookup)(_context, request.sessionToken);
    } catch (...) {
      return respond(FailureOfException(std::current_exception(), "session lookup"));
    }
    if (!caller) {
      return respond(Failure(ServiceError::InvalidSessionToken, "The session is unknown or has expired"));
    }
  }

  const auto* handler = FindNativeHandler(*call);
  if (!handler) {
    return respond(Failure(ServiceError::ServiceUnavailable, fmt::format("{} is not served yet", info.name)));
  }
  Once once(respond);
  // The body, caller, token and peer are moved into the handler's request, so nothing after this
  // may read them.
  try {
    (*handler)(NativeRequest{*call, std::move(body), std::move(caller), std::move(request.sessionToken),
                             std::move(request.peer), _context},
               once.Callback());
  } catch (...) {
    if (!once.Answered()) once.Callback()(FailureOfException(std::current_exception(), info.name));
  }
}

void Dispatcher::HandleNativeCall(HttpRequest& request, std::string_view name, const Respond& respond) {
  const auto call = protocol::FindNativeCall(name);
  // Unknown names go to Dispatch too, which refuses them, so no transaction is opened for them or
  // for calls without a session.
  if (!call || !protocol::Describe(*call).needsSession) return Dispatch(request, name, respond);
  // The session's look-up and what the handler reads at once share one read transaction.
  Once once(respond);
  try {
    // The transaction argument is unused: the look-up and the handler call Read on the store
    // themselves, within this one.
    _context.store.Read([&](Transaction&) { Dispatch(request, name, once.Callback()); });
  } catch (...) {
    // Dispatch answers for what its look-up and handler throw, so this is chiefly for a Read that
    // fails itself.
    if (!once.Answered()) once.Callback()(FailureOfException(std::current_exception(), "read"));
  }
}

}  // namespace velkor::server
