#pragma once

#include <optional>
#include <vector>

#include "engine/scene/component.h"

namespace velkor {

class IUnit;
class LineRenderer;
class MissileORVA;

/// The wire that a missile pays out. It sinks to the ground, lies there for a while after the flight, and fades.
class MissileWireLine final : public Component {
 public:
  static constexpr float NODE_SPACING = 12;      ///< metres, at first
  static constexpr std::size_t MAX_NODES = 200;  ///< with more, every other one is dropped
  static constexpr float LINGER_SECONDS = 4;
  static constexpr float FADE_SECONDS = 3;

  static Ref<MissileWireLine> Spawn(MissileORVA& missile);

 private:
  struct WireNode {
    Vec3 position;
    float groundY = INF;  ///< it falls to this height
    float fallSpeed = 0;

    void Fall(float dt);
    void Shift(Vec3 delta);
  };

  void Awake() override;
  void Update() override;
  void OnOriginShift(Vec3 delta);

  void PayOut();
  WireNode NodeAt(Vec3 position) const;
  float GroundHeightAt(Vec3 position) const;
  void Draw(float opacity) const;

  Ref<MissileORVA> _missile;
  Ref<IUnit> _carrier;
  Ref<LineRenderer> _line;
  WireNode _anchor;
  std::vector<WireNode> _nodes;
  Vec3 _tip;
  float _spacing = NODE_SPACING;
  std::optional<float> _finishedAt;
};

/// On a wire-guided missile: starts a new wire for each flight. Between flights it rests, as a carried missile would
/// have it look every frame, until the missile's rocket lights.
class MissileWireTrail final : public Component {
 public:
  /// Wakes the trail of that missile, if it has one: its rocket has just lit.
  static void RocketLit(MissileORVA& missile);

 private:
  void Update() override;

  Ref<MissileORVA> _missile;  ///< its own, kept: a carried missile looks at it every frame
  Ref<MissileWireLine> _wire;
};

}  // namespace velkor
