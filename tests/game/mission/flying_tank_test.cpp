// The flying tank's event, played on the real controls: by a pilot who flies up to the column and lays his gun, by one
// who fires all he has from where he starts, and by one who never touches the controls.

#include <gmock/gmock.h>

#include "engine/base/files.h"
#include "engine/camera/virtual_camera.h"
#include "engine/render/camera.h"
#include "engine/scene/clock.h"
#include "game/core/stage/stage.h"
#include "game/core/terrain/terrain_surface.h"
#include "game/hud/camera/camera_manager.h"
#include "game/hud/camera/camera_types.h"
#include "game/input/player_input_manager.h"
#include "game/units/rotor/flight_controller.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/guns/turret.h"
#include "game/weapons/player.h"
#include "tests/game/support/mouse_hand.h"

namespace velkor {
namespace {

Ref<SceneObject> GunMuzzle() {
  const auto weapons = Player::Instance->Weapons();
  const auto gun = weapons && !weapons->alwaysReadyTurrets.empty() ? weapons->alwaysReadyTurrets.front() : nullptr;
  return gun ? gun->muzzle : nullptr;
}

/// How far from the target the gun's line passes, at the target's range.
Vec3 GunMiss(const IUnit& target) {
  const auto muzzle = GunMuzzle();
  if (!muzzle) return {};
  const float range = Distance(target.AimPoint(), muzzle->Position());
  return target.AimPoint() - (muzzle->Position() + muzzle->Forward() * range);
}

/// Where to look past the target so that the gun's line meets it: the sight sits above and behind the gun, so the mark
/// of the round's fall and the sight part by a little, and by about as much for every target of the column. Out of
/// reach, or while the gun swings round, its line says nothing of where the sight is off.
Vec3 SightOffset(Vec3 last, const IUnit& target, bool inReach) {
  constexpr float CORRECTION = 0.05f;  // of the miss, each frame
  constexpr float MOST_OFFSET = 50;    // metres
  const Vec3 offset = inReach ? last + GunMiss(target) * CORRECTION : Vec3{};
  return offset.Length() < MOST_OFFSET ? offset : Vec3{};
}

constexpr float ON_TARGET = 0.3f;  // degrees between the gun's line and the target that fire it

float GunErrorDegrees(const IUnit& target) {
  const auto muzzle = GunMuzzle();
  return muzzle ? Angle(muzzle->Forward(), target.AimPoint() - muzzle->Position()) : 180;
}

/// Lays the gun on the nearest target, as the mark of the round's fall shows it, and fires within `reach` metres once
/// it is on.
class Gunner {
 public:
  explicit Gunner(float reach) : _reach(reach) {}

  void operator()() {
    if (!_target || !_target->IsAlive()) _target = TestGame::NearestEnemy();  // one at a time
    const Ref<IUnit> target = _target;
    if (!target) return PlayerInputManager::SetFire(false);
    const Vec3 line = target->AimPoint() - Camera::Main()->Position();
    const bool inReach = line.Length() < _reach;
    PlayerInputManager::SetFire(inReach && GunErrorDegrees(*target) < ON_TARGET);
    _offset = SightOffset(_offset, *target, inReach);
    AimAlong(CameraManager::Instance->CurrentVirtualCamera(), line + _offset);
  }

 private:
  float _reach;
  Ref<IUnit> _target;
  Vec3 _offset;
};

/// Flies at the nearest target above the trees, nose on, and hovers once within `range` of it.
void Close(float range) {
  constexpr float HEIGHT = 40;  // metres over the ground
  constexpr float SPEED = 25;   // metres a second
  IUnit& tank = *TestGame::PlayerUnit();
  FlightController& sticks = *tank.GetComponent<FlightController>();
  const auto target = TestGame::NearestEnemy();
  if (!target) return sticks.CenterCyclicAndPedals();
  const Vec3 line = (target->Position() - tank.Position()).Horizontal();
  const Quat heading = Quat::LookRotation(tank.Forward().Horizontal());
  const Vec3 ahead = heading.Inverse() * line;
  const Vec3 demand =
      heading.Inverse() * ((line.Length() > range ? line.Normalized() * SPEED : Vec3{}) - tank.Velocity());
  const float height = tank.Position().y - TerrainSurface::PointBelow(tank.Position(), 500).y;
  sticks.yawInput = Clamp(Atan2Deg(ahead.x, ahead.z) / 30, -1, 1);
  sticks.pitchInput = Clamp(demand.z / 10, -1, 1);
  sticks.rollInput = Clamp(-demand.x / 10, -1, 1);
  sticks.liftInput = Clamp((HEIGHT - height) / 10, -1, 1);
}

class FlyingTank : public testing::Test {
 protected:
  void Start(int played) {
    game.Boot();
    Velkor::SetPlayCount(played);
    game.StartMatch({.mode = GamePlayMode::T72AprilsFool, .choices = {.userMapName = "Seoul"}});
    _start = Time::Now();
  }

  /// Plays with `hands` until the match is over or `seconds` have gone by; the seconds that it took.
  double Play(const std::function<void()>& hands, float seconds) {
    game.RunUntil(
        [&] {
          if (!Stage::Instance->isGameOver) hands();
          return Stage::Instance->gameOverDone;
        },
        seconds);
    return Time::Now() - _start;
  }

  static int Kills() { return Stage::RewardUnit() ? Stage::RewardUnit()->killCount : 0; }

  TestGame game;

 private:
  double _start = 0;
};

class NewAndLaterPilot : public FlyingTank, public testing::WithParamInterface<int> {};

// Its prize is a vehicle of his own: the column is beaten in a fight with the gun, flown up to and won in minutes, by
// a new pilot as by one who has played a few matches.
TEST_P(NewAndLaterPilot, WinsInMinutesByLayingHisGun) {
  constexpr float HOVER_RANGE = 600, GUN_REACH = 900;  // metres
  constexpr double FEWEST_SECONDS = 75;                // for a gunner who never lays off his mark
  Start(GetParam());
  Gunner gunner(GUN_REACH);
  const double seconds = Play(
      [&] {
        Close(HOVER_RANGE);
        gunner();
      },
      600);
  EXPECT_TRUE(Stage::Instance->PlayerWon()) << Kills() << " kills in " << seconds << " s";
  EXPECT_GT(seconds, FEWEST_SECONDS);
}

INSTANTIATE_TEST_SUITE_P(Played, NewAndLaterPilot, testing::Values(0, 4));

// The same fight with nothing but keys and the mouse, as the game hears them. Set VELKOR_RECORD_INPUT to a file to
// keep what the hand did as an input file for the game.
TEST_F(FlyingTank, IsWonAtTheKeysAndTheMouse) {
  constexpr float HOVER_RANGE = 600, GUN_REACH = 900;  // metres
  constexpr float CRUISE = 20, STOPPED = 3;            // metres a second
  constexpr float LOWEST = 30;                         // metres over the ground
  constexpr float STOPPING_DISTANCE = 100;             // metres
  Start(0);
  MouseHand hand(game);
  hand.Calibrate();
  ASSERT_TRUE(hand.Calibrated());
  bool forward = false, braking = false, climbing = false;
  const auto press = [&](bool& held, std::string_view key, bool down) {
    if (std::exchange(held, down) != down) hand.Press(key, down);
  };
  Ref<IUnit> target;
  Vec3 offset;
  const auto fly = [&] {
    if (Stage::Instance->isGameOver) return;
    IUnit& tank = *TestGame::PlayerUnit();
    if (!target || !target->IsAlive()) target = TestGame::NearestEnemy();
    if (!target) return hand.Hold(false);
    const float range = Distance(target->Position().Horizontal(), tank.Position().Horizontal());
    const float speed = tank.Velocity().Horizontal().Length();
    // The nose comes up to stop her well short of where she is to hover: a slow, heavy machine takes long to halt.
    const bool afar = range > HOVER_RANGE + STOPPING_DISTANCE;
    press(forward, "upArrow", afar && speed < CRUISE);
    press(braking, "downArrow", !afar && speed > STOPPED);
    const float height = tank.Position().y - TerrainSurface::PointBelow(tank.Position(), 500).y;
    press(climbing, "w", height < LOWEST || (climbing && height < LOWEST + 10));
    const bool inReach = Distance(target->AimPoint(), hand.Eye()) < GUN_REACH;
    offset = SightOffset(offset, *target, inReach);
    hand.TurnTowards((target->AimPoint() + offset - hand.Eye()).Normalized(), 0.2f);
    hand.Hold(inReach && GunErrorDegrees(*target) < ON_TARGET);
  };
  Play(fly, 600);
  EXPECT_TRUE(Stage::Instance->PlayerWon()) << Kills() << " kills";
  if (const char* path = std::getenv("VELKOR_RECORD_INPUT")) EXPECT_TRUE(Files::Write(path, hand.Recorded()));
}

// Nothing he carries locks on from where he starts, 1.8 km out, and clears the column while he hovers.
TEST_F(FlyingTank, SalvoFromTheStartClearsNothing) {
  Start(0);
  const auto fireAll = [] {
    const auto target = TestGame::NearestEnemy();
    if (target)
      AimAlong(CameraManager::Instance->CurrentVirtualCamera(), target->AimPoint() - Camera::Main()->Position());
    PlayerInputManager::SetFire(true);
    PlayerInputManager::SetFireSecondary(true);
  };
  Play(fireAll, 30);
  EXPECT_EQ(Kills(), 0);
  EXPECT_FALSE(Stage::Instance->isGameOver);
}

TEST_F(FlyingTank, IdlePilotWinsNothing) {
  Start(0);
  Play([] {}, 240);
  EXPECT_FALSE(Stage::Instance->PlayerWon());
}

}  // namespace
}  // namespace velkor
