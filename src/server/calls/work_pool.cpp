/*
 * Runs posted work on a fixed set of threads and turns what it throws into a failure reply.
 */
#include "server/calls/work_pool.h"

#include <exception>
#include <memory>

#include <boost/asio/post.hpp>

#include "server/calls/write_reply.h"

namespace velkor::server {
namespace {

void RunAnswering(const std::function<void()>& work, const Respond& respond) {
  try {
    work();
  } catch (...) {
    respond(FailureOf(std::current_exception()));
  }
}

}  // namespace

// A count of zero or less still gives one thread.
WorkPool::WorkPool(int threads) : _pool(static_cast<std::size_t>(std::max(1, threads))) {}

WorkPool::~WorkPool() { Join(); }

void WorkPool::Post(std::function<void()> work, Respond respond) {
  if (_joined) return RunAnswering(work, respond);
  boost::asio::post(_pool, [work = std::move(work), respond = std::move(respond)] { RunAnswering(work, respond); });
}

void WorkPool::Join() {
  // Lets the destructor follow an explicit Join without joining twice.
  if (std::exchange(_joined, true)) return;
  _pool.join();
}

}  // namespace velkor::server
