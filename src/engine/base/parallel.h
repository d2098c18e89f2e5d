#pragma once

#include <functional>

namespace velkor {

/// Runs `work(begin, end)` over 0..count on worker threads, in pieces of at least `grain`, and returns when all are
/// done. The work must not touch scene objects.
void ParallelFor(int count, int grain, const std::function<void(int begin, int end)>& work);

}  // namespace velkor
