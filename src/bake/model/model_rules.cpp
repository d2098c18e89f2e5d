/*
 * Decides whether a finished model keeps the rules of its family. CheckModelRules is the way in:
 * it tries the name, the required nodes and the published size, and for vehicles goes on to the
 * proportions of the body and the layout of the atlas. Each rule is put to Require on the recipe
 * field that the modeller would have to change, so the order of the checks decides which of
 * several mistakes is reported. The blueprint must already be unwrapped, because the layout check
 * reads the texture places of its corners.
 */
#include "bake/model/model_rules.h"

#include "bake/common/grid.h"
#include "bake/model/raster.h"

namespace velkor::bake {
namespace {

// A share, not metres: it limits both the error in size and how far the centreline may lie off x =
// 0.
constexpr float SIZE_TOLERANCE = 0.05f;
constexpr float GROUND_TOLERANCE = 0.03f;  // metres
constexpr std::size_t MAX_NAME_LENGTH = 32;
constexpr int MIN_TRIANGLES = 2000, MAX_TRIANGLES = 8000;

// Templates look nodes up by these names, so the spelling must match exactly. The views point to
// string literals and stay valid after the return.
std::vector<std::string_view> RequiredNodes(Family family) {
  switch (family) {
    case Family::Prop: return {};
    case Family::Store: return {"Lug"};
    case Family::Mount: return {"Turret", "Gun", "Muzzle", "CameraGunner"};
    case Family::Jet:
      return {"WingL",         "WingR",       "Tail",     "AileronL", "AileronR", "GearNose", "GearL",
              "GearR",         "ContactNose", "ContactL", "ContactR", "Nozzle1",  "WingtipL", "WingtipR",
              "CameraCockpit", "CameraPod",   "Muzzle",   "Flare1",   "Collider1"};
    case Family::Heli:
      return {"MainRotor", "TailBoom",  "Turret",        "Gun",          "Muzzle",    "Exhaust1",
              "Flare1",    "Collider1", "CameraCockpit", "CameraGunner", "CameraPod", "Hardpoint1"};
    case Family::Tracked: return {"WheelL1", "WheelR1", "SpinL1", "SpinR1", "TrackL", "TrackR", "Collider1"};
    case Family::Wheeled: return {"WheelL1", "WheelR1", "SpinL1", "SpinR1", "Collider1"};
    case Family::Ship: return {"Mount1", "Bow", "Wake", "CameraBridge", "Collider1"};
  }
  return {};
}

// The tolerance follows the published value: for a length of 10 m, anything from 9.5 to 10.5 m
// passes. Axes 0, 1 and 2 are x, y and z, in the order of NAMES.
void CheckSize(const Blueprint& blueprint, const Recipe& size) {
  constexpr std::string_view NAMES[] = {"width", "height", "length"};
  const Vec3 published = size.Vector3(), measured = MeasuredSize(blueprint);
  for (int axis = 0; axis < 3; ++axis) {
    size.Require(std::abs(measured[axis] - published[axis]) <= SIZE_TOLERANCE * published[axis],
                 fmt::format("the model's {} is {:.2f} m, more than 5 % from {} m", NAMES[axis], measured[axis],
                             published[axis]));
  }
}

void CheckVehicle(const Blueprint& blueprint, const Recipe& recipe, Family family) {
  const Recipe parts = recipe["parts"];
  // PaintModel accepts nothing above 2048, so a ship has exactly 2048 and another vehicle 1024 or
  // 2048.
  recipe["atlas"].Require(recipe["atlas"].Int(1024) >= (family == Family::Ship ? 2048 : 1024),
                          "must be 1024 or more for a vehicle, and 2048 for a ship");
  const int triangles = TriangleCount(blueprint);
  parts.Require(triangles >= MIN_TRIANGLES && triangles <= MAX_TRIANGLES,
                fmt::format("make {} triangles; a vehicle has {} to {}", triangles, MIN_TRIANGLES, MAX_TRIANGLES));

  // Just the painted solids of node 0 are gathered, so a gun or another part on a node of its own
  // cannot pull the centre to one side.
  Bounds body;
  for (const Solid& solid : blueprint.solids) {
    if (solid.node == 0 && solid.finish == Finish::Paint) body.Include(BoundsOf(solid.surface));
  }
  // Comes before the centreline test, since an empty box has no centre to judge.
  parts.Require(!body.IsEmpty(), "leave the body without paint");
  // A body 3 m wide may have its centre up to 0.15 m from x = 0.
  parts.Require(std::abs(body.Center().x) <= SIZE_TOLERANCE * body.Size().x, "put the centreline off x = 0");
  if (family == Family::Tracked || family == Family::Wheeled) {
    // Taken from the whole extent, wheels and tracks included. Hovering and sinking in by more
    // than 3 cm both fail.
    const float lowest = blueprint.Extent().min.y;
    parts.Require(std::abs(lowest) <= GROUND_TOLERANCE, fmt::format("stand on y = {:.2f}, not on 0", lowest));
  }
  if (family == Family::Jet) {
    const auto along = [&](std::string_view node) { return blueprint.nodes[blueprint.FindNode(node)].pose.position.z; };
    parts.Require(along("CameraCockpit") > along("Nozzle1"), "must point the nose to +z");
  }
}

/// Each painted face has texels of its own, inside the atlas, laid the right way round: a stamp of a livery then
/// shows on the one place of the vehicle where it was put. Faces that only meet along an edge share no texel.
void CheckLiveryLayout(const Blueprint& blueprint, const Recipe& recipe, int atlasSize) {
  // A negative margin draws every triangle slightly smaller, so a texel centre right on a common
  // edge is not claimed twice.
  constexpr float SHARED_EDGE = -0.01f;  // texels
  // One grid serves all solids, so overlaps between different solids are found as well as those
  // within one.
  Grid<std::uint8_t> claimed(atlasSize, atlasSize);
  const Rect atlas{0, 0, static_cast<float>(atlasSize), static_cast<float>(atlasSize)};
  for (const Solid& solid : blueprint.solids) {
    if (solid.finish != Finish::Paint) continue;
    for (const Face& face : solid.surface) {
      const float size = static_cast<float>(atlasSize);
      const Vec2 a = face.corners[0].uv * size, b = face.corners[1].uv * size, c = face.corners[2].uv * size;
      recipe["parts"].Require(atlas.Contains(a) && atlas.Contains(b) && atlas.Contains(c),
                              "put a painted face outside the atlas");
      // Twice the signed area in texels: corners (0,0), (10,0), (0,10) give 100, and swapping the
      // last two gives -100. The small negative limit lets through faces that are flattened to a
      // line or off by rounding.
      recipe["parts"].Require(Cross(b - a, c - a) > -1e-3f, "lay a painted face mirrored in the atlas");
      Rasterize(a, b, c, atlasSize, atlasSize, SHARED_EDGE, [&](int x, int y, Vec3) {
        recipe["parts"].Require(!claimed.At(x, y),
                                fmt::format("lay two painted faces on the atlas texel ({}, {})", x, y));
        claimed.At(x, y) = 1;
      });
    }
  }
}

}  // namespace

Vec3 MeasuredSize(const Blueprint& blueprint) {
  Bounds bounds;
  for (const Solid& solid : blueprint.solids) {
    if (solid.measured) bounds.Include(BoundsOf(solid.surface));
  }
  return bounds.Size();
}

// Every face is a triangle, so the faces are simply counted, including those of solids that are
// not measured.
int TriangleCount(const Blueprint& blueprint) {
  int count = 0;
  for (const Solid& solid : blueprint.solids) count += std::ssize(solid.surface);
  return count;
}

void CheckModelRules(const Blueprint& blueprint, const Recipe& recipe, std::string_view id) {
  const Family family = recipe["family"].Enum(Family::Prop);
  recipe.Require(id.size() <= MAX_NAME_LENGTH, fmt::format("the name is longer than {} characters", MAX_NAME_LENGTH));
  for (const std::string_view node : RequiredNodes(family)) {
    // A proxy of that name serves as well as a node.
    recipe["parts"].Require(blueprint.FindNode(node) >= 0 || std::ranges::count(blueprint.proxies, node, &Proxy::name),
                            fmt::format("lack the node {}", node));
  }
  // A prop is measured only if its recipe gives a size; the other families are always measured.
  if (family != Family::Prop || recipe["size"]) CheckSize(blueprint, recipe["size"]);
  // Rests on the order of Family: whatever stands from Jet onwards is held to be a vehicle, so a
  // new family that is not one belongs before Jet.
  if (family >= Family::Jet) {
    CheckVehicle(blueprint, recipe, family);
    CheckLiveryLayout(blueprint, recipe, recipe["atlas"].Int(1024));
  }
}

}  // namespace velkor::bake
