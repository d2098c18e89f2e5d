/*
 * Draws a decal as a mesh cut from the renderers that its box touches. Submit asks Geometry for
 * that mesh, and Geometry cuts it anew only when a hash over the box and those renderers differs
 * from the last one. MayCarryDecal picks the renderers both for the hash and for the cutting, and
 * the two must agree, or a change in a surface could go unnoticed.
 */
#include "engine/render/decal_projector.h"

#include <bit>

#include "engine/render/material.h"
#include "engine/scene/register.h"

namespace velkor {
namespace {

const RegisterTypes<DecalProjector> registered;

/// FNV-1a over what a value's bits are.
class Fingerprinter {
 public:
  template <class T>
  void Add(const T& value) {
    // Bits are hashed rather than values, so 0 and -0 count as different, which costs no more than
    // a needless new cut.
    const auto bytes = std::bit_cast<std::array<unsigned char, sizeof(T)>>(value);
    for (const unsigned char byte : bytes) _hash = (_hash ^ byte) * 0x100000001b3ull;
  }
  std::uint64_t Hash() const { return _hash; }

 private:
  std::uint64_t _hash = 0xcbf29ce484222325ull;
};

bool MayCarryDecal(const Renderer& renderer, const DecalProjector& projector, const Bounds& region) {
  if (&renderer == &projector || renderer.shadows == ShadowMode::ShadowsOnly ||
      !projector.surfaceLayers.Has(renderer.Node().Layer())) {
    return false;
  }
  const Bounds bounds = renderer.WorldBounds();
  return bounds.IsEmpty() || bounds.Intersects(region);  // a land's bounds are unbounded
}

}  // namespace

void DecalProjector::Describe(Fields& fields) {
  Renderer::Describe(fields);
  VELKOR_FIELDS(fields, size, material, surfaceLayers);
}

Bounds DecalProjector::WorldBounds() const {
  return Bounds::FromCenter({}, Abs(size)).Transformed(Node().LocalToWorld());
}

// The layer mask and the ids need no separate check: a renderer that joins or leaves the selection
// alters the sequence that is hashed.
std::uint64_t DecalProjector::Fingerprint(const Bounds& region) const {
  Fingerprinter fingerprint;
  fingerprint.Add(Node().LocalToWorld());
  fingerprint.Add(size);
  for (const Renderer* renderer : Renderer::All()) {
    if (!MayCarryDecal(*renderer, *this, region)) continue;
    fingerprint.Add(renderer->Id());
    fingerprint.Add(renderer->Node().LocalToWorld());
    fingerprint.Add(renderer->SurfaceRevision());
  }
  return fingerprint.Hash();
}

const DecalGeometry& DecalProjector::Geometry() {
  const Bounds region = WorldBounds();
  const std::uint64_t fingerprint = Fingerprint(region);
  // The new hash is stored before the comparison. Zero is also the value before the first cut, so
  // a hash of zero never counts as a match and the mesh is cut again.
  if (std::exchange(_fingerprint, fingerprint) == fingerprint && fingerprint != 0) return _geometry;
  _geometry.Begin(Node().LocalToWorld().Inverse(), size);
  for (const Renderer* renderer : Renderer::All()) {
    if (!MayCarryDecal(*renderer, *this, region)) continue;
    // The corner buffer is emptied for each renderer, since AddTriangles takes everything in it;
    // otherwise earlier surfaces would be added twice.
    _corners.clear();
    renderer->AppendSurface(region, _corners);
    _geometry.AddTriangles(_corners);
  }
  return _geometry;
}

void DecalProjector::Submit(RenderView& view) {
  if (!material) return;
  const DecalGeometry& geometry = Geometry();
  if (geometry.IsEmpty()) return;
  view.draws.Add({.vertices = _geometry.Vertices(),
                  .indices = _geometry.Indices(),
                  .material = material,
                  .properties = &properties,
                  .bounds = WorldBounds(),
                  .shadows = ShadowMode::Off,
                  .receiveShadows = receiveShadows});
}

}  // namespace velkor
