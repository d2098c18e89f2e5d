/*
 * Translates single aspects of scene objects into rows of numbers and back. Capture reads the
 * object, and gives none where a gap in the channel is wanted; Apply sets the object from the two
 * samples around the playhead. Flags switch at their sample, while places and rotations are
 * blended. ParentRecorder and TransformRecorder work as a pair: the first decides whether the
 * object is at home, and the second leaves it alone there.
 */
#include "engine/recording/recorders.h"

#include "engine/render/effects/particle_system.h"
#include "engine/scene/world.h"

namespace velkor {
namespace {

constexpr int FLAG[] = {1};
constexpr int POSE[] = {1000, 1000, 1000, 20000, 20000, 20000, 20000};  // millimetres, and about 0.005 degrees
// A step of 0.0002 is about 0.02 degrees, four times as coarse as in a pose.
constexpr int TURN[] = {5000, 5000, 5000, 5000};
constexpr float HOME_RADIUS = 0.01f;  // metres

Sample Flag(bool set) { return {set ? 1.0 : 0.0}; }
// The earlier sample decides, so a flag is never half set, and before the first sample it is off.
bool IsSet(const SamplePair& samples) { return samples.begun && samples.from[0] != 0; }

bool IsHome(const SceneObject& node, Ref<SceneObject> home) {
  return home && node.Parent() == home && node.LocalPosition().LengthSquared() < Square(HOME_RADIUS);
}

/// Of the four columns from `first` on.
Quat BlendedRotation(const SamplePair& samples, int first) {
  // Rounding to steps leaves a quaternion slightly off unit length, so each is normalized before
  // the blend.
  const auto rotation = [first](const Sample& sample) {
    const auto part = [&](int column) { return static_cast<float>(sample[first + column]); };
    return Quat{part(0), part(1), part(2), part(3)}.Normalized();
  };
  return Lerp(rotation(samples.from), rotation(samples.to), static_cast<float>(samples.share));
}

}  // namespace

std::span<const int> EnabledStateRecorder::Resolutions() const { return FLAG; }
// A destroyed object counts as inactive instead of giving none, or its last state would seem to go
// on.
std::optional<Sample> EnabledStateRecorder::Capture() const { return Flag(_node && _node->IsActive()); }

void EnabledStateRecorder::Apply(const SamplePair& samples, const Playhead&) {
  if (_node->IsActiveSelf() != IsSet(samples)) _node->SetActive(IsSet(samples));
}

std::span<const int> ParentRecorder::Resolutions() const { return FLAG; }

std::optional<Sample> ParentRecorder::Capture() const {
  return _node ? std::optional(Flag(!IsHome(*_node, _home))) : std::nullopt;
}

void ParentRecorder::Apply(const SamplePair& samples, const Playhead&) {
  const bool away = IsSet(samples);
  if (_node->Parent() == (away ? _away : _home)) return;
  _node->SetParent(away ? _away : _home);
  // Away from home the pose is left to TransformRecorder. At home that one does nothing, so the
  // object is put at the origin here.
  if (away) return;
  _node->SetLocalPosition({});
  _node->SetLocalRotation({});
}

std::span<const int> TransformRecorder::Resolutions() const { return POSE; }

std::optional<Sample> TransformRecorder::Capture() const {
  // The gap this leaves keeps a playback from blending between the place where the object was last
  // seen and the one where it appears next.
  if (!_node || !_node->IsActive() || IsHome(*_node, _home)) return {};
  // The origin is added here and the current one subtracted in Apply: x = 12.5 with the origin at
  // 4000 is stored as 4012.5, and shown at 1012.5 if the origin is then at 3000.
  const Vec3d place = Vec3d::From(_node->Position()) + World::Origin();
  const Quat turn = _node->Rotation();
  return Sample{place.x, place.y, place.z, turn.x, turn.y, turn.z, turn.w};
}

void TransformRecorder::Apply(const SamplePair& samples, const Playhead&) {
  if (_home && _node->Parent() == _home) return;
  const Vec3d place{samples.Blended(0), samples.Blended(1), samples.Blended(2)};
  _node->SetPose((place - World::Origin()).ToFloat(), BlendedRotation(samples, 3));
}

std::span<const int> LocalRotationRecorder::Resolutions() const { return TURN; }

std::optional<Sample> LocalRotationRecorder::Capture() const {
  if (!_node) return {};
  const Quat turn = _node->LocalRotation();
  return Sample{turn.x, turn.y, turn.z, turn.w};
}

void LocalRotationRecorder::Apply(const SamplePair& samples, const Playhead&) {
  if (_node) _node->SetLocalRotation(BlendedRotation(samples, 0));
}

std::span<const int> ParticleRecorder::Resolutions() const { return FLAG; }
std::optional<Sample> ParticleRecorder::Capture() const { return Flag(_particles && _particles->IsEmitting()); }

void ParticleRecorder::Apply(const SamplePair& samples, const Playhead& playhead) {
  if (!_particles || !_particles->Node().IsActive()) return;
  // Before the comparison below, which must see the state that the clearing leaves.
  if (playhead.jumped) _particles->Stop(StopMode::Clear, Reach::SelfOnly);
  if (IsSet(samples) == _particles->IsEmitting()) return;
  IsSet(samples) ? _particles->Play(Reach::SelfOnly) : _particles->Stop(StopMode::LetFade, Reach::SelfOnly);
}

}  // namespace velkor
