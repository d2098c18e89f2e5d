#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/base/log.h"
#include "game/backend/core/format/function_records.h"
#include "game/backend/core/format/qrv_error.h"
#include "protocol/functions.h"

namespace velkor::backend {

/// What an adapter hands back for one cloud-function call: the function's reply, or an error of the service (no
/// server, a dead connection, a refused session). Exactly one of the two runs, once, on the main thread.
using FunctionSuccess = std::function<void(const protocol::ExecuteFunctionResult& reply)>;
using FunctionFailure = std::function<void(const QRVError& error)>;

struct FunctionHandlers {
  FunctionSuccess onSuccess;
  FunctionFailure onFailure;
};

/// Reading a cloud function's reply: its one text value, the wrapper of a JSON object holding either the result's
/// members or an "Error" record.
namespace FunctionUtils {

/// The error of a reply, or none. A function that could not run gives code 1210 with its message; a business failure
/// gives the server's record as it is. A reply that is missing or cannot be read is an error too, so that whoever
/// waits on it is answered.
std::optional<QRVError> GetQRVError(const protocol::ExecuteFunctionResult& reply);

/// The error of a reply whose value cannot be read at all.
QRVError UnreadableReply(std::string_view functionName, std::string_view problem);

/// The text form of the reply's value: the text itself, "{}" when there is none.
std::string ResultText(const protocol::ExecuteFunctionResult& reply);

/// The reply read as a T. Throws `CompressorError` or `JsonError` when it cannot be; ask `GetQRVError` first.
template <class T>
T GetResult(const protocol::ExecuteFunctionResult& reply) {
  return JsonPlugin::FromJsonDecompress<T>(ResultText(reply));
}

/// `GetQRVError`, then `GetResult` into `result`: the error, or none when `result` holds the reply.
template <class T>
std::optional<QRVError> ReadResult(const protocol::ExecuteFunctionResult& reply, T& result) {
  if (auto error = GetQRVError(reply)) return error;
  try {
    result = GetResult<T>(reply);
    return std::nullopt;
  } catch (const std::exception& problem) {
    return UnreadableReply(reply.functionName, problem.what());
  }
}

struct NoFill {
  template <class Reply, class Result>
  void operator()(const Reply&, Result&) const {}
};

/// The two handlers of the usual module operation. A failure answers `callback` with `IsSuccess` false and the
/// error. A success reads the reply as `Reply`; `fill(reply, result)` copies what the caller gets and raises the
/// module's events; then `callback` gets the result with `IsSuccess` true. Whatever happens, `callback` (which may
/// be empty) runs once.
template <class Result, class Reply = FunctionEmptyResult, class Fill = NoFill>
FunctionHandlers Answer(std::function<void(const Result&)> callback, Fill fill = {}) {
  auto pending = std::make_shared<std::function<void(const Result&)>>(std::move(callback));
  auto answer = [pending](const Result& result) {
    auto once = std::exchange(*pending, nullptr);
    if (once) once(result);
  };
  auto fail = [answer](const QRVError& error) {
    Result result{};
    result.Fail(error);
    answer(result);
  };
  FunctionHandlers handlers;
  handlers.onFailure = fail;
  handlers.onSuccess = [answer, fail, fill = std::move(fill)](const protocol::ExecuteFunctionResult& reply) mutable {
    Reply read{};
    if (auto error = ReadResult(reply, read)) return fail(*error);
    Result result{};
    result.IsSuccess = true;
    try {
      fill(read, result);
    } catch (const std::exception& problem) {
      Log::Warning("[FunctionUtils] The reply of {} did not fit: {}", reply.functionName, problem.what());
      return fail(UnreadableReply(reply.functionName, problem.what()));
    }
    answer(result);
  };
  return handlers;
}

}  // namespace FunctionUtils
}  // namespace velkor::backend
