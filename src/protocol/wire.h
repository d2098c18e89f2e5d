#pragma once

// How a call travels between the game and velkor-server.
//
// Every native call is an HTTP POST of a JSON object to "/Client/<Name>", and every reply, success or failure, is the
// same envelope: {"code": 200, "status": "OK", "data": {...}} or {"code": 400, "status": "BadRequest", "error":
// "InvalidParams", "errorCode": 1000, "errorMessage": "..."}. A signed-in call carries its session token in the
// header below; the server takes the caller's identity from that token and from nothing in the body. Cloud files are
// the exception to the envelope: their bodies are plain bytes, fetched and sent with GET and PUT on the addresses that
// the file calls hand out.

#include <optional>
#include <string>
#include <string_view>

#include "engine/base/json.h"

namespace velkor::protocol {

inline constexpr std::string_view SESSION_HEADER = "X-Velkor-Session";
inline constexpr std::string_view CLIENT_PATH_PREFIX = "/Client/";
inline constexpr std::string_view FILE_PATH_PREFIX = "/files/";
/// A file body is PUT whole, and says so: the one upload type the server takes.
inline constexpr std::string_view UPLOAD_TYPE_HEADER = "x-upload-type";
inline constexpr std::string_view WHOLE_FILE_UPLOAD = "WholeFile";
inline constexpr std::string_view HEALTH_PATH = "/health";

/// The largest request body the server reads, and the deepest JSON it parses. Past either is an error reply.
inline constexpr int MAX_REQUEST_BYTES = 1 << 20;
inline constexpr int MAX_JSON_DEPTH = 64;

/// The service's own error numbers, carried in the envelope's "errorCode". The game reads a few of them by number
/// (the cloud-function error of a failed execution, an invalid session), so the numbers are fixed.
enum class ServiceError : int {
  Success = 0,
  Unknown = 1,
  InvalidParams = 1000,
  AccountNotFound = 1001,
  AccountBanned = 1002,
  InvalidUsernameOrPassword = 1003,
  InvalidEmailAddress = 1005,
  EmailAddressNotAvailable = 1006,
  InvalidUsername = 1007,
  InvalidPassword = 1008,
  UsernameNotAvailable = 1009,
  ItemNotFound = 1047,
  InsufficientFunds = 1059,
  WrongPrice = 1060,
  ItemNotForSale = 1061,
  PurchaseLimitReached = 1062,
  NotAuthorized = 1089,
  InvalidEmailOrPassword = 1142,
  AccountAlreadyLinked = 1011,
  LinkedAccountAlreadyClaimed = 1012,
  AccountNotLinked = 1014,
  TooManyRequests = 1199,
  CloudScriptError = 1210,
  InvalidSessionToken = 1326,
  RequestTooLarge = 1400,
  ServiceUnavailable = 1123,
  FileNotFound = 1420,
  NoPendingUpload = 1421,
  IdentityProviderDisabled = 1430,
  DatabaseError = 1500,
  NotFound = 1404,
};

/// The text the envelope's "error" member carries for a service error.
std::string_view ServiceErrorName(ServiceError error);

/// A failed native call as the client reads it: HTTP code, service error and the server's message.
struct CallError {
  int httpCode = 0;
  ServiceError error = ServiceError::Unknown;
  std::string message;
};

/// The envelope of a successful reply around its data.
std::string SuccessEnvelope(const Json& data);
/// The envelope of a failed reply. An empty message is replaced by the error's name: every error has a message.
std::string ErrorEnvelope(int httpCode, ServiceError error, std::string_view message);

/// Reads an envelope: the data of a success, or the error. A body that is not an envelope is an `Unknown` error.
struct Envelope {
  Json data;
  std::optional<CallError> error;
};
Envelope ReadEnvelope(std::string_view body, int httpCode);

}  // namespace velkor::protocol
