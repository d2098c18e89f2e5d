#pragma once

#include <string>

#include "bake/model/mark.h"
#include "bake/model/surface.h"
#include "engine/base/json.h"

namespace velkor::bake {

/// What a solid is made of. Only `Paint` takes room in the atlas; the others are coloured by vertex.
/// `None` is not drawn: it only shapes a collider or armour.
enum class Finish { Paint, Plain, Wheel, Track, Glass, Cockpit, Instruments, None };

/// One closed shape, in the model's space.
struct Solid {
  Surface surface;
  int node = -1;
  Finish finish = Finish::Paint;
  std::optional<Color> color;  ///< camouflaged when it has none
  bool measured = true;        ///< counts toward the published size
};

struct BlueprintNode {
  std::string name;
  int parent = -1;
  Pose pose;  ///< in the model's space
  float scale = 1;
  Json extras;
};

/// Solids that are wrapped together in one mesh for the physics.
struct Proxy {
  std::string name;
  int node = -1;
  bool armor = false;
  std::vector<Surface> surfaces;
};

struct PaintScheme {
  std::vector<Color> colors{Color::GRAY};  ///< the ground coat, then the patches over it
  float patchSize = 3;                     ///< metres
  bool splinter = false;                   ///< straight-edged patches
  std::optional<Color> underside;
  float wear = 0.5f;  ///< 0..1: streaks, stains and rubbed edges
  Color dust{0.45f, 0.39f, 0.3f};
  float dustHeight = 0;  ///< metres above y = 0 that dust reaches
  int seed = 0;
};

/// A model as its recipe describes it, before it is unwrapped and painted.
struct Blueprint {
  std::vector<BlueprintNode> nodes;  ///< parents first
  std::vector<Solid> solids;
  std::vector<Proxy> proxies;
  std::vector<Mark> marks;  ///< painted in order
  PaintScheme paint;
  Json colliderExtras = Json::Object();  ///< laid over the object of every collider

  /// -1 when there is none.
  int FindNode(std::string_view name) const {
    const auto found = std::ranges::find(nodes, name, &BlueprintNode::name);
    return found == nodes.end() ? -1 : static_cast<int>(found - nodes.begin());
  }

  Bounds Extent() const {
    Bounds bounds;
    for (const Solid& solid : solids) bounds.Include(BoundsOf(solid.surface));
    return bounds;
  }
};

}  // namespace velkor::bake
