/*
 * Fires tracers from a task that lives while the component is enabled, and turns its object in
 * Update. Each shot casts one ray as it is fired, then draws either a line to the point hit or a
 * ray over the full range. The frame time smoothed in Update sets how far a tracer's random start
 * offset can reach.
 */
#include "game/devtools/demos/tracer_demo.h"

#include "engine/base/random.h"
#include "engine/physics/physics.h"
#include "engine/render/effects/debug_lines.h"
#include "engine/render/effects/line_renderer.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "game/weapons/guns/tracers.h"

namespace velkor {
namespace {

const RegisterTypes<TracerDemo> registered;

}  // namespace

void TracerDemo::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, bulletPrefab, rateOfFire, spin, maxQueryDistance, tracerSpeed, useGravity, applyStrobeOffset);
}

void TracerDemo::OnEnable() { StartTask(FireRoutine()); }

void TracerDemo::OnDisable() { StopTasks(); }

Task<> TracerDemo::FireRoutine() {
  const Ref self(this);
  // Checked again after each wait, when the component may be gone or disabled.
  while (self && self->IsEnabled()) {
    self->Fire();
    co_await Seconds(self->TimeBetweenShots());
  }
}

void TracerDemo::Update() {
  // A single slow frame shifts the average by only a fifth of the difference.
  _smoothedDelta = Lerp(_smoothedDelta, Time::Delta(), DELTA_SMOOTHING);
  if (spin) Node().RotateLocal(Quat::AngleAxis(ROTATION_SPEED * Time::Delta(), Vec3::UP));
}

void TracerDemo::Fire() {
  if (!bulletPrefab) return;
  const float speed = Speed();
  // At speed step 3, 110 m/s and 1/60 s give an offset between 0 and about 1.83 m, one frame of
  // flight.
  const float strobeOffset = applyStrobeOffset ? Random().Range(0, CalculateStroboscopicOffset(speed)) : 0;

  const auto tracer = Instantiate(bulletPrefab);
  if (tracer->renderer)
    tracer->renderer->material = TracerMaterialTint::Resolve(tracer->renderer->material);  // as a gun's
  tracer->Hold(tracer->completed.Connect([](TracerObject& done) { Destroy(done.Node()); }));

  const Vec3 origin = Position();
  const auto hit = Physics::Raycast({origin, Forward()}, maxQueryDistance);
  if (!hit) return tracer->DrawRay(origin, Forward(), speed, maxQueryDistance, strobeOffset, useGravity);

  tracer->DrawLine(origin, hit->point, speed, strobeOffset);
  // Point and normal are copied, because the tracer arrives after this call has returned.
  tracer->Hold(tracer->arrived.Connect([point = hit->point, normal = hit->normal](TracerObject&) {
    DebugLines::Draw(point, point + normal * NORMAL_MARK_LENGTH, Color::RED, NORMAL_MARK_SECONDS);
  }));
}

}  // namespace velkor
