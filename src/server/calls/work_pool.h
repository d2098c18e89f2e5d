#pragma once

// Threads for work that would hold an event loop too long. A password's argon2id hash takes some 30 ms of a core:
// run on a loop, every other connection of that loop would wait it out, health checks included.

#include <functional>

#include <boost/asio/thread_pool.hpp>

#include "server/calls/native_call.h"

namespace velkor::server {

class WorkPool {
 public:
  explicit WorkPool(int threads);
  ~WorkPool();
  WorkPool(const WorkPool&) = delete;
  WorkPool& operator=(const WorkPool&) = delete;

  /// Runs `work` on one of the pool's threads. If it throws, `respond` answers the failure, as the router does for a
  /// handler that throws before it answers.
  void Post(std::function<void()> work, Respond respond);

  /// Finishes what was posted and ends the threads; what is posted after runs on the caller's thread.
  void Join();

 private:
  boost::asio::thread_pool _pool;
  bool _joined = false;
};

}  // namespace velkor::server
