/*
 * Turns the recipe of a part into a surface by building rings of points and having Skin join them.
 * ReadShape picks a reader by the key that the part holds. Loft, FreeSkin and Lathe refine the
 * rows of a table and pass through SkinRows, Extrusion and Box go through Prism, and Ball, Tube
 * and Track place their rings themselves. Rings that are joined must have equally many points,
 * since Skin pairs them by index. Panel coordinates come either from the rings, before skinning,
 * or from WithPlates, which lays them on the finished faces.
 */
#include "bake/model/shapes.h"

#include "bake/common/noise.h"

namespace velkor::bake {
namespace {

constexpr float FLAT_CREASE = 32, ROUND_CREASE = 48;  // degrees
constexpr float PANELS_AROUND = 6;
constexpr float TRACK_TEXTURE_LENGTH = 0.5f;  // metres
constexpr Color DUCT_COLOR{0.05f, 0.05f, 0.06f};

using Outline = std::vector<Vec2>;

/// A line of a shape's table: numbers, of which the first is the place along the axis, and the colour from there on.
struct Row {
  // Tube and Track have no axis: their rows begin with a point or with a wheel's centre, so the
  // first value is an ordinary coordinate there.
  std::vector<float> values;
  std::optional<Color> color;
};

/// The line along which outlines are stacked. They lie in (x, y) along z, in (x, z) along y and in (z, y) along x.
class Spine {
 public:
  enum class Axis { X, Y, Z };

  explicit Spine(Axis axis) : _axis(axis) {}

  Vec3 Place(Vec2 p, float along) const {
    return _axis == Axis::X ? Vec3{along, p.y, p.x} : _axis == Axis::Y ? Vec3{p.x, along, p.y} : Vec3{p.x, p.y, along};
  }

  Ring MakeRing(const Outline& outline, float along, std::optional<Color> color = {}) const {
    Ring ring{.color = color};
    for (const Vec2 point : outline) ring.points.push_back(Place(point, along));
    return ring;
  }

 private:
  Axis _axis;
};
using enum Spine::Axis;

int ReadCount(const Recipe& field, int fallback, int least) {
  const int count = field.Int(fallback);
  field.Require(count >= least && count <= 128, fmt::format("must be from {} to 128", least));
  return count;
}

// The limits count numbers only, so a colour cell may stand anywhere in a line without using up a
// place. A colour holds for the following rows too, until another replaces it or "paint" takes it
// away.
std::vector<Row> ReadRows(const Recipe& table, int least, int most) {
  std::vector<Row> rows;
  std::optional<Color> color;
  for (const Recipe& line : table.Items()) {
    Row& row = rows.emplace_back();
    for (const Recipe& cell : line.Items()) {
      if (!cell.Raw().IsString()) {
        row.values.push_back(cell.Float());
      } else {
        color = cell.String() == "paint" ? std::nullopt : std::optional(cell.Colour());
      }
    }
    // Set after all cells are read, so that a colour at the end of a line already counts for that
    // line.
    row.color = color;
    line.Require(std::ssize(row.values) >= least && std::ssize(row.values) <= most,
                 fmt::format("must hold from {} to {} numbers", least, most));
  }
  table.Require(rows.size() >= 2, "needs two rows or more");
  return rows;
}

/// The slope of a column that lets a cubic pass through every row without overshooting any.
float SlopeAt(std::span<const Row> rows, int row, int column) {
  const auto secant = [&](int from) {
    const float run = rows[from + 1].values[0] - rows[from].values[0];
    // Two rows at the same place make a sudden step, which has no slope to divide out.
    return run == 0 ? 0 : (rows[from + 1].values[column] - rows[from].values[column]) / run;
  };
  if (row == 0) return secant(0);
  if (row + 1 == std::ssize(rows)) return secant(row - 1);
  const float before = secant(row - 1), after = secant(row);
  // The harmonic mean leans towards the flatter side: slopes 1 and 3 give 1.5. Where the slope
  // changes sign or is zero, the curve runs level, so a peak in the table stays the peak of the
  // shape.
  return before * after > 0 ? 2 * before * after / (before + after) : 0;
}

// Cuts each gap between rows into `steps` parts, so n rows become (n - 1) * steps + 1, with the
// given rows kept exactly. Colours are not blended; a new row takes that of the row before it. A
// row needs at least as many values as the one before it, which the callers see to.
std::vector<Row> Refine(std::span<const Row> rows, int steps) {
  std::vector<Row> refined;
  for (int i = 0; i + 1 < std::ssize(rows); ++i) {
    const float run = rows[i + 1].values[0] - rows[i].values[0];
    for (int step = 0; step < steps; ++step) {
      const float t = static_cast<float>(step) / steps;
      Row& row = refined.emplace_back(rows[i]);
      row.values[0] += run * t;
      for (int column = 1; column < std::ssize(row.values); ++column) {
        // A cubic Hermite curve: the blend of the end values plus what the end slopes add. Between
        // rows (0, 0) and (2, 4), both slopes are 2, and t = 0.25 gives 0.625 + 0.375 = 1, on the
        // straight line.
        row.values[column] =
            Lerp(rows[i].values[column], rows[i + 1].values[column], SmoothStep(t)) +
            run * t * (1 - t) * (SlopeAt(rows, i, column) * (1 - t) - SlopeAt(rows, i + 1, column) * t);
      }
    }
  }
  refined.push_back(rows.back());
  return refined;
}

/// Rings the shape with panel lines, unevenly spaced, and runs a few along it.
void AddPanelLines(Ring& ring, float along, float panelSize) {
  if (panelSize <= 0) return;
  const float station = along / panelSize + 0.37f;
  // Runs one past the last point, because the seam needs two values: the first point has 0.5, and
  // the same point at the end of the round has 6.5. Wrapping to 0.5 would squeeze all panels
  // backwards into the last face.
  for (std::size_t i = 0; i <= ring.points.size(); ++i) {
    // The sine's slope is at most 0.3 * 1.7 = 0.51, so the coordinate still grows steadily along
    // the shape and no line doubles back.
    ring.panel.push_back({station + 0.3f * std::sin(station * 1.7f), 0.5f + PANELS_AROUND * i / ring.points.size()});
  }
}

/// Lays a grid of panel lines on each flat side.
Surface WithPlates(Surface surface, float panelSize) {
  if (panelSize <= 0) return surface;
  for (Face& face : surface) {
    const Vec3 n = Abs(face.AreaVector());
    for (Corner& corner : face.corners) {
      const Vec3 p = corner.position;
      // Drops the axis that the face points along most, so the grid is stretched least. The choice
      // is made for the whole face, which keeps its three corners in one plane.
      const Vec2 flat = n.x >= n.y && n.x >= n.z ? Vec2{p.z, p.y} : n.y >= n.z ? Vec2{p.z, p.x} : p.XY();
      corner.panel = flat / panelSize + Vec2{0.5f, 0.5f};
    }
  }
  return surface;
}

/// Slants the first ring and sinks a dark duct into it, as the part asks.
void ShapeMouth(const Recipe& part, std::vector<Ring>& rings, Vec3 inward) {
  constexpr float LIP = 0.88f, THROAT = 0.7f;
  Bounds mouth;
  for (const Vec3 point : rings[0].points) mouth.Include(point);
  const Vec3 center = mouth.Center();
  const float rake = part["rake"].Float(0);
  // Moves points above the centre outward and those below inward for a positive rake: with 0.5, a
  // point 0.2 above the centre goes out by 0.1. The duct is made afterwards and so takes on the
  // same slant.
  for (Vec3& point : rings[0].points) point -= inward * (rake * (point.y - center.y));
  if (!part["intake"]) return;
  Ring lip{.points = rings[0].points, .color = rings[0].color}, throat{.points = lip.points, .color = DUCT_COLOR};
  for (Vec3& point : lip.points) point = Lerp(center, point, LIP);
  for (Vec3& point : throat.points) point = Lerp(center, point, THROAT) + inward * part["intake"].Float();
  // The throat must come first. A band takes the colour of the ring it starts from, so the duct's
  // wall is dark from throat to lip, and the cap on the first ring closes the duct in the same
  // colour.
  rings.insert(rings.begin(), {throat, lip});
}

Surface SkinRows(const Recipe& part, std::span<const Row> rows, float panelSize, float crease, const auto& outlineOf) {
  const Spine spine(part["axis"].Enum(Z));
  std::vector<Ring> rings;
  for (const Row& row : rows) {
    rings.push_back(spine.MakeRing(outlineOf(row.values), row.values[0], row.color));
    AddPanelLines(rings.back(), row.values[0], panelSize);
  }
  // The unit step from the first row towards the last is what counts as inward, so tables may run
  // either way along the axis.
  ShapeMouth(part, rings, spine.Place({}, Sign(rows.back().values[0] - rows[0].values[0])));
  return Skin(rings, part["crease"].Float(crease));
}

/// Clockwise from the top.
Outline Circle(int sides, float radius = 1) {
  // Clears rounding remainders, which Loft would otherwise enlarge: 1e-8 raised to the power 0.25
  // is already 0.01, a visible kink on the centreline.
  const auto exact = [](float value) { return std::abs(value) < 1e-5f ? 0 : value; };
  Outline outline;
  for (int i = 0; i < sides; ++i) {
    outline.push_back(Vec2{exact(SinDeg(360.0f * i / sides)), exact(CosDeg(360.0f * i / sides))} * radius);
  }
  return outline;
}

// Lets the sides of a round shape blend while its ends stay sharp. Eight sides turn by 45 degrees
// and get 50; sixteen get the lower limit of 37. Four sides turn by 90, above the limit of 77, and
// so keep their edges.
float CreaseFor(int sides) { return Clamp(360.0f / sides + 5, FLAT_CREASE + 5, 77); }

Surface Loft(const Recipe& part, const Recipe& table, float panelSize) {
  // The columns double as counts of the numbers given: a row whose size is TOP_POWER holds
  // everything before that column.
  enum Column { ALONG, HALF_WIDTH, TOP, BOTTOM, TOP_POWER, BOTTOM_POWER, WAIST, SHIFT, COLUMNS };
  std::vector<Row> rows = ReadRows(table, TOP_POWER, COLUMNS);
  for (Row& row : rows) {
    std::vector<float>& v = row.values;
    // The order matters, since each default may build on the one before. The row {0, 1, 2, 0} gets
    // powers 2 and 2, a waist at 1, and a shift of 0 from the resize. All rows then have the same
    // length, as Refine needs.
    if (v.size() == TOP_POWER) v.push_back(2);
    if (v.size() == BOTTOM_POWER) v.push_back(v[TOP_POWER]);
    if (v.size() == WAIST) v.push_back((v[TOP] + v[BOTTOM]) / 2);
    v.resize(COLUMNS);
    table.Require(Min(v[TOP_POWER], v[BOTTOM_POWER]) >= 0.5f, "has a squareness below 0.5");
  }
  const int sides = ReadCount(part["sides"], 16, 3);
  const auto superellipse = [&](const std::vector<float>& v) {
    Outline outline = Circle(sides);
    for (Vec2& p : outline) {
      // A power of 2 leaves the circle as it is. A power of 4 gives the exponent 0.5, which moves
      // a diagonal point from 0.71 out to 0.84 and so squares the outline; a power of 1 makes a
      // diamond.
      const float exponent = 2 / v[p.y > 0 ? TOP_POWER : BOTTOM_POWER];
      p = {v[SHIFT] + std::copysign(std::pow(std::abs(p.x), exponent), p.x) * v[HALF_WIDTH],
           Lerp(v[WAIST], v[p.y > 0 ? TOP : BOTTOM], std::pow(std::abs(p.y), exponent))};
    }
    return outline;
  };
  const float crease = Max(ROUND_CREASE, CreaseFor(sides));
  return SkinRows(part, Refine(rows, ReadCount(part["steps"], 2, 1)), panelSize, crease, superellipse);
}

/// Puts a point between every two, on a smooth curve through all.
Outline Rounded(const Outline& outline) {
  const auto at = [&](int i) { return outline[Modulo(i, std::ssize(outline))]; };
  Outline rounded;
  for (int i = 0; i < std::ssize(outline); ++i) {
    rounded.push_back(at(i));
    // Weights of 9 and -1 let the neighbours bend the curve outward. On a square with corners at 1
    // and -1, the point between two corners lies at 1.25 instead of 1.
    rounded.push_back(((at(i) + at(i + 1)) * 9 - at(i - 1) - at(i + 2)) / 16);
  }
  return rounded;
}

Surface FreeSkin(const Recipe& part, const Recipe& table, float panelSize) {
  const std::vector<Row> rows = ReadRows(table, 5, 99);
  for (const Row& row : rows) {
    table.Require(row.values.size() == rows[0].values.size() && row.values.size() % 2 == 1,
                  "every row must hold its place and then the same number of x, y pairs");
  }
  const bool whole = part["whole"].Bool(false), round = part["round"].Bool(false);
  const auto outlineOf = [&](const std::vector<float>& v) {
    Outline outline;
    for (std::size_t i = 1; i < v.size(); i += 2) outline.push_back({v[i], v[i + 1]});
    // Walks back along the given points with x negated, which closes the half outline into a whole
    // one. The points (0, 1), (1, 0), (0, -1) gain only (-1, 0).
    for (std::size_t i = v.size() - 1; i > 0 && !whole; i -= 2) {
      // A point is left unmirrored only if it lies on the centreline in every row. Deciding row by
      // row would give the rings different numbers of points.
      const bool onCentreline = std::ranges::all_of(rows, [&](const Row& row) { return row.values[i - 1] == 0; });
      if (!onCentreline) outline.push_back({-v[i - 1], v[i]});
    }
    return round ? Rounded(outline) : outline;
  };
  const std::vector<Row> refined = Refine(rows, ReadCount(part["steps"], round ? 2 : 1, 1));
  if (round) return SkinRows(part, refined, panelSize, ROUND_CREASE, outlineOf);
  // SkinRows gets a panel size of 0 here, as WithPlates overwrites the panel coordinates by the
  // direction of each face.
  return WithPlates(SkinRows(part, refined, 0, FLAT_CREASE, outlineOf), panelSize);
}

Surface Lathe(const Recipe& part, const Recipe& table, float panelSize) {
  const int sides = ReadCount(part["sides"], 12, 3);
  return SkinRows(part, Refine(ReadRows(table, 2, 2), ReadCount(part["steps"], 1, 1)), panelSize, CreaseFor(sides),
                  [&](const std::vector<float>& v) { return Circle(sides, v[1]); });
}

Outline Inset(const Outline& outline, float distance) {
  const auto at = [&](int i) { return outline[Modulo(i, std::ssize(outline))]; };
  float area = 0;
  // The sign of the area tells which way the outline runs, so that the inset goes inward for
  // either direction.
  for (int i = 0; i < std::ssize(outline); ++i) area += Cross(at(i), at(i + 1));
  Outline inset;
  for (int i = 0; i < std::ssize(outline); ++i) {
    const Vec2 in = (at(i) - at(i - 1)).Normalized(), out = (at(i + 1) - at(i)).Normalized();
    // Lengthens the shift at a corner so that both edges move by the full distance: a right angle
    // gives a mitre of (1, 1). The floor of 0.3 keeps very sharp corners from shooting far across
    // the outline.
    const Vec2 mitre = (in + out) / Max(1 + Dot(in, out), 0.3f);
    inset.push_back(at(i) + Vec2{-mitre.y, mitre.x} * (distance * Sign(area)));
  }
  return inset;
}

Surface Prism(const Recipe& part, const Spine& spine, const Outline& outline, Vec2 range, float panelSize) {
  // The sign makes the bevel work for a range that runs downward as well.
  const float bevel = part["bevel"].Float(0), step = bevel * Sign(range.y - range.x);
  const Vec2 taper = part["taper"].Vector2({1, 1});
  std::vector<Ring> rings;
  const auto add = [&](Outline points, float along) {
    // The taper grows along the range and scales about the outline's origin, not its middle. A
    // bevel of 0.1 on a range from -0.5 to 0.5 puts rings at -0.5, -0.4, 0.4 and 0.5, and the
    // second is then a tenth of the way to the full taper.
    for (Vec2& point : points) point = Lerp(point, Scale(point, taper), InverseLerp(range.x, range.y, along));
    rings.push_back(spine.MakeRing(points, along));
  };
  if (bevel > 0) add(Inset(outline, bevel), range.x);
  add(outline, range.x + step);
  add(outline, range.y - step);
  if (bevel > 0) add(Inset(outline, bevel), range.y);
  return WithPlates(Skin(rings, part["crease"].Float(FLAT_CREASE)), panelSize);
}

Surface Extrusion(const Recipe& part, const Recipe& points, float panelSize) {
  Outline outline;
  for (const Recipe& point : points.Items()) outline.push_back(point.Vector2());
  points.Require(outline.size() >= 3, "needs three points or more");
  const Recipe width = part["width"];
  // A single number is centred, so 2 spans -1 to 1; a pair gives the two ends as they are.
  const Vec2 range = width.Raw().IsArray() ? width.Vector2() : Vec2{-0.5f, 0.5f} * width.Float();
  return Prism(part, Spine(part["axis"].Enum(X)), outline, range, panelSize);
}

Surface Box(const Recipe& part, const Recipe& size, float panelSize) {
  const auto [x, y, z] = size.Vector3() / 2;
  // The upright edges are cut by this wider amount in the outline, whereas Prism bevels the top
  // and bottom by the plain one.
  const float b = part["bevel"].Float(0) * 1.8f;
  const Outline square{{x, z}, {x, -z}, {-x, -z}, {-x, z}};
  const Outline chamfered{{x - b, z},  {x, z - b},  {x, b - z},  {x - b, -z},
                          {b - x, -z}, {-x, b - z}, {-x, z - b}, {b - x, z}};
  return Prism(part, Spine(Y), b > 0 ? chamfered : square, {-y, y}, panelSize);
}

Surface Ball(const Recipe& part, const Recipe& radius, float) {
  const int sides = ReadCount(part["sides"], 10, 3), bands = std::max(2, sides / 2);
  const Vec3 radii = radius.Raw().IsArray() ? radius.Vector3() : Vec3::ONE * radius.Float();
  std::vector<Ring> rings;
  for (int i = 0; i <= bands; ++i) {
    const float latitude = 180.0f * i / bands;
    // The poles get a radius of exactly 0, so their rings shrink to a point; the triangles without
    // area are dropped and no cap is added.
    rings.push_back(Spine(Y).MakeRing(Circle(sides, i % bands ? SinDeg(latitude) : 0), CosDeg(latitude)));
    for (Vec3& point : rings.back().points) point = Scale(point, radii);
  }
  return Skin(rings, part["crease"].Float(89));
}

Surface Tube(const Recipe& part, const Recipe& table, float) {
  const std::vector<Row> rows = ReadRows(table, 3, 4);
  const int sides = ReadCount(part["sides"], 6, 3), count = std::ssize(rows);
  const auto at = [&](int i) {
    // Clamping repeats the end points, so the run missing before the first and after the last
    // point has no length.
    const std::vector<float>& v = rows[std::clamp(i, 0, count - 1)].values;
    return Vec3{v[0], v[1], v[2]};
  };
  Quat frame = Quat::LookRotation(at(1) - at(0));
  float radius = part["radius"].Float(0.03f);
  std::vector<Ring> rings;
  for (int i = 0; i < count; ++i) {
    if (rows[i].values.size() > 3) radius = rows[i].values[3];
    // Turns the previous frame just far enough to face along the average of the two runs. Carrying
    // it on, rather than building a new one at each point, keeps the tube from twisting between
    // rings.
    frame = Quat::FromTo(frame.Forward(), (at(i) - at(i - 1)).Normalized() + (at(i + 1) - at(i)).Normalized()) * frame;
    rings.push_back(Spine(Z).MakeRing(Circle(sides, radius), 0, rows[i].color));
    for (Vec3& point : rings.back().points) point = at(i) + frame * point;
  }
  return Skin(rings, CreaseFor(sides));
}

/// A belt round wheels that are listed rearward along the ground and then forward over the top.
Surface Track(const Recipe& part, const Recipe& table, float) {
  constexpr float ARC_STEP = 30;
  const std::vector<Row> wheels = ReadRows(table, 3, 3);
  const float halfWidth = part["width"].Float() / 2, thickness = part["thickness"].Float(0.06f);
  const auto wheel = [&](int i) -> const std::vector<float>& { return wheels[Modulo(i, std::ssize(wheels))].values; };
  const auto center = [&](int i) { return Vec2{wheel(i)[0], wheel(i)[1]}; };
  const auto leavingAngle = [&](int i) {
    const Vec2 run = center(i + 1) - center(i);
    // The angle, seen from the wheel's centre, at which the straight run touches it; the next
    // wheel is touched at the same angle. Equal radii add 90 degrees, so a run in direction 180
    // leaves at 270, straight down. The centres must lie farther apart than the radii differ.
    return Atan2Deg(run.y, run.x) + AcosDeg((wheel(i)[2] - wheel(i + 1)[2]) / run.Length());
  };
  std::vector<Ring> rings;
  for (int i = 0; i < std::ssize(wheels); ++i) {
    // The turn of the belt round this wheel, brought between -90 and 270 so that a slight bend the
    // other way stays a small negative number. Below 10 degrees one ring at the middle angle is
    // enough; a half turn of 180 takes 6 steps and 7 rings.
    const float wrap = Repeat(leavingAngle(i - 1) - leavingAngle(i) + 90, 360) - 90;
    const int steps = wrap < ARC_STEP / 3 ? 0 : CeilToInt(wrap / ARC_STEP);
    for (int step = 0; step <= steps; ++step) {
      const float angle = leavingAngle(i - 1) - wrap * (steps == 0 ? 0.5f : static_cast<float>(step) / steps);
      const Vec2 out{CosDeg(angle), SinDeg(angle)}, inner = center(i) + out * wheel(i)[2],
                                                    outer = inner + out * thickness;
      const Spine across(X);
      rings.push_back({{across.Place(outer, -halfWidth), across.Place(outer, halfWidth), across.Place(inner, halfWidth),
                        across.Place(inner, -halfWidth)}});
    }
  }
  // Repeating the first ring tells Skin that the belt is a loop without caps. It is added before
  // the lengths are measured, so that it gets the full length rather than 0.
  rings.push_back(rings[0]);
  float length = 0;
  for (std::size_t i = 0; i < rings.size(); ++i) {
    if (i > 0) length += Distance(rings[i - 1].points[0], rings[i].points[0]);
    // Five values for four points, the last for the seam: the outside takes 0.05 to 0.95 of the
    // texture's width, and the edges the strips beside it.
    for (const float v : {0.05f, 0.95f, 1.0f, 0.0f, 0.05f})
      rings[i].panel.push_back({length / TRACK_TEXTURE_LENGTH, v});
  }
  return Skin(rings, ROUND_CREASE);
}

/// Pushes the surface in and out, for rocks and crowns.
void MakeLumpy(Surface& surface, float amount, int seed) {
  const Bounds bounds = BoundsOf(surface);
  const float frequency = 5 / bounds.Size().Length();
  for (Face& face : surface) {
    for (Corner& corner : face.corners) {
      // The shift depends on the position alone, so corners that share a place move together and
      // no gap opens.
      corner.position += (corner.position - bounds.Center()) * (amount * Noise(corner.position * frequency, seed));
    }
  }
}

}  // namespace

std::optional<Surface> ReadShape(const Recipe& part, float panelSize) {
  using Reader = Surface (*)(const Recipe& part, const Recipe& value, float panelSize);
  static constexpr std::pair<std::string_view, Reader> READERS[] = {
      {"loft", Loft}, {"skin", FreeSkin}, {"lathe", Lathe}, {"extrude", Extrusion},
      {"box", Box},   {"ball", Ball},     {"tube", Tube},   {"track", Track}};
  // A part with several of these keys takes the shape that comes first in the table.
  for (const auto& [key, read] : READERS) {
    if (!part.Raw().Has(key)) continue;
    Surface surface = read(part, part[key], panelSize);
    part[key].Require(!surface.empty(), "has no area");
    if (part["lumpy"]) MakeLumpy(surface, part["lumpy"].Float(), part["seed"].Int(0));
    return surface;
  }
  return std::nullopt;
}

}  // namespace velkor::bake
