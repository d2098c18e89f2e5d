#include "app/performance_meter.h"

#include <sys/resource.h>

#include <ctime>

#include "engine/base/json.h"
#include "game/core/velkor.h"

namespace velkor {
namespace {

const auto programStart = std::chrono::steady_clock::now();

double MsSinceStart() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - programStart).count();
}

/// This thread's own time, which other programs on the machine do not add to.
double ProcessorMs() {
  timespec time{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
  return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_nsec) / 1e6;
}

long PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024;
}

Json Summary(std::vector<float> times) {
  if (times.empty()) times.push_back(0);
  std::ranges::sort(times);
  const double mean = std::accumulate(times.begin(), times.end(), 0.0) / static_cast<double>(times.size());
  return Json::Object(
      {{"mean", static_cast<float>(mean)}, {"p99", times[times.size() * 99 / 100]}, {"max", times.back()}});
}

}  // namespace

PerformanceMeter::PerformanceMeter()
    : _frameBegins(World::On(Phase::Input).Connect([this] { _frameStartMs = ProcessorMs(); })),
      _drawBegins(World::On(Phase::Draw).Connect([this] { _drawStartMs = ProcessorMs(); })),
      _frameEnds(World::On(Phase::AfterFrame).Connect([this] {
        _frameMs.push_back(ProcessorMs() - _frameStartMs);
        _lastFrameEndMs = MsSinceStart();
      })) {
  StartWorldTask(CountDrawingOut());
}

// The first task to wait for the end of the frame is the first thing to run after drawing.
Task<> PerformanceMeter::CountDrawingOut() {
  while (true) {
    co_await EndOfFrame();
    _frameStartMs += ProcessorMs() - _drawStartMs;
  }
}

void PerformanceMeter::AfterFrame() {
  if (!_bootMs && Velkor::Instance && Velkor::Instance->IsLoaded()) _bootMs = MsSinceStart();
}

void PerformanceMeter::OnClockRestarted() {
  if (!_bootMs) _bootMs = MsSinceStart();  // a developer scene has no menu
  _loadMs = MsSinceStart() - *_bootMs;
  _frameMs.clear();
  _frameStartMs = ProcessorMs();
  _matchStartMs = _lastFrameEndMs = MsSinceStart();
}

void PerformanceMeter::Finish(Json& report) {
  report.Set("frameMs", Summary(_frameMs));
  // Frames shown per second of the wall clock, drawing and waiting included: in a window, what the player sees.
  const double wallMs = _lastFrameEndMs - _matchStartMs;
  report.Set("framesPerSecond",
             wallMs > 0 ? static_cast<float>(static_cast<double>(_frameMs.size()) * 1e3 / wallMs) : 0.0f);
  report.Set("bootMs", std::lround(_bootMs.value_or(0)));
  report.Set("loadMs", std::lround(_loadMs));
  report.Set("peakRssMb", PeakMegabytes());
}

}  // namespace velkor
