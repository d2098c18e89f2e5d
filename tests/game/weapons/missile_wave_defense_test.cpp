#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "game/core/stage/stage.h"
#include "game/hud/camera/camera_manager.h"
#include "game/weapons/ballistics.h"
#include "game/weapons/bombs/drop_bomb.h"
#include "game/weapons/guns/ammo_config.h"
#include "game/weapons/guns/turret.h"
#include "tests/game/weapons/missile_range.h"

namespace velkor {
namespace {

float Yaw(Vec3 direction) { return Atan2Deg(direction.x, direction.z); }
float Pitch(Vec3 direction) { return AsinDeg(direction.Normalized().y); }

/// A player's eye and hand: nothing but mouse events, aimed by what is seen.
class MouseHand {
 public:
  explicit MouseHand(TestGame& game) : _game(game) {}

  Vec3 Sight() const { return CameraManager::Instance->mainCamera->Forward(); }

  /// Degrees that a pixel turns the view by, each way.
  void Calibrate() {
    const Vec3 before = Sight();
    Move({PROBE, 0});
    _game.Step(2);
    const Vec3 across = Sight();
    Move({0, PROBE});
    _game.Step(2);
    _degreesPerPixel = {DeltaAngle(Yaw(before), Yaw(across)) / PROBE, (Pitch(Sight()) - Pitch(across)) / PROBE};
  }

  /// Half way there in each frame, no faster than a quick wrist. The degrees still to go.
  Vec2 TurnTowards(Vec3 direction) {
    const Vec2 error{DeltaAngle(Yaw(Sight()), Yaw(direction)), Pitch(direction) - Pitch(Sight())};
    const Vec2 pixels = Scale(error, {0.5f / _degreesPerPixel.x, 0.5f / _degreesPerPixel.y});
    Move({Clamp(pixels.x, -MAX_PIXELS, MAX_PIXELS), Clamp(pixels.y, -MAX_PIXELS, MAX_PIXELS)});
    return error;
  }

  void Hold(bool down) {
    if (std::exchange(_held, down) != down) Input::Queue(MouseButtonEvent{MouseButton::Left, down});
  }

  bool Calibrated() const { return _degreesPerPixel.x != 0 && _degreesPerPixel.y != 0; }

 private:
  static constexpr float PROBE = 100;      // pixels
  static constexpr float MAX_PIXELS = 80;  // in a frame

  void Move(Vec2 delta) {
    _position += delta;
    Input::Queue(MouseMoveEvent{_position, delta});
  }

  TestGame& _game;
  Vec2 _position{640, 360};
  Vec2 _degreesPerPixel;
  bool _held = false;
};

TEST(MissileWaveDefense, IsWonWithTheMouseAlone) {
  TestGame game;
  game.StartMatch({.mode = GamePlayMode::MissileWaveDefense, .choices = {.userMapName = "Kuwait"}});
  const auto player = game.PlayerUnit();
  const auto gun = player->seatSystem->GetPlayerSeat()->argumentedWeaponSystem->alwaysReadyTurrets.front();
  MouseHand hand(game);
  hand.Calibrate();
  ASSERT_TRUE(hand.Calibrated());

  const auto defend = [&] {
    Ref<DropBomb> nearest;
    for (const auto missile : DropBomb::Active()) {
      if (missile->IsAlive() && missile->team != player->team &&
          (!nearest || Distance(missile->Position(), gun->Position()) < Distance(nearest->Position(), gun->Position())))
        nearest = missile;
    }
    if (!nearest) {
      hand.Hold(false);
      return Stage::Instance->winConditionManual;
    }
    const Vec3 offset = nearest->Position() - gun->Position();
    const float seconds = InterceptTime(offset, nearest->Velocity(), gun->ammoConfig->speed).value_or(0);
    const Vec3 lead = offset + nearest->Velocity() * seconds + Vec3::UP * (ROUND_GRAVITY * Square(seconds) / 2);
    const Vec2 error = hand.TurnTowards(lead.Normalized());
    hand.Hold(offset.Length() < 1700 && std::abs(error.x) < 3 && std::abs(error.y) < 3);
    return Stage::Instance->winConditionManual;
  };
  ASSERT_TRUE(game.RunUntil(defend, 150));
  EXPECT_TRUE(Stage::Instance->PlayerWon()) << Stage::Instance->missileDefenceResultText;
}

}  // namespace
}  // namespace velkor
