#pragma once

#include <span>
#include <vector>

#include "engine/base/geometry.h"

namespace velkor {

class IUnit;
class SceneObject;

/// What the hangar's view of a vehicle is laid out from.
struct ShopFraming {
  Vec3 offset;   ///< metres: its type's own, at the unit's follow distance
  Bounds drawn;  ///< all that has been drawn of it since it was shown, about the unit's position
  Vec2 reach;    ///< metres from the middle of that: see FramingDistance
};

/// The world bounds of what is drawn of `root` and its children, leaving out what is kept out of pictures and bounds;
/// empty when nothing is.
Bounds DrawnBounds(const SceneObject& root);

/// What the shop shows of `unit`: the world bounds of each part drawn of it, and of a trailer that it hauls.
std::vector<Bounds> ShownParts(const IUnit& unit);

/// Metres from `middle` within which every part lies, and up the screen to the highest of them from any side, as a view
/// that looks down by `pitch` degrees goes round. A part is taken as the ball round its box, which holds it however a
/// rotor on it turns.
Vec2 ShopReach(std::span<const Bounds> parts, Vec3 middle, float pitch);

/// The tangents of the half angles, across the screen and up it, left to a view from `offset` (metres, in its own
/// axes) to the point that it circles before that point's surroundings meet the edge of `room`, which runs across and
/// up the screen from -1 to 1. `fieldOfView` is the vertical one in degrees, `aspect` the screen's width over its
/// height. Nothing is left when the point is seen outside the room.
Vec2 RoomAbout(Vec3 offset, const Rect& room, float fieldOfView, float aspect);

/// How far from the point that it circles a view must stand for all of a vehicle to keep within `room` (see RoomAbout).
/// `reach` is the radius of a ball about that point that holds the vehicle, and how far up or down the screen it
/// reaches from that point, seen from any side. 0 when there is no room.
float FramingDistance(Vec2 reach, Vec2 room);

}  // namespace velkor
