#include "game/hud/instruments/hud_ink.h"

#include "engine/render/camera.h"
#include "engine/ui/ui_rect.h"

namespace velkor {
namespace {

constexpr float THICKNESS = 2.2f;
constexpr float EDGE = 1.3f;
constexpr float EDGE_OPACITY = 0.4f;
constexpr float DASH = 12;
constexpr float FAR_AWAY = 10000;  // metres

}  // namespace

std::optional<Vec2> HudInk::Project(Vec3 scenePoint) const {
  const Vec3 screen = Camera::Main() ? Camera::Main()->WorldToScreenPoint(scenePoint) : Vec3{};
  return screen.z > 0 ? std::optional(_graphic.GetRect().ScreenToLocal(screen.XY())) : std::nullopt;
}

std::optional<Vec2> HudInk::ProjectDirection(Vec3 direction) const {
  return Camera::Main() ? Project(Camera::Main()->Position() + direction * FAR_AWAY) : std::nullopt;
}

std::array<Pen, 2> HudInk::Pens(bool dashed) const {
  const float dash = dashed ? DASH : 0;
  return {Pen{Color::BLACK.WithAlpha(EDGE_OPACITY * _color.a), THICKNESS + 2 * EDGE, dash, dash / 2},
          Pen{_color, THICKNESS, dash, dash / 2}};
}

void HudInk::Line(Vec2 from, Vec2 to, bool dashed) const {
  for (const Pen& pen : Pens(dashed)) _painter.Line(from, to, pen);
}

void HudInk::Outline(std::initializer_list<Vec2> points, bool closed) const {
  for (const Pen& pen : Pens(false)) _painter.Polyline(points, pen, closed);
}

void HudInk::Ring(Vec2 center, float radius, bool dashed) const {
  for (const Pen& pen : Pens(dashed)) _painter.Ring(center, radius, pen);
}

void HudInk::Cross(Vec2 center, float gap, float reach, float angle) const {
  for (int arm = 0; arm < 4; ++arm, angle += 90) {
    const Vec2 outward{CosDeg(angle), SinDeg(angle)};
    Line(center + outward * gap, center + outward * reach);
  }
}

void HudInk::Label(std::string_view text, Vec2 position, Align align) const {
  const TextStyle style{
      .size = 21, .font = Font::Mono, .align = align, .outline = EDGE, .outlineColor = Color::BLACK.WithAlpha(0.55f)};
  _painter.Label(text, position, style, _color);
}

}  // namespace velkor
