/*
 * Draws an instrument's lines, rings and labels through `HudPaint`, in one colour and line width.
 * Projected points are found relative to the graphic's node, so they can be passed straight to the
 * drawing methods.
 */
#include "game/hud/instruments/hud_ink.h"

#include "engine/render/camera.h"
#include "game/hud/common/hud_paint.h"

namespace velkor {
namespace {

constexpr float THICKNESS = 2.2f;
constexpr float DASH = 12;
constexpr float LETTER_SIZE = 22;
constexpr float FAR_AWAY = 10000;  // metres

}  // namespace

std::optional<Vec2> HudInk::Project(Vec3 scenePoint) const { return HudPaint::Project(_graphic.Node(), scenePoint); }

std::optional<Vec2> HudInk::ProjectDirection(Vec3 direction) const {
  // The direction becomes a point 10 km from the camera, not from the aircraft, so the distance
  // between those two does not shift the mark.
  return Camera::Main() ? Project(Camera::Main()->Position() + direction * FAR_AWAY) : std::nullopt;
}

Pen HudInk::GetPen(bool dashed) const {
  return dashed ? Pen{_color, THICKNESS, DASH, DASH / 2} : Pen{_color, THICKNESS};
}

void HudInk::Line(Vec2 from, Vec2 to, bool dashed) const { HudPaint::Line(_painter, from, to, GetPen(dashed)); }

void HudInk::Outline(std::initializer_list<Vec2> points, bool closed) const {
  HudPaint::Polyline(_painter, points, GetPen(false), closed);
}

void HudInk::Ring(Vec2 center, float radius, bool dashed) const {
  HudPaint::Ring(_painter, center, radius, GetPen(dashed));
}

void HudInk::Cross(Vec2 center, float gap, float reach, float angle) const {
  // The arms are a quarter turn apart: a start angle of 45 puts them at 45, 135, 225 and 315
  // degrees.
  for (int arm = 0; arm < 4; ++arm, angle += 90) {
    const Vec2 outward{CosDeg(angle), SinDeg(angle)};
    Line(center + outward * gap, center + outward * reach);
  }
}

void HudInk::Label(std::string_view text, Vec2 position, Align align) const {
  _painter.Label(text, position, HudPaint::Lettering(LETTER_SIZE, align), _color);
}

}  // namespace velkor
