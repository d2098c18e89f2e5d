#pragma once

#include <map>
#include <span>
#include <vector>

#include "engine/scene/component.h"
#include "game/core/game_types.h"

namespace velkor {

class IUnit;

/// Lets ground units see one another, unless the land or a tree's crown is in the way, and puts what they see into
/// their team's picture for a few seconds.
class GroundSpotting final : public Component {
 public:
  static inline Ref<GroundSpotting> Instance;

  static constexpr float INTERVAL = 0.5f;    ///< seconds between looks
  static constexpr float SPOT_MEMORY = 5;    ///< seconds
  static constexpr float SPOT_RANGE = 2500;  ///< metres
  static constexpr float EYE_HEIGHT = 2.5f;
  /// Metres of leaves that a sight line must pass through to be cut: more than a lone tree, less than a wood.
  static constexpr float FOLIAGE_DEPTH = 12;

  /// Replaces any earlier one. Trees hide only within the circle.
  static Ref<GroundSpotting> Create(Vec3 center, float radius);

  static std::span<const Ref<IUnit>> Picture(Team team);

  bool FoliageBlocks(Vec3 from, Vec3 to) const;

  /// Whether crowns stand between two enemies on the ground. Their own sensors must not see what a spotter cannot.
  bool Conceals(const IUnit& target, const IUnit& observer) const;

  int TreeCount() const { return static_cast<int>(_crowns.size()); }
  int LastPairsChecked() const { return _lastPairsChecked; }
  int LastPairsVisible() const { return _lastPairsVisible; }

 private:
  /// An upright cylinder, relative to this object.
  struct Crown {
    Vec2 center;
    float radius;
    float base;
    float top;
  };

  struct Sighting {
    Ref<IUnit> spotter;
    Ref<IUnit> target;

    auto operator<=>(const Sighting&) const = default;
  };

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  void BuildTrees(float radius);
  int GridIndexOf(float coordinate) const;
  void Scan();
  void See(const Sighting& sighting);
  void ForgetBefore(float time);

  std::vector<Crown> _crowns;
  float _gridMin = 0;
  int _gridSize = 0;
  std::vector<int> _cellStart;  ///< into `_cellTrees`, for each cell and one more
  std::vector<int> _cellTrees;
  mutable std::vector<int> _countedTrees;  ///< by the sight line that is being followed

  float _timer = 0;
  std::vector<Ref<IUnit>> _units;
  std::map<Sighting, float> _lastSeen;
  int _lastPairsChecked = 0;
  int _lastPairsVisible = 0;
};

}  // namespace velkor
