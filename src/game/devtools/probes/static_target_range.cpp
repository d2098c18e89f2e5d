/*
 * Sets up a target range in a free-roam match and follows it to the end. Run places the row once,
 * then looks at it each frame until the stage declares the game over. The stage owns the targets
 * and decides who won; this component only counts, knocks targets down if asked, and can hand the
 * result on as the exit code.
 */
#include "game/devtools/probes/static_target_range.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/physics/physics.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/scene/world.h"
#include "game/core/game_types.h"
#include "game/core/runtime/unit.h"
#include "game/core/stage/stage.h"
#include "game/core/stage/wave_spawner.h"
#include "game/devtools/probes/probe_match.h"
#include "game/weapons/player.h"

namespace velkor {
namespace {

const RegisterTypes<StaticTargetRange> registered;

constexpr float GROUND_SEARCH_RISE = 2000;  // metres above the row that the ground is looked for from

int AliveCount(const EleminateAllStaticTargetsStage& range) {
  return static_cast<int>(
      std::ranges::count_if(range.targets, [](Ref<IUnit> unit) { return unit && unit->IsAlive(); }));
}

}  // namespace

void StaticTargetRange::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, map, distance, spacing, demolishEvery, quitWhenDecided);
}

void StaticTargetRange::Start() { StartTask(Run()); }

Task<> StaticTargetRange::Run() {
  const bool ready = co_await StartProbeMatch({.mode = GamePlayMode::Freeroam, .choices = {.userMapName = map}});
  const auto stage = Stage::Instance;
  const auto range = stage ? stage->GetComponent<EleminateAllStaticTargetsStage>() : nullptr;
  if (!ready || !range) {
    Log::Error("[STR] no match on a static-target stage");
    if (quitWhenDecided) World::RequestQuit(1);
    co_return;
  }
  SetOut(*range);
  // No count can be -1, so the first pass always logs how many targets there are.
  int left = -1;
  float nextDemolition = Time::Now() + demolishEvery;
  while (stage && !stage->isGameOver) {
    if (const int alive = AliveCount(*range); alive != left) Log::Info("[STR] targets left: {}", left = alive);
    if (demolishEvery > 0 && Time::Now() >= nextDemolition) {
      // Steps on from the planned time, not from now, so delays do not add up: an interval of 5
      // aims at 5, 10 and 15 s after the start.
      nextDemolition += demolishEvery;
      const auto standing =
          std::ranges::find_if(range->targets, [](Ref<IUnit> unit) { return unit && unit->IsAlive(); });
      if (standing != range->targets.end()) (*standing)->Dead(Player::CurrentUnit());
    }
    co_await NextFrame();
  }
  const bool won = stage && stage->PlayerWon();
  Log::Info("[STR] decided: {}", won ? "won" : "lost");
  if (quitWhenDecided) World::RequestQuit(won ? 0 : 1);
}

// The row stands across the player's view, each target turned to face the player.
void StaticTargetRange::SetOut(EleminateAllStaticTargetsStage& range) const {
  const auto player = Player::CurrentUnit();
  if (!player) return;
  Vec3 ahead = player->Node().Forward();
  ahead.y = 0;
  ahead = ahead.Length() > 1e-4f ? ahead.Normalized() : Vec3::FORWARD;
  const Vec3 across = Cross(Vec3::UP, ahead);
  const Vec3 middle = player->Position() + ahead * distance;
  // Centres the row on the middle point. Five targets 30 m apart start at -60 and end at +60.
  const float first = -0.5f * spacing * static_cast<float>(range.targets.size() - 1);
  for (std::size_t i = 0; i < range.targets.size(); ++i) {
    const auto target = range.targets[i];
    if (!target) continue;
    Vec3 place = middle + across * (first + spacing * static_cast<float>(i));
    const Ray down{place + Vec3::UP * GROUND_SEARCH_RISE, Vec3::DOWN};
    // Only the ground layer counts, so the ray does not stop on a roof or a unit. Where it finds
    // no ground, the target stays at the player's height.
    if (const auto ground = Physics::Raycast(down, INF, {.layers = LayerMask::Of(GROUND_LAYER)})) place = ground->point;
    target->Node().SetPose(place, Quat::LookRotation(-ahead));
  }
}

}  // namespace velkor
