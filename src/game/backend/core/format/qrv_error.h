#pragma once

#include <string>

#include "game/backend/core/format/json_plugin.h"
#include "protocol/error_codes.h"
#include "protocol/functions.h"
#include "protocol/wire.h"

namespace velkor::backend {

using ErrorCode = protocol::ErrorCode;

/// One backend error: the service's number, the backend's own, and the server's words. An error without words is
/// none.
struct QRVError {
  int SvcCode = 0;
  ErrorCode QRVCode = ErrorCode::UNKNOWN;
  std::string Message;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, SvcCode, QRVCode, Message); }

  bool Exist() const { return !Message.empty(); }

  /// A request that failed on its way or was refused by the service.
  static QRVError FromTemplate(const protocol::CallError& error);
  /// A function that could not run, or threw, on the server.
  static QRVError FromTemplate(const protocol::FunctionExecutionError& error);
  static QRVError FailedToGrandPack();
  static QRVError CredentialNotFound();
  static QRVError RecipeNotFoundError();
  static QRVError UpgradeNotFoundError();
};

/// What every module operation hands its caller.
struct QRVBaseResult {
  bool IsSuccess = false;
  QRVError Error;

  void Fail(QRVError error) {
    IsSuccess = false;
    Error = std::move(error);
  }
};

/// The arguments a caller gives a module; never sent as they are.
struct QRVBaseRequest {
  std::string ProfileID;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, ProfileID); }
};

}  // namespace velkor::backend
