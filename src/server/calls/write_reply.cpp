/*
 * Runs a call's work as a store write and answers from the write's completion, with the work's own
 * reply or one made from the failure. WriteThenRespond allows Attempt one retry. FailureOf does
 * the mapping, for the work pool too.
 */
#include "server/calls/write_reply.h"

#include <memory>

#include "engine/base/log.h"
#include "server/store/store.h"

namespace velkor::server {
namespace {

bool IsConflict(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const StoreError& error) {
    return error.kind == StoreError::Kind::Conflict;
  } catch (...) {
    return false;
  }
}

void Attempt(Store& store, ReplyWork work, std::function<void(Reply)> then, bool mayRetry) {
  // The write fills this reply and the completion sends it later, so both share it.
  auto reply = std::make_shared<Reply>();
  // Copies the work, because the completion keeps its own for a retry.
  auto run = [work, reply](Transaction& db) { *reply = work(db); };
  store.Write(std::move(run), [&store, work = std::move(work), then = std::move(then), reply,
                               mayRetry](const std::exception_ptr& failure) {
    if (!failure) return then(std::move(*reply));
    // The work starts over in a new transaction, so whatever it does outside `db` happens twice.
    // Passing false sends a second conflict to FailureOf.
    if (mayRetry && IsConflict(failure)) return Attempt(store, work, then, false);
    then(FailureOf(failure));
  });
}

}  // namespace

Reply FailureOf(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const Refused& refused) {
    return Failure(refused.error, refused.what());
  } catch (const StoreError& error) {
    // An empty message means this kind has no wording there, and the next check decides.
    if (const auto message = CannotStoreMessage(error.kind); !message.empty()) {
      return Failure(protocol::ServiceError::ServiceUnavailable, message);
    }
    if (error.kind == StoreError::Kind::Unavailable) {
      return Failure(protocol::ServiceError::ServiceUnavailable, "The server's storage is unavailable");
    }
    Log::Warning("[Store] a write failed: {}", error.what());
  } catch (const std::exception& error) {
    Log::Warning("[Store] a write failed: {}", error.what());
  } catch (...) {
    Log::Warning("[Store] a write failed");
  }
  return Failure(protocol::ServiceError::DatabaseError, "The server could not store the change");
}

void WriteThenRespond(Store& store, ReplyWork work, Respond respond) {
  Attempt(store, std::move(work), std::move(respond), true);
}

}  // namespace velkor::server
