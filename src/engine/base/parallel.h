#pragma once

#include <functional>

namespace velkor {

/// Runs `work(begin, end)` over 0..count on worker threads, in pieces of at least `grain`, and returns when all are
/// done. The work must not touch scene objects. The calling thread takes pieces too; work started from inside a piece,
/// or while another thread's work holds the workers, runs on the calling thread alone.
void ParallelFor(int count, int grain, const std::function<void(int begin, int end)>& work);

/// Starts the worker threads now rather than at the first `ParallelFor`, so that no frame pays for them.
void StartWorkers();

}  // namespace velkor
