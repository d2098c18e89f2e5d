#pragma once

#include <string>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/vector.h"
#include "engine/scene/ref.h"

namespace velkor {

class MissileORVA;
class SceneObject;

/// An end of a link: an object, or the false target that a missile is chasing.
struct LinkEnd {
  Ref<SceneObject> object;
  Ref<MissileORVA> phantomOf;

  bool operator==(const LinkEnd&) const = default;
  bool Exists() const { return object || phantomOf; }
  Vec3 Position() const;
};

/// Who sees or chases whom, and why or why not, in words.
struct SensorLinks {
  static constexpr Color COLOR_RF{0.4f, 1, 0.4f, 1};
  static constexpr Color COLOR_EO{1, 1, 1, 1};
  static constexpr Color COLOR_LOST{1, 0.3f, 1, 1};

  struct Link {
    LinkEnd from;
    LinkEnd to;
    std::string text;
    Color color = COLOR_RF;
    float thickness = 2;  ///< pixels
    float alpha = 0.7f;
    bool dashed = false;
    int rank = 0;  ///< of one unit's links to one target, only the highest is kept
  };

  struct Name {
    LinkEnd target;
    std::string text;
  };

  std::vector<Link> links;
  std::vector<Name> names;

  /// From the stage as it is now. In a replay, where no sensor runs true, detections are worked out afresh.
  void Rebuild();
};

}  // namespace velkor
