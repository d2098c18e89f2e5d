/*
 * Shares a few voices among any number of registered providers of one kind. The base class holds
 * the ranking, the fades and the pairs; the jet and helicopter pools each add an Instance through
 * which providers find them, and fill the pairs in Awake.
 */
#pragma once

#include <array>
#include <span>
#include <vector>

#include "engine/scene/component.h"
#include "game/audio/engines/engine_sound_slot.h"

namespace velkor {

/// Lends its voices to the nearest aircraft of one kind, and hands them over by crossfades.
class EngineSoundPool : public Component {
 public:
  // A slot thus drives its sources from levels that were worked out in the same physics step.
  static constexpr int EXECUTION_ORDER = 50;  ///< after the providers
  static constexpr int PAIR_COUNT = 2;

  float distanceUpdateInterval = 0.3f;  ///< seconds between rankings
  float fadeTime = 0.4f;                ///< seconds

  void Describe(Fields& fields);
  void Validate() const override;

  void Register(Ref<EngineSoundProvider> provider);
  void Unregister(Ref<EngineSoundProvider> provider);
  // Fills the timer, so the next physics step ranks again instead of waiting out the interval.
  void OnCameraTargetChanged() { _distanceUpdateTimer = distanceUpdateInterval; }

  std::span<const Ref<EngineSoundProvider>> GetRegisteredProviders() const { return _registeredProviders; }
  int GetActiveSlotCount() const;

 protected:
  void InitializeSlots(std::string_view name);

 private:
  /// One voice. Its slots change places at each hand-over.
  struct Pair {
    EngineSoundSlot active;
    EngineSoundSlot fadingOut;

    // An empty active slot also stands at 0 but is not in a crossfade, which lets AssignSlots use
    // it at once.
    bool IsCrossfading() const { return active.Provider() && active.FadeProgress() < 1; }
  };

  void Start() override;
  void FixedUpdate() override;
  void LateUpdate() override;
  std::span<const Ref<EngineSoundProvider>> RankNearest();
  void AssignSlots(std::span<const Ref<EngineSoundProvider>> nearest);
  bool Plays(Ref<EngineSoundProvider> provider) const;

  std::array<Pair, PAIR_COUNT> _pairs;
  std::vector<Ref<EngineSoundProvider>> _registeredProviders;
  // Kept as a member because RankNearest returns a span into it; the next ranking overwrites it.
  std::vector<Ref<EngineSoundProvider>> _sortedProviders;
  float _distanceUpdateTimer = 0;
};

class JetSoundPool final : public EngineSoundPool {
 public:
  static inline Ref<JetSoundPool> Instance;

 private:
  void Awake() override;
};

class HeliSoundPool final : public EngineSoundPool {
 public:
  static inline Ref<HeliSoundPool> Instance;

 private:
  void Awake() override;
};

}  // namespace velkor
