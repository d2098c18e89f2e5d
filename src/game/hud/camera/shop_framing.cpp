// The geometry of the hangar's view: what is drawn of a vehicle, and how far back a view must stand to keep all of it
// within the room that the hangar's panels leave.

#include "game/hud/camera/shop_framing.h"

#include <cmath>

#include "engine/render/renderer.h"
#include "game/core/game_types.h"
#include "game/core/runtime/unit.h"
#include "game/units/ground/trailer_hitch.h"

namespace velkor {
namespace {

/// The world bounds of each part that is drawn of `root` and its children; see DrawnBounds.
void AddDrawnParts(const SceneObject& root, std::vector<Bounds>& parts) {
  for (const auto renderer : root.GetComponentsInChildren<Renderer>()) {
    if (renderer->Node().Layer() != UNPICTURED_LAYER) parts.push_back(renderer->WorldBounds());
  }
}

}  // namespace

Bounds DrawnBounds(const SceneObject& root) {
  Bounds drawn;
  for (const auto renderer : root.GetComponentsInChildren<Renderer>()) {
    if (renderer->Node().Layer() != UNPICTURED_LAYER) drawn.Include(renderer->WorldBounds());
  }
  return drawn;
}

std::vector<Bounds> ShownParts(const IUnit& unit) {
  std::vector<Bounds> parts;
  AddDrawnParts(unit.Node(), parts);
  if (const auto hitch = unit.GetComponent<TrailerHitch>(); hitch && hitch->trailerPivot) {
    AddDrawnParts(*hitch->trailerPivot, parts);
  }
  std::erase_if(parts, [](const Bounds& part) { return part.IsEmpty(); });
  return parts;
}

Vec2 ShopReach(std::span<const Bounds> parts, Vec3 middle, float pitch) {
  Vec2 reach;
  for (const Bounds& part : parts) {
    const Vec3 from = part.Center() - middle, half = part.Extents();
    const float across = from.Horizontal().Length() + half.Horizontal().Length();
    reach.x = Max(reach.x, from.Length() + half.Length());
    reach.y = Max(reach.y, across * SinDeg(pitch) + (std::abs(from.y) + half.y) * CosDeg(pitch));
  }
  return reach;
}

Vec2 RoomAbout(Vec3 offset, const Rect& room, float fieldOfView, float aspect) {
  const float depth = -offset.z, up = TanDeg(fieldOfView / 2), across = up * aspect;
  if (depth <= 0) return {};
  // Where the point that the view circles is seen, in the same measure as the room.
  const Vec2 seen{-offset.x / depth / across, -offset.y / depth / up};
  const float sideways = std::min(seen.x - room.x, room.x + room.width - seen.x);
  const float upright = std::min(seen.y - room.y, room.y + room.height - seen.y);
  return {Max(0, sideways) * across, Max(0, upright) * up};
}

float FramingDistance(Vec2 reach, Vec2 room) {
  if (room.x <= 0 || room.y <= 0) return 0;
  // A ball of radius r touches lines at such an angle from its middle when it stands r * sqrt(1 + 1 / t^2) away. Up the
  // screen, the nearest point may stand a radius nearer than the middle.
  return Max(reach.x * std::sqrt(1 + 1 / (room.x * room.x)), reach.x + reach.y / room.y);
}

}  // namespace velkor
