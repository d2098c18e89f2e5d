/*
 * Makes the trees of a streamed forest solid only where something may meet them. FixedUpdate looks
 * along the paths of units and munitions and lends pooled capsules to the trunks and crowns
 * nearby, while SweepTrunks works out a hit on a trunk by geometry, without needing a capsule
 * there. Both reject paths high above the ground first, then read trunks from cells cached by
 * CellAt. Heights and positions are relative to the forest's object. Time is counted in rounds of
 * several physics steps, and capsules or cells not used for long enough are given back.
 */
#include "game/core/terrain/forest/forest_colliders.h"

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/core/runtime/unit.h"
#include "game/core/stage/stage.h"
#include "game/units/rotor/drone_flight_assist.h"
#include "game/weapons/bombs/drop_bomb.h"

namespace velkor {
namespace {

constexpr int UNITS_PER_STEP = 4;  // at least
constexpr int STEPS_PER_ROUND = 10;
constexpr int MUNITION_INTERVAL = 5;  // steps
constexpr int CELL_KEEP_ROUNDS = 25;
constexpr float LOOK_AHEAD = 0.8f;  // seconds

// Metres.
constexpr float STAND_RADIUS = 18;
constexpr float UNIT_CORRIDOR = 10;
constexpr float MUNITION_CORRIDOR = 4;
constexpr float TOP_MARGIN = 15;
// Trunks are filed by their centre, so searches are widened by this much to find those whose edge
// reaches in. A thicker trunk could be missed.
constexpr float MAX_TRUNK_RADIUS = 1;
constexpr float CROWN_CORRIDOR = 6;    // beyond the crown's own radius
constexpr float MAX_CROWN_RADIUS = 8;  // of any crown, at the largest scale

float TopOf(const StreamedTerrainForest::Trunk& trunk) { return trunk.localBase.y + trunk.height; }

/// How far along a ray it enters an upright cylinder, through its side or its top.
std::optional<float> EnterTrunk(const Ray& ray, const StreamedTerrainForest::Trunk& trunk, float padding) {
  const Vec2 offset = (ray.origin - trunk.localBase).XZ();
  // Solves a·t² + 2b·t + c = 0 seen from above, t being the way along the ray; c above 0 means a
  // start outside the padded circle. From 5 m away, straight at a padded radius of 1, a = 1, b =
  // -5 and c = 24, so the root is 1 and the entry is at 4.
  const float a = ray.direction.XZ().LengthSquared();
  const float b = Dot(ray.direction.XZ(), offset);
  const float c = offset.LengthSquared() - Square(trunk.radius + padding);
  const bool vertical = a < 1e-8f;
  // From outside, a vertical ray, one that leads away and one that passes by all miss. This also
  // keeps a near-zero a out of the division below.
  if (c > 0 && (vertical || b >= 0 || b * b < a * c)) return {};

  const float root = std::sqrt(Max(b * b - a * c, 0));
  // A start inside the circle has already entered, so its way is 0.
  const float entry = c > 0 ? (-b - root) / a : 0;
  const float height = ray.At(entry).y;
  if (height < trunk.localBase.y) return {};
  if (height <= TopOf(trunk)) return entry;
  if (ray.direction.y >= 0) return {};
  // The ray crosses the side above the top, so it must come down to the top before it leaves the
  // circle. If it enters at 4, 2 m too high, and sinks 0.5 m per metre, it gets there at 8;
  // leaving at 6, it has flown over. A vertical ray has no far side to leave by.
  const float ontoTop = entry + (TopOf(trunk) - height) / ray.direction.y;
  return vertical || ontoTop <= (root - b) / a ? std::optional(ontoTop) : std::nullopt;
}

}  // namespace

void ForestColliders::Setup(StreamedTerrainForest& forest) {
  _forest = forest;
  _holder = SceneObject::Create("Forest colliders", Node());
  // Stays disabled and outside the pools; it only serves as the collider that SweepTrunks names in
  // a hit.
  _proxy = MakeCapsule("Trunk (swept)");
  while (_free.size() < POOL_SIZE) _free.push_back(MakeCapsule("Trunk"));
  while (_freeCrowns.size() < CROWN_POOL_SIZE) {
    const auto crown = MakeCapsule("Crown");
    crown->Node().SetLayer(IGNORE_RAYS_LAYER);  // leaves hide nothing from sights and stop no round
    _freeCrowns.push_back(crown);
  }
}

// Crowns are solid only for small drones: FPV drones, and helicopters that carry a
// DroneFlightAssist. Other units get trunks alone.
bool ForestColliders::MeetsCrowns(const IUnit& unit) {
  const UnitType type = unit.GetUnitType();
  return type == UnitType::FPVDrone || (type == UnitType::Heli && unit.GetComponent<DroneFlightAssist>());
}

Ref<CapsuleCollider> ForestColliders::MakeCapsule(std::string_view name) {
  const auto object = SceneObject::Create(name, _holder);
  object->SetTag(GROUND_TAG);
  const auto capsule = object->AddComponent<CapsuleCollider>();
  capsule->SetEnabled(false);
  return capsule;
}

int ForestColliders::SubCellOf(float local, float corner) {
  // Positions outside the cell are clamped to its border sub-cells. ForEachTrunk relies on this
  // when it passes the limits of one search box to each cell that the box touches.
  return std::clamp(FloorToInt((local - corner) * (SUB_CELLS / ForestCell::SIZE)), 0, SUB_CELLS - 1);
}

auto ForestColliders::CellAt(ForestCell cell) -> const TrunkCell& {
  const auto [entry, isNew] = _cells.try_emplace(cell);
  TrunkCell& cached = entry->second;
  // Each use renews the cell; FixedUpdate drops those left unused for more than CELL_KEEP_ROUNDS
  // rounds.
  cached.usedRound = _round;
  if (!isNew) return cached;

  const auto subCell = [corner = cell.Corner()](const Trunk& trunk) {
    return SubCellOf(trunk.localBase.x, corner.x) + SUB_CELLS * SubCellOf(trunk.localBase.z, corner.y);
  };
  _forest->CellTrunks(cell, cached.trunks);
  std::ranges::stable_sort(cached.trunks, {}, subCell);
  for (const Trunk& trunk : cached.trunks) {
    // Counts go one place to the right, so that after the running sum subStart[i] is where
    // sub-cell i begins and subStart[i + 1] where it ends. Counts of 2, 0 and 3 become 0, 2, 2, 5.
    // The trunks must already be sorted by the same key.
    ++cached.subStart[subCell(trunk) + 1];
    cached.highestTop = Max(cached.highestTop, TopOf(trunk));
  }
  std::partial_sum(cached.subStart.begin(), cached.subStart.end(), cached.subStart.begin());
  return cached;
}

bool ForestColliders::NearGround(float low, Vec2 from, Vec2 to, float margin) const {
  // The tests go from one height for the whole forest to ever closer looks at the ground, and a
  // path must pass them all. With ground at 100 m and a tallest trunk of 20 m, a lowest point of
  // 134 m is near and one of 136 m is not.
  const float ceiling = _forest->TallestTrunk() + TOP_MARGIN;
  if (_forest->TallestTrunk() <= 0 || low - _forest->HighestGroundLocalY() > ceiling) return false;
  // A tree beside the path may stand on higher ground than any under it.
  const Vec2 min = Min(from, to) - Vec2{margin, margin};
  const Vec2 max = Max(from, to) + Vec2{margin, margin};
  if (low - _forest->GroundCeiling(min, max) > ceiling) return false;
  return low - _forest->CloseGroundCeiling(min, max) <= ceiling;
}

// Asked first by a round's sweep, which is short: over the middle of the map the coarse grid answers for nearly all.
bool ForestColliders::ClearOfTrees(float low, Vec2 from, Vec2 to, float margin) const {
  const float ceiling = _forest->TallestTrunk() + TOP_MARGIN;
  if (_forest->TallestTrunk() <= 0 || low - _forest->HighestGroundLocalY() > ceiling) return true;
  const auto coarse =
      _forest->CoarseGroundCeiling(Min(from, to) - Vec2{margin, margin}, Max(from, to) + Vec2{margin, margin});
  // True means surely clear; false only means that a closer look is needed, as when the coarse
  // grid has no answer.
  return coarse && low - *coarse > ceiling;
}

/// Visits the trunks in the sub-cells round a segment, in the cells where any reaches up to `low`.
void ForestColliders::ForEachTrunk(Vec2 from, Vec2 to, float margin, float low, auto visit) {
  const Vec2 min = Min(from, to) - Vec2{margin, margin};
  const Vec2 max = Max(from, to) + Vec2{margin, margin};
  ForEachForestCell(from, to, margin, [&](ForestCell cell) {
    const TrunkCell& cached = CellAt(cell);
    if (low > cached.highestTop) return;
    const Vec2 corner = cell.Corner();
    for (int row = SubCellOf(min.y, corner.y); row <= SubCellOf(max.y, corner.y); ++row) {
      // Sub-cells of one row lie side by side in the sorted list, so the stretch from the box's
      // left to its right edge is a single run. It ends where the sub-cell after the last one
      // begins. Whole sub-cells are visited, so callers must still test each trunk.
      const int end = cached.subStart[row * SUB_CELLS + SubCellOf(max.x, corner.x) + 1];
      for (int i = cached.subStart[row * SUB_CELLS + SubCellOf(min.x, corner.x)]; i < end; ++i) visit(cached.trunks[i]);
    }
  });
}

std::optional<RayHit> ForestColliders::SweepTrunks(Vec3 origin, Vec3 direction, float distance, float radius) {
  const Ray ray{origin - Position(), direction};
  const Vec3 end = ray.At(distance);
  const float low = Min(ray.origin.y, end.y);
  const float margin = radius + MAX_TRUNK_RADIUS;
  if (ClearOfTrees(low, ray.origin.XZ(), end.XZ(), margin) || !NearGround(low, ray.origin.XZ(), end.XZ(), margin))
    return {};

  std::optional<Vec3> struckBase;
  ForEachTrunk(ray.origin.XZ(), end.XZ(), margin, low, [&](const Trunk& trunk) {
    const auto entry = EnterTrunk(ray, trunk, radius);
    if (!entry || *entry >= distance) return;
    // The distance shrinks with each hit, so a later trunk counts only if it is struck sooner, and
    // the closest one remains.
    distance = *entry;
    struckBase = trunk.localBase;
  });
  if (!struckBase) return {};

  // The one proxy is moved to the struck trunk and shared by all sweeps, so its place holds only
  // until the next hit.
  _proxy->Node().SetLocalPosition(*struckBase);
  // The normal points away from the trunk's axis, also for a hit on the top. Exactly on the axis
  // there is no such direction, and straight up is used.
  const Vec3 outward = (ray.At(distance) - *struckBase).Horizontal().Normalized();
  return RayHit{.collider = _proxy,
                .point = origin + direction * distance,
                .normal = outward == Vec3{} ? Vec3::UP : outward,
                .distance = distance};
}

float ForestColliders::TopOfTrees() const {
  // With no forest set, no height counts as above the trees; with a forest that has no trunks,
  // every height does.
  if (!_forest) return INF;
  if (_forest->TallestTrunk() <= 0) return -INF;
  return Position().y + _forest->HighestGroundLocalY() + _forest->TallestTrunk() + TOP_MARGIN;
}

bool ForestColliders::TrunksMayBeIn(const Bounds& box) const {
  // Without a forest nothing can be ruled out, so the answer is yes.
  if (!_forest) return true;
  const Vec3 position = Position();
  const float low = box.min.y - position.y;
  // Only the box's underside and its outline from above matter: trees grow from the ground, so the
  // lowest point decides.
  return !ClearOfTrees(low, box.min.XZ() - position.XZ(), box.max.XZ() - position.XZ(), MAX_TRUNK_RADIUS);
}

bool ForestColliders::TrunksReachInto(const Bounds& box) {
  if (!TrunksMayBeIn(box)) return false;
  if (!_forest) return true;
  const Vec3 position = Position();
  const Vec2 min = box.min.XZ() - position.XZ(), max = box.max.XZ() - position.XZ();
  const float low = box.min.y - position.y, high = box.max.y - position.y;
  if (!NearGround(low, min, max, MAX_TRUNK_RADIUS)) return false;
  // The box round each trunk, which holds all that a sweep can enter of it.
  bool reaches = false;
  ForEachTrunk(min, max, MAX_TRUNK_RADIUS, low, [&](const Trunk& trunk) {
    const Vec2 base = trunk.localBase.XZ();
    reaches = reaches ||
              (base.x + trunk.radius >= min.x && base.x - trunk.radius <= max.x && base.y + trunk.radius >= min.y &&
               base.y - trunk.radius <= max.y && TopOf(trunk) >= low && trunk.localBase.y <= high);
  });
  return reaches;
}

void ForestColliders::OnEnable() { Active = this; }

void ForestColliders::OnDisable() {
  // Another forest may have become the active one since; it must not be cleared.
  if (Active == this) Active = {};
  // Claims are not newer than the current round, so this bound gives back all capsules.
  ReleaseBefore(_round + 1);
}

void ForestColliders::FixedUpdate() {
  if (!Stage::Instance) return;
  const auto& units = Stage::Instance->AllUnits();
  // A tenth of the units, rounded up, so that a round reaches them all: 57 units make 6 a step and
  // 60 a round. Small lists go faster, with at least 4 a step, but no place in the list is visited
  // twice in one step.
  const std::size_t share =
      std::max<std::size_t>(UNITS_PER_STEP, (units.size() + STEPS_PER_ROUND - 1) / STEPS_PER_ROUND);
  for (std::size_t i = 0; i < std::min(share, units.size()); ++i) {
    // The cursor carries on from the step before. An empty list never gets here, so the remainder
    // is not taken by zero.
    const auto unit = units[_cursor++ % units.size()];
    if (!unit) continue;
    Cover(unit->Position(), unit->Velocity(), UNIT_CORRIDOR);
    if (unit->IsAlive() && MeetsCrowns(*unit)) CoverCrowns(unit->Position(), unit->Velocity());
  }
  // Munitions are covered all together, twice a round, and not in shares as units are.
  if (_step % MUNITION_INTERVAL == 0) {
    for (const auto bomb : DropBomb::Active()) {
      const Ref<Rigidbody> body = bomb && bomb->Node().IsActive() ? bomb->rigidbody : nullptr;
      if (body && !body->IsKinematic()) Cover(body->BodyPosition(), body->Velocity(), MUNITION_CORRIDOR);
    }
  }
  if (++_step % STEPS_PER_ROUND == 0) {
    // Must come before the round is raised. A claim made in this round survives now and goes at
    // the end of the next one unless it is renewed; with the number raised first, capsules just
    // claimed would be dropped.
    ReleaseBefore(_round);
    std::erase_if(_cells, [&](const auto& cell) { return cell.second.usedRound < _round - CELL_KEEP_ROUNDS; });
    ++_round;
  }
}

void ForestColliders::Cover(Vec3 position, Vec3 velocity, float corridor) {
  const Vec3 start = position - Position();
  const Vec3 end = start + velocity * LOOK_AHEAD;
  const float low = Min(start.y, end.y);
  // An infinite or undefined position cannot be turned into cells, so such a body gets no cover.
  if (!end.IsFinite()) return;
  // A unit that will move less than 18 m in the look-ahead, below 22.5 m/s, may soon turn any way,
  // so it gets a wider circle. Munitions fail the first test and keep their narrow corridor.
  if (corridor > MUNITION_CORRIDOR && Distance(start.XZ(), end.XZ()) < STAND_RADIUS) corridor = STAND_RADIUS;
  if (!NearGround(low, start.XZ(), end.XZ(), corridor)) return;
  // Lowered by the same margin as the height test inside; otherwise whole cells would be skipped
  // whose trunks are still close enough below.
  ForEachTrunk(start.XZ(), end.XZ(), corridor, low - TOP_MARGIN, [&](const Trunk& trunk) {
    const bool inCorridor = DistanceToSegment(start.XZ(), end.XZ(), trunk.localBase.XZ()) <= corridor;
    if (inCorridor && low <= TopOf(trunk) + TOP_MARGIN) ClaimCapsule(trunk);
  });
}

void ForestColliders::CoverCrowns(Vec3 position, Vec3 velocity) {
  const Vec3 start = position - Position();
  const Vec3 end = start + velocity * LOOK_AHEAD;
  const float low = Min(start.y, end.y);
  const float high = Max(start.y, end.y);
  if (!end.IsFinite()) return;
  const float corridor = Max(CROWN_CORRIDOR, Distance(start.XZ(), end.XZ()) < STAND_RADIUS ? STAND_RADIUS : 0);
  if (!NearGround(low, start.XZ(), end.XZ(), corridor + MAX_CROWN_RADIUS)) return;
  // The search is widened by the largest crown, because the reach below adds each crown's own
  // radius and a trunk outside the corridor can still hold leaves inside it.
  ForEachTrunk(start.XZ(), end.XZ(), corridor + MAX_CROWN_RADIUS, low - TOP_MARGIN, [&](const Trunk& trunk) {
    if (trunk.crownRadius <= 0) return;
    const float reach = corridor + trunk.crownRadius;
    const bool inCorridor = DistanceToSegment(start.XZ(), end.XZ(), trunk.localBase.XZ()) <= reach;
    // Crown heights count from the trunk's base. The path's whole height range is compared, padded
    // by the same reach as sideways, so flying just under or over the leaves also claims them.
    const bool atHeight =
        low <= trunk.localBase.y + trunk.crownTop + reach && high >= trunk.localBase.y + trunk.crownLow - reach;
    if (inCorridor && atHeight) ClaimCrown(trunk);
  });
}

void ForestColliders::ClaimCrown(const Trunk& trunk) {
  // The capsule stands at the trunk's base, so its centre is lifted to the middle of the crown:
  // leaves from 4 to 12 m give a centre at 8 m and a height of 8 m.
  Claim(_crownClaims, _freeCrowns, trunk, {0, (trunk.crownLow + trunk.crownTop) / 2, 0}, trunk.crownRadius,
        trunk.crownTop - trunk.crownLow);
}

void ForestColliders::ClaimCapsule(const Trunk& trunk) {
  Claim(_claims, _free, trunk, {0, trunk.height / 2, 0}, trunk.radius, trunk.height);
}

void ForestColliders::Claim(std::map<int, Claimed>& claims, std::vector<Ref<CapsuleCollider>>& pool, const Trunk& trunk,
                            Vec3 center, float radius, float height) {
  if (const auto claim = claims.find(trunk.id); claim != claims.end()) {
    // Claims go by trunk, so units close to the same tree share one capsule and each merely renews
    // it. With an empty pool a new trunk gets none for now and is tried again when next covered.
    claim->second.round = _round;
  } else if (!pool.empty()) {
    const auto capsule = pool.back();
    pool.pop_back();
    claims[trunk.id] = {capsule, _round};
    // Place and shape are set before the capsule is switched on, so it does not turn solid where
    // its last trunk stood.
    capsule->Node().SetLocalPosition(trunk.localBase);
    capsule->SetShape(center, radius, height);
    capsule->SetEnabled(true);
  }
}

void ForestColliders::ReleaseBefore(int round) {
  const auto release = [round](std::map<int, Claimed>& claims, std::vector<Ref<CapsuleCollider>>& pool) {
    std::erase_if(claims, [&](const auto& entry) {
      const Claimed& claim = entry.second;
      // Claims from the given round on are kept. Older ones are switched off and go back to the
      // pool they came from, ready for another trunk.
      if (claim.round >= round) return false;
      if (claim.capsule) claim.capsule->SetEnabled(false);
      pool.push_back(claim.capsule);
      return true;
    });
  };
  release(_claims, _free);
  release(_crownClaims, _freeCrowns);
}

}  // namespace velkor
