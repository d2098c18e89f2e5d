/*
 * Builds camera-facing geometry for trails, lines, debug lines and particles, and hands it to the
 * view's draw list. Ribbons pass through a shared list of knots, which AddBand turns into a strip
 * and empties. Particles are first gathered as sprites, then sorted by distance, and only then
 * made into quads. Both kinds write into batches keyed by material and order, which Paint submits
 * at the end and empties for the next camera. The helpers read the current view, so Paint sets it
 * before anything else.
 */
#include "engine/render/effects/effect_painter.h"

#include "engine/render/camera.h"
#include "engine/render/effects/effect_world.h"
#include "engine/render/effects/line_renderer.h"
#include "engine/render/effects/trail_renderer.h"
#include "engine/render/environment/sky.h"
#include "engine/render/material.h"

namespace velkor {
namespace {

constexpr int RIBBON_ORDER = 1;
constexpr int PARTICLE_ORDER = 2;
// Added to the order of effects across the cloud layer from the eye, which keeps them in batches
// apart from those on the near side.
constexpr int BEYOND_CLOUDS = 2 * Sky::CLOUD_ORDER;

constexpr float SHORTEST_SEGMENT_PIXELS = 5;
constexpr float SMALLEST_RADIUS_PIXELS = 0.3f;

/// A puff is drawn this many of its radii nearer than it is, so that the ground and wrecks cut it less sharply.
constexpr float PULL_FORWARD = 0.8f;

/// How much of its opacity something keeps when it is drawn larger than it is.
float Dilution(float trueSize, float shownSize) {
  return shownSize > trueSize ? Max(std::sqrt(trueSize / shownSize), 0.3f) : 1;
}

// Expects the four corners in zigzag order, two at one edge and then two at the opposite one. The
// vertices may be added after this call.
void AddQuad(std::vector<std::uint32_t>& indices, std::uint32_t first) {
  indices.insert(indices.end(), {first, first + 1, first + 2, first + 2, first + 1, first + 3});
}

/// The part of the texture that a particle shows.
Rect CellOf(const Flipbook& book, float life, float variant) {
  // With cycles the cell follows the particle's life: life 0.6, one cycle and 4 cells give cell 2.
  // Without them the variant picks one cell for the whole life. The remainder wraps life 1 back to
  // the first cell.
  const int cell = book.first + FloorToInt((book.cycles > 0 ? life * book.cycles : variant) * book.count) % book.count;
  const Vec2 size{1.0f / book.columns, 1.0f / book.rows};
  return {cell % book.columns * size.x, cell / book.columns * size.y, size.x, size.y};
}

}  // namespace

struct EffectPainter::Look {
  const Ribbon* ribbon = nullptr;  ///< none for a debug line
  Color color;
  float widthScale = 1;
  bool capped = false;  ///< its ends stand out by half its width, so that it shows from straight behind too
};

void EffectPainter::Paint(const EffectWorld& effects, RenderView& view) {
  _view = &view;
  if (!_particleMaterial) _particleMaterial = Assets::Load<Material>("effects/particles");
  if (!_ribbonMaterial) _ribbonMaterial = Assets::Load<Material>("effects/ribbon");
  _cloudHeight = Sky::Instance ? Sky::Instance->CloudHeight() : std::nullopt;

  for (const TrailRenderer* trail : effects.trails) AddTrail(*trail);
  for (const LineRenderer* line : effects.Lines()) {
    if (line) AddLine(*line);
  }
  AddDebugLines(effects);

  _sprites.clear();
  for (const ParticleSystem* system : effects.particleSystems) GatherSprites(*system);
  // Furthest first over all systems together, so that in a shared batch nearer sprites blend over
  // those behind them.
  std::ranges::sort(_sprites, std::greater{}, &Sprite::range);
  for (const Sprite& sprite : _sprites) AddSprite(sprite);

  // Without this, the draw list would put its placeholder material in place of the one that is
  // gone.
  std::erase_if(_batches, [](const Batch& batch) { return !batch.material; });
  for (Batch& batch : _batches) {
    if (!batch.indices.empty()) {
      view.draws.Add({.vertices = batch.vertices,
                      .indices = batch.indices,
                      .material = batch.material,
                      .receiveShadows = false,
                      .order = batch.order});
    }
    batch.vertices.clear();
    batch.indices.clear();
  }
}

void EffectPainter::AddTrail(const TrailRenderer& trail) {
  if (!Sees(trail)) return;
  const std::span<const TrailRenderer::Point> points = trail.Points();
  _knots.clear();
  for (std::size_t i = 0; i < points.size(); ++i) {
    const TrailRenderer::Point& point = points[i];
    const float along = trail.AgeOf(point) / trail.time;
    Knot knot{point.position, Min(along, 1), trail.tileLength > 0 ? point.distance / trail.tileLength : along};
    // A point that is not joined to the one before it starts a new band, so the current one ends
    // here.
    const bool last = i + 1 == points.size() || !points[i + 1].joined;
    if (along > 1 && !last) {
      // The tail slides smoothly instead of jumping from point to point. With a time of 2 and ages
      // 2.5 and 1.5, it is placed halfway between the two.
      const float expired = InverseLerp(trail.AgeOf(point), trail.AgeOf(points[i + 1]), trail.time);
      knot.position = Lerp(point.position, points[i + 1].position, expired);
      knot.u = trail.tileLength > 0 ? Lerp(point.distance, points[i + 1].distance, expired) / trail.tileLength : 1;
    }
    // Knots closer than a few pixels are left out, but both ends of a band stay exact.
    if (last || _knots.empty() ||
        Distance(knot.position, _knots.back().position) > SHORTEST_SEGMENT_PIXELS * MetersPerPixel(knot.position)) {
      _knots.push_back(knot);
    }
    // AddBand empties the knots, so the next stretch starts afresh; a stretch of a single point
    // draws nothing.
    if (last) AddBand({&trail, trail.color});
  }
}

void EffectPainter::AddLine(const LineRenderer& line) {
  if (line.points.size() < 2 || !Sees(line)) return;
  _knots.clear();
  float length = 0;
  // A loop takes one step more, and the remainder brings it back to the first point to close the
  // ring.
  for (std::size_t i = 0; i < line.points.size() + line.loop; ++i) {
    const Vec3 point = line.points[i % line.points.size()];
    const Vec3 position = line.worldSpace ? point : line.Node().TransformPoint(point);
    if (i > 0) length += Distance(position, _knots.back().position);
    _knots.push_back({position, length, 0});
  }
  // Points that all coincide have no direction, and the divisions below would be by zero.
  if (length <= 0) return;
  for (Knot& knot : _knots) {
    // Until the next statement `along` still holds metres, so u has to be worked out first. At 3 m
    // of a 6 m line with tiles of 2 m, u is 1.5 and `along` becomes 0.5.
    knot.u = knot.along / (line.tileLength > 0 ? line.tileLength : length);
    knot.along /= length;
  }
  AddBand({&line, line.color, line.worldSpace ? 1 : std::abs(line.Node().WorldScale().x), !line.loop});
}

void EffectPainter::AddDebugLines(const EffectWorld& effects) {
  for (const EffectWorld::DebugLine& line : effects.debugLines) {
    _knots = {{line.from, 0, 0}, {line.to, 1, 1}};
    AddBand({.color = line.color});
  }
}

/// Uses up `_knots`.
void EffectPainter::AddBand(const Look& look) {
  const Ribbon* ribbon = look.ribbon;
  const std::size_t count = _knots.size();
  if (count < 2) return _knots.clear();
  Batch& batch =
      BatchFor(ribbon && ribbon->material ? ribbon->material : _ribbonMaterial, RIBBON_ORDER, _knots.back().position);
  const Vec4 extra = ribbon ? Vec4{ribbon->glow, ribbon->additive} : Vec4{1};

  for (std::size_t i = 0; i < count; ++i) {
    const Knot& knot = _knots[i];
    const Vec3 toEye = (_view->eye.position - knot.position).Normalized();
    // Inner knots take the direction from neighbour to neighbour, which softens bends; the ends
    // have just one neighbour to use.
    const Vec3 tangent = _knots[std::min(i + 1, count - 1)].position - _knots[i > 0 ? i - 1 : 0].position;
    const Vec3 side = Cross(tangent, toEye).Normalized();

    const float width = ribbon ? ribbon->width * ribbon->widthOverLength.Evaluate(knot.along) * look.widthScale : 0;
    // A debug line has no width of its own and is always 2 pixels wide.
    const float shown = Max(width, (ribbon ? ribbon->minPixels : 2) * MetersPerPixel(knot.position));
    Color color = look.color;
    if (ribbon) {
      color = color * ribbon->colorOverLength.Evaluate(knot.along);
      color.a *= Dilution(width, shown);
    }

    const float overhang = !look.capped ? 0 : i == 0 ? -0.5f : i + 1 == count ? 0.5f : 0;
    // This cross product runs along the band, less whatever part points at the eye, so the caps
    // stretch it on screen.
    const Vec3 middle = knot.position + Cross(toEye, side) * (overhang * shown);
    // Joins the previous knot's two vertices to the two pushed just below, so this must come
    // before them.
    if (i > 0) AddQuad(batch.indices, batch.vertices.size() - 2);
    for (const float across : {-0.5f, 0.5f}) {
      batch.vertices.push_back({middle + side * (across * shown),
                                {knot.u, across + 0.5f},
                                color,
                                toEye * 0.3f + side * across + Vec3::UP * 0.4f,
                                extra});
    }
  }
  _knots.clear();
}

void EffectPainter::GatherSprites(const ParticleSystem& system) {
  if (system.ParticleCount() == 0 || !Sees(system)) return;
  for (const ParticleSystem::Particle& particle : system.Particles()) {
    const ParticleSystem::Motion motion = system.MotionOf(particle);
    const float life = Clamp01(system.AgeOf(particle) / particle.lifetime);
    const float radius = particle.size * system.sizeOverLife.Evaluate(life) / 2;
    // A square turned to any angle reaches 1.41 radii from its centre, hence the margin.
    if (!_view->frustum.Intersects(motion.position, 1.5f * radius)) continue;
    if (system.minPixels <= 0 && radius < SMALLEST_RADIUS_PIXELS * MetersPerPixel(motion.position)) continue;
    _sprites.push_back({&system, &particle, motion, life, radius, Distance(motion.position, _view->eye.position)});
  }
}

void EffectPainter::AddSprite(const Sprite& sprite) {
  const ParticleSystem& system = *sprite.system;
  const ParticleSystem::Particle& particle = *sprite.particle;
  const Pose& eye = _view->eye;
  Vec3 center = sprite.motion.position;
  const Vec3 toEye = (eye.position - center).Normalized();
  // `minPixels` is a diameter, so half of it bounds the radius.
  const float radius = Max(sprite.radius, system.minPixels / 2 * MetersPerPixel(center));
  const bool flat = system.facing == ParticleFacing::Flat;

  // One that is about to swallow the eye fades away instead.
  Color color = Lerp(system.color, system.otherColor.value_or(system.color), particle.shade) *
                system.colorOverLife.Evaluate(sprite.life);
  // For radius 1 the fade is nothing at a range of 0.7, half at 1.35 and full at 2. Flat ones lie
  // on the ground and are exempt.
  color.a *= Dilution(sprite.radius, radius) * (flat ? 1 : InverseLerp(0.7f * radius, 2 * radius, sprite.range));
  if (color.a < 1 / 255.0f) return;

  const float angle = particle.angle + particle.spin * system.AgeOf(particle);
  Vec3 right = flat ? Vec3{CosDeg(angle), 0, SinDeg(angle)} : eye.rotation * Vec3{CosDeg(angle), SinDeg(angle), 0};
  Vec2 extent{radius, radius};
  if (system.facing == ParticleFacing::Stretched) {
    const Vec3 streak = ProjectOnPlane(sprite.motion.velocity, toEye) * system.stretch;
    // Seen nearly end on, a streak has no usable direction, and the particle keeps its own angle.
    if (streak.Length() > MIN_DIRECTION_LENGTH) right = streak.Normalized();
    extent.x += streak.Length() / 2;
  }
  const Vec3 up = Cross(right, flat ? Vec3::UP : toEye).Normalized();
  if (flat) {
    center.y += 0.1f;
  } else if (!_view->camera.orthographic) {
    const float pull = Min(PULL_FORWARD * sprite.radius, sprite.range / 2);
    center += toEye * pull;
    // Shrinks it by as much as coming nearer enlarges it. Radius 2 at range 10 is pulled 1.6 to
    // 8.4 and scaled by 0.84, so it looks the same size. The pull stops at half the range, short
    // of the eye.
    extent *= 1 - pull / sprite.range;
  }

  Batch& batch = BatchFor(system.material ? system.material : _particleMaterial, PARTICLE_ORDER, center);
  const Rect cell = CellOf(system.flipbook, sprite.life, particle.variant);
  const Vec4 extra{system.glow.Evaluate(sprite.life), system.additive};
  AddQuad(batch.indices, batch.vertices.size());
  for (const Vec2 corner : {Vec2{-1, -1}, Vec2{1, -1}, Vec2{-1, 1}, Vec2{1, 1}}) {
    const Vec2 uv = cell.Center() + Scale(corner, cell.Size()) / 2;
    // Normals lean outward at the corners, so light falls on the flat quad as if it were rounded.
    const Vec3 normal = flat ? Vec3::UP : (right * corner.x + up * corner.y) * 0.68f + toEye * 0.27f;
    batch.vertices.push_back(
        {center + right * (corner.x * extent.x) + up * (corner.y * extent.y), uv, color, normal, extra});
  }
}

// The reference holds only until the next call, which may add a batch and move the others.
EffectPainter::Batch& EffectPainter::BatchFor(Ref<Material> material, int order, Vec3 position) {
  // With clouds at 1000, an eye at 200 and a puff at 1500 lie on different sides, so the order is
  // shifted. It works the same from above.
  if (_cloudHeight && (position.y < *_cloudHeight) != (_view->eye.position.y < *_cloudHeight)) order += BEYOND_CLOUDS;
  for (Batch& batch : _batches) {
    if (batch.material == material && batch.order == order) return batch;
  }
  return _batches.emplace_back(Batch{material, order, {}, {}});
}

float EffectPainter::MetersPerPixel(Vec3 position) const { return 1 / _view->PixelsPerMeter(position); }

bool EffectPainter::Sees(const Component& component) const {
  return _view->camera.cullingMask.Has(component.Node().Layer());
}

}  // namespace velkor
