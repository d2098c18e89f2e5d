/*
 * Plans a flat turning path between two scene objects on each frame and draws it as short coloured
 * lines. Update runs Plan, which resets the public readouts, fills them from the new path and
 * hands the path to DrawPath. The overlay callback hooked up in Start prints those same readouts,
 * and takes an empty pathType as the sign that there is no plan. The path itself has no height, so
 * DrawPath adds one between the two ends.
 */
#include "game/devtools/probes/dubins_test_visualizer.h"

#include "engine/physics/rigidbody.h"
#include "engine/render/effects/debug_lines.h"
#include "engine/scene/register.h"
#include "engine/ui/dev_overlay.h"

namespace velkor {
namespace {

const RegisterTypes<DubinsTestVisualizer> registered;

constexpr Color LEAD_COLOR{1, 0.85f, 0.2f, 1};
constexpr Color LEFT_COLOR{0.3f, 0.8f, 1, 1};
constexpr Color RIGHT_COLOR{1, 0.35f, 0.8f, 1};
constexpr Color STRAIGHT_COLOR{1, 1, 1, 1};
constexpr Color HEADING_COLOR{0.4f, 1, 0.4f, 1};
constexpr float HEADING_LENGTH = 150;  // m of the arrows at either end
constexpr float MARK_SIZE = 25;        // m

// Radians, zero along +z and growing towards +x, so a forward of (1, 0, 0) gives pi/2. The
// arguments are x then z, the reverse of the usual mathematical angle.
float CompassHeading(Vec3 forward) { return std::atan2(forward.x, forward.z); }

DubinsPose PoseOf(const SceneObject& object) { return {object.Position().XZ(), CompassHeading(object.Forward())}; }

Color ColorOf(DubinsSegmentType type) {
  switch (type) {
    case DubinsSegmentType::Left: return LEFT_COLOR;
    case DubinsSegmentType::Right: return RIGHT_COLOR;
    case DubinsSegmentType::Straight: return STRAIGHT_COLOR;
  }
  // Reached only for a value outside the three cases; it is then drawn as a straight.
  return STRAIGHT_COLOR;
}

}  // namespace

void DubinsTestVisualizer::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, aircraft, target, turnRadius, speed, useAircraftSpeed, useLeadIn, useLeadOut, leadOutSpeed);
}

// A name that isn't found leaves its reference as it was.
void DubinsTestVisualizer::Reset() {
  if (const auto found = SceneObject::Find("Aircraft")) aircraft = found;
  if (const auto found = SceneObject::Find("Target")) target = found;
}

std::string_view DubinsTestVisualizer::SegName(DubinsSegmentType type) {
  switch (type) {
    case DubinsSegmentType::Left: return "L";
    case DubinsSegmentType::Right: return "R";
    case DubinsSegmentType::Straight: return "S";
  }
  return "S";
}

// Only the aircraft's own speed is clamped: 20 m/s plans as 55. At rest, or without a body, the
// `speed` setting is used exactly as entered.
float DubinsTestVisualizer::PlannedSpeed() const {
  const auto body = aircraft && useAircraftSpeed ? aircraft->GetComponent<Rigidbody>() : nullptr;
  const float own = body ? body->Velocity().Length() : 0;
  return own > 0 ? Clamp(own, MIN_FLIGHT_SPEED, MAX_CRUISE_SPEED) : speed;
}

std::optional<DubinsPath2D> DubinsTestVisualizer::Plan() {
  // The readouts are cleared before the first return, so a failed plan can't leave the last path's
  // figures on show.
  pathType.clear();
  pathLength = leadInLength = leadOutLength = headingErrorDeg = firstArcHeadingChangeDeg = 0;
  seg0Length = seg1Length = seg2Length = 0;
  if (!aircraft || !target) return std::nullopt;
  const DubinsPose start = PoseOf(*aircraft), end = PoseOf(*target);
  const float radius = Max(turnRadius, 1);
  // A speed of 0 stands for an end whose lead is switched off while the other is on.
  const auto path = useLeadIn || useLeadOut
                        ? DubinsPath2D::ComputePathWithLeadIn(
                              start, end, radius, radius, useLeadIn ? PlannedSpeed() : 0, useLeadOut ? leadOutSpeed : 0)
                        : DubinsPath2D::ComputePath(start, end, radius, radius);
  if (!path) return std::nullopt;
  pathLength = path->totalLength;
  leadInLength = path->LeadIn().length;
  leadOutLength = path->LeadOut().length;
  seg0Length = path->GetSegment(0).length;
  seg1Length = path->GetSegment(1).length;
  seg2Length = path->GetSegment(2).length;
  for (int i = 0; i < 3; ++i) pathType += SegName(path->GetSegment(i).type);
  // Straights and arcs of no length are passed over, so a path whose first arc is empty reports
  // the next real turn. With no turn at all the figure stays 0.
  for (int i = 0; i < 3; ++i) {
    const DubinsSegment& segment = path->GetSegment(i);
    if (segment.IsStraight() || segment.length <= 0) continue;
    firstArcHeadingChangeDeg = std::abs(segment.sweepAngle) * RAD_TO_DEG;
    break;
  }
  // Both headings are in radians and are converted first. DeltaAngle wraps, so 359 against 1
  // counts as 2 degrees apart, not 358.
  headingErrorDeg = DeltaAngle(path->SampleAtDistance(pathLength).heading * RAD_TO_DEG, end.heading * RAD_TO_DEG);
  return path;
}

void DubinsTestVisualizer::Start() {
  if (!aircraft || !target) Reset();
  DebugLines::SetVisible(true);
  Listen(DevOverlay::Drawing(), &DubinsTestVisualizer::DrawOverlay);
}

void DubinsTestVisualizer::Update() {
  if (const auto path = Plan()) DrawPath(*path);
  for (const auto& end : {aircraft, target}) {
    if (!end) continue;
    // Flattened because the plan uses just the horizontal heading; a pitched object still gets an
    // arrow of full length.
    const Vec3 flat = end->Forward().WithY(0).Normalized();
    DebugLines::Draw(end->Position(), end->Position() + flat * HEADING_LENGTH, HEADING_COLOR);
  }
}

/// The height goes from the aircraft's to the target's: on the arcs no steeper than `ARC_PITCH_ESTIMATE`, the rest
/// on the straights. A cross marks where the speed must start to change for the lead-out.
void DubinsTestVisualizer::DrawPath(const DubinsPath2D& path) const {
  // Both objects can be used unchecked here: Plan gives a path only when both are set.
  const float fromY = aircraft->Position().y, toY = target->Position().y;
  float arcs = 0;
  for (int i = 0; i < 3; ++i)
    if (!path.GetSegment(i).IsStraight()) arcs += path.GetSegment(i).length;
  const float straights = Max(path.totalLength - arcs, 0);
  const float climb = toY - fromY;
  // The sine turns the pitch limit into metres of height per metre of path. At 6 degrees, 400 m of
  // arc takes at most about 42 m, so a climb of 100 m leaves 58 m to the straights.
  const float onArcs = Clamp(climb, -arcs * SinDeg(ARC_PITCH_ESTIMATE), arcs * SinDeg(ARC_PITCH_ESTIMATE));
  const float perArcMetre = arcs > 0 ? onArcs / arcs : 0;
  const float perStraightMetre = straights > 0 ? (climb - onArcs) / straights : 0;

  float height = fromY;
  // The y of a path position is world z.
  Vec3 last{path.SampleAtDistance(0).position.x, height, path.SampleAtDistance(0).position.y};
  // The bound lies one step past the end so that the last, shorter piece is drawn too: a path of
  // 25 m is sampled at 10, 20 and 25.
  for (float along = DRAW_STEP; along < path.totalLength + DRAW_STEP; along += DRAW_STEP) {
    const float at = Min(along, path.totalLength);
    const DubinsSample sample = path.SampleAtDistance(at);
    const bool lead = at <= path.LeadIn().length || at > path.totalLength - path.LeadOut().length;
    // The bracket is the length of this piece, less than DRAW_STEP on the last one.
    height += (sample.segmentType == DubinsSegmentType::Straight ? perStraightMetre : perArcMetre) *
              (at - (along - DRAW_STEP));
    const Vec3 point{sample.position.x, height, sample.position.y};
    DebugLines::Draw(last, point, lead ? LEAD_COLOR : ColorOf(sample.segmentType));
    last = point;
  }

  if (!useLeadOut) return;
  const float from = PlannedSpeed(), to = leadOutSpeed;
  // Distance to change speed at constant acceleration, from v² = u² + 2as: 70 to 120 m/s at 2 m/s²
  // takes 2375 m. If that exceeds the path, the mark sits at its start.
  const float change = std::abs(to * to - from * from) / (2 * ASSUMED_ACCEL);
  const DubinsSample mark = path.SampleAtDistance(Max(path.totalLength - change, 0));
  const Vec3 centre{mark.position.x, toY, mark.position.y};
  DebugLines::Draw(centre - Vec3{MARK_SIZE, 0, MARK_SIZE}, centre + Vec3{MARK_SIZE, 0, MARK_SIZE}, LEAD_COLOR);
  DebugLines::Draw(centre - Vec3{MARK_SIZE, 0, -MARK_SIZE}, centre + Vec3{MARK_SIZE, 0, -MARK_SIZE}, LEAD_COLOR);
}

void DubinsTestVisualizer::DrawOverlay() const {
  DevOverlay::Window("Dubins path", {10, 10, 0, 0}, [this] {
    if (pathType.empty()) return DevOverlay::Label("No path fits");
    DevOverlay::Label(
        fmt::format("Type: {}  ({:.0f} + {:.0f} + {:.0f} m)\nLength: {:.0f} m, lead-in {:.0f} m, lead-out {:.0f} m\n"
                    "First turn: {:.1f} deg\nHeading error at the end: {:.1f} deg\nSpeed: {:.0f} m/s",
                    pathType, seg0Length, seg1Length, seg2Length, pathLength, leadInLength, leadOutLength,
                    firstArcHeadingChangeDeg, headingErrorDeg, PlannedSpeed()));
  });
}

}  // namespace velkor
