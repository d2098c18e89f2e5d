#include "engine/render/effects/line_renderer.h"

#include "engine/render/effects/effect_world.h"
#include "engine/scene/register.h"
#include "engine/scene/world.h"

namespace velkor {
namespace {
const RegisterTypes<LineRenderer> registered;
}  // namespace

void LineRenderer::Describe(Fields& fields) {
  Ribbon::Describe(fields);
  VELKOR_FIELDS(fields, points, worldSpace, loop);
}

void LineRenderer::Awake() {
  Listen(World::Shifted(), [this](Vec3 delta) {
    if (!worldSpace) return;
    for (Vec3& point : points) point += delta;
  });
}

void LineRenderer::OnEnable() { EffectWorld::Get().lines.Add(*this); }

void LineRenderer::OnDisable() { EffectWorld::Get().lines.Remove(*this); }

void EnabledLines::Add(LineRenderer& line) {
  line._listed = _lines.size();
  _lines.push_back(&line);
}

void EnabledLines::Remove(LineRenderer& line) {
  if (line._listed >= _lines.size() || _lines[line._listed] != &line) return;
  _lines[line._listed] = nullptr;
  if (++_gaps * 2 <= _lines.size()) return;
  std::size_t kept = 0;
  for (LineRenderer* listed : _lines) {
    if (!listed) continue;
    listed->_listed = kept;
    _lines[kept++] = listed;
  }
  _lines.resize(kept);
  _gaps = 0;
}

}  // namespace velkor
