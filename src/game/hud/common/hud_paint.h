#pragma once

#include <optional>

#include "engine/scene/ref.h"
#include "engine/ui/painter.h"
#include "engine/ui/theme.h"

namespace velkor {

class SceneObject;

/// What the painted parts of the HUD share. Their lines and letters have a dark edge, to be read against sky and snow.
namespace HudPaint {

// As in content/hud/colors/.
inline constexpr Color INSTRUMENT = Theme::Rgb(0x7DFFA0);
inline constexpr Color ENEMY = Theme::Rgb(0xFF4A3D);
inline constexpr Color FRIENDLY = Theme::Rgb(0x5AB4FF);
inline constexpr Color CAUTION = Theme::Rgb(0xFFB020);
inline constexpr Color EDGE{0, 0, 0, 0.5f};

constexpr TextStyle Lettering(float size, Align align = Align::Center) {
  return {
      .size = size, .font = Font::Instrument, .weight = FontWeight::Bold, .align = align, .rich = false, .outline = 2};
}

/// Where the main camera sees a point of the scene, in the space of an object on an overlay canvas. None behind the
/// camera. Asked in `Graphic::Paint`, when the camera has been placed, the answer has no lag.
std::optional<Vec2> Project(const SceneObject& object, Vec3 scenePoint);

void Line(Painter& painter, Vec2 from, Vec2 to, const Pen& pen);
void Polyline(Painter& painter, std::span<const Vec2> points, const Pen& pen, bool closed = false);
void Ring(Painter& painter, Vec2 center, float radius, const Pen& pen);
/// The outline of a regular polygon of up to 16 sides, with its first corner at `angle`.
void Polygon(Painter& painter, Vec2 center, float radius, int sides, float angle, const Pen& pen);

}  // namespace HudPaint
}  // namespace velkor
