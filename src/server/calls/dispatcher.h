#pragma once

// From an HTTP request to its handler: the health check, the native calls with their session, the raw routes. Every
// refusal is an envelope that says what was wrong.

#include <string_view>

#include "server/calls/context.h"
#include "server/http/http_server.h"

namespace velkor::server {

/// The nesting depth of a JSON text, counted without parsing it; strings are skipped.
int JsonDepth(std::string_view text);

class Dispatcher final : public HttpHandler {
 public:
  explicit Dispatcher(ServerContext& context) : _context(context) {}

  int BodyLimit(std::string_view method, std::string_view target) const override;
  void Handle(HttpRequest request, Respond respond) override;

 private:
  void HandleNativeCall(HttpRequest& request, std::string_view name, const Respond& respond);
  void Dispatch(HttpRequest& request, std::string_view name, const Respond& respond);

  ServerContext& _context;
};

}  // namespace velkor::server
