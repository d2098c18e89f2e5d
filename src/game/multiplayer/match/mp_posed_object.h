#pragma once

// A networked object of the match that stands somewhere: an avatar or a mirror. Its state ends in the absolute pose
// of what it stands for, stamped with the owner's clock. On every peer a scene object, its transform, stands at that
// pose, under a root that the floating origin moves with the world; a ghost hangs under it. The owner puts it where
// the unit is at each tick; every other peer moves it along the track of the poses it has heard, a little behind.

#include <string_view>

#include "engine/base/quat.h"
#include "engine/scene/ref.h"
#include "game/multiplayer/service/mp_pose_track.h"
#include "game/multiplayer/service/mp_session_runner.h"

namespace velkor {

class ByteReader;
struct ByteWriter;
class IUnit;
class SceneObject;

class MpPosedObject : public MpNetworkObject {
 public:
  // The transform, absolute, with the owner's clock at the tick on which it last changed, and whether it stands where
  // it stood at the tick before.
  Vec3 NetPosition;
  Quat NetRotation;
  double PoseStamp = 0;
  bool PoseResting = false;

  /// The networked transform, under which the ghost hangs.
  Ref<SceneObject> Transform() const { return _node; }
  /// On the other peers: where the transform was last put, absolute, and the moment of the owner's clock that it
  /// shows, a little behind the newest pose.
  const MpPoseTrack::Sample& Shown() const { return _shown; }

 protected:
  struct Pose {
    Vec3 position;
    Quat rotation;
    double stamp = 0;
    bool resting = false;
  };

  /// Where the unit stands now, so that a ghost made before the first tick is already in its place.
  void PoseAt(const IUnit& unit);
  /// The pose, last in the state.
  void WritePose(ByteWriter& out) const;
  /// Throws `ByteError` for what is no pose.
  static Pose ReadPose(ByteReader& in);
  /// A pose from a state that was read whole: held, and once spawned, on the track that it is shown along.
  void TakePose(const Pose& pose);

  /// Makes the transform, named `name`, and puts it at the pose.
  void SpawnTransform(MpSessionRunner& runner, std::string_view name);
  void DespawnTransform();
  /// On the owner, at a tick: the unit's pose into the state and onto the transform.
  void RecordPose(const IUnit& unit, double now);
  /// On the other peers, every frame: the transform where the track shows it at `now`.
  void FollowPose(double now);

  MpSessionRunner* _runner = nullptr;  ///< while spawned

 private:
  Ref<SceneObject> _node;
  Ref<SceneObject> _frame;
  MpPoseTrack _poses;
  bool _poseMovedLastTick = false;
  MpPoseTrack::Sample _shown;
};

}  // namespace velkor
