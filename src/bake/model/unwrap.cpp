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
    taken[seed] = true;
    for (std::vector open{seed}; !open.empty();) {
      const int face = open.back();
      open.pop_back();
      island.faces.push_back(&surface[face]);
      for (int i = 0; i < 3; ++i) {
        const auto across = faceOfEdge.find({edge(face, i).second, edge(face, i).first});
        if (across == faceOfEdge.end() || taken[across->second]) continue;
        if (MainAxis(surface[across->second].AreaVector()) != axis) continue;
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
