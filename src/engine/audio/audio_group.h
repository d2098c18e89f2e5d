#pragma once

#include <string>
#include <vector>

#include "engine/scene/asset.h"

namespace velkor {

/// A low-pass filter at this frequency, or above, does nothing.
inline constexpr float LOW_PASS_OPEN = 22000;

/// A channel of the mixer. Its level and its filter act on its sources, and on those of the groups below it.
class AudioGroup final : public Asset {
 public:
  Ref<AudioGroup> parent;
  float level = 0;        ///< dB
  std::string exposedAs;  ///< the name by which code sets a further level on it

  void Describe(Fields& fields);

  /// Sets the level exposed under that name on this group, or on the nearest above it. False when there is none.
  bool SetExposedLevel(std::string_view name, float decibels);

  /// What the group and those above it do to a sound now.
  struct Effect {
    float gain = 1;
    float lowPass = LOW_PASS_OPEN;
  };
  Effect TotalEffect() const;

 private:
  friend class AudioSnapshot;

  struct Mix {
    float level = 0;
    float lowPass = LOW_PASS_OPEN;
  };
  Mix SnapshotMix() const;

  float _exposedLevel = 0;
  Mix _from, _to;
  double _transitionStart = 0;
  float _transitionSeconds = 0;
};

/// A mix to change to, such as the cockpit's. The groups that it does not list stay as they are.
class AudioSnapshot final : public Asset {
 public:
  struct Setting {
    Ref<AudioGroup> group;
    float level = 0;                ///< dB, on top of the group's own
    float lowPass = LOW_PASS_OPEN;  ///< Hz

    void Describe(Fields& fields);
  };
  std::vector<Setting> settings;

  void Describe(Fields& fields);

  /// Over real seconds.
  void TransitionTo(float seconds) const;
};

}  // namespace velkor
