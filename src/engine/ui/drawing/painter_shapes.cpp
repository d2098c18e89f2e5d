/*
 * Turns lines, outlines, filled shapes and shadows into triangles with soft edges, and adds them
 * to the paint list. Curved shapes first become points in `path`; `BuildBands` then lays copies of
 * the outline side by side, each with its own alpha, and joins them. `Stroke`, `Polygon` and
 * `Shadow` add the result. The list's `path`, `dash`, `normals` and figure are shared room, so a
 * span into one of them lasts until the next shape is built there.
 */
#include "engine/render/camera.h"
#include "engine/ui/drawing/paint_list.h"
#include "engine/ui/painter.h"

// Edges are smoothed by a strip, one pixel wide, over which the colour fades out.

namespace velkor {
namespace {

constexpr float MAX_CHORD_ERROR = 0.12f;  // pixels
constexpr int MAX_CIRCLE_SEGMENTS = 192;
constexpr float MAX_MITER = 4;
constexpr float MAX_DASHES = 1000;

/// A copy of an outline, moved to its right: outward, when it runs counter-clockwise.
struct Band {
  float offset;
  float alpha;
};

// Leaves out a point within a hundredth of a pixel of the last, as an edge without length has no
// direction to take a normal from.
void Extend(std::vector<Vec2>& path, Vec2 point, float pixel) {
  if (path.empty() || Distance(path.back(), point) > pixel / 100) path.push_back(point);
}

void DropClosingPoint(std::vector<Vec2>& path, float pixel) {
  if (path.size() > 1 && Distance(path.front(), path.back()) <= pixel / 100) path.pop_back();
}

void AppendArc(std::vector<Vec2>& path, Vec2 center, float radius, float from, float to, float pixel) {
  // A chord over the angle `step` strays from the arc by radius * (1 - cos(step / 2)), solved here
  // for the step. A radius of 50 pixels gives about 7.9 degrees, so a quarter circle takes 12
  // segments. A radius below a pixel counts as one, which keeps the cosine in range.
  const float step = 2 * AcosDeg(1 - MAX_CHORD_ERROR * pixel / Max(radius, pixel));
  const float sweep = Clamp(to - from, -360, 360);
  const int segments = std::clamp(CeilToInt(std::abs(sweep) / Max(step, 0.1f)), 2, MAX_CIRCLE_SEGMENTS);
  for (int i = 0; i <= segments; ++i) {
    const float angle = from + sweep * i / segments;
    Extend(path, center + Vec2{CosDeg(angle), SinDeg(angle)} * radius, pixel);
  }
}

// The arcs start at the upper right and run counter-clockwise, a quarter turn at each corner. With
// a radius of zero, `Extend` keeps one point of each, and the box has four corners.
std::span<const Vec2> RoundedBox(PaintList& list, const Rect& rect, float radius) {
  const float pixel = list.Current().pixelSize;
  radius = Clamp(radius, 0, Min(rect.width, rect.height) / 2);
  const Vec2 min = rect.Min() + Vec2{radius, radius}, max = rect.Max() - Vec2{radius, radius};
  list.path.clear();
  float angle = 0;
  for (const Vec2 center : {max, Vec2{min.x, max.y}, min, Vec2{max.x, min.y}}) {
    AppendArc(list.path, center, radius, angle, angle + 90, pixel);
    angle += 90;
  }
  DropClosingPoint(list.path, pixel);
  return list.path;
}

/// Lengthens the indices by `count`, and gives where the new ones begin.
std::uint32_t* Grow(std::vector<std::uint32_t>& indices, std::size_t count) {
  indices.resize(indices.size() + count);
  return indices.data() + indices.size() - count;
}

/// Which way an edge faces, to its right.
Vec2 NormalOf(Vec2 from, Vec2 to) {
  const Vec2 edge = to - from;
  return Vec2{edge.y, -edge.x} / Max(edge.Length(), 1e-12f);
}

/// Each edge's normal, into the list's room for them.
std::span<const Vec2> EdgeNormals(PaintList& list, std::span<const Vec2> points, bool closed) {
  const std::size_t count = points.size(), edges = closed ? count : count - 1;
  list.normals.resize(edges);
  for (std::size_t i = 0; i < edges; ++i) list.normals[i] = NormalOf(points[i], points[i + 1 == count ? 0 : i + 1]);
  return list.normals;
}

/// Where a band passes a corner of the outline, in the band's colour.
Vertex BandCorner(Vec2 point, Vec2 miter, const Band& band, Color color) {
  const Vec2 at = point + miter * band.offset;
  return {{at.x, at.y, 0}, {}, color.WithAlpha(color.a * band.alpha)};
}

/// How far the fade at an open end reaches past it.
Vec3 CapReach(Vec2 end, Vec2 neighbour, float pixel) {
  const Vec2 along = end - neighbour;
  const Vec2 out = along / Max(along.Length(), 1e-12f) * (pixel / 2);
  return {out.x, out.y, 0};
}

/// Which way, and how far for each unit of offset, a corner of an outline moves.
Vec2 Miter(std::span<const Vec2> normals, std::size_t i, bool closed) {
  // The ends of an open line have one edge beside them, and take its normal as it is.
  if (!closed && i == 0) return normals[0];
  if (!closed && i == normals.size()) return normals[i - 1];
  const Vec2 mean = (normals[i == 0 ? normals.size() - 1 : i - 1] + normals[i]) / 2;
  // Dividing by the squared length keeps the band parallel to both edges: at a right angle the
  // normals (0, -1) and (1, 0) have the mean (0.5, -0.5), which becomes (1, -1). The floor of 1/16
  // stops a sharp corner from reaching further than 4 times the offset.
  return mean / Max(mean.LengthSquared(), 1 / Square(MAX_MITER));
}

/// Joins neighbouring bands with triangles, in the list's figure.
void BuildBands(PaintList& list, std::span<const Vec2> points, bool closed, std::span<const Band> bands,
                const Brush& brush) {
  list.figureVertices.clear();
  list.figureIndices.clear();
  if (points.size() < 2) return;
  const auto count = static_cast<std::uint32_t>(points.size()), stride = static_cast<std::uint32_t>(bands.size());
  const std::span<const Vec2> normals = EdgeNormals(list, points, closed);
  list.figureIndices.resize(normals.size() * (stride - 1) * 6);
  std::uint32_t* index = list.figureIndices.data();
  for (std::uint32_t i = 0; i < count; ++i) {
    const Vec2 miter = Miter(normals, i, closed);
    const Color color = brush.At(points[i]);
    for (const Band& band : bands) list.figureVertices.push_back(BandCorner(points[i], miter, band, color));
    if (!closed && i + 1 == count) break;
    for (std::uint32_t band = 0; band + 1 < stride; ++band) {
      // A point's bands lie together: with 4 bands, point 2 and band 1 give vertex 9, and its
      // neighbour along the line is 13. The last point of a closed outline joins the first.
      const std::uint32_t here = i * stride + band, next = (i + 1 == count ? 0 : i + 1) * stride + band;
      for (const std::uint32_t corner : {here, next, next + 1, here, next + 1, here + 1}) *index++ = corner;
    }
  }
}

/// A line thinner than a pixel is drawn a pixel wide, and fainter.
std::array<Band, 4> LineBands(float thickness, float pixel) {
  // For 3 pixels the bands lie at -2, -1, 1 and 2, so the colour is half gone at 1.5, the line's
  // true edge. For half a pixel the core shrinks to nothing and the alpha is 0.5.
  const float core = Max(0, thickness - pixel) / 2, alpha = Min(1, thickness / pixel);
  return {{{-core - pixel, 0}, {-core, alpha}, {core, alpha}, {core + pixel, 0}}};
}

/// Fades the two ends of the open line in the list's figure.
void AddCaps(PaintList& list, std::span<const Vec2> points, std::uint32_t stride) {
  const auto last = static_cast<std::uint32_t>(points.size() - 1);
  std::uint32_t* index = Grow(list.figureIndices, 2 * (stride - 1) * 6);
  for (const auto& [end, neighbour] : {std::pair(0u, 1u), std::pair(last, last - 1)}) {
    const Vec3 out = CapReach(points[end], points[neighbour], list.Current().pixelSize);
    const auto cap = static_cast<std::uint32_t>(list.figureVertices.size());
    for (std::uint32_t band = 0; band < stride; ++band) {
      const std::uint32_t rim = end * stride + band, tip = cap + band;
      // This has to be a copy: the tip starts from the rim's place before the rim moves back, and
      // `push_back` may move the vertices in memory.
      Vertex vertex = list.figureVertices[rim];
      list.figureVertices[rim].position -= out;
      vertex.position += out;
      vertex.color.a = 0;
      list.figureVertices.push_back(vertex);
      if (band + 1 < stride) {
        for (const std::uint32_t corner : {rim, tip, tip + 1, rim, tip + 1, rim + 1}) *index++ = corner;
      }
    }
  }
}

/// The triangles of a straight line, laid out as `BuildBands` and `AddCaps` lay them: the strips between its four
/// bands, then the fades at either end.
constexpr auto SEGMENT_INDICES = [] {
  std::array<std::uint32_t, 54> indices{};
  std::size_t i = 0;
  // Vertices 0 to 3 are the start and 4 to 7 the end, with their faded tips at 8 and 12. Three
  // strips of three quads make the 54 indices.
  for (const auto& [from, to] : {std::pair(0u, 4u), std::pair(0u, 8u), std::pair(4u, 12u)}) {
    for (std::uint32_t band = 0; band < 3; ++band) {
      const std::uint32_t here = from + band, next = to + band;
      for (const std::uint32_t corner : {here, next, next + 1, here, next + 1, here + 1}) indices[i++] = corner;
    }
  }
  return indices;
}();

/// A straight open line: what `BuildBands` and `AddCaps` give for two points, without their work for corners.
void AddSegment(PaintList& list, Vec2 from, Vec2 to, std::span<const Band, 4> bands, Color color) {
  const Vec2 normal = NormalOf(from, to);
  std::array<Vertex, 16> corners;
  for (std::size_t band = 0; band < 4; ++band) {
    corners[band] = BandCorner(from, normal, bands[band], color);
    corners[4 + band] = BandCorner(to, normal, bands[band], color);
  }
  const float pixel = list.Current().pixelSize;
  for (const auto& [end, reach] :
       {std::pair(0u, CapReach(from, to, pixel)), std::pair(4u, CapReach(to, from, pixel))}) {
    for (std::uint32_t band = 0; band < 4; ++band) {
      Vertex& rim = corners[end + band];
      Vertex& tip = corners[8 + end + band];
      tip = rim;
      rim.position -= reach;
      tip.position += reach;
      tip.color.a = 0;
    }
  }
  list.Add(corners, SEGMENT_INDICES);
}

// The size is added to the snapped corner, so that a box keeps its width in pixels as it moves. At
// a width of 10.4, both 0.3 and 0.7 give 10, where snapping the corners apart would give 11 and
// 10.
Rect Snapped(const PaintList& list, const Rect& rect) {
  const Vec2 min = list.Snap(rect.Min());
  return Rect::FromCorners(min, list.Snap(min + rect.Size()));
}

/// A strip between two points of the world that faces the camera.
void AddFacingStrip(PaintList& list, Vec3 from, Vec3 to, const Pen& pen, bool thicknessInPixels) {
  // Takes points in world space, and needs a view. The pixel's size is measured at each end, so
  // the strip's fade suits both when one is much farther away.
  const RenderView& view = *list.View();
  list.figureVertices.clear();
  for (const Vec3 end : {from, to}) {
    const float pixel = 1 / view.PixelsPerMeter(end);
    const Vec3 sight = view.camera.orthographic ? view.eye.rotation.Forward() : (end - view.eye.position).Normalized();
    const Vec3 side = Cross((to - from).Normalized(), sight).Normalized();
    for (const Band& band : LineBands(pen.thickness * (thicknessInPixels ? pixel : 1), pixel)) {
      list.figureVertices.push_back({end + side * band.offset, {}, pen.color.WithAlpha(pen.color.a * band.alpha)});
    }
  }
  static constexpr std::uint32_t INDICES[] = {0, 4, 5, 0, 5, 1, 1, 5, 6, 1, 6, 2, 2, 6, 7, 2, 7, 3};
  list.Add(list.figureVertices, INDICES);
}

}  // namespace

Color Brush::At(Vec2 point) const {
  // The share is how far the point lies along the line from start to end: from (0, 0) to (10, 0),
  // the point (2.5, 7) gets 0.25.
  return start == end ? color : Lerp(color, endColor, Dot(point - start, end - start) / (end - start).LengthSquared());
}

float Painter::PixelSize() const { return _list.Current().pixelSize; }

void Painter::Line(Vec2 from, Vec2 to, const Pen& pen) { Polyline(std::array{from, to}, pen); }

void Painter::Line3D(Vec3 from, Vec3 to, const Pen& pen, bool thicknessInPixels) {
  Pen scaled = pen;
  if (!_list.View()) {
    if (thicknessInPixels) scaled.thickness *= PixelSize();
    return Line(from.XY(), to.XY(), scaled);
  }
  // Measured before the transform, so that dashes and gaps are in local units as well.
  const float length = Distance(from, to);
  if (!(length > 0)) return;
  const Mat4 transform = _list.Current().transform;
  if (!thicknessInPixels) scaled.thickness *= transform.TransformVector(Vec3::UP).Length();
  from = transform.TransformPoint(from);
  to = transform.TransformPoint(to);

  // Only the share of it that lies ahead of the camera has a width on the screen.
  const RenderView& view = *_list.View();
  const auto depth = [&](Vec3 p) {
    return Dot(p - view.eye.position, view.eye.rotation.Forward()) - view.camera.nearClip;
  };
  if (depth(from) < 0 && depth(to) < 0) return;
  // The share of the line at which it meets the near plane: depths of -1 and 3 give 0.25, and the
  // drawing starts there.
  const float crossing = InverseLerp(depth(from), depth(to), 0);
  const float first = depth(from) < 0 ? crossing : 0, last = depth(to) < 0 ? crossing : 1;

  // Dashes are counted in shares of the line: a dash of 3 and a gap of 1 on a length of 20 give a
  // period of 0.2 and a dash of 0.15.
  const float period = pen.dash > 0 ? Max((pen.dash + pen.gap) / length, 1 / MAX_DASHES) : 1;
  const float dash = pen.dash > 0 ? period * pen.dash / (pen.dash + pen.gap) : 1;
  _list.Push();
  // The ends are in the world already, and the old transform would move them a second time when
  // the list places them.
  _list.SetTransform({});
  for (float start = 0; start < last; start += period) {
    if (start + dash <= first) continue;
    AddFacingStrip(_list, Lerp(from, to, Max(start, first)), Lerp(from, to, Min(start + dash, last)), scaled,
                   thicknessInPixels);
  }
  _list.Pop();
}

void Painter::Polyline(std::span<const Vec2> points, const Pen& pen, bool closed) {
  if (points.size() < 2 || pen.thickness <= 0 || pen.color.a <= 0) return;
  pen.dash > 0 && pen.gap > 0 ? Dashes(points, pen, closed) : Stroke(points, pen, closed);
}

void Painter::Stroke(std::span<const Vec2> points, const Pen& pen, bool closed) {
  if (points.size() < 2) return;
  const auto bands = LineBands(pen.thickness, PixelSize());
  if (points.size() == 2 && !closed) return AddSegment(_list, points[0], points[1], bands, pen.color);
  BuildBands(_list, points, closed, bands, pen.color);
  if (!closed) AddCaps(_list, points, bands.size());
  _list.Add(_list.figureVertices, _list.figureIndices);
}

/// The pattern is stretched to go round a closed figure a whole number of times, with a dash across its first corner.
void Painter::Dashes(std::span<const Vec2> points, const Pen& pen, bool closed) {
  const std::size_t edges = points.size() - (closed ? 0 : 1);
  float total = 0;
  for (std::size_t i = 0; i < edges; ++i) total += Distance(points[i], points[(i + 1) % points.size()]);
  // Written so that a length that isn't a number is turned away too.
  if (!(total > 0 && total < INF)) return;
  float period = Max(pen.dash + pen.gap, total / MAX_DASHES);
  // A length of 100 and a period of 15 give 6.67 repeats, rounded to 7, so the period becomes
  // about 14.3.
  if (closed) period = total / Max(1, Round(total / period));
  const float dash = period * pen.dash / (pen.dash + pen.gap);

  std::size_t edge = 0;
  float edgeStart = 0;
  const auto corner = [&](std::size_t index) { return points[index % points.size()]; };
  const auto edgeLength = [&] { return Distance(corner(edge), corner(edge + 1)); };
  // Moves forward along the outline and adds the corners it passes to the dash. It doesn't go
  // back, so distances must be asked in rising order. On a closed outline it may run past the last
  // edge, and `corner` wraps round.
  const auto walkTo = [&](float distance) {
    while (edgeStart + edgeLength() < distance && (closed || edge + 1 < edges)) {
      edgeStart += edgeLength();
      Extend(_list.dash, corner(++edge), PixelSize());
    }
    return Lerp(corner(edge), corner(edge + 1), InverseLerp(edgeStart, edgeStart + edgeLength(), distance));
  };
  // With a total of 90, a period of 15 and a dash of 10, the starts are 10, 25 and so on to 85,
  // and the last dash ends 5 beyond the first corner.
  for (float start = closed ? period - dash / 2 : 0; start < total; start += period) {
    const Vec2 first = walkTo(start);
    // Replaces the list after the walk, since the corners passed in the gap were added to it.
    _list.dash.assign(1, first);
    const Vec2 last = walkTo(start + dash);
    Extend(_list.dash, last, PixelSize());
    Stroke(_list.dash, pen, false);
  }
}

void Painter::Arc(Vec2 center, float radius, float startAngle, float endAngle, const Pen& pen) {
  const bool whole = std::abs(endAngle - startAngle) >= 360;
  _list.path.clear();
  AppendArc(_list.path, center, radius, startAngle, endAngle, PixelSize());
  // The wider limit, a tenth of a pixel, catches an end that rounding has set slightly apart from
  // the start.
  if (whole) DropClosingPoint(_list.path, PixelSize() * 10);
  Polyline(_list.path, pen, whole);
}

void Painter::Frame(const Rect& rect, const Pen& pen, float cornerRadius) {
  // The line's outer edge is put on whole pixels, as a box's edge is.
  const Vec2 half{pen.thickness / 2, pen.thickness / 2};
  // The line is centred on the rectangle's edge: with a thickness of 1, a side at 10 has its outer
  // edge at 9.5, which snaps to 10, and the line then runs along 10.5.
  const Rect outer = Snapped(_list, Rect::FromCorners(rect.Min() - half, rect.Max() + half));
  Polyline(RoundedBox(_list, Rect::FromCorners(outer.Min() + half, outer.Max() - half), cornerRadius), pen, true);
}

void Painter::Polygon(std::span<const Vec2> points, const Brush& brush) {
  if (points.size() < 3 || (brush.color.a <= 0 && brush.endColor.a <= 0)) return;
  float area = 0;
  for (std::size_t i = 2; i < points.size(); ++i) area += Cross(points[i - 1] - points[0], points[i] - points[0]);
  // The sign of the area tells which way the points run, so that the fade faces outward for either
  // direction, half a pixel on each side of the edge.
  const float out = Sign(area) * PixelSize() / 2;
  BuildBands(_list, points, true, std::array{Band{-out, 1}, Band{out, 0}}, brush);
  // The inside is a fan from the first point over the full-alpha band, whose vertices are the even
  // ones: the first triangle is 0, 2, 4. The first point must therefore see the whole shape.
  std::uint32_t* index = Grow(_list.figureIndices, 3 * (points.size() - 2));
  for (std::uint32_t i = 2; i < points.size(); ++i) {
    for (const std::uint32_t corner : {0u, 2 * i - 2, 2 * i}) *index++ = corner;
  }
  _list.Add(_list.figureVertices, _list.figureIndices);
}

void Painter::Triangle(Vec2 a, Vec2 b, Vec2 c, const Brush& brush) { Polygon(std::array{a, b, c}, brush); }

void Painter::Pie(Vec2 center, float radius, float startAngle, float endAngle, const Brush& brush) {
  _list.path.clear();
  // The centre goes in first because the fan of `Polygon` starts there; a whole circle needs no
  // centre.
  if (std::abs(endAngle - startAngle) < 360) _list.path.push_back(center);
  AppendArc(_list.path, center, radius, startAngle, endAngle, PixelSize());
  DropClosingPoint(_list.path, PixelSize() * 10);
  Polygon(_list.path, brush);
}

void Painter::Box(const Rect& rect, const Brush& brush, float cornerRadius) {
  if (rect.width <= 0 || rect.height <= 0) return;
  Rect snapped = Snapped(_list, rect);
  // Snapping can bring both sides of a thin box to the same pixel, which would leave nothing to
  // draw.
  snapped.width = Max(snapped.width, PixelSize());
  snapped.height = Max(snapped.height, PixelSize());
  Polygon(RoundedBox(_list, snapped, cornerRadius), brush);
}

void Painter::Shadow(const Rect& rect, Color color, float cornerRadius, float reach) {
  const auto outline = RoundedBox(_list, Snapped(_list, rect), Max(cornerRadius, 2 * PixelSize()));
  if (outline.size() < 3) return;
  // Nothing is drawn inside the box, as the alpha rises from 0 to 1 across the pixel at its edge.
  // With a reach of 10 it falls to 0.45 at 3, 0.14 at 6 and 0 at 10.
  const Band bands[] = {
      {-PixelSize() / 2, 0}, {PixelSize() / 2, 1}, {reach * 0.3f, 0.45f}, {reach * 0.6f, 0.14f}, {reach, 0}};
  BuildBands(_list, outline, true, bands, color);
  _list.Add(_list.figureVertices, _list.figureIndices);
}

void Painter::PushTransform(Vec2 offset, float angle, float scale) {
  _list.Push();
  // Multiplied from the right, so the offset is measured in the units of the transform already in
  // force.
  _list.SetTransform(_list.Current().transform *
                     Mat4::Compose({offset.x, offset.y, 0}, Quat::Euler(0, 0, angle), Vec3::ONE * scale));
}

void Painter::PushClip(const Rect& rect, bool round) {
  // An empty area hides by alpha instead of planes, and still pushes a state, so that the caller's
  // `Pop` has its match.
  if (rect.width <= 0 || rect.height <= 0) {
    _list.Push();
    return _list.Fade(0);
  }
  if (!round) {
    const Vec2 min = rect.Min(), max = rect.Max();
    return PushClip(std::array{min, Vec2{max.x, min.y}, max, Vec2{min.x, max.y}});
  }
  _list.path.clear();
  // The circle is built with a diameter of 1 and stretched below, so the pixel is scaled down to
  // match. Doubling it allows a coarser curve, and so fewer planes to test figures against.
  AppendArc(_list.path, {}, 0.5f, 0, 360, 2 * PixelSize() / Max(rect.width, rect.height));
  // The point at 360 degrees repeats the first, and would give `Clip` an edge with next to no
  // length.
  _list.path.pop_back();
  for (Vec2& point : _list.path) point = rect.Center() + Scale(point, rect.Size());
  PushClip(_list.path);
}

void Painter::PushClip(std::span<const Vec2> points) {
  _list.Push();
  _list.Clip(points);
}

void Painter::Pop() { _list.Pop(); }

}  // namespace velkor
