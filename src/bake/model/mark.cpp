/*
 * Reads paint marks from a recipe and tells how strongly a mark covers a point of a surface.
 * ReadMark places the figure in the model and stores the inverse transform. Coverage uses that to
 * bring a point into the mark's own space, where the figure lies around the origin in the xy plane
 * and z is the depth. There a distance function measures how far the point is from the figure's
 * edge, and for most figures this becomes an edge one texel wide.
 */
#include "bake/model/mark.h"

#include "bake/model/surface.h"

namespace velkor::bake {
namespace {

constexpr float GRILLE_PITCH = 4;  // texels

// Distances are in metres, and negative inside the figure.

float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
  // The lower bound on the divisor lets a segment of zero length act as a point: the dot product
  // is then 0 and the result is the distance to a.
  return Distance(p, Lerp(a, b, Dot(p - a, b - a) / Max((b - a).LengthSquared(), 1e-12f)));
}

// Past a corner this is the larger overshoot, not the straight distance, so corners stay square:
// (3, 3) against a half size of (2, 2) gives 1.
float BoxDistance(Vec2 p, Vec2 half) { return Max(std::abs(p.x) - half.x, std::abs(p.y) - half.y); }
// Exact for circles only. With a half size of (2, 1), the point (4, 0) gives 1 although the rim is
// 2 away.
float DiscDistance(Vec2 p, Vec2 half) { return (Vec2{p.x / half.x, p.y / half.y}.Length() - 1) * Min(half.x, half.y); }

float PolygonDistance(Vec2 p, std::span<const Vec2> outline) {
  float distance = INF;
  bool inside = false;
  // Starting from the last point closes the outline.
  Vec2 a = outline.back();
  for (const Vec2 b : outline) {
    distance = Min(distance, SegmentDistance(p, a, b));
    // Each edge crossed by a ray from p towards +x flips the state, so an odd count means inside.
    // The first test rules out horizontal edges, hence the division never meets a zero height.
    if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (b.x - a.x) * (p.y - a.y) / (b.y - a.y)) inside = !inside;
    a = b;
  }
  return inside ? -distance : distance;
}

float StarDistance(Vec2 p, float radius) {
  std::array<Vec2, 10> outline;
  // Starts at the top and alternates between the full radius and 0.382 of it, every 36 degrees.
  for (int i = 0; i < 10; ++i) outline[i] = Vec2{SinDeg(36.0f * i), CosDeg(36.0f * i)} * radius * (i % 2 ? 0.382f : 1);
  return PolygonDistance(p, outline);
}

/// Stencil digits, each one stroke through points written as pairs of x in 0..4 and y in 0..8.
float NumberDistance(Vec2 p, Vec2 half, const std::string& digits) {
  static constexpr std::string_view STROKES[] = {
      "100107183847413010",         "162820",   "0718384745020040",
      "07183847453424344341301001", "30380242", "480805354441301001",
      "473818070110304143340403",   "08484720", "14050718384745341403011030414334",
      "011030414738180705144445"};
  const float pitch = 2 * half.x / std::ssize(digits);
  // Only the digit whose cell holds p is measured; the clamp assigns points beyond the ends to the
  // first or last one. With two digits and half.x = 1 the pitch is 1, and x = 0.3 falls in cell 1.
  const int index = std::clamp(FloorToInt((p.x + half.x) / pitch), 0, static_cast<int>(digits.size()) - 1);
  const std::string_view stroke = STROKES[digits[index] - '0'];
  const auto point = [&](std::size_t i) {
    // Strokes span 0.2 to 0.8 of the cell's width and 0.84 of the half height. Their half
    // thickness of 0.15 brings the total to 0.99, just within the figure.
    return Vec2{-half.x + pitch * (index + 0.2f + 0.15f * (stroke[i] - '0')), half.y * 0.21f * (stroke[i + 1] - '4')};
  };
  float distance = INF;
  for (std::size_t i = 2; i < stroke.size(); i += 2)
    distance = Min(distance, SegmentDistance(p, point(i - 2), point(i)));
  return distance - half.y * 0.15f;
}

/// Fills in what only a polygon or a number has, and gives half the figure's size.
Vec2 ReadFigure(const Recipe& part, Mark& mark) {
  if (mark.figure == Mark::Figure::Polygon) {
    Vec2 half;
    for (const Recipe& point : part["points"].Items()) {
      mark.outline.push_back(point.Vector2());
      // Half the size is the farthest reach from the origin on each axis, so the box stays centred
      // there even for a lopsided outline.
      half = Max(half, Max(mark.outline.back(), -mark.outline.back()));
    }
    part["points"].Require(mark.outline.size() >= 3, "needs three points or more");
    return half;
  }
  const Recipe size = part["size"];
  Vec2 half = (size.Raw().IsArray() ? size.Vector2() : Vec2{1, 1} * size.Float()) / 2;
  // The disc and soot distances divide by both halves.
  size.Require(half.x > 0 && half.y > 0, "must be above zero");
  if (mark.figure == Mark::Figure::Number) {
    mark.digits = part["digits"].String();
    // The digits index the stroke table directly, so nothing but 0 to 9 may pass, and their count
    // divides the width.
    part["digits"].Require(!mark.digits.empty() && mark.digits.find_first_not_of("0123456789") == std::string::npos,
                           "must be digits");
    // A single number is the height, and each digit adds 0.7 of it in width: size 1 with "123"
    // gives half sizes of 1.05 and 0.5.
    if (!size.Raw().IsArray()) half.x *= 0.7f * mark.digits.size();
  }
  return half;
}

}  // namespace

Mark ReadMark(const Recipe& part, const Mat4& frame, Color color) {
  enum class View { Side, Top, Bottom, Front, Back, Around };
  // Indexed by View, so the order of the two must match.
  static constexpr std::pair<Vec3, Vec3> OUT_AND_UP[] = {{Vec3::RIGHT, Vec3::UP},     {Vec3::UP, Vec3::FORWARD},
                                                         {Vec3::DOWN, Vec3::FORWARD}, {Vec3::FORWARD, Vec3::UP},
                                                         {Vec3::BACK, Vec3::UP},      {Vec3::RIGHT, Vec3::UP}};
  const View view = part["view"].Enum(View::Side);
  const auto [out, up] = OUT_AND_UP[static_cast<int>(view)];
  Mark mark{.figure = part["mark"].Enum<Mark::Figure>(), .color = color};
  const Vec2 half = ReadFigure(part, mark);
  mark.halfSize = {half.x, half.y, part["depth"].Float(1) / 2};

  // In a mirrored frame a number is flipped once more so that it still reads correctly; other
  // figures are mirrored along with the frame.
  const float reading = mark.figure == Mark::Figure::Number && Mirrors(frame) ? -1 : 1;
  const Mat4 toModel = frame * Mat4::Compose({}, Quat::LookRotation(-out, up), {reading, 1, 1});
  mark.fromModel = toModel.Inverse();
  mark.reach = Bounds::FromCenter({}, mark.halfSize * 2.2f).Transformed(toModel);
  mark.minFacing = CosDeg(part["facing"].Float(81));
  // Around leaves the direction at zero, which makes Coverage skip the facing test.
  if (view != View::Around) mark.facing = frame.TransformVector(out).Normalized();
  return mark;
}

// Position and normal are in model space, and texelSize must be above zero.
float Mark::Coverage(Vec3 position, Vec3 normal, float texelSize) const {
  if (facing != Vec3::ZERO && Dot(normal, facing) < minFacing) return 0;
  const Vec3 local = fromModel.TransformPoint(position);
  if (std::abs(local.z) > halfSize.z) return 0;
  const Vec2 p = local.XY(), half = halfSize.XY();
  // The edge itself gives 0.5, half a texel inside gives 1 and half a texel outside gives 0.
  const auto fill = [&](float distance) { return Clamp01(0.5f - distance / texelSize); };
  switch (figure) {
    case Figure::Box: return fill(BoxDistance(p, half));
    case Figure::Disc: return fill(DiscDistance(p, half));
    // Folding the distance around half a texel inside the edge leaves only a one-texel band, the
    // outline of the box.
    case Figure::Hatch: return fill(std::abs(BoxDistance(p, half) + texelSize / 2) - texelSize / 2);
    case Figure::Grille:
      // Bars repeat every 4 texels in y, going from 0.45 at y = 0 to 1 two texels further.
      return fill(BoxDistance(p, half)) * (0.45f + 0.55f * PingPong(2 * p.y / (GRILLE_PITCH * texelSize), 1));
    case Figure::Star: return fill(StarDistance(p, half.y));
    // Fades over the whole disc, from full at the centre to nothing at the rim, whatever the texel
    // size.
    case Figure::Soot: return SmoothStep(-DiscDistance(p, half) / Min(half.x, half.y));
    case Figure::Polygon: return fill(PolygonDistance(p, outline));
    case Figure::Number: return fill(NumberDistance(p, half, digits));
  }
  return 0;
}

}  // namespace velkor::bake
