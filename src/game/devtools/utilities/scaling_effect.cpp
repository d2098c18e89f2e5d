/*
 * Runs one clock, at once or after a random wait, and writes the curves' values at that time to
 * the object's local scale until the stop time is reached. Start raises effectStarted directly or
 * through a task, and Update does nothing before that.
 */
#include "game/devtools/utilities/scaling_effect.h"

#include "engine/base/random.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"

namespace velkor::Drelloc::Utilities {
namespace {

const RegisterTypes<ScalingEffect> registered;

}  // namespace

void ScalingEffect::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, useScaleEffectX, ScaleEffectXAnimationCurve, useScaleEffectY, ScaleEffectYAnimationCurve,
                useScaleEffectZ, ScaleEffectZAnimationCurve, enableDelayedStart, randomDelayRange, targetScale,
                stopTime, destroyComponentAfterStop);
}

void ScalingEffect::Start() {
  if (!enableDelayedStart) {
    effectStarted = true;
    return;
  }
  StartTask(StartLater(Random().Range(randomDelayRange.x, randomDelayRange.y)));
}

Task<> ScalingEffect::StartLater(float delay) {
  // The component may go while the task waits, so the task keeps a Ref and tests it before
  // writing.
  const Ref self(this);
  co_await Seconds(delay);
  if (self) self->effectStarted = true;
}

Vec3 ScalingEffect::ScaleAt(float seconds) const {
  return {useScaleEffectX ? ScaleEffectXAnimationCurve.Evaluate(seconds) : targetScale.x,
          useScaleEffectY ? ScaleEffectYAnimationCurve.Evaluate(seconds) : targetScale.y,
          useScaleEffectZ ? ScaleEffectZAnimationCurve.Evaluate(seconds) : targetScale.z};
}

// One clock for all the axes, one tick a frame, and every axis that is on keeps its own curve's value.
void ScalingEffect::Update() {
  if (!effectStarted) return;
  // Tested before the tick: with stopTime 1 and frames of 0.4 s, the curves are read at 0.4, 0.8
  // and 1.2 s before this holds.
  if (time >= stopTime) {
    if (!destroyComponentAfterStop) return;
    Destroy(this);
  }
  // With no axis on, the clock stands still and the scale is left as it is, targetScale included.
  if (!AnyAxis()) return;
  time += Time::Delta();
  Node().SetLocalScale(ScaleAt(time));
}

}  // namespace velkor::Drelloc::Utilities
