/*
 * Carries a unit's pose from its owner to the peers that show it. On the owner, RecordPose samples
 * the unit at a tick and WritePose puts the sample into the state; elsewhere ReadPose and TakePose
 * feed the track, and FollowPose moves the node along it. SpawnTransform must run before anything
 * shows, as it sets the runner and makes the node.
 */
#include "game/multiplayer/match/mp_posed_object.h"

#include <algorithm>
#include <cmath>

#include "engine/base/byte_stream.h"
#include "engine/scene/clock.h"
#include "engine/scene/scene_object.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/runtime/unit.h"
#include "game/multiplayer/match/mp_fire_sync.h"
#include "game/multiplayer/match/mp_state_codec.h"

namespace velkor {

void MpPosedObject::PoseAt(const IUnit& unit) {
  NetPosition = FloatingOrigin::ToAbsolute(unit.Position());
  NetRotation = unit.Rotation();
  PoseStamp = Time::RealNow();
}

void MpPosedObject::WritePose(ByteWriter& out) const {
  mp_codec::Vector(out, NetPosition);
  mp_codec::Rotation(out, NetRotation);
  // Whole milliseconds; a negative stamp is held at zero, as the varint is unsigned. 12.3456 s
  // goes out as 12346 and is read back as 12.346.
  out.Varint(static_cast<std::uint64_t>(std::llround(std::max(PoseStamp, 0.0) * 1000)));
  mp_codec::Flag(out, PoseResting);
}

MpPosedObject::Pose MpPosedObject::ReadPose(ByteReader& in) {
  Pose pose;
  pose.position = mp_codec::Vector(in);
  pose.rotation = mp_codec::Rotation(in);
  pose.stamp = static_cast<double>(in.Varint()) / 1000;
  pose.resting = mp_codec::Flag(in);
  return pose;
}

void MpPosedObject::TakePose(const Pose& pose) {
  NetPosition = pose.position;
  NetRotation = pose.rotation;
  PoseStamp = pose.stamp;
  PoseResting = pose.resting;
  // Without a runner there is no arrival time to give the track, so an earlier pose is only held
  // until SpawnTransform pushes it.
  if (_runner) _poses.Push(PoseStamp, NetPosition, NetRotation, _runner->Now(), PoseResting);
}

void MpPosedObject::SpawnTransform(MpSessionRunner& runner, std::string_view name) {
  _runner = &runner;
  if (!_node) {
    _node = SceneObject::Create(std::string(name));
    _frame = MpNetworkFrame::Attach(*_node);
  }
  _poses.Push(PoseStamp, NetPosition, NetRotation, runner.Now(), PoseResting);
  _node->SetLocalPosition(NetPosition);
  _node->SetLocalRotation(NetRotation);
}

void MpPosedObject::DespawnTransform() {
  _runner = nullptr;
  if (_frame) Destroy(Ref<Object>(_frame));
  _frame = _node = {};
}

void MpPosedObject::RecordPose(const IUnit& unit, double now) {
  const Vec3 position = FloatingOrigin::ToAbsolute(unit.Position());
  const Quat rotation = unit.Rotation();
  // The stamp moves while the pose does, and once more when it stops, with the mark that it rests: a receiver does
  // not run on past the place where it stopped, though the state of the tick that stopped it never went out.
  const bool moved = position != NetPosition || rotation != NetRotation;
  // Moving at ticks 1.0 and 1.1 and still from 1.2 on, the stamp goes 1.0, 1.1, 1.2 and stays
  // there. The flag has to be read before the next line overwrites it.
  if (moved || _poseMovedLastTick) PoseStamp = now;
  _poseMovedLastTick = moved;
  PoseResting = !moved;
  NetPosition = position;
  NetRotation = rotation;
  if (_node) {
    _node->SetLocalPosition(position);
    _node->SetLocalRotation(rotation);
  }
}

void MpPosedObject::FollowPose(double now) {
  if (const auto pose = _poses.At(now); pose && _node) {
    _node->SetLocalPosition(pose->position);
    _node->SetLocalRotation(pose->rotation);
    _shown = *pose;
  }
}

}  // namespace velkor
