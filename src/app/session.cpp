#include "app/session.h"

#include <algorithm>
#include <chrono>
#include <random>
#include <thread>

#include "engine/base/json.h"
#include "engine/base/log.h"
#include "engine/base/parallel.h"
#include "engine/base/preferences.h"
#include "game/backend/core/auth/protected_store.h"
#include "game/devtools/mptest/mp_test_driver.h"
#include "game/replay/files/replay_files.h"

namespace velkor {

Session::Session(Options options) : _options(std::move(options)) {
  OpenDataFolder();
  const std::uint64_t seed = _options.seed.value_or(_options.headless ? WorldSettings().seed : std::random_device()());
  _world.emplace(WorldSettings{.seed = seed, .virtualClock = _options.headless});
  StartWorkers();  // while booting, not in the first frame of a match that casts many rays at once
}

Session::~Session() {
  _world.reset();
  while (!_attachments.empty()) _attachments.pop_back();
}

void Session::OpenDataFolder() {
  if (!_options.mpTest.empty()) {
    // The multiplayer test grants, equips and switches what it needs: never in the player's own profile, nor with
    // the player's saved login. Each role starts afresh in a folder of its own beside the test's files.
    const std::filesystem::path profile = _options.mpTest / (MpTestDriver::RoleText(_options.mpRole) + "-profile");
    std::error_code ignored;
    std::filesystem::remove_all(profile, ignored);
    Files::SetDataFolder(profile);
    backend::ProtectedStore::Configure(
        {.secretService = false, .keyFile = _options.mpTest / (MpTestDriver::RoleText(_options.mpRole) + ".key")});
  } else if (!_options.data.empty()) {
    Files::SetDataFolder(_options.data);
  } else if (_options.headless) {
    Files::SetDataFolder(_temporaryData.emplace().Path());
  }
  std::error_code error;
  std::filesystem::create_directories(Files::DataFolder(), error);
  if (error) throw UsageError(fmt::format("{}: no place for data: {}", Files::DataFolder().string(), error.message()));
  Files::RemoveDeadDraftsIn(Files::DataFolder());
  ReplayFiles::RemoveLeftovers();
  Log::OpenFile(Files::DataFolder() / "velkor.log");
  Preferences::Load();
}

std::optional<double> Session::Clock() const { return _clockHeld ? std::nullopt : std::optional(_clock); }

void Session::RestartClock() {
  _clock = 0;
  _clockHeld = false;
  for (const auto& attachment : _attachments) attachment->OnClockRestarted();
}

bool Session::IsTimeUp() const {
  constexpr double ROUNDING = 1e-6;
  return _options.seconds && !_clockHeld && _clock + ROUNDING >= *_options.seconds;
}

void Session::Step(float seconds) {
  _clock += seconds;
  for (const auto& attachment : _attachments) attachment->BeforeFrame();
  if (_world) _world->Step(seconds);
  for (const auto& attachment : _attachments) attachment->AfterFrame();
}

void Session::RunFrames() {
  // Games that meet each other, as in a multiplayer test, do so on the wall clock: a headless one keeps its frames to
  // it, where it would otherwise play a minute of its match before the other has played a second.
  const bool paced = _options.headless && (_options.wallClock || !_options.mpTest.empty());
  const auto frame = std::chrono::duration<double>(HEADLESS_FRAME_SECONDS);
  auto lastFrame = std::chrono::steady_clock::now();
  auto nextFrame = lastFrame;
  do {
    if (paced) {
      nextFrame = std::max(nextFrame + std::chrono::duration_cast<std::chrono::steady_clock::duration>(frame),
                           std::chrono::steady_clock::now() - std::chrono::seconds(1));
      std::this_thread::sleep_until(nextFrame);
    }
    const auto now = std::chrono::steady_clock::now();
    const std::chrono::duration<float> elapsed = now - std::exchange(lastFrame, now);
    Step(_options.headless ? HEADLESS_FRAME_SECONDS : elapsed.count());
  } while (_world && !_world->QuitRequested() && !IsTimeUp());
}

// Frames on the wall clock, as the sockets' answers come in it, until nothing is under way or the wait is over.
void Session::FinishWork() {
  const auto busy = [this] {
    return std::ranges::any_of(_attachments, [](const auto& each) { return each->IsBusy(); });
  };
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::duration<float>(FINISH_WORK_SECONDS);
  const double clock = _clock;  // the run's own time ended where it was asked to
  auto lastFrame = std::chrono::steady_clock::now();
  while (busy() && std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const auto now = std::chrono::steady_clock::now();
    Step(std::chrono::duration<float>(now - std::exchange(lastFrame, now)).count());
  }
  _clock = clock;
}

int Session::Run() {
  RunFrames();
  FinishWork();

  Json report = Json::Object({{"seconds", static_cast<float>(Clock().value_or(0))}});
  for (const auto& attachment : _attachments) attachment->Finish(report);
  const int status = _world ? _world->ExitStatus() : 0;
  _world.reset();
  if (!Preferences::Save()) Log::Error("[Preferences] could not be saved");

  report.Set("errors", Log::ErrorCount());
  if (!_options.report.empty() && !Files::Write(_options.report, report.Dump(/*pretty=*/true) + '\n')) {
    throw UsageError(fmt::format("--report: cannot write {}", _options.report.string()));
  }
  return std::max(status, Log::ErrorCount() > 0 ? 1 : 0);
}

}  // namespace velkor
