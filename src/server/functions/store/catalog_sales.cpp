/*
 * Keeps the sellers by catalogue version; registering a version again replaces its seller.
 */
#include "server/functions/store/catalog_sales.h"

#include <map>

namespace velkor::server {
namespace {

// Built on first use, so sellers registered by static objects in other files find the map ready.
std::map<std::string, CatalogSeller, std::less<>>& Sellers() {
  static std::map<std::string, CatalogSeller, std::less<>> sellers;
  return sellers;
}

}  // namespace

RegisterCatalogSeller::RegisterCatalogSeller(std::string catalogVersion, CatalogSeller seller) {
  Sellers().insert_or_assign(std::move(catalogVersion), std::move(seller));
}

const CatalogSeller* FindCatalogSeller(std::string_view catalogVersion) {
  const auto found = Sellers().find(catalogVersion);
  return found == Sellers().end() ? nullptr : &found->second;
}

}  // namespace velkor::server
