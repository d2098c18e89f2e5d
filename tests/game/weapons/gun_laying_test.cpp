// The player's guns at a few frames a second: the rounds of a frame leave along the sight that the frame shows.

#include "engine/render/camera.h"
#include "game/core/match_events.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/guns/turret.h"
#include "game/weapons/player.h"
#include "tests/game/support/mouse_hand.h"

namespace velkor {
namespace {

using enum GamePlayMode;

struct Mount {
  std::string_view name;
  GamePlayMode mode;
  std::string_view vehicle;  ///< the mode's own if empty
};

bool LaysGuns() {
  const auto weapons = Player::Instance->Weapons();
  return weapons && !weapons->alwaysReadyTurrets.empty();
}

class GunLaying : public testing::TestWithParam<Mount> {};

// The hand sweeps the view along the sky with the trigger held, as after a crossing aircraft. In a fifth of a second
// the view turns two degrees: laid from the frame before, the stream went in some 35 m beside the sight a kilometre
// out.
TEST_P(GunLaying, SendsEachFramesRoundsAlongTheSightItDrawsAtFiveFramesASecond) {
  constexpr float FRAME_RATE = 5;
  constexpr float SWEEP = 10;      // degrees a second
  constexpr float ELEVATION = 10;  // degrees: clear of the ground and of every mount's lowest depression
  TestGame game;
  game.SetFrameRate(FRAME_RATE);
  game.StartMatch({.mode = GetParam().mode, .vehicle = std::string(GetParam().vehicle)});
  for (int seat = 0; seat < 4 && !LaysGuns(); ++seat) {
    Player::Instance->ChangeSeat();
    game.Step(2);
  }
  ASSERT_TRUE(LaysGuns());
  MouseHand hand(game);
  hand.Calibrate();
  ASSERT_TRUE(hand.Calibrated());

  struct Line {
    Vec3 from, along;
  };
  std::vector<Line> fired;
  const Connection shots = MatchEvents::Get().turretFired.Connect([&](Turret& gun) {
    if (std::ranges::count(Player::Instance->Weapons()->alwaysReadyTurrets, Ref<Turret>(gun)))
      fired.push_back({gun.Muzzle().Position(), gun.Muzzle().Forward()});
  });
  const Vec3 level = Vec3{hand.Sight().x, 0, hand.Sight().z}.Normalized();
  const Vec3 start = Quat::AngleAxis(ELEVATION, Cross(level, Vec3::UP).Normalized()) * level;
  int frames = 0;
  float worst = 0;  // metres off the sight a kilometre out
  for (int frame = 0; frame < 45; ++frame) {
    hand.TurnTowards(Quat::AngleAxis(SWEEP * frame / FRAME_RATE, Vec3::UP) * start);
    hand.Hold(frame >= 15);  // once the gun has come round onto the view
    fired.clear();
    game.Step();
    const Camera& sight = *Camera::Main();
    const Vec3 aimed = sight.Position() + sight.Forward() * Player::Instance->aimingDistance;
    for (const Line& line : fired) worst = Max(worst, Angle(line.along, aimed - line.from) * DEG_TO_RAD * 1000);
    frames += !fired.empty();
  }
  ASSERT_GT(frames, 0);
  EXPECT_LT(worst, 1) << "metres off the sight a kilometre out";
}

INSTANTIATE_TEST_SUITE_P(EachSeat, GunLaying,
                         testing::Values(Mount{"Flak", Classic_Ground2Air_1vs1, "m163-vads"},
                                         Mount{"Tank", TankBattle, "t-72"}, Mount{"Ship", Classic_Navy2Air_1vs1, ""},
                                         Mount{"HelicopterGunner", Classic_Air2Ground, "ah-64"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velkor
