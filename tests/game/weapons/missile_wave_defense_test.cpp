#include <deque>

#include "game/core/stage/stage.h"
#include "game/weapons/ballistics.h"
#include "game/weapons/bombs/drop_bomb.h"
#include "game/weapons/guns/ammo_config.h"
#include "game/weapons/guns/turret.h"
#include "tests/game/support/mouse_hand.h"
#include "tests/game/weapons/missile_range.h"

namespace velkor {
namespace {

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

/// A gunner who sees a quarter of a second late, at 20 frames a second, and has no lead to go by. He fires at the
/// nearest missile from 1,500 m with the sight on its mark plus an offset. When he walks his fire, he moves that offset
/// against where his tracers are seen to pass the missile. Held on the mark, the stream passes about a mark's width
/// below it.
TEST(MissileWaveDefense, IsWonByWalkingTheFireOntoTheMissilesByTheTracers) {
  constexpr float SEES_LATE = 0.25f;          // seconds
  constexpr float CORRECTION = 0.1f;          // of the miss seen, each time that he looks at the tracers
  constexpr double LOOKS_EVERY = 0.1;         // seconds
  constexpr float REACH = 1500, CONE = 1.5f;  // metres; degrees from the aim within which he fires
  for (const bool walks : {false, true}) {
    TestGame game;
    game.SetFrameRate(20);
    game.StartMatch({.mode = GamePlayMode::MissileWaveDefense});
    const auto player = game.PlayerUnit();
    const auto gun = player->seatSystem->GetPlayerSeat()->argumentedWeaponSystem->alwaysReadyTurrets.front();
    const float roundSpeed = gun->ammoConfig->speed;
    MouseHand hand(game);
    hand.Calibrate();
    ASSERT_TRUE(hand.Calibrated());

    struct Seen {
      Ref<DropBomb> missile;
      Vec3 at;
    };
    struct Miss {
      double seenAt;
      Vec2 degrees;  // yaw and pitch of the round less those of the missile, from the eye
    };
    std::deque<std::vector<Seen>> sights;
    std::deque<Miss> misses;
    Vec2 offset;
    double lastLook = 0;
    const auto defend = [&] {
      std::vector<Seen> now;
      for (const auto missile : DropBomb::Active())
        if (missile->IsAlive() && missile->team != player->team) now.push_back({missile, missile->Position()});
      sights.push_back(std::move(now));
      if (sights.size() > static_cast<std::size_t>(SEES_LATE * 20)) sights.pop_front();
      const Seen* nearest = nullptr;
      for (const Seen& seen : sights.front())
        if (seen.missile && seen.missile->IsAlive() &&
            (!nearest || Distance(seen.at, gun->Position()) < Distance(nearest->at, gun->Position())))
          nearest = &seen;
      if (!nearest) {
        hand.Hold(false);
        return Stage::Instance->winConditionManual;
      }
      const double time = Time::Now();
      for (; !misses.empty() && misses.front().seenAt <= time; misses.pop_front())
        offset -= misses.front().degrees * CORRECTION;

      const Vec3 line = (nearest->at - hand.Eye()).Normalized();
      const float yaw = Yaw(line) + offset.x, pitch = Pitch(line) + offset.y;
      const Vec2 error =
          hand.TurnTowards({SinDeg(yaw) * CosDeg(pitch), SinDeg(pitch), CosDeg(yaw) * CosDeg(pitch)}, 0.3f);
      const bool fires =
          Distance(nearest->at, gun->Position()) < REACH && std::abs(error.x) < CONE && std::abs(error.y) < CONE;
      hand.Hold(fires);
      if (!walks || !fires || time - lastLook < LOOKS_EVERY) return Stage::Instance->winConditionManual;

      // Where a round fired now passes the missile, as its tracer shows once it gets there.
      lastLook = time;
      const Vec3 muzzle = gun->Muzzle().Position(), course = gun->Muzzle().Forward();
      const auto missile = nearest->missile;
      const auto roundAt = [&](float t) {
        return muzzle + course * (roundSpeed * t) - Vec3::UP * (ROUND_GRAVITY * Square(t) / 2);
      };
      float closest = 0;
      for (float t = 0; t < 3; t += 0.005f) {
        if (Distance(roundAt(t), missile->Position() + missile->Velocity() * t) <
            Distance(roundAt(closest), missile->Position() + missile->Velocity() * closest))
          closest = t;
      }
      const Vec3 round = (roundAt(closest) - hand.Eye()).Normalized();
      const Vec3 target = (missile->Position() + missile->Velocity() * closest - hand.Eye()).Normalized();
      misses.push_back(
          {time + closest + SEES_LATE, {DeltaAngle(Yaw(target), Yaw(round)), Pitch(round) - Pitch(target)}});
      return Stage::Instance->winConditionManual;
    };
    ASSERT_TRUE(game.RunUntil(defend, 200));
    EXPECT_EQ(Stage::Instance->PlayerWon(), walks) << Stage::Instance->missileDefenceResultText;
  }
}

}  // namespace
}  // namespace velkor
