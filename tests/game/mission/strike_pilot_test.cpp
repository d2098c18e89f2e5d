// The strikes on ships and vehicles, flown at the keyboard by a pilot who turns toward the marker and launches at
// what is locked.

#include <cstdlib>

#include "engine/base/enum_names.h"
#include "engine/input/control.h"
#include "engine/input/input.h"
#include "game/core/stage/stage.h"
#include "game/core/terrain/terrain_surface.h"
#include "tests/game/support/test_game.h"

namespace velkor {
namespace {

using enum GamePlayMode;

/// Keys held down, each sent only as it changes.
class Keys {
 public:
  void Hold(std::string_view key, bool down) {
    auto& held = _held[std::string(key)];
    if (std::exchange(held, down) != down) Input::Queue(KeyEvent{ParseKey(key).value(), down});
  }

 private:
  std::map<std::string, bool> _held;
};

class StrikePilot : public testing::TestWithParam<GamePlayMode> {};

TEST_P(StrikePilot, Experiment) {
  TestGame game;
  game.StartMatch({.mode = GetParam()});
  const auto jet = TestGame::PlayerUnit();
  Keys keys;
  double lastLaunch = -10, lastLog = 0;
  const float pull = std::getenv("PULL") ? std::stof(std::getenv("PULL")) : 1;
  const auto fly = [&] {
    if (Stage::Instance->isGameOver) return true;
    const auto target = jet->HasLockedTarget() ? jet->LockedTarget() : TestGame::NearestEnemy();
    if (!target) return false;
    const Vec3 line = target->AimPoint() - jet->Position();
    const Vec3 local = jet->Node().InverseTransformDirection(line);
    const float height = jet->Position().y - TerrainSurface::PointBelow(jet->Position(), 2000).y;
    const Vec3 up = jet->Node().Up();
    const float sink = -jet->Velocity().y;
    const bool low = height < 300 || height < sink * 8;
    // Wings level and pull when low; else roll the target overhead and pull toward it.
    const float rollError = low ? Atan2Deg(jet->Node().Right().y, up.y) : Atan2Deg(local.x, local.y);
    const float off = Angle(line, jet->Forward());
    keys.Hold("rightArrow", rollError > 12);
    keys.Hold("leftArrow", rollError < -12);
    const bool pulling = low || (off > 8 && std::abs(rollError) < 70);
    keys.Hold(pull > 0 ? "downArrow" : "upArrow", pulling);
    const double now = Stage::Instance->StageDuration();
    const bool launch = jet->HasLockedTarget() && off < 25 && line.Length() < 8000 && now - lastLaunch > 1.5;
    keys.Hold("space", launch);
    if (launch) lastLaunch = now;
    if (now - lastLog > (std::getenv("LOGDT") ? std::stof(std::getenv("LOGDT")) : 5)) {
      lastLog = now;
      fmt::print("t={:.0f} {} {:.0f} m off {:.0f} deg, height {:.0f}, hp {:.0f}; target hp {:.1f}\n", now,
                 target->unitName, line.Length(), off, height, jet->currentHp, target->currentHp);
    }
    return false;
  };
  ASSERT_TRUE(game.RunUntil(fly, 400));
  EXPECT_TRUE(Stage::Instance->PlayerWon()) << "hit points left: " << jet->currentHp;
}

INSTANTIATE_TEST_SUITE_P(Jets, StrikePilot, testing::Values(Classic_Air2Ground, Classic_Air2Navy_1vs1),
                         [](const auto& info) { return std::string(EnumName(info.param)); });

}  // namespace
}  // namespace velkor
