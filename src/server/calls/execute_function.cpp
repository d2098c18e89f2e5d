/*
 * Runs a cloud function by name for a caller and passes the result to a callback. RunCloudFunction
 * finds the function and checks access, then runs a reading function at once or queues a writing
 * one on the store. Each path ends in an Execution, which fills in the result, measures the time
 * and sends it once. The native call at the end checks the request's shape and puts the result
 * into a success envelope, even when the function failed, since the error travels inside the
 * result.
 */
#include "server/calls/execute_function.h"

#include <chrono>

#include "engine/base/log.h"
#include "protocol/wrapper.h"
#include "server/calls/native_call.h"
#include "server/store/store.h"

namespace velkor::server {
namespace {

using Clock = std::chrono::steady_clock;

/// Thrown inside a writing function's transaction to undo it when the function answered with an error record.
struct AnsweredWithError {
  // A copy of the function's answer, carried out of the undone transaction so that the client
  // still gets it.
  Json answer;
};

protocol::FunctionExecutionError ExecutionError(std::string error, std::string message) {
  return {std::move(error), std::move(message), {}};
}

/// The function's answer, checked: an object, nothing else.
Json RunBody(const CloudFunction& function, FunctionCall& call) {
  Json answer = function.body(call);
  // In a writing function this throw also undoes the transaction; the client hears only that the
  // function failed.
  if (!answer.IsObject()) throw std::runtime_error("it answered with something other than an object");
  return answer;
}

// The state of one run. It is held by a shared pointer because a write's completion may come after
// RunCloudFunction has returned. Just one of Finish, Fail and Failed may be called, and once,
// since sending moves the result away.
struct Execution {
  protocol::ExecuteFunctionResult result;
  Clock::time_point start = Clock::now();
  std::function<void(protocol::ExecuteFunctionResult)> answer;

  // The parameter hides the member of the same name, which is the callback; Send is what calls
  // that.
  void Finish(const Json& answer) {
    result.functionResult = Json(protocol::Wrap(answer.Dump()));
    Send();
  }

  void Fail(std::string error, std::string message) {
    // Clears the answer, so a failed result carries the error alone.
    result.functionResult = Json();
    result.error = ExecutionError(std::move(error), std::move(message));
    Send();
  }

  /// A throw inside the function: logged here with its cause, told to the client without it, unless the cause is a
  /// store that can take no change, which the player is told of.
  void Failed(const std::exception_ptr& failure) {
    try {
      std::rethrow_exception(failure);
    } catch (const StoreError& error) {
      Log::Warning("[Functions] {} failed: {}", result.functionName, error.what());
      // Store errors without such a message leave the handler and end in the general failure
      // below.
      if (const auto message = CannotStoreMessage(error.kind); !message.empty()) {
        return Fail("FunctionFailed", std::string(message));
      }
    } catch (const std::exception& error) {
      Log::Warning("[Functions] {} failed: {}", result.functionName, error.what());
    } catch (...) {
      Log::Warning("[Functions] {} failed", result.functionName);
    }
    Fail("FunctionFailed", fmt::format("The function {} failed", result.functionName));
  }

  // The time runs from the Execution's creation, so for a write it includes the wait for the
  // writer and the commit. The cast cuts fractions: 1.9 ms is reported as 1.
  void Send() {
    result.executionTimeMilliseconds =
        static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
    answer(std::move(result));
  }
};

}  // namespace

void RunCloudFunction(ServerContext& context, const Caller& caller, protocol::ExecuteFunctionRequest request,
                      std::function<void(protocol::ExecuteFunctionResult)> answer) {
  auto execution = std::make_shared<Execution>();
  execution->result.functionName = request.functionName;
  execution->answer = std::move(answer);

  const CloudFunction* function = FunctionRegistry::Global().Find(request.functionName);
  // A registered function without a body is answered like an unknown name.
  if (!function || !function->body) {
    execution->Fail("FunctionNotFound", fmt::format("No cloud function is named \"{}\"", request.functionName));
    return;
  }
  if (function->access == Access::Operator && !caller.isOperator) {
    execution->Fail("FunctionNotAllowed", fmt::format("Only an operator may run {}", request.functionName));
    return;
  }
  // Function bodies thus get an object even when the client sent no parameter.
  if (request.functionParameter.IsNull()) request.functionParameter = Json::Object();

  if (function->storage == Storage::Reads) {
    // Declared outside the transaction, so that the answer is sent only after Read has returned.
    Json answered;
    try {
      context.store.Read([&](Transaction& db) {
        FunctionCall call{caller, request.functionParameter, db, context.store, context.content};
        answered = RunBody(*function, call);
      });
    } catch (...) {
      execution->Failed(std::current_exception());
      return;
    }
    execution->Finish(answered);
    return;
  }

  // A writing function runs on the writer, inside the group's commit; what it is given must outlive this call.
  auto parameter = std::make_shared<Json>(std::move(request.functionParameter));
  // Shared by both callbacks: the first fills it in the transaction, the second reads it once the
  // outcome is known.
  auto answered = std::make_shared<Json>();
  context.store.Write(
      [&context, caller, parameter, answered, function](Transaction& db) {
        FunctionCall call{caller, *parameter, db, context.store, context.content};
        *answered = RunBody(*function, call);
        // An "Error" member means that the function refused, so its changes must not be committed.
        // The reading path needs no such test, having nothing to undo.
        if (answered->Has("Error")) throw AnsweredWithError{*answered};
      },
      [execution, answered](const std::exception_ptr& failure) {
        // No failure means the write went through, so the client never hears of success before
        // that.
        if (!failure) return execution->Finish(*answered);
        try {
          std::rethrow_exception(failure);
        } catch (const AnsweredWithError& undone) {
          // The error record goes out as an ordinary function result, just as a reading function's
          // would.
          execution->Finish(undone.answer);
        } catch (...) {
          execution->Failed(std::current_exception());
        }
      });
}

namespace {

const RegisterNativeCall executeFunction{
    protocol::NativeCall::ExecuteFunction, [](NativeRequest request, const Respond& respond) {
      const auto& parameter = request.body["FunctionParameter"];
      // A missing or null parameter is accepted; a list, text or number is refused.
      if (!request.body["FunctionName"].IsString() || !(parameter.IsNull() || parameter.IsObject())) {
        return respond(Failure(protocol::ServiceError::InvalidParams,
                               "ExecuteFunction needs a FunctionName text and a FunctionParameter object"));
      }
      // The caller is dereferenced unchecked, which holds as long as the protocol marks
      // ExecuteFunction as needing a session, since Dispatch then refuses requests without one.
      RunCloudFunction(
          request.context, *request.caller, protocol::ExecuteFunctionRequestFromJson(request.body),
          [respond](const protocol::ExecuteFunctionResult& result) { respond(Success(protocol::ToJson(result))); });
    }};

}  // namespace
}  // namespace velkor::server
