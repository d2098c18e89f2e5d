/*
 * Paints the sensor links over the main camera's view as lines with chevrons, labels and target
 * names. LateUpdate rebuilds the links at intervals, and Paint projects their ends anew each time,
 * so lines follow their objects between rebuilds. Both do nothing while the cones are hidden. Each
 * line is cut first in depth, in PaintLink, then to the screen, and only what is left carries
 * chevrons and a label.
 */
#include "game/weapons/sensors/sensor_notch_debug_overlay.h"

#include "engine/render/camera.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/ui/canvas.h"
#include "engine/ui/painter.h"
#include "game/weapons/sensors/sensor_kel.h"

namespace velkor {
namespace {

const RegisterTypes<SensorNotchDebugOverlay> registered;

constexpr float DASH_PX = 22;
constexpr float DASH_GAP_PX = 12;
constexpr float CHEVRON_SPACING_PX = 140;
constexpr float CHEVRON_LEAD_PX = 40;
constexpr int MAX_CHEVRONS = 6;
constexpr float LABEL_INSET_PX = 70;
constexpr float LABEL_PLACE = 0.35f;  // along the line
constexpr int LABEL_SAMPLES = 13;
constexpr int MAX_LABEL_MOVES = 12;
constexpr float LETTER_WIDTH = 0.65f;  // ems of the fixed-pitch font
constexpr float LINE_HEIGHT = 1.2f;    // ems
constexpr float NAME_HEIGHT = 6;       // metres above the target
constexpr int CANVAS_ORDER = -10;      // under the HUD

// Somewhat beyond the near plane, 1.45 m for a near plane of 0.3 m, so that no point is projected
// from beside or behind the eye.
float ClipDepth(const Camera& camera) { return 1.5f * camera.nearClip + 1; }
float DepthOf(const Camera& camera, Vec3 point) { return Dot(point - camera.Position(), camera.Forward()); }
float LabelHeight(const Camera& camera) { return Max(0.015f * camera.PixelSize().y, 16); }

TextStyle LabelStyle(const Camera& camera) {
  return {.size = LabelHeight(camera) / LINE_HEIGHT,
          .font = Font::Mono,
          .weight = FontWeight::Bold,
          .align = Align::Center,
          .rich = false,
          .outline = 2,
          .outlineColor = Color::BLACK};
}

/// The part of a line that lies on the screen. A line cut near the eye ends millions of pixels away.
std::optional<std::pair<Vec2, Vec2>> OnScreen(Vec2 from, Vec2 to, Vec2 screen) {
  // The visible part as shares of the line, narrowed by each axis in turn. On a screen 200 wide, a
  // line from x = -100 to 300 enters at 0.25 and leaves at 0.75. If it enters after it leaves, it
  // misses the screen.
  float enter = 0, leave = 1;
  for (const int axis : {0, 1}) {
    const float span = to[axis] - from[axis];
    // An axis along which the line does not move would divide by zero.
    if (span == 0) continue;
    const float low = -from[axis] / span, high = (screen[axis] - from[axis]) / span;
    enter = Max(enter, Min(low, high));
    leave = Min(leave, Max(low, high));
  }
  if (enter > leave) return {};
  return std::pair(Lerp(from, to, enter), Lerp(from, to, leave));
}

void PaintChevrons(Painter& painter, Vec2 from, Vec2 to, bool countFromStart, const Pen& pen) {
  const float length = Distance(from, to);
  if (length < 1) return;
  const Vec2 back = (from - to) / length * (2 * pen.thickness + 10);
  const Vec2 side = Vec2{-back.y, back.x} * 0.55f;
  // A line of 400 px gets 3 chevrons. One shorter than the lead would come to 0, and the clamp
  // gives it 1.
  const int count = std::clamp(FloorToInt((length - CHEVRON_LEAD_PX) / CHEVRON_SPACING_PX) + 1, 1, MAX_CHEVRONS);
  for (int i = 0; i < count; ++i) {
    const float step = CHEVRON_SPACING_PX * static_cast<float>(i);
    // Counted from the end, the first tip sits on the end itself. Counted from the start, it lies
    // CHEVRON_LEAD_PX along, which on a short line can exceed 1 and is clamped below.
    const float share = countFromStart ? (step + CHEVRON_LEAD_PX) / length : 1 - step / length;
    const Vec2 tip = Lerp(from, to, Clamp(share, 0.02f, 1));
    painter.Line(tip, tip + back + side, pen);
    painter.Line(tip, tip + back - side, pen);
  }
}

// Prefers a fixed place along the line. If that is too near the screen's edge, it takes the middle
// between the first and last samples within the inset, and if there are none, the line goes
// unlabelled.
std::optional<Vec2> LabelPoint(Vec2 from, Vec2 to, Vec2 screen) {
  const Rect inset{LABEL_INSET_PX, LABEL_INSET_PX, screen.x - 2 * LABEL_INSET_PX, screen.y - 2 * LABEL_INSET_PX};
  if (inset.Contains(Lerp(from, to, LABEL_PLACE))) return Lerp(from, to, LABEL_PLACE);
  std::optional<Vec2> first;
  Vec2 last;
  for (int i = 0; i < LABEL_SAMPLES; ++i) {
    const Vec2 sample = Lerp(from, to, static_cast<float>(i) / (LABEL_SAMPLES - 1));
    if (!inset.Contains(sample)) continue;
    if (!first) first = sample;
    last = sample;
  }
  return first ? std::optional((*first + last) / 2) : std::nullopt;
}

bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

}  // namespace

Ref<SensorNotchDebugOverlay> SensorNotchDebugOverlay::Create(SceneObject& parent) {
  const auto object = SceneObject::Create("SensorOverlay", parent);
  object->SetLayer(UI_LAYER);
  const auto canvas = object->AddComponent<Canvas>();
  canvas->referenceSize = {};
  canvas->order = CANVAS_ORDER;
  canvas->takesInput = false;
  return object->AddComponent<SensorNotchDebugOverlay>();
}

void SensorNotchDebugOverlay::Paint(Painter& painter) {
  const Ref<Camera> camera = Camera::Main();
  if (!camera || !SensorKel::ConesVisible()) return;
  // The boxes hold for one painting only; left over, they would push the same labels further away
  // each time.
  _occupied.clear();
  // Lets everything up to Pop work in the pixel coordinates that WorldToScreenPoint returns.
  painter.PushTransform(camera->PixelSize() / -2);
  for (const auto& link : _links.links) {
    if (link.from.Exists() && link.to.Exists()) PaintLink(painter, *camera, link);
  }
  for (const auto& [target, text] : _links.names) {
    // An object can be gone by now, as the links may date from an earlier frame.
    if (!target.Exists()) continue;
    const Vec3 point = camera->WorldToScreenPoint(target.Position() + Vec3::UP * NAME_HEIGHT);
    if (point.z >= ClipDepth(*camera)) painter.Label(text, point.XY(), LabelStyle(*camera));
  }
  painter.Pop();
}

void SensorNotchDebugOverlay::LateUpdate() {
  if (!SensorKel::ConesVisible()) {
    // A full timer makes the links rebuild in the first update after the cones are shown, instead
    // of showing old ones for an interval.
    _refreshTimer = REFRESH_INTERVAL;
    return;
  }
  // Unscaled time keeps the links fresh while the game is slowed or paused.
  _refreshTimer += Time::UnscaledDelta();
  if (_refreshTimer < REFRESH_INTERVAL) return;
  _refreshTimer = 0;
  _links.Rebuild();
}

void SensorNotchDebugOverlay::PaintLink(Painter& painter, const Camera& camera, const SensorLinks::Link& link) {
  Vec3 start = link.from.Position(), end = link.to.Position();
  const float clip = ClipDepth(camera), startDepth = DepthOf(camera, start), endDepth = DepthOf(camera, end);
  if (Max(startDepth, endDepth) < clip) return;
  // The point where the line crosses the clip depth: with depths 11 and -9 and a clip of 1,
  // halfway along. It is used only if one end lies nearer than that, in which case the depths
  // differ.
  const Vec3 cut = Lerp(start, end, InverseLerp(startDepth, endDepth, clip));
  if (startDepth < clip) start = cut;
  if (endDepth < clip) end = cut;

  const auto line =
      OnScreen(camera.WorldToScreenPoint(start).XY(), camera.WorldToScreenPoint(end).XY(), camera.PixelSize());
  if (!line) return;
  const auto [from, to] = *line;
  const Color lineColor = link.color.WithAlpha(link.alpha);
  painter.Line(from, to, {lineColor, link.thickness, link.dashed ? DASH_PX : 0, DASH_GAP_PX});
  // If the target's end was cut off near the eye, chevrons counted from there would bunch up at a
  // point that is not the target, so they are counted from the sensor.
  PaintChevrons(painter, from, to, /*countFromStart=*/endDepth < clip, {lineColor, link.thickness});

  if (link.text.empty()) return;
  if (const auto point = LabelPoint(from, to, camera.PixelSize())) {
    painter.Label(link.text, FindRoomFor(link.text, *point, LabelHeight(camera)), LabelStyle(camera), link.color);
  }
}

Vec2 SensorNotchDebugOverlay::FindRoomFor(std::string_view text, Vec2 center, float height) {
  // An estimate from the fixed pitch: at a height of 16 px a letter takes about 8.7 px, so 20
  // letters take about 173.
  const float width = static_cast<float>(text.size()) * LETTER_WIDTH * height / LINE_HEIGHT;
  // Shifts the label row by row until it overlaps no earlier one, so links painted first keep
  // their places. After MAX_LABEL_MOVES failures it is painted where it ended up, and no box is
  // recorded for it.
  for (int moves = 0; moves < MAX_LABEL_MOVES; ++moves, center.y -= height) {
    const Rect box{center.x - width / 2, center.y - height / 2, width, height - 1};  // rows may touch
    if (std::ranges::any_of(_occupied, [&](const Rect& other) { return Overlap(box, other); })) continue;
    _occupied.push_back(box);
    break;
  }
  return center;
}

}  // namespace velkor
