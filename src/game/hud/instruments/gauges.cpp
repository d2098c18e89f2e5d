/*
 * Moves, turns or scrolls pieces of the HUD from single numbers. `SetValue` stores the raw input,
 * lets the gauge's `Apply` move its element, then keeps and prints what `Apply` returns. Enabling
 * a gauge replays the raw input. Pointers and counter drums can pass a value on through the next
 * one's `SetValue`, so a whole chain is updated within one call and must not loop back on itself.
 * `CircleIndicator` stands apart, with two numbers and no text, but replays its input in the same
 * way.
 */
#include "game/hud/instruments/gauges.h"

#include "engine/scene/register.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "game/hud/instruments/readout.h"

namespace velkor {
namespace {

const RegisterTypes<ArrowIndicator, NeedleIndicator, PointerIndicator, RollDigitIndicator, CompassBar, CircleIndicator>
    registered;

/// About its own z axis only: a hand tilted in its layout stays tilted.
void Turn(Ref<SceneObject> hand, float angle) {
  // A range of zero width gives an infinite or undefined angle; the hand then stays where it was.
  if (!hand || !std::isfinite(angle)) return;
  const Vec3 tilt = hand->LocalRotation().EulerAngles();
  hand->SetLocalRotation(Quat::Euler(tilt.x, tilt.y, angle));
}

}  // namespace

void Gauge::Describe(Fields& fields) { VELKOR_FIELDS(fields, isActive, valueTxt); }

void Gauge::SetValue(float input) {
  // Input that arrives while inactive is dropped, not kept for later.
  if (!isActive) return;
  // The raw input is kept apart because `_value` may already carry factor and offset; replaying
  // that would apply them twice.
  _rawValue = input;
  _value = Apply(input);
  if (valueTxt) valueTxt->SetText(FormatDigits(_value, 3));
}

void ArrowIndicator::Travel::Describe(Fields& fields) { VELKOR_FIELDS(fields, move, factor, offset, min, max, clamp); }

void ArrowIndicator::Describe(Fields& fields) {
  Gauge::Describe(fields);
  VELKOR_FIELDS(fields, arrow, valueFactor, valueOffSet, minValue, maxValue, x, y);
}

float ArrowIndicator::Apply(float input) {
  const float value = valueOffSet + valueFactor * input;
  const auto along = [&](const Travel& travel, float now) {
    // `minValue` only sets the width of the range, so a value of 0 lies at the offset. By default
    // 50 moves the arrow 50 * 230 / 200 = 57.5 units.
    const float place = travel.offset + value * travel.factor * (travel.max - travel.min) / (maxValue - minValue);
    return !travel.move || std::isnan(place) ? now : travel.clamp ? Clamp(place, travel.min, travel.max) : place;
  };
  if (!arrow) return value;
  const Vec3 now = arrow->LocalPosition();
  arrow->SetLocalPosition({along(x, now.x), along(y, now.y), now.z});
  return value;
}

void NeedleIndicator::Describe(Fields& fields) {
  Gauge::Describe(fields);
  VELKOR_FIELDS(fields, needle, valueOffSet, factor, minValue, maxValue, angleOffSet, minAngle, maxAngle, clampAngle);
}

float NeedleIndicator::Apply(float input) {
  // Input 0 rests at the two offsets, and by default 0.5 turns the needle 0.5 * 180 / 2 = 45
  // degrees. The offsets move only the needle: the input is returned unchanged.
  const float angle = valueOffSet + angleOffSet + factor * input * (maxAngle - minAngle) / (maxValue - minValue);
  Turn(needle, clampAngle ? Clamp(angle, minAngle, maxAngle) : angle);
  return input;
}

void PointerIndicator::Describe(Fields& fields) {
  Gauge::Describe(fields);
  VELKOR_FIELDS(fields, pointer, factorValue, valueOffSet, minValue, maxValue, factorAngle, angleOffSet, minAngle,
                maxAngle, clampAngle, toPointer, sendRaw);
}

float PointerIndicator::Apply(float input) {
  const float value = valueOffSet + factorValue * input;
  // The slope is made positive, so `factorAngle` alone decides the direction. By default 0.25
  // gives 360 * -1 * 0.25 = -90 degrees.
  const float angle =
      minAngle + angleOffSet + std::abs((maxAngle - minAngle) / (maxValue - minValue)) * factorAngle * value;
  // The limits are sorted first, since by default `maxAngle` is the lower one.
  Turn(pointer, clampAngle ? Clamp(angle, Min(minAngle, maxAngle), Max(minAngle, maxAngle)) : angle);
  if (toPointer) toPointer->SetValue(sendRaw ? input : value);
  return value;
}

void RollDigitIndicator::Describe(Fields& fields) {
  Gauge::Describe(fields);
  VELKOR_FIELDS(fields, rawImg, factor, valueOffSet, maxValue, continuousMode, moveX, moveY, nextDigit, sendRaw);
}

void RollDigitIndicator::Awake() {
  // Must be read before the first `Apply`, which overwrites the texture's place; each scroll is
  // counted from here.
  if (rawImg) _start = rawImg->uv.Min();
}

float RollDigitIndicator::Apply(float input) {
  // With a factor of 0.1 and a maximum of 10, an input of 127 becomes 2.7 on a continuous drum and
  // 2 on a stepped one, scrolling 0.27 or 0.2 of the texture.
  const float exact = std::fmod(factor * (valueOffSet + input), maxValue);
  const float value = continuousMode ? exact : std::trunc(exact);
  const float fraction = std::abs(std::fmod(value / maxValue, 1.0f));
  if (nextDigit) {
    // The push must be set before `SetValue`, which uses it. A continuous drum at 9.4 pushes by
    // 0.4; a stepped drum at 9 hands on the push it got itself, so a carry crosses a row of nines.
    nextDigit->rollOverFactor = continuousMode ? (value > 9 ? (fraction - 0.9f) * 10 : 0)
                                : value >= 9   ? rollOverFactor
                                               : 0;
    nextDigit->SetValue(sendRaw ? input : value);
  }
  // Only a stepped drum uses the push: a full push of 1 adds a tenth of the texture.
  const float scroll = continuousMode ? fraction : fraction + rollOverFactor / 10;
  if (rawImg && moveX) rawImg->uv.x = _start.x + scroll;
  if (rawImg && moveY) rawImg->uv.y = _start.y + scroll;
  return value;
}

void CompassBar::Describe(Fields& fields) {
  Gauge::Describe(fields);
  VELKOR_FIELDS(fields, rawImg, headingOffSet, factor, maxValue);
}

void CompassBar::Awake() {
  if (rawImg) _startX = rawImg->uv.x;
}

float CompassBar::Apply(float heading) {
  if (rawImg) rawImg->uv.x = _startX + factor * (headingOffSet + heading) / maxValue;
  // Adds one turn at most: -10 becomes 350, but -370 only -10.
  return heading < 0 ? heading + 360 : heading;
}

void CircleIndicator::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, isActive, ball, factor, maxDistance, clampCircle, clampSquare);
}

void CircleIndicator::SetValue(Vec2 input) {
  if (!isActive) return;
  _input = input;
  const Vec2 free = input * (factor * maxDistance);
  const Vec2 corner{maxDistance, maxDistance};
  // The circle wins when both clamps are set. At the default size an input of (1, 1) ends near
  // (56.6, 56.6) in the circle, and at (80, 80) in the square.
  const Vec2 place = clampCircle   ? ClampLength(free, maxDistance)
                     : clampSquare ? Min(Max(free, -corner), corner)
                                   : free;
  if (ball) ball->SetLocalPosition({place.x, place.y, 0});
}

}  // namespace velkor
