#pragma once

#include <array>
#include <optional>

#include "engine/base/vector.h"

// The shortest way from one place and heading to another for something that cannot turn tighter than a radius. Points
// are the world's (x, z). Angles here are radians on the compass: 0 along +z, growing clockwise seen from above.

namespace velkor {

enum class DubinsSegmentType { Left, Straight, Right };

struct DubinsPose {
  Vec2 position;
  float heading = 0;
};

struct DubinsSegment {
  DubinsSegmentType type = DubinsSegmentType::Straight;
  float length = 0;
  Vec2 center;           ///< a straight's start
  float startAngle = 0;  ///< of an arc's start about its centre; a straight's heading
  float sweepAngle = 0;  ///< negative to the left
  float radius = 0;

  bool IsStraight() const { return type == DubinsSegmentType::Straight; }
  DubinsPose At(float distance) const;

  /// How far along it the point nearest to `position` lies.
  float Project(Vec2 position) const;
};

struct DubinsSample : DubinsPose {
  DubinsSegmentType segmentType = DubinsSegmentType::Straight;
};

/// Three segments between a straight lead-in and a straight lead-out, either of which may have no length.
struct DubinsPath2D {
  static constexpr float ROLL_SETUP_TIME = 0.8f;  ///< seconds of flight that a lead-in lasts
  static constexpr float ATTACK_ALIGN_TIME = 3;   ///< and a lead-out

  std::array<DubinsSegment, 5> pieces;  ///< in flight order
  float totalLength = 0;

  const DubinsSegment& LeadIn() const { return pieces.front(); }
  const DubinsSegment& GetSegment(int index) const { return pieces[index + 1]; }
  const DubinsSegment& LeadOut() const { return pieces.back(); }

  static DubinsPath2D StraightOn(DubinsPose start, float length);

  /// None if no combination of turns fits.
  static std::optional<DubinsPath2D> ComputePath(DubinsPose start, DubinsPose end, float startRadius, float endRadius);

  /// With time to roll into the first turn and, if `leadOutSpeed` is above 0, to settle after the last.
  static std::optional<DubinsPath2D> ComputePathWithLeadIn(DubinsPose start, DubinsPose end, float startRadius,
                                                           float endRadius, float speed, float leadOutSpeed);

  DubinsSample SampleAtDistance(float distance) const;

  /// The distance along the path of the point nearest to `position`, if possible not before `notBefore`.
  float ProjectOntoPath(Vec2 position, float notBefore = 0) const;

  /// Positive to the right of the path.
  float CrossTrackError(Vec2 position, float distance) const;
  void Translate(Vec2 offset);
};

/// The signed angle from one to the other when turning that way; never a full circle.
float ArcSweep(float startAngle, float endAngle, bool isLeft);

}  // namespace velkor
