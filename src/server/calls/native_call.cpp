/*
 * Three registries, for call handlers, the session lookup and raw routes, are filled by the
 * constructors of the Register types and read through the Find functions. Nothing here locks, so
 * registration has to be over before several threads look things up. Success and Failure build the
 * enveloped replies.
 */
#include "server/calls/native_call.h"

#include <map>
#include <vector>

namespace velkor::server {
namespace {

// Built on first use, so a registrar that is a global in another source file can run before this
// file's globals are initialized.
std::map<protocol::NativeCall, NativeHandler>& Handlers() {
  static std::map<protocol::NativeCall, NativeHandler> handlers;
  return handlers;
}

std::optional<SessionLookup>& Lookup() {
  static std::optional<SessionLookup> lookup;
  return lookup;
}

std::vector<Route>& Routes() {
  static std::vector<Route> routes;
  return routes;
}

int HttpCodeOf(protocol::ServiceError error) {
  using enum protocol::ServiceError;
  switch (error) {
    case InvalidSessionToken: return 401;
    case NotAuthorized:
    case AccountBanned: return 403;
    case NotFound:
    case FileNotFound: return 404;
    case RequestTooLarge: return 413;
    case TooManyRequests: return 429;
    case DatabaseError:
    case Unknown: return 500;
    case ServiceUnavailable: return 503;
    default: return 400;
  }
}

}  // namespace

Reply Success(const Json& data) { return {200, protocol::SuccessEnvelope(data)}; }

Reply Failure(protocol::ServiceError error, std::string_view message, int httpCode) {
  // Zero means derive the code: NotFound gives 404, and an error the switch doesn't list gives
  // 400.
  const int code = httpCode ? httpCode : HttpCodeOf(error);
  return {code, protocol::ErrorEnvelope(code, error, message)};
}

RegisterNativeCall::RegisterNativeCall(protocol::NativeCall call, NativeHandler handler) {
  Handlers()[call] = std::move(handler);
}

const NativeHandler* FindNativeHandler(protocol::NativeCall call) {
  const auto found = Handlers().find(call);
  return found == Handlers().end() ? nullptr : &found->second;
}

RegisterSessionLookup::RegisterSessionLookup(SessionLookup lookup) { Lookup() = std::move(lookup); }

const SessionLookup* FindSessionLookup() { return Lookup() ? &*Lookup() : nullptr; }

RegisterRoute::RegisterRoute(std::string method, std::string prefix, int maxBodyBytes, RawHandler handler) {
  // Growing the vector can move its routes, which ends the pointers FindRoute gave out before.
  Routes().push_back({std::move(method), std::move(prefix), maxBodyBytes, std::move(handler)});
}

const Route* FindRoute(std::string_view method, std::string_view target) {
  // The first match in order of registration wins, so a short prefix registered early hides a
  // longer one that begins with it.
  for (const auto& route : Routes()) {
    if (route.method == method && target.starts_with(route.prefix)) return &route;
  }
  return nullptr;
}

}  // namespace velkor::server
