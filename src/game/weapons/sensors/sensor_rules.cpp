/*
 * Gives the steps of judging a radar's view of an aircraft: its cross-section toward the observer,
 * and its radial speed against the band's notch. ReachFactor turns the two into a share of reach.
 */
#include "game/weapons/sensors/sensor_rules.h"

#include <array>

#include "engine/scene/register.h"

namespace velkor {
namespace {

const RegisterTypes<RadarSignatureConfig> registered;

struct BandInfo {
  std::string_view label;
  float notchWidth;  // m/s
};

// Indexed by the value of SensorBand, so the rows must keep the enum's order.
constexpr std::array<BandInfo, 15> BANDS{{
    {"HF", 80},
    {"VHF", 80},
    {"UHF", 80},
    {"L", 80},
    {"S", 60},
    {"C", 31},
    {"X", 20},
    {"Ku", 14},
    {"K", 11},
    {"Ka", 8},
    {"V", 6},
    {"W", 5},
    {"IR", 0},
    {"TV", 0},
    {"LASER", 0},
}};

const BandInfo& InfoOf(SensorBand band) { return BANDS.at(static_cast<std::size_t>(band)); }

}  // namespace

std::string_view BandLabel(SensorBand band) { return InfoOf(band).label; }

void RadarSignatureConfig::Describe(Fields& fields) { VELKOR_FIELDS(fields, rcsFront, rcsSide, rcsRear, rcsBelly); }

// The squares of a unit vector sum to 1, so this is a weighted mean: (0.6, 0, 0.8) takes 0.64 of
// the front and 0.36 of the side.
float RadarSignatureConfig::Toward(Vec3 toObserver) const {
  return Square(toObserver.z) * (toObserver.z >= 0 ? rcsFront : rcsRear) + Square(toObserver.x) * rcsSide +
         Square(toObserver.y) * rcsBelly;
}

float NotchWidthFor(SensorBand band) { return InfoOf(band).notchWidth * NOTCH_GAMEPLAY_SCALE; }

float NotchRamp(float radialSpeed, float width) { return InverseLerp(width, 2 * width, radialSpeed); }

float NotchVisibility(Vec3 toTarget, Vec3 targetVelocity, Vec3 ownVelocity, float width) {
  if (width <= 0 || toTarget.y >= NOTCH_MAX_LOS_CLIMB) return 1;
  const float overGround = std::abs(Dot(toTarget, targetVelocity));
  const float closure = std::abs(Dot(toTarget, targetVelocity - ownVelocity));
  // The slower speed decides. X band has a width of 20 * 2 = 40, so 50 m/s gives (50 - 40) / 40 =
  // 0.25.
  return NotchRamp(Min(overGround, closure), width);
}

// A fourth root, so a product of 0.0625 still leaves half the reach. The clamp stops large echoes
// at full reach.
float ReachFactor(float rcs, float dopplerVisibility) { return std::sqrt(std::sqrt(Clamp01(rcs * dopplerVisibility))); }

}  // namespace velkor
