/*
 * Turns a profile about y into rings of vertices and joins each ring to the one before with two
 * triangles a segment.
 */
#include "engine/render/environment/rings.h"

namespace velkor {

Ref<Mesh> CreateRings(std::span<const Vec2> profile, int segments) {
  const Ref<Mesh> mesh = Assets::Create<Mesh>("Rings");
  for (std::uint32_t ring = 0; ring < profile.size(); ++ring) {
    for (int segment = 0; segment < segments; ++segment) {
      const float bearing = 360.0f * segment / segments;
      mesh->positions.push_back(
          {profile[ring].x * SinDeg(bearing), profile[ring].y, profile[ring].x * CosDeg(bearing)});
      if (ring == 0) continue;
      // The remainder closes the ring: of 48 segments, number 47 joins number 0 instead of running
      // into the next ring.
      const std::uint32_t here = ring * segments + segment, next = ring * segments + (segment + 1) % segments;
      mesh->indices.insert(mesh->indices.end(), {here - segments, here, next, here - segments, next, next - segments});
    }
  }
  mesh->Commit();
  return mesh;
}

}  // namespace velkor
