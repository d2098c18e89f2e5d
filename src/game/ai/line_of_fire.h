#pragma once

#include <optional>
#include <vector>

#include "engine/base/vector.h"
#include "engine/scene/layers.h"
#include "engine/scene/ref.h"

namespace velkor {

class Collider;
class IUnit;
class Turret;

/// How far and how fast a gun's rounds fly, for where a friend might meet them.
struct GunRounds {
  float speed;                                      ///< m/s
  float lifetime;                                   ///< seconds
  LayerMask struck = LayerMask::All();              ///< the layers of the parts that they strike
  float Reach() const { return speed * lifetime; }  ///< metres that one flies before it is spent
};

/// As `gun` sends them, from a carrier that moves at `carrierSpeed` (m/s) along its line; without a gun, as most do.
GunRounds RoundsOf(const Turret* gun, float carrierSpeed);

/// Where rounds sent from `muzzle` along `direction` (a unit vector) are spent: `reach` metres on, or where the ground
/// stops them first. Nothing beyond it is in their way.
Vec3 SpentPoint(Vec3 muzzle, Vec3 direction, float reach);

/// Whether a wreck stands in the way of rounds that `gun` sends to come down on `arrival`, in a part on one of the
/// layers that they strike: a burnt-out hull stops them as surely as a ridge, though it is no one's friend any more.
/// It is looked for along the arc that they fly. The gun is laid over the target by as far as its rounds fall on the
/// way, a machine gun's by metres at a kilometre, so the line to where it points passes high over a hull just short of
/// the target, which the rounds come down into. `target` never counts.
bool WreckOnLine(const Turret& gun, Vec3 arrival, const IUnit* target = nullptr);

/// The friends of a gunner that a burst might strike. They are gathered once, as the burst begins, from every unit in
/// the stage: those within reach of the cone that the guns may sweep while they fire, allowing for how far each can
/// move in the burst. Each shot then looks at those few alone, and at the boxes of their parts, not at the world.
class FriendsInReach {
 public:
  /// With `munitionsInTheWay`, the side's bombs and missiles in flight are in the way too: rounds set them off, where a
  /// missile passes them by.
  explicit FriendsInReach(bool munitionsInTheWay = true) : _munitionsInTheWay(munitionsInTheWay) {}

  /// For a burst of that many seconds from `muzzle` at `aim`, which moves at `aimVelocity`, fired while the guns point
  /// within `coneDegrees` of it. Of their parts, only those on the layers that the rounds strike count: a rotor's
  /// disc, which they pass through, would stand for a body ten metres wide.
  void Gather(const IUnit& gunner, Vec3 muzzle, Vec3 aim, Vec3 aimVelocity, float coneDegrees, float spread,
              float seconds, LayerMask struck = LayerMask::All());
  void Clear() {
    _friends.clear();
    _parts.clear();
  }

  /// Whether one of them, or one of the side's munitions in flight if they count, stands where rounds from `muzzle`,
  /// whose guns point along `direction` (a unit vector) and scatter by `spread` (metres a metre), at `aim` would strike
  /// it: on the way to the aim, or, when the aim lies below the muzzle, on the ground beyond it, where the rounds that
  /// miss come down. Given the rounds' speed (m/s), each is looked for where it will have flown on in its present turn
  /// by the time that the rounds come by: an aircraft crosses hundreds of metres of the line while they are on their
  /// way. Without, it stays where it stands.
  bool InLineOfFire(const IUnit& gunner, Vec3 muzzle, Vec3 direction, Vec3 aim, float spread,
                    float roundSpeed = 0) const;

  /// `Gather` for a burst of that many seconds from a gun fixed along an aircraft's nose, which the pilot leaves free
  /// to follow the aim: the friends that count are those that the nose may swing onto before the burst ends, and that
  /// may fly into the rounds' way while they last.
  void GatherForNoseGun(const IUnit& gunner, const Turret& gun, float seconds);
  /// `InLineOfFire` for that gun as it points now, out to where its rounds are spent.
  bool InNoseGunLine(const IUnit& gunner, const Turret& gun) const;

 private:
  /// Metres from its origin that any unit's parts may reach, until its own are known: a ship is long, and its bow may
  /// lie in the line while its middle stands well aside. Half a destroyer's length, with room.
  static constexpr float LARGEST_REACH = 100;
  /// Metres from its place within which a bomb or a missile is in the way: its body is small, but a missile weaves
  /// about its course, and the guns wander about their aim by as much. A missile that homes on what the rounds pass is
  /// in their way too.
  static constexpr float MUNITION_REACH = 5;

  struct Friend {
    Ref<IUnit> unit;
    int firstPart = -1;  ///< of its colliders in `_parts`; -1 until they are needed
    int partCount = 0;
    float reach = LARGEST_REACH;  ///< metres from its origin that its parts reach, wherever it turns
  };

  /// A stretch of the rounds' way: from `origin`, along `line` (a unit vector), `length` metres, as wide as `radius`,
  /// flown at `speed` (m/s), or at once if none.
  struct Segment {
    Vec3 origin;
    Vec3 line;
    float length;
    float radius;
    float speed = 0;
  };

  /// That stretch as one unit sees the rounds come by it, standing still.
  struct Lane {
    Vec3 from;
    Vec3 along;
    float span;

    static std::optional<Lane> SeenFrom(const Segment& segment, const IUnit& unit);
    float Miss(Vec3 point) const;  ///< metres by which the lane passes it
  };

  bool FriendOnSegment(const IUnit& gunner, const Segment& segment) const;
  static bool MunitionOnSegment(const IUnit& gunner, const Segment& segment);
  static bool HomesOnSegment(const IUnit& munition, const Segment& segment);
  void FindParts(Friend& friendly, const IUnit& unit) const;
  void FetchAhead(std::size_t i) const;

  mutable std::vector<Friend> _friends;
  mutable std::vector<Ref<Collider>> _parts;
  LayerMask _struck = LayerMask::All();
  bool _munitionsInTheWay;
};

}  // namespace velkor
