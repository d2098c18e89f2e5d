/*
 * Moves a smoke trail to its target late in each frame and switches its emission. In live play
 * StartFollowing turns the smoke on and LateUpdate stops it once the target is gone or inactive;
 * in a replay the playback time decides. Trail and particles are both switched in SetEmission, and
 * StartOver clears them so that no streak is drawn across a jump.
 */
#include "game/weapons/effects/missile_trail_effect_follower.h"

#include "engine/render/effects/particle_system.h"
#include "engine/render/effects/trail_renderer.h"
#include "engine/scene/register.h"
#include "game/core/match_events.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/stage/stage.h"
#include "game/weapons/effects/despawn_self.h"

namespace velkor {
namespace {
const RegisterTypes<MissileTrailEffectFollower> registered;
}  // namespace

void MissileTrailEffectFollower::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, controlledByCode, target, particle, trail);
}

void MissileTrailEffectFollower::OnEnable() {
  // The last position is in world coordinates, so it has to move with the origin. Otherwise
  // FollowInReplay could take a large shift for a teleport and clear the trail.
  _shifted = FloatingOrigin::Shifted().Connect([this](Vec3 delta) {
    if (_lastPosition) *_lastPosition += delta;
  });
  StartOver();
}

void MissileTrailEffectFollower::OnDisable() { _shifted = {}; }

void MissileTrailEffectFollower::Start() {
  if (!controlledByCode) Node().SetParent(Stage::Root());
  if (IsReplaying()) InitForReplay();
}

void MissileTrailEffectFollower::InitForReplay() {
  if (const auto timer = GetComponent<DespawnSelf>()) timer->SetEnabled(false);
  StartOver();
}

void MissileTrailEffectFollower::StartFollowing(Ref<SceneObject> followed) {
  target = followed;
  if (!IsReplaying()) return SetEmission(true, false);
  if (target) MoveToTarget();
  _waitOneFrame = true;
}

void MissileTrailEffectFollower::SetEmission(bool on, bool clear) {
  _emissionOn = on;
  if (trail) trail->emitting = on;
  if (trail && !on && clear) trail->Clear();
  if (particle && on) particle->Play();
  if (particle && !on) particle->Stop(clear ? StopMode::Clear : StopMode::LetFade);
}

void MissileTrailEffectFollower::LateUpdate() {
  if (!target || !target->IsActive()) {
    // Set only for a target that exists but is inactive. When it comes back, perhaps somewhere
    // else, FollowInReplay starts the trail over.
    _targetWasInactive |= static_cast<bool>(target);
    if (_emissionOn) StopFollowing();
  } else if (IsReplaying()) {
    FollowInReplay();
  } else {
    MoveToTarget();
  }
}

void MissileTrailEffectFollower::FollowInReplay() {
  const ReplayStatus& replay = ReplayStatus::Get();
  if (std::exchange(_targetWasInactive, false) || replay.seekedThisFrame) StartOver();
  // A step of 150 m in one frame clears the trail. The next frame uses up the wait that StartOver
  // sets, so smoke can return on the second frame after the jump.
  if (_emissionOn && _lastPosition && Distance(*_lastPosition, target->Position()) > TELEPORT_THRESHOLD) {
    StartOver();
    return MoveToTarget();
  }
  MoveToTarget();
  if (std::exchange(_waitOneFrame, false)) return;

  // The start counts and the end does not: with times 2 and 5 it burns at 2.0 s and no longer at
  // 5.0 s.
  const bool burning = (replayFxTime < 0 || replay.playbackTime >= replayFxTime) &&
                       (replayFxEndTime < 0 || replay.playbackTime < replayFxEndTime);
  if (burning != _emissionOn) SetEmission(burning, false);
}

void MissileTrailEffectFollower::MoveToTarget() {
  _lastPosition = target->Position();
  Node().SetPosition(*_lastPosition);
}

void MissileTrailEffectFollower::StartOver() {
  SetEmission(false, true);
  _lastPosition.reset();
  _waitOneFrame = true;
}

}  // namespace velkor
