/*
 * Turns the box of a crew module into seats and builds the block figures to put in them. SeatingIn
 * decides from the box alone how many sit there, which way they face and how far they must lean
 * back to fit under the roof. Its whole-degree recline is what FigureMesh takes, and that keeps
 * one shared mesh for each angle in `figures`.
 */
#include "game/damage/crew_figures.h"

#include <map>

#include "engine/render/primitives.h"
#include "engine/scene/mesh.h"
#include "engine/scene/world_local.h"

namespace velkor {
namespace {

// Metres.
constexpr float BENCH_LENGTH = 1;
constexpr float SEAT_PITCH = 0.5f;
constexpr float FIGURE_HEIGHT = 0.72f;  // from the seat up
constexpr float FIGURE_HEAD_ROOM = 0.03f;
constexpr float LEAST_SEAT_HEIGHT = 0.02f;
constexpr float BACKREST = 0.13f;
constexpr float FIGURE_MAX_RECLINE_DEG = 60;

struct Block {
  Bounds box;
  bool reclines;
  bool paired;
};

// Metres from the seat, facing +z. Paired blocks are given for +x only and mirrored by FigureMesh;
// legs do not recline.
constexpr Block BLOCKS[] = {
    {{{-0.18f, 0, -0.1f}, {0.18f, 0.5f, 0.1f}}, true, false},           // torso
    {{{-0.11f, 0.5f, -0.11f}, {0.11f, 0.72f, 0.11f}}, true, false},     // head
    {{{0.18f, 0.2f, -0.05f}, {0.28f, 0.5f, 0.05f}}, true, true},        // upper arm
    {{{0.18f, 0.2f, 0.05f}, {0.28f, 0.3f, 0.33f}}, true, true},         // forearm
    {{{0.005f, -0.17f, -0.1f}, {0.175f, 0, 0.45f}}, false, true},       // thigh
    {{{0.005f, -0.45f, 0.28f}, {0.175f, -0.17f, 0.45f}}, false, true},  // shin
};

WorldLocal<std::map<int, Ref<Mesh>>> figures;

// Rotation comes after placing, so a block swings about the seat and not about its own middle.
// `base` shifts the cube's indices past the vertices already there.
void AddBlock(Mesh& mesh, Quat rotation, Vec3 center, Vec3 size) {
  const Mesh& cube = *PrimitiveMesh(Primitive::Cube);
  const auto base = static_cast<std::uint32_t>(mesh.positions.size());
  for (const Vec3 corner : cube.positions) mesh.positions.push_back(rotation * (center + Scale(corner, size)));
  for (const std::uint32_t index : cube.indices) mesh.indices.push_back(base + index);
}

}  // namespace

Seating SeatingIn(const Mat4& box) {
  const Vec3 x = box.columns[0].XYZ(), y = box.columns[1].XYZ(), z = box.columns[2].XYZ(), center = box.Translation();
  Seating seating;
  Vec3 row, depth = z;
  if (Max(x.Length(), z.Length()) > BENCH_LENGTH) {
    std::tie(row, depth) = z.Length() >= x.Length() ? std::pair(z, x) : std::pair(x, z);
    // A row along a wall faces inward: if its forward direction points away from the vehicle's
    // origin, it is turned round.
    if (Dot(depth, center) > 0) depth = -depth;
    seating.count = std::max(1, RoundToInt(row.Length() / SEAT_PITCH));
  }

  const float available = y.Length() - FIGURE_HEAD_ROOM;
  const float lift = Max(available - FIGURE_HEIGHT, LEAST_SEAT_HEIGHT);
  // A box 1 m high leaves 0.97, a lift of 0.25 and no recline. At 0.6 m the lift is down to 0.02,
  // and 0.55 / 0.72 gives 40 degrees.
  seating.reclineDeg = RoundToInt(Min(AcosDeg((available - lift) / FIGURE_HEIGHT), FIGURE_MAX_RECLINE_DEG));
  seating.pitch = row / static_cast<float>(seating.count);
  const Vec3 seat = center - (y + depth) / 2 + y.Normalized() * lift + depth.Normalized() * BACKREST;
  // Half a row less half a pitch centres the people: four on 2 m start 0.75 m before the middle.
  seating.first = {seat - (row - seating.pitch) / 2, Quat::LookRotation(depth, y)};
  return seating;
}

Ref<Mesh> FigureMesh(int reclineDeg) {
  Ref<Mesh>& mesh = (*figures)[reclineDeg];
  if (mesh) return mesh;
  mesh = Assets::Create<Mesh>(fmt::format("Armor x-ray figure {}", reclineDeg));
  for (const auto& [box, reclines, paired] : BLOCKS) {
    const Quat rotation = Quat::Euler(reclines ? static_cast<float>(-reclineDeg) : 0, 0, 0);
    AddBlock(*mesh, rotation, box.Center(), box.Size());
    if (paired) AddBlock(*mesh, rotation, Scale(box.Center(), {-1, 1, 1}), box.Size());
  }
  mesh->Commit();
  return mesh;
}

}  // namespace velkor
