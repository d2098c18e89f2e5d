/*
 * Checks which pieces ParallelFor cuts a range into, which threads run them, and how failures and
 * nested calls end. PiecesOf runs one loop and hands back its pieces as a set, so runs compare
 * equal whatever order the threads finished in.
 */
#include "engine/base/parallel.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>

namespace velkor {
namespace {

using Pieces = std::set<std::pair<int, int>>;

// The pieces that one run handed out, after checking that they cover 0..count once each.
Pieces PiecesOf(int count, int grain) {
  std::mutex mutex;
  Pieces pieces;
  // Counted without the lock: pieces that do not overlap never touch the same element. Only the
  // set is shared, so only it needs the mutex.
  std::vector<int> visits(std::max(count, 0));
  ParallelFor(count, grain, [&](int begin, int end) {
    for (int i = begin; i < end; ++i) ++visits[i];
    const std::lock_guard lock(mutex);
    pieces.emplace(begin, end);
  });
  EXPECT_TRUE(std::ranges::all_of(visits, [](int visited) { return visited == 1; })) << count << " by " << grain;
  return pieces;
}

TEST(ParallelFor, CoversEachIndexOnceInTheSamePiecesEveryTime) {
  struct Case {
    int count, grain;
    std::size_t pieces;
  };
  // The expected counts fit halving a range for as long as it holds two grains: 1296 by 256 goes
  // to 648, then 324, which is under 512, so 4 pieces. A grain of 0 counts as 1.
  for (const auto [count, grain, pieces] : {Case{0, 8, 0}, Case{15, 8, 1}, Case{16, 8, 2}, Case{1296, 256, 4},
                                            Case{1000, 1, 1000}, Case{7, 0, 7}, Case{100'001, 37, 2048}}) {
    const Pieces first = PiecesOf(count, grain);
    EXPECT_EQ(first.size(), pieces) << count << " by " << grain;
    for (const auto [begin, end] : first) EXPECT_GE(end - begin, std::min(std::max(grain, 1), count));
    EXPECT_EQ(PiecesOf(count, grain), first) << count << " by " << grain;
  }
}

TEST(ParallelFor, WorkersTakePiecesBesideTheCaller) {
  if (std::thread::hardware_concurrency() < 2) GTEST_SKIP() << "one core";
  const auto caller = std::this_thread::get_id();
  std::atomic<bool> helped = false;
  // Two pieces of one index. Were the caller to run both, helped would stay false and the test
  // would fail after the wait instead of hanging.
  ParallelFor(2, 1, [&](int, int) {
    if (std::this_thread::get_id() != caller) return helped.store(true);
    // The caller's piece waits for the other one to be taken by a worker.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!helped && std::chrono::steady_clock::now() < giveUp) std::this_thread::yield();
  });
  EXPECT_TRUE(helped);
}

TEST(ParallelFor, PassesOnAFailureAndWorksAfterIt) {
  // With a grain of 1 some piece begins at exactly 40, so the throw is sure to happen.
  EXPECT_THROW(ParallelFor(64, 1,
                           [](int begin, int) {
                             if (begin == 40) throw std::runtime_error("thrown on purpose");
                           }),
               std::runtime_error);
  EXPECT_EQ(PiecesOf(64, 1).size(), 64u);
}

// Two threads each run 16 outer pieces that start loops of their own. A loop that waited for
// workers which were themselves waiting would hang here.
TEST(ParallelFor, NestedAndSimultaneousWorkEnds) {
  std::atomic<int> inner = 0;
  const auto nested = [&] {
    ParallelFor(16, 1, [&](int begin, int end) {
      for (int i = begin; i < end; ++i) ParallelFor(100, 10, [&](int from, int to) { inner += to - from; });
    });
  };
  std::thread other(nested);
  nested();
  other.join();
  EXPECT_EQ(inner, 2 * 16 * 100);
}

}  // namespace
}  // namespace velkor
