/*
 * Converts the account records to and from JSON, one pair of functions for each record, and maps
 * identity providers to their names and back. Writers put in the members by name. Readers go
 * through Text and Flag, which replace an unusable member with a fallback, so they do not report a
 * malformed record; checking the content is left to the caller. Most readers fill their struct by
 * position, which ties them to the order of its fields.
 */
#include "protocol/accounts.h"

#include <array>
#include <utility>

namespace velkor::protocol {
namespace {

// Must keep the enum's order: IdentityProviderName indexes the table by the enum's value, while
// FindIdentityProvider searches the stored pairs. A new provider needs its row at the matching
// place.
constexpr std::array PROVIDER_NAMES = {
    std::pair{IdentityProvider::Google, "Google"},     std::pair{IdentityProvider::Steam, "Steam"},
    std::pair{IdentityProvider::Facebook, "Facebook"}, std::pair{IdentityProvider::OpenId, "OpenId"},
    std::pair{IdentityProvider::Apple, "Apple"},       std::pair{IdentityProvider::Playstation, "Playstation"},
};

std::string Text(const Json& json, std::string_view key) { return json[key].StringOr(); }
bool Flag(const Json& json, std::string_view key, bool fallback = false) { return json[key].BoolOr(fallback); }

}  // namespace

// The view points at a string literal, so it stays valid for the whole run. The index is not
// checked, so the value must be one of the enum's own.
std::string_view IdentityProviderName(IdentityProvider provider) {
  return PROVIDER_NAMES[static_cast<std::size_t>(provider)].second;
}

// The match is exact, including case: "Steam" is found, "steam" gives nullopt.
std::optional<IdentityProvider> FindIdentityProvider(std::string_view name) {
  for (const auto& [provider, text] : PROVIDER_NAMES) {
    if (text == name) return provider;
  }
  return std::nullopt;
}

Json ToJson(const InfoRequest& request) {
  return Json::Object({{"GetAccountInfo", request.getAccountInfo},
                       {"GetPlayerProfile", request.getPlayerProfile},
                       {"GetStatistics", request.getStatistics},
                       {"GetTitleData", request.getTitleData},
                       {"GetUserData", request.getUserData},
                       {"GetInventory", request.getInventory},
                       {"GetVirtualCurrency", request.getVirtualCurrency}});
}

// The values are matched to the fields by position alone. As all of them are bool, a changed order
// in the struct would still compile and silently swap what is asked for.
InfoRequest InfoRequestFromJson(const Json& json) {
  return {Flag(json, "GetAccountInfo"),    Flag(json, "GetPlayerProfile"), Flag(json, "GetStatistics"),
          Flag(json, "GetTitleData"),      Flag(json, "GetUserData"),      Flag(json, "GetInventory"),
          Flag(json, "GetVirtualCurrency")};
}

// Every identity field is written whatever the kind of login, so those that the call does not use
// travel with whatever they hold, by default an empty string.
Json ToJson(const LoginRequest& request) {
  auto json = Json::Object({{"Email", request.email},
                            {"Username", request.username},
                            {"Password", request.password},
                            {"DeviceId", request.deviceId},
                            {"CustomId", request.customId},
                            {"Token", request.token},
                            {"ConnectionId", request.connectionId},
                            {"RedirectUri", request.redirectUri},
                            {"CreateAccount", request.createAccount},
                            {"InfoRequest", ToJson(request.info)}});
  // Left out when unset, so that the reader can tell no issuer from an issuer of 0.
  if (request.issuerId) json.Set("IssuerId", *request.issuerId);
  return json;
}

// Filled by field name, unlike the other readers, because the issuer is set only under a
// condition.
LoginRequest LoginRequestFromJson(const Json& json) {
  LoginRequest request;
  request.email = Text(json, "Email");
  request.username = Text(json, "Username");
  request.password = Text(json, "Password");
  request.deviceId = Text(json, "DeviceId");
  request.customId = Text(json, "CustomId");
  request.token = Text(json, "Token");
  request.connectionId = Text(json, "ConnectionId");
  request.redirectUri = Text(json, "RedirectUri");
  // A member of another type, such as the text "1", leaves the issuer unset.
  if (json["IssuerId"].IsInteger()) request.issuerId = json["IssuerId"].IntOr(0);
  // The fallback repeats the struct's default. With Flag's usual false, a request that omits the
  // member would no longer create a missing account.
  request.createAccount = Flag(json, "CreateAccount", true);
  request.info = InfoRequestFromJson(json["InfoRequest"]);
  return request;
}

Json ToJson(const LoginResult& result) {
  // A null payload goes out as an empty object, so the member is an object even when no state was
  // asked for.
  return Json::Object({{"ProfileId", result.profileId},
                       {"SessionToken", result.sessionToken},
                       {"EntityId", result.entityId},
                       {"NewlyCreated", result.newlyCreated},
                       {"InfoPayload", result.infoPayload.IsNull() ? Json::Object() : result.infoPayload}});
}

LoginResult LoginResultFromJson(const Json& json) {
  // Stricter than the writer, which replaces only null: a payload of any other type, such as an
  // array, also becomes an empty object. Callers can look up members without checking the type
  // first.
  return {Text(json, "ProfileId"), Text(json, "SessionToken"), Text(json, "EntityId"), Flag(json, "NewlyCreated"),
          json["InfoPayload"].IsObject() ? json["InfoPayload"] : Json::Object()};
}

Json ToJson(const RegisterRequest& request) {
  return Json::Object({{"Email", request.email},
                       {"Username", request.username},
                       {"Password", request.password},
                       {"DisplayName", request.displayName}});
}

RegisterRequest RegisterRequestFromJson(const Json& json) {
  return {Text(json, "Email"), Text(json, "Username"), Text(json, "Password"), Text(json, "DisplayName")};
}

Json ToJson(const RegisterResult& result) {
  return Json::Object({{"ProfileId", result.profileId},
                       {"SessionToken", result.sessionToken},
                       {"EntityId", result.entityId},
                       {"Username", result.username}});
}

RegisterResult RegisterResultFromJson(const Json& json) {
  // Four strings in the order of the struct. Swapping two would compile and could put the session
  // token where an id belongs.
  return {Text(json, "ProfileId"), Text(json, "SessionToken"), Text(json, "EntityId"), Text(json, "Username")};
}

Json ToJson(const RecoveryRequest& request) { return Json::Object({{"Email", request.email}}); }

RecoveryRequest RecoveryRequestFromJson(const Json& json) { return {Text(json, "Email")}; }

Json ToJson(const LinkRequest& request) {
  return Json::Object({{"Token", request.token}, {"ForceLink", request.forceLink}});
}

// Without the member ForceLink is false, so a link is forced only when the request says so.
LinkRequest LinkRequestFromJson(const Json& json) { return {Text(json, "Token"), Flag(json, "ForceLink")}; }

Json ToJson(const AccountInfo& info) {
  return Json::Object({{"ProfileId", info.profileId},
                       {"Username", info.username},
                       {"Email", info.email},
                       {"DisplayName", info.displayName},
                       {"Created", info.created},
                       {"FacebookLinked", info.facebookLinked},
                       {"GoogleLinked", info.googleLinked},
                       {"AppleLinked", info.appleLinked},
                       {"SteamLinked", info.steamLinked},
                       {"OperatorAccount", info.operatorAccount}});
}

// Five strings come first, then five flags, in the struct's order; a new field has to be added at
// the same place in both. Created stays text and is not parsed as a time.
AccountInfo AccountInfoFromJson(const Json& json) {
  return {Text(json, "ProfileId"),      Text(json, "Username"),    Text(json, "Email"),
          Text(json, "DisplayName"),    Text(json, "Created"),     Flag(json, "FacebookLinked"),
          Flag(json, "GoogleLinked"),   Flag(json, "AppleLinked"), Flag(json, "SteamLinked"),
          Flag(json, "OperatorAccount")};
}

}  // namespace velkor::protocol
