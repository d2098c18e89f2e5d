#pragma once

#include <vector>

#include "engine/scene/task.h"

namespace velkor::detail {

/// Owns started tasks until they end.
class TaskGroup {
 public:
  TaskHandle Start(Task<> task);
  void CancelAll();

 private:
  std::vector<std::shared_ptr<Task<>>> _tasks;
};

/// The tasks that wait for one point of the frame, in the order in which they began to.
class WaitList {
 public:
  static WaitList& At(Wait::Point point);

  void Add(Wait& wait);
  void Remove(Wait& wait);

  /// Resumes those whose wait is over. A wait that begins meanwhile is left for the next time.
  void ResumeDue();

 private:
  std::vector<Wait*> _waits;  ///< null where one has ended
};

void CancelWorldTasks();

}  // namespace velkor::detail
