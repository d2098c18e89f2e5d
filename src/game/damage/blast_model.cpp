/*
 * Turns charges, distances and plate thicknesses into impulses, injury risks and fragment counts.
 * Blast runs through scaled distance, the range divided by the cube root of the charge, which is
 * looked up in fitted curves. Fragments run from launch speed through drag to the lightest mass
 * that still perforates, and from there to a density of hits. The functions keep no state of their
 * own, and only SamplePoisson draws random numbers.
 */
#include "game/damage/blast_model.h"

#include <initializer_list>

#include "engine/base/random.h"

namespace velkor {
namespace {

constexpr float LEAST_KG = 0.001f;
constexpr float BLAST_FACTOR = 1.1f;
constexpr float AIR_BURST_HEIGHT = 1.5f;  // metres; above it the ground reflects nothing onto what is near
constexpr float BLAST_STEEL_IMPULSE_PER_MM = 479;
constexpr float CONTACT_RE = 1.3f;
constexpr float CONTACT_HOLE_K = 13;

constexpr float OVERPRESSURE_SHARE_SHEET = 0.5f;
constexpr float OVERPRESSURE_SHARE_PLATE_DROP = 0.35f;
constexpr float OVERPRESSURE_FIT_MAX_KG = 35;
constexpr float OVERPRESSURE_WOUND = 0.5f;

constexpr float SHOCK_BODY_SHARE = 0.6f;
constexpr float SHOCK_KNS_PER_KG = 0.5f;
constexpr float SHOCK_RAMP_LOW = 0.67f;
constexpr float SHOCK_RAMP_HIGH = 1.33f;

constexpr float GURNEY = 2400;  // m/s
constexpr float FRAGMENT_SHAPE = 0.6f;
constexpr float LIGHTEST_FRAGMENT_G = 0.001f;
constexpr float HEAVIEST_FRAGMENT_G = 5000;
constexpr int BISECTION_STEPS = 24;  // all that a float can tell apart
constexpr float RING_HALF_ANGLE = 10;
constexpr float RING_FACTOR = 4.6f;
constexpr float OFF_PATTERN_FACTOR = 0.25f;

/// Blast curves are fitted as a polynomial of the scaled distance's logarithm; the constant term comes first.
float LogFit(float scaledDistance, std::initializer_list<float> coefficients) {
  const float log = std::log(scaledDistance);
  float sum = 0, power = 1;
  for (const float coefficient : coefficients) {
    sum += coefficient * power;
    power *= log;
  }
  return std::exp(sum);
}

float ReflectedImpulse(float z) { return LogFit(z, {6.7853f, -1.3466f, 0.101f, -0.01123f}); }

float CasingRatio(const Warhead& warhead) { return warhead.CaseKg() / Max(warhead.explosiveKg, LEAST_KG); }

}  // namespace

float IncidentImpulse(float z) {
  // Each piece fits its own span of distance, and they nearly meet: at 0.96 the first two both
  // give about 239.
  if (z < 0.96f) return LogFit(z, {5.522f, 1.117f, 0.6f, -0.292f, -0.087f});
  if (z < 2.38f) return LogFit(z, {5.465f, -0.308f, -1.464f, 1.362f, -0.432f});
  return LogFit(z, {5.2749f, -0.4677f, -0.2499f, 0.0588f, -0.00554f});
}

float BareCharge(const Warhead& warhead, float height, float range) {
  // The casing takes up part of the energy: no casing keeps the full factor of 1, a casing twice
  // as heavy as the filling leaves 0.68, and the heaviest tend to 0.6.
  const float bare = warhead.explosiveKg * BLAST_FACTOR * (0.6f + 0.4f / (1 + 2 * CasingRatio(warhead)));
  // Halves the charge where no ground reflection arrives: a burst 3 m up counts half at 5 m, but
  // in full from 6 m on.
  return height > AIR_BURST_HEIGHT && range < 2 * height ? bare / 2 : bare;
}

float BlastIndexMm(float bareKg, float range, float cosine) {
  const float scale = std::cbrt(Max(bareKg, LEAST_KG));
  // The floors keep the logarithm finite at zero range, and keep each curve from being read closer
  // in than its own limit.
  const float z = Max(range / scale, 0.06f);
  // Face-on gives the reflected impulse and edge-on the incident one; squaring makes the side of
  // the plate irrelevant.
  const float impulse = LerpUnclamped(IncidentImpulse(Max(z, 0.2f)), ReflectedImpulse(z), Square(cosine));
  return scale * impulse / BLAST_STEEL_IMPULSE_PER_MM;
}

float ContactCharge(const Warhead& warhead) { return warhead.explosiveKg * CONTACT_RE; }
float ContactHoleMm(const Warhead& warhead) { return CONTACT_HOLE_K * std::cbrt(ContactCharge(warhead)); }

float PlateShare(float thickness, float hole) {
  // Falls from 0.5 for the thinnest sheet to 0.15 for a plate as thick as the hole, and no
  // further.
  return OVERPRESSURE_SHARE_SHEET - OVERPRESSURE_SHARE_PLATE_DROP * Min(thickness / Max(hole, 0.001f), 1);
}

OverpressureRisk OverpressureAt(float range, float chargeKg) {
  const float charge = Max(chargeKg, LEAST_KG);
  // The limits stop growing at 35 kg, while the scaled distance below still uses the whole charge.
  const float log = std::log(Min(charge, OVERPRESSURE_FIT_MAX_KG));
  const float z = range / std::cbrt(charge);

  // The scaled distances at which injury begins, and at which 1, 50 and 99 in a hundred die.
  const float injury = 3.1f + 0.37f * log;
  const float z1 = 1.8f + 0.24f * log;
  const float z50 = 1.37f + 0.25f * log;
  const float z99 = z50 - 0.4f;
  if (z >= injury) return {};

  // For 1 kg injury begins at 3.1 m and death at 1.8 m, so at 2.45 m the wound is 0.25 and the
  // chance of death still 0.
  OverpressureRisk risk{.wound = OVERPRESSURE_WOUND * InverseLerp(injury, Min(z1, injury), z)};
  if (z <= z50) {
    risk.killChance = Lerp(0.99f, 0.5f, InverseLerp(z99, z50, z));
  } else if (z <= z1) {
    risk.killChance = Lerp(0.5f, 0.01f, InverseLerp(z50, z1, z));
  }
  return risk;
}

float ShockImpulse(const Warhead& warhead, float bareKg, float speed) {
  return (warhead.explosiveKg + warhead.CaseKg()) * SHOCK_BODY_SHARE * speed / 1000 + SHOCK_KNS_PER_KG * bareKg;
}

float ShockChance(float kick, float threshold) {
  return InverseLerp(SHOCK_RAMP_LOW, SHOCK_RAMP_HIGH, kick / threshold);
}

float LaunchSpeed(const Warhead& warhead) { return GURNEY / std::sqrt(CasingRatio(warhead) + 0.5f); }

float FragmentPenetrationMm(float massG, float launchSpeed, float range) {
  // Drag tells more on light fragments: 1 g keeps 37% of its speed after 38 m, 8 g after 76 m.
  const float speed = launchSpeed * std::exp(-range / (38 * std::cbrt(massG)));
  return FRAGMENT_SHAPE * 4.64f * std::pow(massG, 0.375f) * std::pow(speed / 1000, 1.084f);
}

float PatternFactor(Vec3 axis, Vec3 direction) {
  return std::abs(90 - Angle(axis, direction)) <= RING_HALF_ANGLE ? RING_FACTOR : OFF_PATTERN_FACTOR;
}

float PerforatingShare(const Warhead& warhead, float thickness, float range) {
  const float speed = LaunchSpeed(warhead);
  // Heavier fragments both keep more speed and go deeper, so there is a single threshold mass,
  // which the bisection relies on.
  const auto perforates = [&](float massG) { return thickness <= FragmentPenetrationMm(massG, speed, range); };
  if (warhead.FragmentMassG() <= 0 || !perforates(HEAVIEST_FRAGMENT_G)) return 0;
  float light = LIGHTEST_FRAGMENT_G, heavy = HEAVIEST_FRAGMENT_G;
  for (int step = 0; step < BISECTION_STEPS; ++step) {
    // The geometric mean halves the span in orders of magnitude, as the bounds lie millions of
    // times apart. `heavy` perforates at every step, so it is the one used afterwards.
    const float middle = std::sqrt(light * heavy);
    (perforates(middle) ? heavy : light) = middle;
  }
  return std::exp(-std::sqrt(heavy / warhead.FragmentMassG()));
}

float PerforationsPerArea(const Warhead& warhead, Vec3 axis, Vec3 direction, float thickness, float range) {
  const float share = PerforatingShare(warhead, thickness, range);
  if (share <= 0) return 0;
  // The mean mass in Mott's distribution is twice its parameter: a 10 kg casing with 5 g gives
  // 1000 fragments.
  const float fragments = warhead.CaseKg() * 1000 / (2 * warhead.FragmentMassG());
  return share * fragments * PatternFactor(axis, direction) / (4 * PI * Square(range));
}

int SamplePoisson(float mean, int cap) {
  if (mean >= static_cast<float>(cap)) return cap;
  const float limit = std::exp(-mean);
  int count = 0;
  // Counts how many uniform draws can be multiplied before the product drops to exp(-mean), which
  // is Poisson distributed. A mean of 0 gives 0.
  for (float product = Random().Value(); count < cap && product > limit; product *= Random().Value()) ++count;
  return count;
}

}  // namespace velkor
