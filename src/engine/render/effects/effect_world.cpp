/*
 * Keeps the lists of live effects and ties them to the frame. The constructor connects the work to
 * signals: one phase advances particles and trails, each camera has the painter draw them, a later
 * phase ages debug lines, and a shift of the world moves stored positions along. Lines are kept in
 * slots that they remember themselves, so that removal needs no search.
 */
#include "engine/render/effects/effect_world.h"

#include "engine/render/effects/debug_lines.h"
#include "engine/render/effects/line_renderer.h"
#include "engine/render/effects/particle_system.h"
#include "engine/render/effects/trail_renderer.h"
#include "engine/render/graphics.h"
#include "engine/scene/clock.h"
#include "engine/scene/world.h"
#include "engine/scene/world_local.h"

namespace velkor {
namespace {
WorldLocal<EffectWorld> effectWorld;
}  // namespace

EffectWorld& EffectWorld::Get() { return *effectWorld; }

EffectWorld::EffectWorld() {
  _connections.push_back(World::On(Phase::Effects).Connect(this, &EffectWorld::Advance));
  _connections.push_back(World::On(Phase::AfterFrame).Connect(this, &EffectWorld::ExpireDebugLines));
  _connections.push_back(World::Shifted().Connect(this, &EffectWorld::Shift));
  _connections.push_back(Graphics::BeginCamera().Connect([this](RenderView& view) { _painter.Paint(*this, view); }));
}

void EffectWorld::Advance() {
  const float dt = Time::Delta();
  // The systems lie all over the heap, and each is read at both ends, its settings and its state: fetch them a few
  // systems ahead, and what they lead to, their objects and particles, when they have come.
  constexpr std::size_t LOOK_AHEAD = 8;
  for (std::size_t i = 0; i < particleSystems.size(); ++i) {
    // At system 0 this fetches system 8 and the next line what system 4 leads to, whose own data
    // was asked for four steps earlier.
    if (i + LOOK_AHEAD < particleSystems.size()) particleSystems[i + LOOK_AHEAD]->Prefetch();
    if (i + LOOK_AHEAD / 2 < particleSystems.size()) particleSystems[i + LOOK_AHEAD / 2]->PrefetchSurroundings();
    ParticleSystem* system = particleSystems[i];
    if (!system->IsPaused()) system->Advance(dt);
    // Paused systems still get this call, though their particles stand still.
    system->ShineLight();
  }
  for (TrailRenderer* trail : trails) trail->Advance(dt);
}

void EffectWorld::AddLine(LineRenderer& line) {
  line._listedAt = _lines.size();
  _lines.push_back(&line);
}

void EffectWorld::RemoveLine(LineRenderer& line) {
  // The slot must really hold this line, so removing one that is not listed, or removing it twice,
  // changes nothing.
  if (line._listedAt >= _lines.size() || _lines[line._listedAt] != &line) return;
  _lines[line._listedAt] = nullptr;
  line._listedAt = LineRenderer::UNLISTED;
  // Gaps are closed only once they fill more than half the list: of 10 slots, the sixth gap does
  // it. The cost is thus spread over many removals.
  if (++_lineGaps * 2 <= _lines.size()) return;
  std::size_t kept = 0;
  for (LineRenderer* listed : _lines) {
    if (!listed) continue;
    // Closing up keeps the order but moves lines, so each must learn its new slot or its later
    // removal would fail.
    listed->_listedAt = kept;
    _lines[kept++] = listed;
  }
  _lines.resize(kept);
  _lineGaps = 0;
}

void EffectWorld::ExpireDebugLines() {
  for (DebugLine& line : debugLines) line.secondsLeft -= Time::Delta();
  // A line drawn with 0 seconds is still there for the cameras and goes at the first expiry after
  // it.
  std::erase_if(debugLines, [](const DebugLine& line) { return line.secondsLeft <= 0; });
}

void EffectWorld::Shift(Vec3 delta) {
  for (ParticleSystem* system : particleSystems) system->Shift(delta);
  for (TrailRenderer* trail : trails) trail->Shift(delta);
  for (DebugLine& line : debugLines) {
    line.from += delta;
    line.to += delta;
  }
}

void DebugLines::SetVisible(bool visible) { effectWorld->debugLinesVisible = visible; }

bool DebugLines::IsVisible() { return effectWorld->debugLinesVisible; }

void DebugLines::Draw(Vec3 from, Vec3 to, Color color, float seconds) {
  // Hiding stops new lines only; those already listed run out their time.
  if (IsVisible()) effectWorld->debugLines.push_back({from, to, color, seconds});
}

}  // namespace velkor
