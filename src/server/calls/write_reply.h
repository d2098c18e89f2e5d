#pragma once

// A native call that changes state answers after its write is durable. Its work runs in the write's transaction and
// decides the reply there, so that a refusal which must still be stored (a wrong password that counts) commits, and
// one that must not (a taken name) rolls everything back by throwing `Refused`.

#include <exception>
#include <functional>
#include <stdexcept>
#include <string>

#include "protocol/wire.h"
#include "server/calls/native_call.h"

namespace velkor::server {

class Transaction;

/// A refusal thrown from a write's work: nothing of the work is kept and the call answers this error.
struct Refused : std::runtime_error {
  Refused(protocol::ServiceError error, const std::string& message) : std::runtime_error(message), error(error) {}
  protocol::ServiceError error;
};

/// The reply to a failed write: a `Refused` answers its own error; storage that is down answers ServiceUnavailable;
/// anything else is a DatabaseError.
Reply FailureOf(const std::exception_ptr& failure);

using ReplyWork = std::function<Reply(Transaction& db)>;

/// Runs `work` as one write and answers its reply once the commit is durable. A unique key that refused a duplicate
/// (two servers making one account at once) runs the work once more, when it sees the other's row.
void WriteThenRespond(Store& store, ReplyWork work, Respond respond);

}  // namespace velkor::server
