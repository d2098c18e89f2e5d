#include "bake/model/unwrap.h"

#include <stb/stb_rect_pack.h>

namespace velkor::bake {
namespace {

/// Faces that hang together and look mostly along one axis, laid flat along it. Their `uv`s are metres until packed.
struct Island {
  std::vector<Face*> faces;
  Vec2 size;
};

Vec3 MainAxis(Vec3 normal) {
  // Weighted a little, so that faces at exactly 45 degrees do not fall either way by rounding.
  const Vec3 size = Scale(Abs(normal), {1, 1.02f, 0.98f});
  const int axis = size.x >= size.y && size.x >= size.z ? 0 : size.y >= size.z ? 1 : 2;
  Vec3 direction;
  direction[axis] = Sign(normal[axis]);
  return direction;
}

Rect Project(const Island& island, Vec3 right, Vec3 down) {
  Vec2 low{INF, INF}, high = -low;
  for (Face* face : island.faces) {
    for (Corner& corner : face->corners) {
      corner.uv = {Dot(corner.position, right), Dot(corner.position, down)};
      low = Min(low, corner.uv);
      high = Max(high, corner.uv);
    }
  }
  return Rect::FromCorners(low, high);
}

/// Turns the island to take the least room, lying on its long side.
void LayFlat(Island& island) {
  constexpr int TURNS = 12;
  const Vec3 axis = MainAxis(island.faces[0]->AreaVector());
  const Vec3 level = axis.z == 0 ? Vec3::FORWARD : Vec3::RIGHT;
  Vec3 best = level;
  float leastArea = INF;
  for (int turn = 0; turn < TURNS; ++turn) {
    const Vec3 right = Quat::AngleAxis(90.0f * turn / TURNS, axis) * level;
    const Rect rect = Project(island, right, Cross(axis, right));
    if (rect.width * rect.height >= leastArea * 0.9f) continue;
    leastArea = rect.width * rect.height;
    best = rect.width >= rect.height ? right : Cross(axis, right);
  }
  const Rect rect = Project(island, best, Cross(axis, best));
  island.size = rect.Size();
  for (Face* face : island.faces) {
    for (Corner& corner : face->corners) corner.uv -= rect.Min();
  }
}

/// A face laid flat along its island's axis, in metres.
struct FlatFace {
  std::array<Vec2, 3> points;
  Vec2 low, high;
};

FlatFace Flatten(const Face& face, Vec3 axis) {
  const Vec3 right = axis.x != 0 ? Vec3::FORWARD : Vec3::RIGHT, down = Cross(axis, right);
  FlatFace flat{.low = {INF, INF}, .high = {-INF, -INF}};
  for (int i = 0; i < 3; ++i) {
    flat.points[i] = {Dot(face.corners[i].position, right), Dot(face.corners[i].position, down)};
    flat.low = Min(flat.low, flat.points[i]);
    flat.high = Max(flat.high, flat.points[i]);
  }
  return flat;
}

/// Whether two flat faces cover some of the same place; faces that only touch, along an edge or at a corner, do not.
bool Overlap(const FlatFace& a, const FlatFace& b) {
  constexpr float TOUCH = 1e-4f;  // metres
  if (a.high.x <= b.low.x + TOUCH || b.high.x <= a.low.x + TOUCH || a.high.y <= b.low.y + TOUCH ||
      b.high.y <= a.low.y + TOUCH) {
    return false;
  }
  for (const FlatFace* face : {&a, &b}) {
    for (int i = 0; i < 3; ++i) {
      const Vec2 edge = face->points[(i + 1) % 3] - face->points[i];
      const float length = edge.Length();
      if (length <= 0) continue;
      const Vec2 across{-edge.y / length, edge.x / length};
      float aLow = INF, aHigh = -INF, bLow = INF, bHigh = -INF;
      for (const Vec2 p : a.points) aLow = std::min(aLow, Dot(p, across)), aHigh = std::max(aHigh, Dot(p, across));
      for (const Vec2 p : b.points) bLow = std::min(bLow, Dot(p, across)), bHigh = std::max(bHigh, Dot(p, across));
      if (aHigh <= bLow + TOUCH || bHigh <= aLow + TOUCH) return false;
    }
  }
  return true;
}

/// An island grows over the edges of its faces to those that look along its axis, but not over a fold: a face that
/// would lie on top of one of its own when laid flat starts an island of its own, so that no texel serves two places.
void CutIntoIslands(Surface& surface, std::vector<Island>& islands) {
  const std::vector<int> welds = WeldCorners(surface);
  const auto edge = [&](int face, int i) { return std::pair(welds[face * 3 + i], welds[face * 3 + (i + 1) % 3]); };
  std::map<std::pair<int, int>, int> faceOfEdge;
  for (int corner = 0; corner < std::ssize(welds); ++corner) faceOfEdge[edge(corner / 3, corner % 3)] = corner / 3;

  std::vector<bool> taken(surface.size());
  for (int seed = 0; seed < std::ssize(surface); ++seed) {
    if (taken[seed]) continue;
    const Vec3 axis = MainAxis(surface[seed].AreaVector());
    Island& island = islands.emplace_back();
    std::vector<FlatFace> laid{Flatten(surface[seed], axis)};
    taken[seed] = true;
    for (std::vector open{seed}; !open.empty();) {
      const int face = open.back();
      open.pop_back();
      island.faces.push_back(&surface[face]);
      for (int i = 0; i < 3; ++i) {
        const auto across = faceOfEdge.find({edge(face, i).second, edge(face, i).first});
        if (across == faceOfEdge.end() || taken[across->second]) continue;
        if (MainAxis(surface[across->second].AreaVector()) != axis) continue;
        const FlatFace flat = Flatten(surface[across->second], axis);
        if (std::ranges::any_of(laid, [&](const FlatFace& other) { return Overlap(flat, other); })) continue;
        laid.push_back(flat);
        taken[across->second] = true;
        open.push_back(across->second);
      }
    }
    LayFlat(island);
  }
}

/// Empty when they do not fit.
std::vector<stbrp_rect> Pack(std::span<const Island> islands, float density, int atlasSize) {
  const auto texels = [&](float metres) { return CeilToInt(metres * density) + 2 * ATLAS_GUTTER; };
  std::vector<stbrp_rect> rects;
  for (const Island& island : islands) rects.push_back({.w = texels(island.size.x), .h = texels(island.size.y)});
  std::vector<stbrp_node> nodes(atlasSize);
  stbrp_context context;
  stbrp_init_target(&context, atlasSize, atlasSize, nodes.data(), atlasSize);
  if (!stbrp_pack_rects(&context, rects.data(), static_cast<int>(rects.size()))) rects.clear();
  return rects;
}

}  // namespace

std::optional<float> Unwrap(Blueprint& blueprint, int atlasSize) {
  constexpr float SHRINK = 0.97f;
  constexpr int ATTEMPTS = 60;
  std::vector<Island> islands;
  for (Solid& solid : blueprint.solids) {
    if (solid.finish == Finish::Paint) CutIntoIslands(solid.surface, islands);
  }
  if (islands.empty()) return 1;

  float area = 0;
  for (const Island& island : islands) area += island.size.x * island.size.y;
  float density = atlasSize / std::sqrt(area);
  for (int attempt = 0; attempt < ATTEMPTS; ++attempt, density *= SHRINK) {
    const std::vector<stbrp_rect> rects = Pack(islands, density, atlasSize);
    if (rects.empty()) continue;
    for (std::size_t i = 0; i < islands.size(); ++i) {
      const Vec2 origin{static_cast<float>(rects[i].x + ATLAS_GUTTER), static_cast<float>(rects[i].y + ATLAS_GUTTER)};
      for (Face* face : islands[i].faces) {
        for (Corner& corner : face->corners) corner.uv = (origin + corner.uv * density) / atlasSize;
      }
    }
    return density;
  }
  return std::nullopt;
}

}  // namespace velkor::bake
