/*
 * Runs the fight in ticks of a quarter second. A tick counts the vehicles of both sides, moves the
 * capture progress, then takes tickets and decides the match, in that order, since the later steps
 * use the results of the earlier ones. Until the player and a living opponent have been found,
 * neither the match clock nor the tickets move. After the decision only the counting goes on,
 * which still gives vehicles without an objective this point to head for.
 */
#include "game/core/stage/conquest_match.h"

#include "engine/base/random.h"
#include "engine/render/renderer.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "game/core/match_events.h"
#include "game/core/stage/stage.h"
#include "game/core/terrain/terrain_surface.h"
#include "game/core/velkor.h"
#include "game/units/ground/ground_unit.h"
#include "game/weapons/player.h"

namespace velkor {
namespace {

const RegisterTypes<ConquestMatch> registered;

constexpr int EDGE_POSTS = 24;

Vec3 OnTerrain(Vec3 position) { return position.WithY(TerrainSurface::HeightAt(position.x, position.z)); }

Ref<GroundUnit> LivingVehicle(Ref<IUnit> unit) { return unit && unit->IsAlive() ? unit.As<GroundUnit>() : nullptr; }

void Lose(ConquestMatch::Side& side, float tickets) { side.tickets = Max(side.tickets - tickets, 0); }

/// The words with which the defeat says how the point was lost: worn down to nothing, or behind or level at the time
/// limit, where a tie is a loss too.
std::string_view DefeatReason(const ConquestMatch::Side& friendly, const ConquestMatch::Side& enemy) {
  if (friendly.tickets <= 0) return "Result-WornDown";
  return enemy.tickets > friendly.tickets ? "Result-TimeUpBehind" : "Result-TimeUpLevel";
}

}  // namespace

void ConquestMatch::Describe(Fields& fields) { VELKOR_FIELDS(fields, flag, post); }

Ref<ConquestMatch> ConquestMatch::Create(Vec3 position, float radius, float tickets, float timeLimit) {
  if (Instance) DestroyImmediate(Instance->Node());
  const auto point =
      Instantiate(Assets::LoadTemplate("game/conquest-point"), OnTerrain(position), {}, Stage::Instance->Node())
          ->GetComponent<ConquestMatch>();
  point->radius = radius;
  point->friendly.tickets = point->enemy.tickets = point->startTickets = tickets;
  point->timeLimit = timeLimit;
  // Needs the radius set above, since the posts stand at that distance.
  point->MarkEdge();
  point->ShowOwner();
  MatchEvents::Get().conquestStarted();
  return point;
}

float ConquestMatch::CaptureSpeed(int vehiclesInside) {
  // Over a progress of 1, one vehicle takes 20 seconds, two about 13.3, and three or more 10.
  return vehiclesInside <= 1 ? 1 : vehiclesInside == 2 ? 1.5f : 2;
}

Color ConquestMatch::OwnerColor() const {
  return owner == Team::None ? NEUTRAL_COLOR : owner == friendly.team ? FRIENDLY_COLOR : ENEMY_COLOR;
}

void ConquestMatch::Awake() { Instance = this; }

void ConquestMatch::MarkEdge() {
  for (int i = 0; i < EDGE_POSTS; ++i) {
    // The 24 posts stand 15 degrees apart, each at the terrain height of its own spot.
    const Quat bearing = Quat::Euler(0, 360.0f * static_cast<float>(i) / EDGE_POSTS, 0);
    Instantiate(post, OnTerrain(Position() + bearing.Forward() * radius), bearing, flag);
  }
}

void ConquestMatch::ShowOwner() {
  for (const auto renderer : flag->GetComponentsInChildren<Renderer>())
    renderer->properties.SetColor("_BaseColor", OwnerColor());
}

void ConquestMatch::Update() {
  _tickTimer -= Time::Delta();
  if (!Stage::Instance || _tickTimer > 0) return;
  // Adding the tick instead of resetting the timer keeps the remainder: 0.02 seconds late leaves
  // 0.23 to the next tick, so lateness does not add up.
  _tickTimer += TICK;
  if (friendly.team == Team::None && !ResolveTeams()) return;
  Count(friendly);
  Count(enemy);
  if (_ended || Stage::Instance->isGameOver) return;
  elapsed += TICK;
  UpdateCapture();
  UpdateTickets();
}

bool ConquestMatch::ResolveTeams() {
  const Ref<IUnit> player = Player::CurrentUnit();
  const auto& units = Stage::Instance->groundUnits;
  // The first living vehicle of another team than the player's names the enemy side. Without a
  // player unit nothing matches.
  const auto opponent = std::ranges::find_if(
      units, [&](Ref<IUnit> unit) { return player && LivingVehicle(unit) && unit->team != player->team; });
  if (opponent == units.end()) return false;
  friendly.team = player->team;
  enemy.team = (*opponent)->team;
  return true;
}

void ConquestMatch::Count(Side& side) {
  const int aliveBefore = std::exchange(side.alive, 0);
  side.inside = 0;
  for (const auto unit : Stage::Instance->groundUnits) {
    const auto vehicle = LivingVehicle(unit);
    if (!vehicle || vehicle->team != side.team) continue;
    ++side.alive;
    // Height is left out, so a hill or hollow within the radius counts as inside.
    if (Distance(vehicle->Position().XZ(), Position().XZ()) <= radius) ++side.inside;
    // An objective already given is kept, and the player's own vehicle gets one only on autopilot.
    if (!vehicle->objective && (!vehicle->IsPlayerUnit() || Velkor::IsOnAutopilot())) {
      // With a radius of 50, the vehicles are sent to random spots up to 30 from the centre.
      const Vec2 offset = Random().InsideUnitCircle() * (radius * OBJECTIVE_SPREAD);
      vehicle->objective = Node();
      vehicle->objectiveOffset = {offset.x, 0, offset.y};
    }
  }
  // A fall from 5 alive to 3 costs 2 * 100 tickets. A rise costs nothing, which also covers the
  // first count, as it starts from 0.
  if (!_ended) Lose(side, KILL_TICKETS * static_cast<float>(std::max(aliveBefore - side.alive, 0)));
}

void ConquestMatch::UpdateCapture() {
  // Progress stands still while both sides or neither are inside. Past this line one count is 0,
  // so the sum below is the number of capturing vehicles.
  if ((friendly.inside > 0) == (enemy.inside > 0)) return;
  // For one vehicle this is 0.25 / 20 = 0.0125, or 80 ticks from 0 to 1.
  const float step = CaptureSpeed(friendly.inside + enemy.inside) * TICK / CAPTURE_SECONDS;
  const float goal = friendly.inside > 0 ? 1 : -1;
  progress = MoveTowards(progress, goal, step);
  if (std::abs(goal - progress) < step / 2) progress = goal;  // the steps' rounding must not cost a tick

  const Team before = owner;
  // Ownership is won only at the ends of the range and lost at the middle: a friendly point stays
  // friendly at 0.3 and turns neutral at 0. On a neutral point the second branch changes nothing.
  if (progress == goal) {
    owner = goal > 0 ? friendly.team : enemy.team;
  } else if (owner == friendly.team ? progress <= 0 : progress >= 0) {
    owner = Team::None;
  }
  if (owner != before) ShowOwner();
}

void ConquestMatch::UpdateTickets() {
  // One ticket a tick.
  if (owner != Team::None) Lose(owner == friendly.team ? enemy : friendly, TICKET_BLEED_PER_SECOND * TICK);
  _ended = enemy.tickets <= 0 || friendly.tickets <= 0 || elapsed >= timeLimit;
  if (!_ended) return;
  // If both sides run out in the same tick, the player wins. At the time limit the comparison is
  // strict, so 300 against 300 is lost.
  const bool won = enemy.tickets <= 0 || enemy.tickets < friendly.tickets;
  Stage::Instance->Decide(won);
  if (!won) Stage::Instance->defeatReasonKey = DefeatReason(friendly, enemy);
}

}  // namespace velkor
