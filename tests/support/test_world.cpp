/*
 * Runs a world in fixed time steps inside a temporary folder and records what is logged meanwhile.
 * Run and RunUntil turn seconds into whole frames for Step. Errors not taken by TakeErrors become
 * test failures at destruction.
 */
#include "tests/support/test_world.h"

#include "engine/base/json.h"
#include "engine/base/log.h"
#include "engine/base/preferences.h"
#include "engine/base/text.h"

namespace velkor {

TestWorld::TestWorld(std::uint64_t seed) {
  // Connected first, so errors logged while preferences load or the world starts count too.
  _logged = Log::Written().Connect([this](LogLevel level, std::string_view line) {
    _lines.emplace_back(line);
    if (level == LogLevel::Error) _errors.emplace_back(line);
  });
  Files::SetDataFolder(_folder.Path() / "data");
  Preferences::Load();
  _world.emplace(WorldSettings{.seed = seed});
  Assets::AddRoot(_folder.Path() / "content");
}

TestWorld::~TestWorld() {
  // Destroyed before the loop, so errors from its teardown are reported as well.
  _world.reset();
  for (const std::string& error : _errors) ADD_FAILURE() << "Logged an error: " << error;
}

Ref<SceneObject> TestWorld::Spawn(std::string_view templatePath, Vec3 position, Quat rotation) {
  return Instantiate(Assets::LoadTemplate(templatePath), position, rotation);
}

Ref<SceneObject> TestWorld::SpawnJson(std::string_view json, Vec3 position, Quat rotation) {
  // The counter keeps names distinct: test1, then test2.
  return Instantiate(Assets::MakeTemplate(fmt::format("test{}", ++_templateCount), Json::Parse(json)), position,
                     rotation);
}

void TestWorld::WriteContent(std::string_view file, std::string_view bytes) {
  EXPECT_TRUE(Files::Write(_folder.Path() / "content" / file, bytes));
}

void TestWorld::SetFrameRate(float framesPerSecond) { _frameSeconds = 1 / framesPerSecond; }

void TestWorld::Step(int frames) {
  for (int frame = 0; frame < frames; ++frame) _world->Step(_frameSeconds);
}

// At 60 frames per second, 0.5 seconds gives 30 steps.
void TestWorld::Run(float seconds) { Step(RoundToInt(seconds / _frameSeconds)); }

bool TestWorld::RunUntil(const std::function<bool()>& condition, float maxSeconds) {
  // The condition is checked before the first step and again after the last, so 0 seconds still
  // checks once.
  for (int framesLeft = RoundToInt(maxSeconds / _frameSeconds); !condition(); --framesLeft) {
    if (framesLeft <= 0) return false;
    Step();
  }
  return true;
}

// The lines stay in _lines, so Logged still finds taken errors.
std::vector<std::string> TestWorld::TakeErrors() { return std::exchange(_errors, {}); }

bool TestWorld::Logged(std::string_view part) const {
  return std::ranges::any_of(_lines, [part](const std::string& line) { return Contains(line, part); });
}

}  // namespace velkor
