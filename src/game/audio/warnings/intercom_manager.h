#pragma once

#include <map>
#include <optional>

#include "engine/scene/component.h"
#include "game/audio/warnings/vws_clip_pool.h"

namespace velkor {

class AudioSource;

/// Speaks the voice warnings, the most urgent first, on two channels that may talk over each other. Its times are
/// unscaled.
class IntercomManager final : public Component {
 public:
  static inline Ref<IntercomManager> Instance;

  Ref<AudioSource> vwsMainSource;
  Ref<AudioSource> vwsAlertSource;
  VWSPriority alertChannelThreshold = VWSPriority::Emergency;
  bool allowInterrupt = true;   ///< a more urgent phrase cuts the one that its channel is speaking
  float maxQueueAgeSec = 1.5f;  ///< after which what is no more than critical is stale

  void Describe(Fields& fields);

  /// True when the phrase was queued; it may have begun already.
  bool PlayVWS(VWSPhrase phrase, Ref<VWSClipPool> pool);
  void StopAll();

 private:
  struct Pending {
    VWSClipPool::PhraseClip entry;
    float enqueueTime = 0;
  };

  struct Channel {
    Ref<AudioSource> source;
    std::vector<Pending> queue;  ///< oldest first
    std::optional<VWSClipPool::PhraseClip> current;
    float currentEndTime = 0;

    bool Holds(VWSPhrase phrase) const;
    void Interrupt();
  };

  void Awake() override;
  void Update() override;
  bool IsCoolingDown(const VWSClipPool::PhraseClip& entry) const;
  void Tick(Channel& channel);
  void TryStartNext(Channel& channel);

  Channel _main;
  Channel _alert;
  std::map<VWSPhrase, float> _lastPlayedTime;
};

}  // namespace velkor
