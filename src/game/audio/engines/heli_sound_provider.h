#pragma once

#include "game/audio/engines/engine_sound_provider.h"
#include "game/audio/engines/heli_sound_rules.h"

namespace velkor {

class HelicopterPhysics1;

/// A helicopter's voice. Its engine winds up and down as the flight model's starts and stops, whether or not it is
/// heard just then; collective, pedals and speed work the layers.
class HeliSoundProvider final : public EngineSoundProvider {
 public:
  Ref<HeliSoundConfig> config;

  void Describe(Fields& fields);

  const HeliFlight& Flight() const { return _flight; }

  Ref<EngineSoundConfig> Config() const override { return config; }
  void Drive(int layer, AudioSource& source) const override;

 private:
  enum class Phase { Off, Startup, Running, Shutdown };

  void Start() override;
  Ref<EngineSoundPool> Pool() const override;
  void Step() override;
  void CheckEngineStatus();
  void CalculateRPM();
  void Wander();
  void FollowControls();
  void CalculateSoundState();

  Ref<HelicopterPhysics1> _flightModel;
  Ref<AudioSource> _oneShotExternal;
  Ref<AudioSource> _oneShotCockpit;

  std::optional<bool> _engineOn;
  Phase _phase = Phase::Off;
  float _phaseTime = 0;
  HeliFlight _flight;
  HeliLevels _levels;
  float _overallGain = 1;
  float _prevVelocityY = 0;

  float _wanderTarget = 0;
  float _engineWander = 0;
  float _rotorWander = 0;
  float _stepsSinceWander = 99;
};

}  // namespace velkor
