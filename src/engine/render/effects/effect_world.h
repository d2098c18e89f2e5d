#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/signal.h"
#include "engine/base/vector.h"
#include "engine/render/effects/effect_painter.h"

namespace velkor {

class LineRenderer;
class ParticleSystem;
class TrailRenderer;

/// The effects that are enabled. It moves them on once a frame, shows them to each camera, and takes them along when
/// the world is shifted.
class EffectWorld {
 public:
  struct DebugLine {
    Vec3 from, to;
    Color color;
    float secondsLeft;
  };

  static EffectWorld& Get();
  EffectWorld();

  // Each adds and removes itself.
  std::vector<ParticleSystem*> particleSystems;
  std::vector<TrailRenderer*> trails;

  /// In the order in which they were enabled. A line that is disabled leaves a gap (null) there until the gaps are
  /// closed: thousands of tracers come and go, and none is looked for.
  std::span<LineRenderer* const> Lines() const { return _lines; }
  void AddLine(LineRenderer& line);
  void RemoveLine(LineRenderer& line);

  std::vector<DebugLine> debugLines;
  bool debugLinesVisible = false;

  /// Effects have their own chance, so that they never change the course of a match.
  std::uint64_t NextSeed() { return ++_seed; }

 private:
  void Advance();
  void ExpireDebugLines();
  void Shift(Vec3 delta);

  std::vector<LineRenderer*> _lines;
  std::size_t _lineGaps = 0;
  EffectPainter _painter;
  std::uint64_t _seed = 0;
  std::vector<Connection> _connections;
};

}  // namespace velkor
