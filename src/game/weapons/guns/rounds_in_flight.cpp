#include "game/weapons/guns/rounds_in_flight.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/physics/physics.h"
#include "engine/platform/window.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/scene/world.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/runtime/my_pool_manager.h"
#include "game/core/terrain/forest/forest_colliders.h"
#include "game/weapons/ballistics.h"
#include "game/weapons/guns/projectile.h"

namespace velkor {
namespace {

const RegisterTypes<RoundsInFlight> registered;

constexpr float LEAST_STEP = 1e-4f;  // metres
// Metres about a step's path, far more than the rounding of a sweep's own tests can put between the two.
constexpr float ROOM = 1;

/// Whether it stands at the origin, unturned and unscaled, as the pool does, so that where a child of it is in the
/// world is its local position to the bit.
bool IsPlain(const SceneObject& parent) {
  static const Mat4 IDENTITY;
  // As bytes: quicker than sixteen comparisons, and a negative zero only sends the round the long way.
  return std::memcmp(&parent.LocalToWorld(), &IDENTITY, sizeof(Mat4)) == 0;
}

}  // namespace

void RoundsInFlight::Enlist(Projectile& round) {
  if (round._flight >= 0 || std::exchange(round._awaitingFlight, true)) return;
  if (!Instance) {
    // With the pools, which hold the rounds: it goes when they go.
    const auto pools = MyPoolManager::Instance;
    (pools ? Ref(&pools->Node()) : SceneObject::Create("Rounds in flight"))->AddComponent<RoundsInFlight>();
  }
  Instance->_arrivals.emplace_back(round);
}

void RoundsInFlight::Release(Projectile& round) {
  if (std::exchange(round._awaitingFlight, false) && Instance) {
    // Given back before it joined: if it is fired again, it joins as a round fired then, not in its old place.
    auto& arrivals = Instance->_arrivals;
    const auto arrival = std::find(arrivals.rbegin(), arrivals.rend(), Ref(&round));
    if (arrival != arrivals.rend()) *arrival = {};
  }
  const int handle = std::exchange(round._flight, -1);
  if (handle < 0 || !Instance) return;
  const int place = Instance->_placeOf[handle];
  Flight& flight = Instance->_row[place];
  Place(flight);  // it leaves where it was, for whoever spawns it next
  flight.round = nullptr;
  Instance->_clocks[place].round = nullptr;
  Instance->_freeHandles.push_back(handle);
  ++Instance->_gaps;
}

RoundsInFlight::Flight* RoundsInFlight::Of(const Projectile& round) {
  return round._flight >= 0 && Instance ? &Instance->_row[Instance->_placeOf[round._flight]] : nullptr;
}

RoundsInFlight::Clock* RoundsInFlight::ClockOf(const Projectile& round) {
  return round._flight >= 0 && Instance ? &Instance->_clocks[Instance->_placeOf[round._flight]] : nullptr;
}

void RoundsInFlight::Explode(const Projectile& round) {
  if (const auto flight = Of(round)) flight->exploded = ClockOf(round)->exploded = true;
}

void RoundsInFlight::Place(const Projectile& round) {
  if (const auto flight = Of(round)) Place(*flight);
}

Vec3 RoundsInFlight::PositionOf(const Projectile& round) {
  const auto flight = Of(round);
  if (flight && flight->held) {
    if (flight->parent && IsPlain(*flight->parent)) return flight->position;
    Place(*flight);
  }
  return round.Node().Position();
}

void RoundsInFlight::Place(Flight& flight) {
  if (std::exchange(flight.held, false)) flight.node->SetLocalPosition(flight.position);
}

void RoundsInFlight::PlaceAll() {
  for (Flight& flight : _row) {
    if (flight.round) Place(flight);
  }
}

int RoundsInFlight::Count() {
  if (!Instance) return 0;
  const auto flying = std::ranges::count_if(Instance->_row, [](const Flight& flight) { return flight.round; });
  return static_cast<int>(flying + std::ranges::count_if(Instance->_arrivals, [](Ref<Projectile> round) {
                            return round && round->_awaitingFlight && round->IsActiveAndEnabled();
                          }));
}

void RoundsInFlight::Awake() {
  Instance = this;
  for (const Phase phase : {Phase::BeforeFixedUpdate, Phase::BeforeUpdate}) {
    Listen(World::On(phase), [this] { _admissible = _arrivals.size(); });
  }
  // A shift moves objects from where they are, and whatever a frame draws, follows or hears reads them.
  Listen(FloatingOrigin::Shifting(), [this](Vec3) {
    PlaceAll();
    _hardEpoch = ++_stillEpoch;  // every way looked at lies elsewhere
  });
  Listen(World::On(Phase::Animation), [this] {
    if (Window::Current()) PlaceAll();
  });
}

void RoundsInFlight::OnDestroy() {
  if (Instance != this) return;
  PlaceAll();  // the rounds fly on by themselves, if at all, from where their flights have brought them
  for (std::size_t place = 0; place < _row.size(); ++place) {
    const Flight& flight = _row[place];
    if (!flight.round) continue;
    // What it leaves with, as when it is disabled: it keeps where it was going and how far it has come.
    Projectile& round = *flight.round;
    round._velocity = flight.velocity;
    round._distanceTravelled = flight.distance;
    round._timeAlive = _clocks[place].timeAlive;
    round._destroyDelay = _clocks[place].destroyDelay;
    round._flight = -1;
  }
  for (const Ref<Projectile> round : _arrivals) {
    if (round) round->_awaitingFlight = false;
  }
  Instance = {};
}

/// Those enabled before this pass of the update lists began join at the end of the row, in the order in which they
/// were enabled; those enabled during it wait for the next.
void RoundsInFlight::Admit() {
  for (std::size_t i = 0; i < _admissible; ++i) {
    Projectile* round = _arrivals[i].Get();
    if (!round || !std::exchange(round->_awaitingFlight, false)) continue;
    if (!round->IsActiveAndEnabled() || round->_flight >= 0) continue;
    if (_freeHandles.empty()) {
      _freeHandles.push_back(static_cast<int>(_placeOf.size()));
      _placeOf.push_back(-1);
      _lookedAt.emplace_back();
    }
    round->_flight = _freeHandles.back();
    _freeHandles.pop_back();
    _placeOf[round->_flight] = static_cast<int>(_row.size());
    _row.push_back({
        .round = round,
        .node = &round->Node(),
        .parent = round->Node().Parent().Get(),
        .velocity = round->_velocity,
        .distance = round->_distanceTravelled,
        .radius = round->raycastRadius,
        .mask = round->raycastLayerMask,
        .handle = round->_flight,
        .gravity = round->useGravityByDefault && !round->disableGravityThisLife,
        .exploded = round->exploded,
        .followed = static_cast<bool>(round->missileTrailEffectFollowerPrefab),
    });
    _clocks.push_back({
        .round = round,
        .timeAlive = round->_timeAlive,
        .destroyDelay = round->_destroyDelay,
        .lifetime = round->Lifetime(),
        .despawns = !round->doNotDespawn,
        .exploded = round->exploded,
    });
  }
  _arrivals.erase(_arrivals.begin(), _arrivals.begin() + static_cast<std::ptrdiff_t>(_admissible));
  _admissible = 0;
}

/// Visits the place of every round in the row in order, and fetches the objects of those ahead if it `MOVES` them; one
/// that does not reads the clocks alone. Rounds leave in nearly every step, and closing their places moves every flight
/// and clock behind them: the places of those that have left are closed on the way once they are a good share of the
/// row, and passed over until then. A round that leaves during a pass leaves a gap for a later one.
template <bool MOVES, class Visit>
void RoundsInFlight::Pass(Visit&& visit) {
  constexpr std::size_t PLACES_PER_GAP = 8;  // once the gaps are this share of the row, they are closed
  Admit();
  const bool closing = _gaps > 0 && _gaps * PLACES_PER_GAP >= _row.size();
  if (closing) _gaps = 0;
  const std::size_t count = _row.size();  // nobody joins during a pass, so the row stays where it is
  std::size_t kept = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (MOVES && i + LOOK_AHEAD < count && !_row[i + LOOK_AHEAD].held) {
      // Its parent, its mark and its local position lie in the first 112 bytes of its object: every line of them.
      const char* node = reinterpret_cast<const char*>(_row[i + LOOK_AHEAD].node);
      for (const int offset : {0, 56, 111}) __builtin_prefetch(node + offset);
    }
    if (!(MOVES ? _row[i].round : _clocks[i].round)) continue;
    if (closing && kept != i) {
      // Those not reached yet keep their old places, which lie beyond every place handed out so far.
      _row[kept] = _row[i];
      _clocks[kept] = _clocks[i];
      _placeOf[_row[kept].handle] = static_cast<int>(kept);
    }
    visit(closing ? kept : i);
    ++kept;
  }
  if (closing) {
    _row.resize(kept);
    _clocks.resize(kept);
  }
}

void RoundsInFlight::FixedUpdate() {
  _plainParent = nullptr;
  _airspace.reset();
  ++_steps;
  Pass<true>([this](std::size_t place) { Step(_row[place]); });
}

/// Whether a round's parent is plain, so that its step may keep its position in the row and leave its object behind.
/// Nearly all rounds share one parent, the pool, which nothing moves between two hits.
bool RoundsInFlight::IsPlainParent(const SceneObject* parent) {
  if (!parent || parent == _plainParent) return parent;
  if (!IsPlain(*parent)) return false;
  _plainParent = parent;
  return true;
}

void RoundsInFlight::Update() {
  Pass<false>([this, seconds = Time::Delta()](std::size_t place) { Age(place, seconds); });
}

/// Whether a step's sweep from `origin` along `step` cannot meet anything, as it passes above all that stands or grows,
/// or where that has been found clear of its way, and by every body: by the box round them all, or else their
/// outline. The sweep would find that out itself only after its own tests of the ground's ceiling and of the trees.
inline bool RoundsInFlight::NeedsNoSweep(Flight& flight, Vec3 origin, Vec3 step, float length, bool plain) {
  const Airspace& airspace = _airspace ? *_airspace : LearnAirspace();
  const Vec3 room = Vec3::ONE * (flight.radius + ROOM);
  const Bounds path{Min(origin, origin + step) - room, Max(origin, origin + step) + room};
  // Below the floor, or not a number.
  if (!(path.min.y > airspace.floor) && !(plain && ClearOfStill(flight, origin, length))) return false;
  return !airspace.bodies.Intersects(path) || !Physics::BodiesMayBeIn(path);
}

void RoundsInFlight::Step(Flight& flight) {
  flight.lastStep = {};
  if (flight.exploded) return;
  if (flight.gravity) flight.velocity.y -= ROUND_GRAVITY * Time::FIXED_DELTA;
  const Vec3 step = flight.velocity * Time::FIXED_DELTA;
  const float length = step.Length();
  if (length < LEAST_STEP) {
    flight.lookedUntil = 0;  // it has not gone the way that was looked at
    return;
  }

  // Nothing but its own steps and hits moves a round's object, nor gives it another parent, while it flies.
  SceneObject& node = *flight.node;
  if (!flight.held) flight.parent = node.Parent().Get();
  const bool plain = IsPlainParent(flight.parent);
  if (!plain) Place(flight);
  const Vec3 origin = flight.held ? flight.position : plain ? node.LocalPosition() : node.Position();
  const auto hit = NeedsNoSweep(flight, origin, step, length, plain)
                       ? std::nullopt
                       : flight.round->Sweep(origin, step / length, length, flight.radius, flight.mask);
  flight.distance += hit ? hit->distance : length;
  if (!hit) {
    flight.lastStep = step;
    if (!plain) return node.Move(step);
    flight.position = origin + step;
    flight.held = true;
    if (flight.followed) Place(flight);
    return;
  }
  Place(flight);  // whatever the hit sets off finds it where its step began
  // A hit may set off anything, and may send the round on another way.
  _plainParent = nullptr;
  _airspace.reset();
  flight.lookedUntil = 0;
  flight.round->Strike(*hit);  // the last that this step asks of its flight: the round may leave the row
}

const RoundsInFlight::Airspace& RoundsInFlight::LearnAirspace() {
  const auto occupied = Physics::OccupiedSpace();
  const auto trees = ForestColliders::Active;
  const StillWorld still{occupied.stillChanges, trees.Get(), trees ? trees->GroundChanges() : 0};
  if (!(still == _still)) {
    // What was found clear of it may not be any more. A collider placed anew lies in its own room, but the trees and
    // the ground under them may have changed anywhere.
    const bool anywhere = still.trees != _still.trees || still.groundUnderTrees != _still.groundUnderTrees;
    _still = still;
    ++_stillEpoch;
    if (anywhere) _hardEpoch = _stillEpoch;
    _collidersAt[_stillEpoch % EPOCHS_KEPT] = still.colliders;
  }
  return _airspace.emplace(Max(occupied.sceneryTop, trees ? trees->TopOfTrees() : -INF), occupied.bodies);
}

/// Whether the ground, the scenery and the trees lie clear of a round's way over its next steps, as last found: it is
/// found again once that way has been flown, or something of them may have come into it.
bool RoundsInFlight::ClearOfStill(Flight& flight, Vec3 origin, float length) {
  if (_steps < flight.lookedUntil && StillAsLookedAt(flight)) return flight.clearOfStill;
  // About as far as a few cells of the ground's ceiling.
  constexpr float LOOK_AHEAD_METRES = 120;
  constexpr int MOST_STEPS_AHEAD = 16;
  const int steps = std::clamp(static_cast<int>(LOOK_AHEAD_METRES / length), 1, MOST_STEPS_AHEAD);
  // Step by step as it will fly, each in a straight line from where the last ended; this one's fall is in already.
  Bounds ahead{origin, origin};
  Vec3 position = origin, velocity = flight.velocity;
  for (int i = 0; i < steps; ++i) {
    if (i > 0 && flight.gravity) velocity.y -= ROUND_GRAVITY * Time::FIXED_DELTA;
    position = position + velocity * Time::FIXED_DELTA;
    ahead.Include(position);
  }
  ahead = ahead.Expanded(flight.radius + ROOM);
  const auto trees = ForestColliders::Active;
  flight.clearOfStill =
      ahead.Size().IsFinite() && !Physics::SceneryMayReach(ahead) && !(trees && trees->TrunksReachInto(ahead));
  flight.lookEpoch = _stillEpoch;
  flight.lookedUntil = _steps + steps;
  _lookedAt[flight.handle] = ahead;
  return flight.clearOfStill;
}

/// Whether what a round's last look found of the ground, the scenery and the trees along its way holds still: they
/// have not changed since, or only by colliders placed away from that way. A way found not clear is swept step by
/// step, which finds whatever is there now, so that holds however they have changed but for a shift.
bool RoundsInFlight::StillAsLookedAt(Flight& flight) {
  if (flight.lookEpoch == _stillEpoch) return true;
  if (flight.lookEpoch < _hardEpoch || _stillEpoch - flight.lookEpoch >= EPOCHS_KEPT) return false;
  const std::uint64_t since = _collidersAt[flight.lookEpoch % EPOCHS_KEPT];
  if (flight.clearOfStill && !Physics::StillClearSince(since, _lookedAt[flight.handle])) return false;
  flight.lookEpoch = _stillEpoch;
  return true;
}

void RoundsInFlight::Age(std::size_t place, float seconds) {
  Clock& clock = _clocks[place];
  clock.timeAlive += seconds;
  if (!clock.despawns) return;
  if (clock.exploded) clock.destroyDelay += seconds;
  if (clock.timeAlive > clock.lifetime || clock.destroyDelay > Projectile::DESTROY_DELAY) {
    Place(_row[place]);
    clock.round->Despawn();
  }
}

}  // namespace velkor
