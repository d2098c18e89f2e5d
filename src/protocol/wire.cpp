/*
 * Builds the JSON envelopes a reply travels in and reads them back into data or an error.
 * ErrorEnvelope and ReadEnvelope both lean on ServiceErrorName, so a failure with no message gets
 * the same text whichever side fills it in. Nothing here keeps state: the results depend on the
 * arguments and on one constant table.
 */
#include "protocol/wire.h"

#include <array>
#include <utility>

namespace velkor::protocol {
namespace {

// A new ServiceError needs a row here as well, or its name comes out as "Unknown". The array's
// type is deduced, so the rows must all be the same kind of pair.
constexpr std::array SERVICE_ERROR_NAMES = {
    std::pair{ServiceError::Success, "Success"},
    std::pair{ServiceError::Unknown, "Unknown"},
    std::pair{ServiceError::InvalidParams, "InvalidParams"},
    std::pair{ServiceError::AccountNotFound, "AccountNotFound"},
    std::pair{ServiceError::AccountBanned, "AccountBanned"},
    std::pair{ServiceError::InvalidUsernameOrPassword, "InvalidUsernameOrPassword"},
    std::pair{ServiceError::InvalidEmailAddress, "InvalidEmailAddress"},
    std::pair{ServiceError::EmailAddressNotAvailable, "EmailAddressNotAvailable"},
    std::pair{ServiceError::InvalidUsername, "InvalidUsername"},
    std::pair{ServiceError::InvalidPassword, "InvalidPassword"},
    std::pair{ServiceError::UsernameNotAvailable, "UsernameNotAvailable"},
    std::pair{ServiceError::ItemNotFound, "ItemNotFound"},
    std::pair{ServiceError::InsufficientFunds, "InsufficientFunds"},
    std::pair{ServiceError::WrongPrice, "WrongPrice"},
    std::pair{ServiceError::ItemNotForSale, "ItemNotForSale"},
    std::pair{ServiceError::PurchaseLimitReached, "PurchaseLimitReached"},
    std::pair{ServiceError::NotAuthorized, "NotAuthorized"},
    std::pair{ServiceError::InvalidEmailOrPassword, "InvalidEmailOrPassword"},
    std::pair{ServiceError::AccountAlreadyLinked, "AccountAlreadyLinked"},
    std::pair{ServiceError::LinkedAccountAlreadyClaimed, "LinkedAccountAlreadyClaimed"},
    std::pair{ServiceError::AccountNotLinked, "AccountNotLinked"},
    std::pair{ServiceError::TooManyRequests, "TooManyRequests"},
    std::pair{ServiceError::CloudScriptError, "CloudScriptError"},
    std::pair{ServiceError::InvalidSessionToken, "InvalidSessionToken"},
    std::pair{ServiceError::RequestTooLarge, "RequestTooLarge"},
    std::pair{ServiceError::ServiceUnavailable, "ServiceUnavailable"},
    std::pair{ServiceError::FileNotFound, "FileNotFound"},
    std::pair{ServiceError::NoPendingUpload, "NoPendingUpload"},
    std::pair{ServiceError::IdentityProviderDisabled, "IdentityProviderDisabled"},
    std::pair{ServiceError::DatabaseError, "DatabaseError"},
    std::pair{ServiceError::NotFound, "NotFound"},
};

std::string_view StatusText(int httpCode) {
  switch (httpCode) {
    case 200: return "OK";
    case 400: return "BadRequest";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "NotFound";
    case 413: return "PayloadTooLarge";
    case 429: return "TooManyRequests";
    case 503: return "ServiceUnavailable";
    // Unlisted codes fall into two groups: 409 gives "BadRequest", 502 gives
    // "InternalServerError".
    default: return httpCode < 500 ? "BadRequest" : "InternalServerError";
  }
}

}  // namespace

std::string_view ServiceErrorName(ServiceError error) {
  for (const auto& [value, name] : SERVICE_ERROR_NAMES) {
    if (value == error) return name;
  }
  // Reached for a number the table does not hold, which ReadEnvelope can produce by casting
  // whatever integer the body carries.
  return "Unknown";
}

std::string SuccessEnvelope(const Json& data) {
  return Json::Object({{"code", 200}, {"status", "OK"}, {"data", data}}).Dump();
}

// The name is a view of a string literal, so it stays valid while the JSON is built.
std::string ErrorEnvelope(int httpCode, ServiceError error, std::string_view message) {
  const auto name = ServiceErrorName(error);
  return Json::Object({{"code", httpCode},
                       {"status", StatusText(httpCode)},
                       {"error", name},
                       {"errorCode", static_cast<int>(error)},
                       {"errorMessage", message.empty() ? name : message}})
      .Dump();
}

Envelope ReadEnvelope(std::string_view body, int httpCode) {
  const auto json = Json::TryParse(body);
  // Text that parses but is an array or a bare number is refused here too, so the member lookups
  // below work on an object.
  if (!json || !json->IsObject()) {
    return {{}, CallError{httpCode, ServiceError::Unknown, "The server's reply could not be read"}};
  }
  // Success needs both a 2xx code and no "errorCode": a 200 reply that carries one is still read
  // as a failure. The HTTP code comes from the argument; the body's own "code" is not consulted.
  if (!json->Has("errorCode") && httpCode >= 200 && httpCode < 300) return {(*json)["data"], std::nullopt};
  // The fallback 1 is ServiceError::Unknown, so a 404 whose object has no "errorCode" becomes an
  // Unknown error that keeps httpCode 404.
  CallError error{httpCode, static_cast<ServiceError>((*json)["errorCode"].IntOr(1)),
                  (*json)["errorMessage"].StringOr()};
  if (error.message.empty()) error.message = std::string(ServiceErrorName(error.error));
  return {{}, std::move(error)};
}

}  // namespace velkor::protocol
