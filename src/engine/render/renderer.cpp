/*
 * Keeps the world's enabled renderers in one unordered vector in which each knows its own index,
 * so that leaving takes constant time.
 */
#include "engine/render/renderer.h"

#include "engine/scene/fields.h"
#include "engine/scene/world_local.h"

namespace velkor {
namespace {
WorldLocal<std::vector<Renderer*>> enabled;
}  // namespace

void Renderer::Describe(Fields& fields) { VELKOR_FIELDS(fields, shadows, receiveShadows); }

std::span<Renderer* const> Renderer::All() { return *enabled; }

void Renderer::OnEnable() {
  _slot = static_cast<int>(enabled->size());
  enabled->push_back(this);
}

void Renderer::OnDisable() {
  if (_slot < 0) return;
  // If this renderer is itself the last, it is written back over itself and then popped.
  enabled->back()->_slot = _slot;
  (*enabled)[_slot] = enabled->back();
  enabled->pop_back();
  _slot = -1;
}

}  // namespace velkor
