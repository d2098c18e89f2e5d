#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/signal.h"
#include "engine/base/vector.h"
#include "engine/render/effects/effect_painter.h"

namespace velkor {

class LineRenderer;
class ParticleSystem;
class TrailRenderer;

/// The lines that are enabled, in the order in which they were. Thousands of tracers come and go in a battle, and each
/// that went was sought and its followers moved up: one that goes now leaves a gap, and the gaps are closed together
/// once they are half of the list.
class EnabledLines {
 public:
  void Add(LineRenderer& line);
  void Remove(LineRenderer& line);

  template <class Visit>
  void ForEach(const Visit& visit) const {
    for (const LineRenderer* line : _lines) {
      if (line) visit(*line);
    }
  }

 private:
  std::vector<LineRenderer*> _lines;  ///< null where one has gone
  std::size_t _gaps = 0;
};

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
  EnabledLines lines;

  std::vector<DebugLine> debugLines;
  bool debugLinesVisible = false;

  /// Effects have their own chance, so that they never change the course of a match.
  std::uint64_t NextSeed() { return ++_seed; }

 private:
  void Advance();
  void ExpireDebugLines();
  void Shift(Vec3 delta);

  EffectPainter _painter;
  std::uint64_t _seed = 0;
  std::vector<Connection> _connections;
};

}  // namespace velkor
