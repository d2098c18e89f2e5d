#pragma once

// A cloud function of velkor-server: a named handler that the game runs through the native call ExecuteFunction.
// Each module of the server (functions/<module>/) registers its functions at start-up with a `RegisterFunction`
// beside the handler, so adding a function touches no shared file:
//
//   const RegisterFunction checkHealth{"CheckHealth", Access::Player, &CheckHealth};
//
// A function that changes state says so (`Storage::Writes`): it then runs in a write transaction, grouped with
// others into one durable commit, and its reply follows that commit. A function that only reads runs at once, in a
// read transaction. Either way a function is one transaction: an answer with "Error", or a throw, rolls it back.
//
//   const RegisterFunction buyItem{"BuyItem", Access::Player, &BuyItem, Storage::Writes};
//
// A handler answers with the JSON object that the game reads as the function's result: on success the result
// record's members at its top level, on a business failure {"Error": {"SvcCode", "QRVCode", "Message"}} (see
// `FunctionError`). The dispatcher wraps that object for the wire. A handler that throws is answered with an
// execution error, never a crash; an unknown name likewise.

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/json.h"
#include "protocol/error_codes.h"
#include "protocol/wire.h"

namespace velkor::server {

class Store;
class ServerContent;
class Transaction;

/// Who may call a function.
enum class Access {
  Player,    ///< any signed-in account, acting on itself
  Operator,  ///< only an account marked as an operator: grants, bans, resets, starting events and passes
};

/// Whether a function changes stored state.
enum class Storage { Reads, Writes };

/// The signed-in account that makes a call. It comes from the session token, never from the call's body.
struct Caller {
  std::string profileId;
  std::string entityId;
  std::string displayName;
  bool isOperator = false;
};

/// What a handler is given. `parameter` is the call's parameter record, an object; its "ProfileID" names the profile
/// the call concerns, which a handler reads only through `TargetProfile`.
struct FunctionCall {
  const Caller& caller;
  const Json& parameter;
  Transaction& db;  ///< the function's one transaction: a read, or for `Storage::Writes` the write
  Store& store;
  const ServerContent& content;

  /// The profile the call may act on: the caller's own, or for an operator the one the body names.
  std::string TargetProfile() const;
};

using FunctionBody = std::function<Json(FunctionCall&)>;

struct CloudFunction {
  std::string name;
  Access access = Access::Player;
  FunctionBody body;
  Storage storage = Storage::Reads;
};

/// Every registered function, found by its exact name.
class FunctionRegistry {
 public:
  static FunctionRegistry& Global();

  void Add(CloudFunction function);
  const CloudFunction* Find(std::string_view name) const;
  std::span<const CloudFunction> All() const { return _functions; }

 private:
  std::vector<CloudFunction> _functions;
};

struct RegisterFunction {
  RegisterFunction(std::string name, Access access, FunctionBody body, Storage storage = Storage::Reads);
};

/// The error record of a business failure. An empty message is replaced by the code's name, so that the game never
/// reads an error as success.
Json FunctionError(protocol::ErrorCode code, std::string_view message,
                   protocol::ServiceError svcCode = protocol::ServiceError::Unknown);

}  // namespace velkor::server
