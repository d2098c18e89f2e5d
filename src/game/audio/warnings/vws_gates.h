#pragma once

#include "game/audio/warnings/vws_clip_pool.h"

namespace velkor {

/// Offers a phrase to the intercom, if there is one. True when it was taken.
bool OfferPhrase(VWSPhrase phrase, Ref<VWSClipPool> pool);

/// While a danger lasts, says so a few times, rests, and begins again.
class VWSNagGate {
 public:
  static constexpr int BURST_COUNT = 3;
  static constexpr float REST_MIN_SEC = 5;
  static constexpr float REST_MAX_SEC = 10;
  static constexpr float REARM_SEC = 2;

  void Tick(bool active, VWSPhrase phrase, Ref<VWSClipPool> pool);

 private:
  int _spokenInBurst = 0;
  float _restUntil = 0;
  float _lastActiveTime = 0;
};

/// Says it once, and again only after the danger has been over for a while.
class VWSOnceGate {
 public:
  static constexpr float REARM_SEC = 3;

  void Tick(bool active, VWSPhrase phrase, Ref<VWSClipPool> pool);

 private:
  bool _spoken = false;
  float _lastActiveTime = 0;
};

}  // namespace velkor
