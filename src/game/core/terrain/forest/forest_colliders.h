#pragma once

#include <map>
#include <optional>
#include <vector>

#include "engine/physics/physics.h"
#include "game/core/terrain/forest/streamed_terrain_forest.h"

namespace velkor {

class CapsuleCollider;
class IUnit;

/// Makes trunks solid where it matters: a pool of capsules is lent to the trunks that lie ahead of units and bombs.
/// What is too thin or fast for that asks `SweepTrunks`, which needs no collider at all. Crowns are solid only ahead
/// of drones, which are small and fly low enough to meet them; larger craft and vehicles pass by the leaves.
class ForestColliders final : public Component {
 public:
  static inline Ref<ForestColliders> Active;

  static constexpr int POOL_SIZE = 512;
  static constexpr int CROWN_POOL_SIZE = 96;

  /// A small craft that flies among the trees, and so hits their crowns.
  static bool MeetsCrowns(const IUnit& unit);

  void Setup(StreamedTerrainForest& forest);

  /// The first trunk that a sphere meets along a unit direction. The hit's collider is a stand-in tagged "Ground".
  std::optional<RayHit> SweepTrunks(Vec3 origin, Vec3 direction, float distance, float radius);

  /// Metres above the world's origin: a sweep that stays above it meets no trunk, wherever it is.
  float TopOfTrees() const;
  /// False only if no sweep within the box can meet a trunk, until the ground changes (`GroundChanges`) or the world
  /// shifts.
  bool TrunksMayBeIn(const Bounds& box) const;
  /// The same, and then by the trunks themselves: false only if none reaches into the box. Dearer, for a box that
  /// answers for many sweeps, such as the way of a round that flies low over the woods.
  bool TrunksReachInto(const Bounds& box);
  int GroundChanges() const { return _forest ? _forest->GroundChanges() : 0; }

  int ActiveCount() const { return static_cast<int>(_claims.size()); }
  int ActiveCrownCount() const { return static_cast<int>(_crownClaims.size()); }
  int CachedCellCount() const { return static_cast<int>(_cells.size()); }

 private:
  using Trunk = StreamedTerrainForest::Trunk;

  static constexpr int SUB_CELLS = 10;  ///< to a cell's side

  struct TrunkCell {
    std::vector<Trunk> trunks;  ///< by sub-cell
    std::array<int, SUB_CELLS * SUB_CELLS + 1> subStart{};
    float highestTop = -INF;
    int usedRound = 0;
  };

  struct Claimed {
    Ref<CapsuleCollider> capsule;
    int round = 0;
  };

  static int SubCellOf(float local, float corner);

  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;

  Ref<CapsuleCollider> MakeCapsule(std::string_view name);
  const TrunkCell& CellAt(ForestCell cell);
  /// Whether a tree within `margin` of a segment, seen from above, may reach up to `low`.
  bool NearGround(float low, Vec2 from, Vec2 to, float margin) const;
  /// True only if no tree within `margin` of the segment can reach up to `low`, by a cheaper and coarser test.
  bool ClearOfTrees(float low, Vec2 from, Vec2 to, float margin) const;
  void ForEachTrunk(Vec2 from, Vec2 to, float margin, float low, auto visit);
  void Cover(Vec3 position, Vec3 velocity, float corridor);
  void CoverCrowns(Vec3 position, Vec3 velocity);
  void ClaimCapsule(const Trunk& trunk);
  void ClaimCrown(const Trunk& trunk);
  /// Lends `trunk` a capsule of `pool` of that shape, or keeps the one that it has for this round.
  void Claim(std::map<int, Claimed>& claims, std::vector<Ref<CapsuleCollider>>& pool, const Trunk& trunk, Vec3 center,
             float radius, float height);
  void ReleaseBefore(int round);

  Ref<StreamedTerrainForest> _forest;
  Ref<SceneObject> _holder;
  Ref<CapsuleCollider> _proxy;
  std::vector<Ref<CapsuleCollider>> _free;
  std::vector<Ref<CapsuleCollider>> _freeCrowns;
  std::map<int, Claimed> _claims;       ///< by trunk id
  std::map<int, Claimed> _crownClaims;  ///< by trunk id
  std::map<ForestCell, TrunkCell> _cells;
  std::size_t _cursor = 0;
  int _step = 0;
  int _round = 0;
};

}  // namespace velkor
