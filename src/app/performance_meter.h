#pragma once

#include "app/session.h"
#include "engine/scene/task.h"

namespace velkor {

/// Reports what the run cost: processor time a frame without drawing, frames a second of the wall clock, time to boot
/// and to load, and peak memory. Attach it before anything that draws.
class PerformanceMeter final : public Attachment {
 public:
  PerformanceMeter();

  void AfterFrame() override;
  void OnClockRestarted() override;
  void Finish(Json& report) override;

 private:
  Task<> CountDrawingOut();

  Connection _frameBegins;
  Connection _drawBegins;
  Connection _frameEnds;
  double _frameStartMs = 0;
  double _drawStartMs = 0;
  double _matchStartMs = 0;
  double _lastFrameEndMs = 0;
  std::vector<float> _frameMs;
  std::optional<double> _bootMs;
  double _loadMs = 0;
};

}  // namespace velkor
