#pragma once

#include "engine/scene/component.h"
#include "engine/scene/task.h"

namespace velkor::backend {

/// Runs a module's routines, which go on over many frames.
class ICoroutineRunner {
 public:
  virtual ~ICoroutineRunner() = default;
  virtual TaskHandle StartCoroutine(Task<> routine) = 0;
  virtual void StopCoroutine(TaskHandle routine) = 0;
  virtual void StopAllCoroutines() = 0;
};

/// Hands each routine to the tasks of the object that it sits on.
class CoroutineRunner final : public Component, public ICoroutineRunner {
 public:
  void Describe(Fields&) {}

  TaskHandle StartCoroutine(Task<> routine) override { return StartTask(std::move(routine)); }
  void StopCoroutine(TaskHandle routine) override { routine.Cancel(); }
  void StopAllCoroutines() override { StopTasks(); }
};

}  // namespace velkor::backend
