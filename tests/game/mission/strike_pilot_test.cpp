// The strikes on vehicles and on warships, and the fighter battle, flown at the keyboard by a pilot who does no more
// than a newcomer would, as late as a person reacts: turn toward the marker, keep clear of the ground, and launch at
// what is locked. Warships take more than one pass, so there the pilot also heeds their guns and turns away while there
// is nothing left to launch.

#include <deque>

#include "engine/base/enum_names.h"
#include "engine/input/control.h"
#include "engine/input/input.h"
#include "game/core/runtime/seat_system.h"
#include "game/core/stage/stage.h"
#include "game/core/terrain/terrain_surface.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/weapon_system.h"
#include "tests/game/support/test_game.h"

namespace velkor {
namespace {

using enum GamePlayMode;

/// Keys held down, each sent only as it changes, and only a person's reaction time after it was decided.
class Keys {
 public:
  static constexpr double REACTION_SECONDS = 0.25;

  void Hold(std::string_view key, bool down) {
    if (std::exchange(_held[std::string(key)], down) != down)
      _late.push_back({_now + REACTION_SECONDS, std::string(key), down});
  }

  /// Sends what was decided a reaction time before `now`.
  void Send(double now) {
    _now = now;
    for (; !_late.empty() && _late.front().due <= now; _late.pop_front()) {
      Input::Queue(KeyEvent{ParseKey(_late.front().key).value(), _late.front().down});
    }
  }

 private:
  struct Change {
    double due;
    std::string key;
    bool down;
  };

  std::map<std::string, bool> _held;
  std::deque<Change> _late;
  double _now = 0;
};

struct Sortie {
  GamePlayMode mode;
  bool standsOffUnarmed = false;
};

class StrikePilot : public testing::TestWithParam<Sortie> {};

TEST_P(StrikePilot, WinsByTurningTowardTheMarkerAndLaunchingAtTheLock) {
  constexpr float SAFE_HEIGHT = 300;      // metres, below which the pilot levels the wings and pulls
  constexpr float SECONDS_TO_GROUND = 8;  // at the present sink, likewise
  constexpr float ROLL_DEADBAND = 12;     // degrees
  constexpr float LAUNCH_CONE = 25;       // degrees off the nose
  constexpr float LAUNCH_RANGE = 8000;    // metres
  constexpr double LAUNCH_EVERY = 1.5;    // seconds
  TestGame game;
  game.StartMatch({.mode = GetParam().mode});
  const auto jet = TestGame::PlayerUnit();
  const auto weapons = jet->seatSystem->GetFirstDriverSeat()->argumentedWeaponSystem;
  const auto standsOff = [&] {
    const auto store = weapons->CurrentWeapon();
    return GetParam().standsOffUnarmed && !(store && store->GetAmmoCount() > 0);
  };
  Keys keys;
  double lastLaunch = -LAUNCH_EVERY;
  const auto fly = [&] {
    keys.Send(Stage::Instance->StageDuration());
    if (Stage::Instance->isGameOver) return true;
    const auto target = jet->HasLockedTarget() ? jet->LockedTarget() : TestGame::NearestEnemy();
    if (!target) return false;
    const SceneObject& body = jet->Node();
    const Vec3 line = target->AimPoint() - jet->Position();
    const Vec3 course = standsOff() ? -line : line;
    const Vec3 local = body.InverseTransformDirection(course);
    const float height = jet->Position().y - TerrainSurface::PointBelow(jet->Position(), 2000).y;
    const bool low = height < SAFE_HEIGHT || height < -jet->Velocity().y * SECONDS_TO_GROUND;
    // Low, the wings come level; else the target is rolled overhead and the nose pulled onto it.
    const float roll = low ? Atan2Deg(body.Right().y, body.Up().y) : Atan2Deg(local.x, local.y);
    const float off = Angle(course, jet->Forward());
    keys.Hold("rightArrow", roll > ROLL_DEADBAND);
    keys.Hold("leftArrow", roll < -ROLL_DEADBAND);
    keys.Hold("downArrow", low || (off > 8 && std::abs(roll) < 70));
    const double now = Stage::Instance->StageDuration();
    const bool launch =
        jet->HasLockedTarget() && off < LAUNCH_CONE && line.Length() < LAUNCH_RANGE && now - lastLaunch > LAUNCH_EVERY;
    keys.Hold("space", launch);
    if (launch) lastLaunch = now;
    return false;
  };
  ASSERT_TRUE(game.RunUntil(fly, 300));
  EXPECT_TRUE(Stage::Instance->PlayerWon()) << "hit points left: " << jet->currentHp;
}

INSTANTIATE_TEST_SUITE_P(Jets, StrikePilot,
                         testing::Values(Sortie{Classic_Air2Ground}, Sortie{Classic_Air2Navy_1vs1, true},
                                         Sortie{Classic_Air2Navy, true}, Sortie{Air2AirBattle}),
                         [](const auto& info) { return std::string(EnumName(info.param.mode)); });

}  // namespace
}  // namespace velkor
