/*
 * Builds the shortest path between two poses out of arcs and straights, then answers questions
 * about places along it. ComputePath tries up to six candidates and keeps the shortest; each goes
 * through Join, which lays it out as five pieces with empty lead-in and lead-out.
 * ComputePathWithLeadIn then gives those two their lengths. Sampling and projection walk the
 * pieces in flight order, so each piece has to begin where the one before it ends, with the same
 * heading.
 */
#include "game/ai/flight/dubins_path.h"

namespace velkor {
namespace {

constexpr float QUARTER_TURN = PI / 2;
constexpr float FULL_TURN = 2 * PI;
constexpr float TINY = 0.001f;
constexpr float LEAST_RADIUS = 0.01f;
constexpr float LIKE_RADII = 0.1f;  // radii that differ by less than this share allow three turns in a row

// The sense of a turn, as the sign of its change of heading.
constexpr float LEFT = -1;
constexpr float RIGHT = 1;

// Sine goes to x and cosine to y because headings count from +z: a heading of PI / 2 gives (1, 0),
// along +x. Bearing passes x first to atan2 for the same reason.
Vec2 Direction(float heading) { return {std::sin(heading), std::cos(heading)}; }
float Bearing(Vec2 from, Vec2 to) { return std::atan2(to.x - from.x, to.y - from.y); }
float NormalizeAngle(float angle) { return std::remainder(angle, FULL_TURN); }
// A straight would come out as RIGHT, so callers rule straights out first.
float SenseOf(const DubinsSegment& arc) { return arc.type == DubinsSegmentType::Left ? LEFT : RIGHT; }

struct Circle {
  Vec2 center;
  float radius;
  float sense;

  static Circle Touching(DubinsPose pose, float radius, float sense) {
    // The centre lies a quarter turn to the side of the turn. At heading 0 with radius 100, a
    // right turn has its centre 100 along +x, and a left turn 100 along -x.
    return {pose.position + Direction(pose.heading + sense * QUARTER_TURN) * radius, radius, sense};
  }

  /// The part of it that is flown between two headings.
  DubinsSegment Arc(float fromHeading, float toHeading) const {
    const float sweep = ArcSweep(fromHeading, toHeading, sense == LEFT);
    return {sense == LEFT ? DubinsSegmentType::Left : DubinsSegmentType::Right,
            std::abs(sweep) * radius,
            center,
            NormalizeAngle(fromHeading - sense * QUARTER_TURN),
            sweep,
            radius};
  }
};

DubinsSegment Straight(DubinsPose from, float length) {
  return {.length = length, .center = from.position, .startAngle = from.heading};
}

// The total leaves out both leads, which have no length yet; whoever lengthens them must add to
// it.
DubinsPath2D Join(DubinsPose start, const DubinsSegment& a, const DubinsSegment& b, const DubinsSegment& c,
                  DubinsPose end) {
  return {{Straight(start, 0), a, b, c, Straight(end, 0)}, a.length + b.length + c.length};
}

std::optional<DubinsPath2D> TurnStraightTurn(DubinsPose start, DubinsPose end, Circle first, Circle last) {
  const float apart = Distance(first.center, last.center);
  const bool sameSense = first.sense == last.sense;
  // How far the two circles' radii push the straight off the line of centres. For opposite senses
  // it crosses that line: radii of 100 and 100 with centres 400 apart give an offset of 200, a
  // heading 30 degrees off that line and a straight of about 346.
  const float offset = sameSense ? first.radius - last.radius : first.radius + last.radius;
  // One and the same circle has no line of centres and would divide by zero below. The first turn
  // and the straight are then empty, and the last arc does all the turning.
  const bool coincide = sameSense && apart < TINY && std::abs(offset) < TINY;
  // No common tangent exists when one circle lies inside the other or, for opposite senses, when
  // they overlap. Past this check asin and sqrt get valid arguments.
  if (!coincide && apart < std::abs(offset) + (sameSense ? TINY : 0)) return {};

  const float heading =
      coincide ? start.heading : Bearing(first.center, last.center) + first.sense * std::asin(offset / apart);
  const DubinsSegment turn = first.Arc(start.heading, heading);
  const Vec2 tangent = first.center + Direction(heading - first.sense * QUARTER_TURN) * first.radius;
  const float length = coincide ? 0 : std::sqrt(Square(apart) - Square(offset));
  return Join(start, turn, Straight({tangent, heading}, length), last.Arc(heading, end.heading), end);
}

std::optional<DubinsPath2D> ThreeTurns(DubinsPose start, DubinsPose end, float radius, float sense) {
  const Circle first = Circle::Touching(start, radius, sense);
  const Circle last = Circle::Touching(end, radius, sense);
  const float apart = Distance(first.center, last.center);
  if (apart > 4 * radius || apart < TINY) return {};

  // On this side the middle turn is more than half a circle. On the other it never beats a path with a straight.
  const float toMiddle = Bearing(first.center, last.center) + sense * std::acos(apart / (4 * radius));
  const Circle middle{first.center + Direction(toMiddle) * (2 * radius), radius, -sense};
  const float entry = toMiddle + sense * QUARTER_TURN;
  const float exit = Bearing(last.center, middle.center) + sense * QUARTER_TURN;
  return Join(start, first.Arc(start.heading, entry), middle.Arc(entry, exit), last.Arc(exit, end.heading), end);
}

}  // namespace

float ArcSweep(float startAngle, float endAngle, bool isLeft) {
  const float sweep = NormalizeAngle(endAngle - startAngle);
  // Without this, a right turn that rounding puts a hair past its end would become nearly a full
  // circle. Otherwise, from 10 to 350 degrees is 20 to the left or 340 to the right.
  if (std::abs(sweep) < TINY) return 0;
  return isLeft ? (sweep > 0 ? sweep - FULL_TURN : sweep) : (sweep < 0 ? sweep + FULL_TURN : sweep);
}

DubinsPose DubinsSegment::At(float distance) const {
  distance = Clamp(distance, 0, length);
  if (IsStraight()) return {center + Direction(startAngle) * distance, NormalizeAngle(startAngle)};
  // On a radius of 100, a distance of 157 is about a quarter turn. ComputePath's least radius
  // keeps this division sound.
  const float angle = startAngle + SenseOf(*this) * distance / radius;
  return {center + Direction(angle) * radius, NormalizeAngle(angle + SenseOf(*this) * QUARTER_TURN)};
}

float DubinsSegment::Project(Vec2 position) const {
  if (IsStraight()) return Clamp(Dot(position - center, Direction(startAngle)), 0, length);
  return Min(radius * Repeat(SenseOf(*this) * (Bearing(center, position) - startAngle), FULL_TURN), length);
}

DubinsPath2D DubinsPath2D::StraightOn(DubinsPose start, float length) {
  const DubinsSegment line = Straight(start, length);
  return Join(start, Straight(start, 0), line, Straight(line.At(length), 0), line.At(length));
}

std::optional<DubinsPath2D> DubinsPath2D::ComputePath(DubinsPose start, DubinsPose end, float startRadius,
                                                      float endRadius) {
  startRadius = Max(startRadius, LEAST_RADIUS);
  endRadius = Max(endRadius, LEAST_RADIUS);
  std::optional<DubinsPath2D> best;
  const auto consider = [&](const std::optional<DubinsPath2D>& path) {
    if (path && (!best || path->totalLength < best->totalLength)) best = path;
  };
  for (const float first : {LEFT, RIGHT}) {
    for (const float last : {LEFT, RIGHT}) {
      consider(TurnStraightTurn(start, end, Circle::Touching(start, startRadius, first),
                                Circle::Touching(end, endRadius, last)));
    }
  }
  // Three turns share one radius, the mean of the two: 100 and 108 are flown at 104. ThreeTurns
  // rebuilds both end circles at it, so the path still meets both poses.
  if (std::abs(startRadius - endRadius) < LIKE_RADII * startRadius) {
    for (const float sense : {LEFT, RIGHT}) consider(ThreeTurns(start, end, (startRadius + endRadius) / 2, sense));
  }
  return best;
}

std::optional<DubinsPath2D> DubinsPath2D::ComputePathWithLeadIn(DubinsPose start, DubinsPose end, float startRadius,
                                                                float endRadius, float speed, float leadOutSpeed) {
  const float leadOut = leadOutSpeed > 0 ? ATTACK_ALIGN_TIME * Max(leadOutSpeed, 1) : 0;
  // The turns end short of the goal by the lead-out, which then finishes on it: at 100 m/s, 300 m
  // before.
  end.position -= Direction(end.heading) * leadOut;
  auto path = ComputePath(start, end, startRadius, endRadius);
  if (!path) return {};

  const bool turnsSoon =
      path->GetSegment(0).length > TINY || (speed > 0.1f && path->GetSegment(1).length / speed < ROLL_SETUP_TIME);
  if (turnsSoon) {
    const DubinsSegment leadIn = Straight(start, ROLL_SETUP_TIME * Max(speed, 1));
    // The turns are planned again from the lead-in's end. If none fit from there, the first path
    // stays, without a lead-in.
    if (const auto later = ComputePath(leadIn.At(leadIn.length), end, startRadius, endRadius)) {
      path = later;
      path->pieces.front() = leadIn;
    }
  }
  path->pieces.back().length = leadOut;
  path->totalLength += path->LeadIn().length + leadOut;
  return path;
}

DubinsSample DubinsPath2D::SampleAtDistance(float distance) const {
  // Empty leads are skipped so that the sample reports the type of the turn beside them. With a
  // lead-in of 160, a distance of 200 lies 40 into the next piece, if that is long enough.
  const DubinsSegment* piece = LeadIn().length > 0 ? &LeadIn() : &GetSegment(0);
  const DubinsSegment* last = LeadOut().length > 0 ? &LeadOut() : &GetSegment(2);
  for (; piece != last && distance > piece->length; ++piece) distance -= piece->length;
  return {piece->At(distance), piece->type};
}

float DubinsPath2D::ProjectOntoPath(Vec2 position, float notBefore) const {
  float best = 0, bestGap = INF, offset = 0;
  for (const DubinsSegment& piece : pieces) {
    const float along = piece.Project(position);
    const float gap = Distance(piece.At(along).position, position);
    // Each piece offers just its own nearest point, and one that lies before notBefore drops the
    // piece. If none is left, the search runs again without that bound.
    if (piece.length > 0 && gap < bestGap && offset + along >= notBefore) {
      best = offset + along;
      bestGap = gap;
    }
    offset += piece.length;
  }
  return bestGap == INF && notBefore > 0 ? ProjectOntoPath(position) : best;
}

float DubinsPath2D::CrossTrackError(Vec2 position, float distance) const {
  const DubinsSample sample = SampleAtDistance(distance);
  // The direction has unit length, so the result is a plain distance; swapping the operands would
  // flip its sign.
  return Cross(position - sample.position, Direction(sample.heading));
}

void DubinsPath2D::Translate(Vec2 offset) {
  // Angles and lengths do not depend on place, so moving the centres, which for straights are
  // their starts, moves the whole path.
  for (DubinsSegment& piece : pieces) piece.center += offset;
}

}  // namespace velkor
