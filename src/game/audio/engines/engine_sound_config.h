#pragma once

#include <map>
#include <span>
#include <string>
#include <vector>

#include "engine/scene/asset.h"
#include "engine/scene/ref.h"

namespace velkor {

class AudioClip;
class AudioGroup;
class AudioSource;
class Fields;

/// From where a layer is heard.
enum class LayerGroup { Exterior, Distant, Cockpit };

/// Which way it is thrown.
enum class LayerFacing { Around, Front, Back };

/// One of the loops that a kind of engine is made of.
struct LayerRole {
  std::string_view name;
  LayerGroup group;
  LayerFacing facing = LayerFacing::Around;
};

/// What an engine's state asks of a layer.
struct LayerLevel {
  float volume = 0;
  float pitch = 1;
};

/// A clip, and how loud it is among the others.
struct SoundLayer {
  Ref<AudioClip> clip;
  float volume = 1;

  void Describe(Fields& fields);
};

/// The sound design of an engine: a clip for each of its kind's roles, and what is heard as it starts and stops.
class EngineSoundConfig : public Asset {
 public:
  std::map<std::string, SoundLayer> layers;  ///< by the name of the role; one that is left out is silent
  float volExtNorm = 1;                      ///< on the exterior and distant layers
  float volCptNorm = 1;

  std::vector<SoundLayer> startupClips;  ///< played together
  std::vector<SoundLayer> shutdownClips;
  SoundLayer cockpitStartupClip;  ///< these two set how long it takes
  SoundLayer cockpitShutdownClip;

  Ref<AudioSource> audioSourceExternal;  ///< the sources copy these three
  Ref<AudioSource> audioSourceDistant;
  Ref<AudioSource> audioSourceCockpit;
  Ref<AudioGroup> mixerExtAround;
  Ref<AudioGroup> mixerExtFront;
  Ref<AudioGroup> mixerExtBack;
  Ref<AudioGroup> mixerDistant;  ///< without it, the distant layers go with the exterior ones
  Ref<AudioGroup> mixerCockpit;

  void Describe(Fields& fields);
  void Validate() const override;
  void OnLoaded() override;

  virtual std::span<const LayerRole> Roles() const = 0;

  float Norm(LayerGroup group) const { return group == LayerGroup::Cockpit ? volCptNorm : volExtNorm; }
  float Gain(int layer) const { return _byRole[layer].volume * Norm(Roles()[layer].group); }
  float StartupSeconds() const;
  float ShutdownSeconds() const;

  /// A silent loop that is not playing yet, on a new child.
  Ref<AudioSource> CreateLoop(int layer, SceneObject& parent) const;
  void Dress(AudioSource& source, int layer) const;

  Ref<AudioSource> CreateOneShotSource(std::string_view name, LayerGroup group, SceneObject& parent) const;
  /// The clips of a start-up, or else of a shut-down, as heard from outside or in the cockpit.
  void PlaySequence(bool startup, LayerGroup group, AudioSource& source) const;

 private:
  void Route(AudioSource& source, const LayerRole& role) const;

  std::vector<SoundLayer> _byRole;
};

}  // namespace velkor
