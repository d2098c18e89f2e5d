#pragma once

// The recorders for what any object has.

#include "engine/recording/recorder.h"

namespace velkor {

class ParticleSystem;

/// Whether the object is active. It is not before its recording began, nor after it was destroyed.
class EnabledStateRecorder final : public Recorder {
 public:
  explicit EnabledStateRecorder(Ref<SceneObject> node) : _node(node) {}

  std::string_view TypeName() const override { return "EnabledStateRecorder"; }
  std::span<const int> Resolutions() const override;
  std::optional<Sample> Capture() const override;
  void Apply(const SamplePair& samples, const Playhead&) override;

 private:
  Ref<SceneObject> _node;
};

/// Whether the object rests at the origin of its `home`, as that one's child, or has left it. In a playback it is put
/// under `away` meanwhile.
class ParentRecorder final : public Recorder {
 public:
  ParentRecorder(Ref<SceneObject> node, Ref<SceneObject> home, Ref<SceneObject> away)
      : _node(node), _home(home), _away(away) {}

  std::string_view TypeName() const override { return "ParentRecorder"; }
  std::span<const int> Resolutions() const override;
  std::optional<Sample> Capture() const override;
  void Apply(const SamplePair& samples, const Playhead&) override;

 private:
  Ref<SceneObject> _node;
  Ref<SceneObject> _home;
  Ref<SceneObject> _away;
};

/// The absolute pose, which a shift of the world does not change. An object that has a `home` costs nothing while it
/// rests there, and needs a `ParentRecorder` before this one.
class TransformRecorder final : public Recorder {
 public:
  explicit TransformRecorder(Ref<SceneObject> node, Ref<SceneObject> home = {}) : _node(node), _home(home) {}

  std::string_view TypeName() const override { return "TransformRecorder"; }
  std::span<const int> Resolutions() const override;
  std::optional<Sample> Capture() const override;
  void Apply(const SamplePair& samples, const Playhead&) override;

 private:
  Ref<SceneObject> _node;
  Ref<SceneObject> _home;
};

/// How a part is turned against its parent.
class LocalRotationRecorder final : public Recorder {
 public:
  explicit LocalRotationRecorder(Ref<SceneObject> node) : _node(node) {}

  std::string_view TypeName() const override { return "LocalRotationRecorder"; }
  std::span<const int> Resolutions() const override;
  std::optional<Sample> Capture() const override;
  void Apply(const SamplePair& samples, const Playhead&) override;

 private:
  Ref<SceneObject> _node;
};

/// Whether a particle system emits. A jump clears what it has emitted.
class ParticleRecorder final : public Recorder {
 public:
  explicit ParticleRecorder(Ref<ParticleSystem> particles) : _particles(particles) {}

  std::string_view TypeName() const override { return "ParticleRecorder"; }
  std::span<const int> Resolutions() const override;
  std::optional<Sample> Capture() const override;
  void Apply(const SamplePair& samples, const Playhead& playhead) override;

 private:
  Ref<ParticleSystem> _particles;
};

}  // namespace velkor
