#pragma once

#include <optional>

#include "engine/scene/component.h"
#include "game/core/runtime/unit_sound.h"

namespace velkor {

class AudioSource;
class EngineSoundConfig;
class EngineSoundPool;
class IUnit;

/// Works out how an aircraft's engine should sound, and plays nothing itself: its pool lends it sources while it is
/// among the nearest. It fades away after a crash.
class EngineSoundProvider : public Component, public UnitSound {
 public:
  static constexpr float DEATH_FADE_DURATION = 2;  ///< seconds
  static constexpr float COCKPIT_MUFFLING = 0.316f;

  // The pool writes these.
  float distanceToCamera = 0;
  bool hasSlot = false;

  float SilenceFactor() const { return _silenceFactor; }  ///< 1 is full, 0 silent
  /// Stands in for the crash fade during a replay.
  void SetReplaySilenceFactor(float factor) { _replaySilenceFactor = Clamp01(factor); }

  bool IsSelected() const { return _isSelected; }
  bool IsCockpitView() const { return _isCockpitView; }

  virtual Ref<EngineSoundConfig> Config() const = 0;
  /// Gives the source of one layer its volume, pitch and whatever else follows the engine.
  virtual void Drive(int layer, AudioSource& source) const = 0;

 protected:
  virtual Ref<EngineSoundPool> Pool() const = 0;
  /// One physics step, with or without a slot.
  virtual void Step() = 0;

  void Awake() override;

  Ref<IUnit> _unit;
  bool _isSelected = false;
  bool _isCockpitView = false;

 private:
  void FixedUpdate() override;
  void OnDisable() override;
  float ComputeSilenceFactor();

  float _silenceFactor = 1;
  float _replaySilenceFactor = 1;
  std::optional<float> _crashTime;
  Ref<EngineSoundPool> _joinedPool;
};

}  // namespace velkor
