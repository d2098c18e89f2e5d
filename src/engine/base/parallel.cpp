#include "engine/base/parallel.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace velkor {
namespace {

struct Piece {
  int begin = 0;
  int end = 0;
};

// A range is halved while it holds at least two grains, so no piece falls below one grain, and the same count and grain
// always give the same pieces.
void Split(int begin, int end, int grain, std::vector<Piece>& pieces) {
  if (end - begin < 2 * grain) return pieces.push_back({begin, end});
  const int middle = begin + (end - begin) / 2;
  Split(begin, middle, grain, pieces);
  Split(middle, end, grain, pieces);
}

thread_local bool inPiece = false;  // work called from inside a piece runs where it is

/// Threads that sleep until there is work, and take pieces of it alongside the caller. Only as many are woken as there
/// are pieces beyond the caller's own, and the caller never waits for a worker that has not yet begun: it takes what is
/// left itself, and waits only for pieces already in other hands. An idle worker sleeps on a condition, so it costs the
/// machine nothing between frames.
class Workers {
 public:
  Workers() {
    const int count = static_cast<int>(std::thread::hardware_concurrency()) - 1;
    for (int i = 0; i < count; ++i) _threads.emplace_back([this] { Serve(); });
  }

  ~Workers() {
    {
      const std::lock_guard lock(_mutex);
      _stopping = true;
    }
    _wake.notify_all();
    for (std::thread& thread : _threads) thread.join();
  }

  Workers(const Workers&) = delete;
  Workers& operator=(const Workers&) = delete;

  static Workers& Get() {
    static Workers workers;
    return workers;
  }

  /// False, having done nothing, when another thread's work holds the workers.
  bool TryRun(std::span<const Piece> pieces, const std::function<void(int, int)>& work) {
    const std::unique_lock job(_job, std::try_to_lock);
    if (!job) return false;
    Start(pieces, work);
    TakePieces();
    Finish();
    if (_failure) std::rethrow_exception(std::exchange(_failure, nullptr));
    return true;
  }

 private:
  void Start(std::span<const Piece> pieces, const std::function<void(int, int)>& work) {
    _pieces = pieces;
    _work = &work;
    _next = 0;
    _done = 0;
    const int helpers = std::min(static_cast<int>(_threads.size()), static_cast<int>(pieces.size()) - 1);
    {
      const std::lock_guard lock(_mutex);
      _seats = helpers;
      ++_generation;
    }
    for (int i = 0; i < helpers; ++i) _wake.notify_one();
  }

  void TakePieces() {
    const int count = static_cast<int>(_pieces.size());
    for (int index = _next++; index < count; index = _next++) {
      inPiece = true;
      try {
        (*_work)(_pieces[index].begin, _pieces[index].end);
      } catch (...) {
        const std::lock_guard lock(_mutex);
        if (!_failure) _failure = std::current_exception();
      }
      inPiece = false;
      ++_done;
    }
  }

  // Every piece is done, and no worker still reads this job when it returns. The caller yields rather than sleeps for
  // the pieces in other hands, which take a fraction of a millisecond: woken from a sleep, it is often moved to another
  // core, and its next work there runs slower for the caches that it left behind.
  void Finish() {
    while (_done < static_cast<int>(_pieces.size())) std::this_thread::yield();
    std::unique_lock lock(_mutex);
    _seats = 0;
    _left.wait(lock, [this] { return _inJob == 0; });
  }

  void Serve() {
    std::uint64_t seen = 0;
    std::unique_lock lock(_mutex);
    while (true) {
      _wake.wait(lock, [&] { return _stopping || (_generation != seen && _seats > 0); });
      if (_stopping) return;
      seen = _generation;
      --_seats;
      ++_inJob;
      lock.unlock();
      TakePieces();
      lock.lock();
      if (--_inJob == 0) _left.notify_all();
    }
  }

  std::vector<std::thread> _threads;
  std::mutex _job;  // one caller's work at a time

  std::mutex _mutex;  // guards the fields below, and the failure
  std::condition_variable _wake;
  std::condition_variable _left;
  std::uint64_t _generation = 0;
  int _seats = 0;  // workers still wanted for this job
  int _inJob = 0;  // workers taking its pieces
  bool _stopping = false;
  std::exception_ptr _failure;

  std::span<const Piece> _pieces;
  const std::function<void(int, int)>* _work = nullptr;
  std::atomic<int> _next = 0;
  std::atomic<int> _done = 0;
};

}  // namespace

void StartWorkers() { Workers::Get(); }

void ParallelFor(int count, int grain, const std::function<void(int begin, int end)>& work) {
  if (count <= 0) return;
  grain = std::max(grain, 1);
  if (count < 2 * grain || inPiece) return work(0, count);

  thread_local std::vector<Piece> pieces;  // kept, so that only a larger job allocates
  pieces.clear();
  Split(0, count, grain, pieces);
  if (!Workers::Get().TryRun(pieces, work)) work(0, count);
}

}  // namespace velkor
