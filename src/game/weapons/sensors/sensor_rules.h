#pragma once

#include <string_view>

#include "engine/base/quat.h"
#include "engine/scene/asset.h"

// The kinds of sensor, and the arithmetic of what a radar can see.

namespace velkor {

enum class SensorBand { HF, VHF, UHF, L, S, C, X, Ku, K, Ka, V, W, IR, TV, Laser };
enum class SensorRole { Search, FireControl };
enum class ScanArchitecture { Mechanical, PESA, AESA };

/// An aircraft radar's modes: wide search, close combat, bombing.
enum class SensorMode { SRC, ACM, BMB };

/// The other bands are electro-optical.
constexpr bool IsRadarBand(SensorBand band) { return band <= SensorBand::W; }

/// What warning receivers listen to.
constexpr bool IsWarningBand(SensorBand band) { return band >= SensorBand::S && band <= SensorBand::Ku; }

std::string_view BandLabel(SensorBand band);

/// A target's radar cross-section from each side, relative to one that is seen at a radar's full reach.
class RadarSignatureConfig final : public Asset {
 public:
  float rcsFront = 1;
  float rcsSide = 1;
  float rcsRear = 1;
  float rcsBelly = 1;  ///< from above too

  void Describe(Fields& fields);

  /// `toObserver` is a unit vector in the target's own axes.
  float Toward(Vec3 toObserver) const;
};

inline constexpr float NOTCH_GAMEPLAY_SCALE = 2;
inline constexpr float NOTCH_MAX_LOS_CLIMB =
    0.1f;  ///< a radar that looks up more steeply has no ground behind its target

/// The radial speed in m/s below which a radar of that band takes an aircraft for ground. 0 for optical bands.
float NotchWidthFor(SensorBand band);

/// 0 within the notch, rising to 1 at twice its width.
float NotchRamp(float radialSpeed, float width);

/// How well an aircraft in the unit direction `toTarget` stands out from the ground, 0..1.
float NotchVisibility(Vec3 toTarget, Vec3 targetVelocity, Vec3 ownVelocity, float width);

/// The share of its reach that a radar keeps against an echo of that strength.
float ReachFactor(float rcs, float dopplerVisibility);

// Of a direction in a mount's own axes, in degrees.
inline float AzimuthOf(Vec3 local) { return Atan2Deg(local.x, local.z); }
inline float ElevationOf(Vec3 local) { return Atan2Deg(local.y, std::sqrt(Square(local.x) + Square(local.z))); }

}  // namespace velkor
