// The player's guns at a few frames a second: the rounds of a frame leave along the sight that the frame shows, and
// the crosshair that it shows lies on them.

#include "engine/render/camera.h"
#include "engine/ui/screen_space.h"
#include "game/core/match_events.h"
#include "game/hud/stage/crosshair.h"
#include "game/hud/stage/stage_ui.h"
#include "game/units/infantry/character_kel.h"
#include "game/units/infantry/soldier_weapon_database.h"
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
  bool crosshair = true;     ///< false where another mark takes its place
};

/// A soldier's own rifle, or the guns of the player's seat.
std::vector<Ref<Turret>> PlayersGuns() {
  if (const auto soldier = Player::CurrentUnit().As<CharacterKel>()) {
    if (soldier->fireTurret && soldier->IsWeaponEquipped()) return {soldier->fireTurret};
    return {};
  }
  const auto weapons = Player::Instance->Weapons();
  return weapons ? weapons->alwaysReadyTurrets : std::vector<Ref<Turret>>{};
}

bool LaysGuns() { return !PlayersGuns().empty(); }

/// How far out the sight's point lies: a soldier aims at what his view's line meets.
float AimingDistance(const Camera& sight) {
  const auto soldier = Player::CurrentUnit().As<CharacterKel>();
  return soldier ? Distance(sight.Position(), soldier->AimWorldPoint()) : Player::Instance->aimingDistance;
}

struct Line {
  Vec3 from, along;
};

/// Metres a kilometre out.
float Off(Vec3 along, Vec3 wanted) { return Angle(along, wanted) * DEG_TO_RAD * 1000; }

/// How far the point lies beside the line, in metres a kilometre out from the line's start.
float Beside(Vec3 point, Line line) {
  const Vec3 to = point - line.from;
  return (to - line.along * Dot(to, line.along)).Length() / to.Length() * 1000;
}

class GunLaying : public testing::TestWithParam<Mount> {};

// The hand sweeps the view along the sky with the trigger held, as after a crossing aircraft. In a fifth of a second
// the view turns two degrees: laid from the frame before, the stream went in some 35 m beside the sight a kilometre
// out, and a crosshair placed from the frame before lay as far beside the stream.
TEST_P(GunLaying, SendsEachFramesRoundsAlongTheSightItDrawsAtFiveFramesASecond) {
  constexpr float FRAME_RATE = 5;
  constexpr float SWEEP = 10;      // degrees a second
  constexpr float ELEVATION = 10;  // degrees: clear of the ground and of every mount's lowest depression
  TestGame game;
  game.SetFrameRate(FRAME_RATE);
  game.StartMatch({.mode = GetParam().mode, .vehicle = std::string(GetParam().vehicle)});
  if (const auto soldier = Player::CurrentUnit().As<CharacterKel>()) {  // who may have his drone in hand
    soldier->SetWeapon(SoldierWeaponDatabase::Resolve("rifle"));
    game.Run(1.5f);
  }
  for (int seat = 0; seat < 4 && !LaysGuns(); ++seat) {
    Player::Instance->ChangeSeat();
    game.Step(2);
  }
  ASSERT_TRUE(LaysGuns());
  MouseHand hand(game);
  hand.Calibrate();
  ASSERT_TRUE(hand.Calibrated());

  std::vector<Line> fired;
  std::optional<Line> followed;  // the first gun's, which the crosshair follows
  const Connection shots = MatchEvents::Get().turretFired.Connect([&](Turret& gun) {
    const auto guns = PlayersGuns();
    if (!std::ranges::count(guns, Ref<Turret>(gun))) return;
    fired.push_back({gun.Muzzle().Position(), gun.Muzzle().Forward()});
    if (guns.front() == Ref<Turret>(gun)) followed = fired.back();
  });
  const Crosshair& crosshair = *StageUI::Instance->crossHair;
  const Vec3 level = Vec3{hand.Sight().x, 0, hand.Sight().z}.Normalized();
  const Vec3 start = Quat::AngleAxis(ELEVATION, Cross(level, Vec3::UP).Normalized()) * level;
  int frames = 0, marks = 0;
  float worst = 0, worstCrosshair = 0;  // metres a kilometre out
  for (int frame = 0; frame < 45; ++frame) {
    hand.TurnTowards(Quat::AngleAxis(SWEEP * frame / FRAME_RATE, Vec3::UP) * start);
    hand.Hold(frame >= 15);  // once the gun has come round onto the view
    fired.clear();
    followed.reset();
    game.Step();
    const Camera& sight = *Camera::Main();
    const Vec3 aimed = sight.Position() + sight.Forward() * AimingDistance(sight);
    const auto mark = crosshair.Place();
    if (fired.empty()) continue;
    ++frames;
    marks += static_cast<bool>(mark);
    for (const Line& line : fired) worst = Max(worst, Off(line.along, aimed - line.from));
    if (!mark || !followed) continue;
    // It shows the point of the first gun's stream, at its range, where this frame's view sees it.
    const Vec3 through = sight.ScreenPointToRay(ScreenSpace{}.ToScreen(crosshair.Node(), *mark)).direction;
    worstCrosshair = Max(worstCrosshair, Off(through, crosshair.AimPoint() - sight.Position()));
    worstCrosshair = Max(worstCrosshair, Beside(crosshair.AimPoint(), *followed));
  }
  ASSERT_GT(frames, 0);
  EXPECT_EQ(marks, GetParam().crosshair ? frames : 0) << "frames with rounds and a crosshair";
  EXPECT_LT(worst, 1) << "metres off the sight a kilometre out";
  EXPECT_LT(worstCrosshair, 1) << "metres between the crosshair and the stream a kilometre out";
}

INSTANTIATE_TEST_SUITE_P(EachSeat, GunLaying,
                         testing::Values(Mount{"Flak", Classic_Ground2Air_1vs1, "m163-vads"},
                                         Mount{"Tank", TankBattle, "t-72"}, Mount{"Ship", Classic_Navy2Air_1vs1, ""},
                                         Mount{"HelicopterGunner", Classic_Air2Ground, "ah-64", false},
                                         Mount{"Soldier", FPV_Infantry, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velkor
