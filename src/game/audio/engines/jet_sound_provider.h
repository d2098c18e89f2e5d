#pragma once

#include "game/audio/engines/engine_sound_provider.h"
#include "game/audio/engines/jet_sound_rules.h"

namespace velkor {

struct JetSoundState {
  JetLevels levels;
  JetSpool spool;
  float aspect = 0;
  float flybyVolumeMultiplier = 1;
  float dirOverallMultiplier = 1;  ///< on all but the cockpit's layers
};

/// A jet's voice, from its throttle, speed and pitch rate and from where the camera is. It stands still while it is not
/// heard.
class JetSoundProvider final : public EngineSoundProvider {
 public:
  static constexpr float MASTER_VOLUME = 0.4f;

  Ref<JetSoundConfig> config;

  void Describe(Fields& fields);

  const JetSoundState& GetCurrentState() const { return _state; }
  void StartAvionics() { SwitchAvionics(true); }
  void StopAvionics() { SwitchAvionics(false); }

  Ref<EngineSoundConfig> Config() const override { return config; }
  void Drive(int layer, AudioSource& source) const override;

 private:
  Ref<EngineSoundPool> Pool() const override;
  void Step() override;
  void UpdateView();
  void SwitchAvionics(bool on);
  float AvionicsLevel() const;

  JetSoundState _state;
  bool _everHeard = false;
  bool _avionicsOn = true;
  float _avionicsTimer = INF;  ///< seconds since they were switched
};

}  // namespace velkor
