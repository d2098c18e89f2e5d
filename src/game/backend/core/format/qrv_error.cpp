/*
 * Turns failures of the service, of cloud functions and of the backend's own checks into
 * `QRVError`. `QRVError::Exist` looks only at the message, so the conversions fall back to a name
 * or a fixed text when the words are missing.
 */
#include "game/backend/core/format/qrv_error.h"

namespace velkor::backend {
namespace {

constexpr int cloudScriptError = static_cast<int>(protocol::ServiceError::CloudScriptError);
constexpr int itemNotFound = static_cast<int>(protocol::ServiceError::ItemNotFound);
constexpr int invalidSessionToken = static_cast<int>(protocol::ServiceError::InvalidSessionToken);
constexpr int unknown = static_cast<int>(protocol::ServiceError::Unknown);

}  // namespace

QRVError QRVError::FromTemplate(const protocol::CallError& error) {
  // Every failure must read as one, so a service error that came without words is named.
  std::string message = error.message.empty() ? std::string(protocol::ServiceErrorName(error.error)) : error.message;
  // The service's number is kept, while `UNKNOWN` says that the backend has no code of its own for
  // it.
  return {static_cast<int>(error.error), ErrorCode::UNKNOWN, std::move(message)};
}

// Takes the first text that is not empty: the message, then the error, then "FunctionFailed". An
// error of "Timeout" without a message thus reads "Timeout".
QRVError QRVError::FromTemplate(const protocol::FunctionExecutionError& error) {
  std::string message = !error.message.empty() ? error.message : !error.error.empty() ? error.error : "FunctionFailed";
  return {cloudScriptError, ErrorCode::UNKNOWN, std::move(message)};
}

QRVError QRVError::FailedToGrandPack() { return {itemNotFound, ErrorCode::UNKNOWN, "Failed to grand currency pack"}; }

QRVError QRVError::CredentialNotFound() { return {invalidSessionToken, ErrorCode::UNKNOWN, "Credential Not Found"}; }

// The service number says nothing here; callers tell this error by its `QRVCode`.
QRVError QRVError::RecipeNotFoundError() { return {unknown, ErrorCode::RECIPE_NOT_FOUND, "Recipe not found"}; }

QRVError QRVError::UpgradeNotFoundError() {
  return {unknown, ErrorCode::ITEM_NOT_UPGRADABLE, "Upgrate data for this item not found"};
}

}  // namespace velkor::backend
