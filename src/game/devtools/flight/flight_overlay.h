#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "engine/base/color.h"
#include "engine/base/vector.h"

namespace velkor {

class SmartNavSteering;

/// What the flight scenes write on the screen, in pixels from its upper left, and draw in the air.
namespace FlightOverlay {

inline constexpr float MARGIN = 10;
inline constexpr float LINE_HEIGHT = 18;
inline constexpr Vec2 BELOW_CAMERA_HELP{MARGIN, 64};

// With a shadow, so that it reads against sky and ground.
void Write(Vec2 position, std::string_view text, Color color = {}, float scale = 1);
void WriteAtRight(float y, std::string_view text, Color color = {});

/// None for a point behind the camera, or without one.
std::optional<Vec2> ScreenPlace(Vec3 point);

void DrawSphere(Vec3 center, float radius, Color color);
void DrawWaypoints(std::span<const Vec3> points, Color color);
void DrawDubinsPath(const SmartNavSteering& steering, float height, Color color);

}  // namespace FlightOverlay
}  // namespace velkor
