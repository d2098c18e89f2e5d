// The catalogue listing: every item of one catalogue version, as content/server/ holds it. The catalogue is data that
// the server loaded at start, so the call reads nothing from storage.

#include "protocol/functions.h"
#include "server/calls/native_call.h"
#include "server/content/server_content.h"

namespace velkor::server {
namespace {

void GetCatalogItems(NativeRequest request, Respond respond) {
  const auto catalog = protocol::CatalogRequestFromJson(request.body);
  respond(Success(protocol::ToJson(protocol::CatalogResult{request.context.content.Catalog(catalog.catalogVersion)})));
}

const RegisterNativeCall getCatalogItems{protocol::NativeCall::GetCatalogItems, &GetCatalogItems};

}  // namespace
}  // namespace velkor::server
