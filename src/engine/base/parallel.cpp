#include "engine/base/parallel.h"

#include <oneapi/tbb/parallel_for.h>

namespace velkor {

void ParallelFor(int count, int grain, const std::function<void(int begin, int end)>& work) {
  if (count <= 0) return;
  grain = std::max(grain, 1);
  if (count < 2 * grain) return work(0, count);

  // A range is halved while it is larger than its grain size, so no piece falls below half of that.
  tbb::parallel_for(tbb::blocked_range<int>(0, count, 2 * grain - 1),
                    [&](const tbb::blocked_range<int>& piece) { work(piece.begin(), piece.end()); });
}

}  // namespace velkor
