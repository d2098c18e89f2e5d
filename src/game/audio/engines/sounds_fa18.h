#pragma once

#include <bitset>
#include <vector>

#include "game/audio/engines/jet_sound_rules.h"
#include "game/units/air/sounds_interface.h"

namespace velkor {

class AudioSnapshot;
struct Viewpoint;

/// Stands in for the aircraft and the camera when an engine runs by itself, as on a test stand.
class JetSoundStand final : public Component {
 public:
  JetFlight flight;
  bool engineRunning = false;
  bool freeCamera = true;  ///< it is heard as by a bystander, not as from a camera that follows it

  void Describe(Fields& fields);
};

/// A jet's voice on sources of its own, where it must not share a pool's. It can be started and shut down, and changes
/// the mix when the camera enters its cockpit.
class SoundsFA18 final : public SoundsInterface {
 public:
  Ref<JetSoundConfig> config;
  Ref<JetSoundStand> stand;  ///< read when there is no aircraft on or above its object
  Ref<AudioSnapshot> snapshotCockpit;
  Ref<AudioSnapshot> snapshotExternal;
  Ref<AudioSource> musicSource;

  void Describe(Fields& fields);
  void Validate() const override;

  void StartIdleSounds() override;
  void Startup();
  void Shutdown();
  void PlayMusic() const;

  bool IsCockpitSnd() const { return _isCockpitSnd; }
  void SetCockpitSnd(bool inCockpit);

 private:
  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void OnDisable() override;

  void BeginSequence(bool startup);
  Task<> RunStartup();
  Task<> RunShutdown();
  void PlayLoopedSounds() const;
  void StopLoopedSounds() const;

  void UpdateLevels();
  float AvionicsLevel() const;
  void DriveSources(const Viewpoint& view, bool followed) const;
  bool IsPaused(int layer, bool followed) const;
  void ReportTooLoud(int layer, const AudioSource& source) const;

  Ref<AircraftKel> _aircraft;
  std::vector<Ref<AudioSource>> _loops;  ///< one for each layer
  Ref<AudioSource> _oneShotExternal;
  Ref<AudioSource> _oneShotCockpit;
  JetSpool _spool;
  JetLevels _levels;  ///< before any gain, so that none feeds back into them
  bool _avionicsOn = false;
  float _avionicsTimer = INF;
  bool _isCockpitSnd = false;
  mutable std::bitset<JetLayer::COUNT> _reportedTooLoud;
};

}  // namespace velkor
