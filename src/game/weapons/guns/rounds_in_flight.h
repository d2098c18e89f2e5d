#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/scene/component.h"
#include "engine/scene/layers.h"

namespace velkor {

class Projectile;

/// Steps every gun's round in flight, in one loop over one row, in the order in which they took off.
///
/// Thousands of rounds fly in a battle, and nearly every step of each meets nothing. Each round is a component and an
/// object of its own, somewhere on the heap; stepped one by one through the update lists, each step fetched both from
/// memory only to move a point along a line. Here a step reads the round's row, sweeps, and keeps the new position in
/// the row; the round and its object are reached only when its sweep meets something. Its object is written where
/// the flight has brought it when someone needs it there: before whatever a hit sets off, when it stops or goes back
/// to its pool, before the world shifts, before a frame is drawn, and when asked through `Place`. Its clock runs
/// here too, once a frame.
///
/// A round joins when it is enabled, at the first pass after the next update lists' pass begins, as it would join the
/// update lists; it leaves when it is disabled: given back to its pool, whether by its own hit or by anyone else, in or
/// out of a pass. Its clock lies in a row of its own beside, so that the frame's pass over the clocks reads a few bytes
/// of each round, where its whole flight is several times as long. The passes come after the game's own fixed and frame
/// updates, where most rounds came when they were components in the lists, as they were fired after the units that fire
/// them were enabled.
class RoundsInFlight final : public Component {
 public:
  static constexpr int EXECUTION_ORDER = 100;
  static inline Ref<RoundsInFlight> Instance;

  /// What each step of one round reads and writes.
  struct Flight {
    Projectile* round = nullptr;  ///< none once it has left; its place is closed in the next pass
    SceneObject* node = nullptr;
    const SceneObject* parent = nullptr;  ///< its object's, as it was when it was last written
    Vec3 position;                        ///< local, under a plain parent; ahead of its object's while `held`
    Vec3 velocity;                        ///< m/s
    Vec3 lastStep;                        ///< none unless its last step moved it freely
    float distance = 0;                   ///< metres travelled
    float radius = 0;
    LayerMask mask;
    int handle = -1;
    bool gravity = false;
    bool exploded = false;      ///< as its clock has it
    bool held = false;          ///< its object lags behind `position`
    bool followed = false;      ///< something follows its object each frame, so it is written every step
    bool clearOfStill = false;  ///< of the ground, the scenery and the trees, on its way until `lookedUntil`
    int lookedUntil = 0;        ///< steps of the row; none once it has gone another way
    int lookEpoch = 0;
  };

  /// What a round's clock reads and writes once a frame, at the same place in a row of its own.
  struct Clock {
    Projectile* round = nullptr;  ///< as its flight has it
    float timeAlive = 0;
    float destroyDelay = 0;  ///< seconds since it burst
    float lifetime = 0;      ///< seconds
    bool despawns = true;    ///< by itself, once its time is up
    bool exploded = false;
  };

  static void Enlist(Projectile& round);
  static void Release(Projectile& round);
  /// The flight of a round among them; null for one that has not joined yet, or flies by itself.
  static Flight* Of(const Projectile& round);
  static Clock* ClockOf(const Projectile& round);
  /// Its flight ends where it burst, and its clock then counts down to its going.
  static void Explode(const Projectile& round);
  /// Writes its object where its flight has brought it, for whoever reads the object itself.
  static void Place(const Projectile& round);
  /// Where it is in the world: its flight's position while it lies ahead of its object.
  static Vec3 PositionOf(const Projectile& round);

  /// Rounds in the row, and those waiting to join it.
  static int Count();

 private:
  static constexpr int LOOK_AHEAD = 4;

  /// Where a sweep may meet something, learnt at the first sweep of a step or after a hit, as nothing else moves
  /// between: most rounds fly above everything that stands or grows and away from every body, and need no sweep.
  struct Airspace {
    float floor = INF;  ///< metres: nothing of the ground, the scenery or the trees reaches above it
    Bounds bodies;      ///< round every body's collider
  };

  void Awake() override;
  void OnDestroy() override;
  void FixedUpdate() override;
  void Update() override;

  void Admit();
  template <bool MOVES, class Visit>
  void Pass(Visit&& visit);
  void Step(Flight& flight);
  bool NeedsNoSweep(Flight& flight, Vec3 origin, Vec3 step, float length, bool plain);
  const Airspace& LearnAirspace();
  bool ClearOfStill(Flight& flight, Vec3 origin, float length);
  bool StillAsLookedAt(Flight& flight);
  bool IsPlainParent(const SceneObject* parent);
  static void Place(Flight& flight);
  void PlaceAll();
  void Age(std::size_t place, float seconds);

  std::vector<Flight> _row;
  std::vector<Clock> _clocks;     ///< by place in the row
  std::vector<int> _placeOf;      ///< by handle: where its flight lies in the row
  std::vector<Bounds> _lookedAt;  ///< by handle: the box round the way that its flight last looked at
  std::vector<int> _freeHandles;
  std::vector<Ref<Projectile>> _arrivals;
  std::size_t _admissible = 0;                ///< of the arrivals: those enabled before the lists' pass began
  std::size_t _gaps = 0;                      ///< places in the row of those that have left, or a few more
  const SceneObject* _plainParent = nullptr;  ///< found plain in this step, since its last hit
  std::optional<Airspace> _airspace;

  /// What has changed of the ground, the scenery and the trees, as last seen.
  struct StillWorld {
    std::uint64_t colliders = 0;
    const void* trees = nullptr;
    int groundUnderTrees = 0;
    bool operator==(const StillWorld&) const = default;
  };
  StillWorld _still;
  int _stillEpoch = 0;  ///< grows with each change of them seen; a way looked at before must be looked at again
  int _hardEpoch = 0;   ///< the last that may have changed them anywhere: the trees, the ground under them, a shift
  static constexpr int EPOCHS_KEPT = 16;
  std::array<std::uint64_t, EPOCHS_KEPT> _collidersAt{};  ///< `StillWorld::colliders` at each of the latest epochs
  int _steps = 0;
};

}  // namespace velkor
