#pragma once

#include <array>

#include "game/audio/engines/engine_sound_config.h"

namespace velkor {

class AircraftKel;

/// The second is for a jet without an afterburner, whose afterburner layers carry other sounds.
enum class JetCalculationMode { Default, A10 };

struct JetLayer {
  // clang-format off
  enum Index {
    Idle, IdleFront, Idle2, IdleBack, Maximum, MaximumBack, MaximumFront, AfterburnerBack, Flyby,
    Distant, DistantFront, DistantBack, DistantAfterburnerBack,
    IdleCockpit, MaximumCockpit, AfterburnerCockpit, WindCockpit, TurbulenceCockpit, AvionicsCockpit,
    COUNT
  };
  // clang-format on
};

using JetLevels = std::array<LayerLevel, JetLayer::COUNT>;

class JetSoundConfig final : public EngineSoundConfig {
 public:
  JetCalculationMode calculationMode = JetCalculationMode::Default;
  float rpmLerpSpeed = 0.8f;  ///< per second

  JetSoundConfig();
  void Describe(Fields& fields);
  std::span<const LayerRole> Roles() const override;
};

/// What a jet is doing, as far as it can be heard.
struct JetFlight {
  float throttle = 0;
  float speed = 0;            ///< m/s
  float pitchRate = 0;        ///< degrees a second
  float fullWindSpeed = 200;  ///< m/s

  static JetFlight Of(const AircraftKel& aircraft);
  void Describe(Fields& fields);
};

/// The engine as it is heard: it lags behind the throttle.
struct JetSpool {
  float smoothedRpm = 0;        ///< 0..1
  float afterbWorkingTime = 0;  ///< seconds

  void Step(float throttle, float rate, float dt);
  /// As it has long been at that throttle.
  void Settle(float throttle);
};

/// All but the avionics, which are left silent.
JetLevels JetLayerLevels(JetCalculationMode mode, const JetSpool& spool, const JetFlight& flight);

/// A jet is loudest as it passes, and almost unheard on its way in. `aspect` is as `Viewpoint::AspectOf` gives it.
float JetFlybyGain(float distance, float aspect);
float JetDirectionGain(LayerFacing facing, float aspect);
float JetDopplerLevel(int layer, bool isFollowed);

}  // namespace velkor
