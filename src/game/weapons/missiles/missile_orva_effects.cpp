// What is seen and heard of a missile, also of one that a replay or the network moves.

#include <algorithm>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/base/random.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/scene/clock.h"
#include "engine/scene/world_local.h"
#include "game/core/match_events.h"
#include "game/core/runtime/camera_rig.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/effects/sound_set.h"
#include "game/weapons/missiles/cold_launcher.h"
#include "game/weapons/missiles/guided_missile.h"
#include "game/weapons/missiles/missile_orva.h"
#include "game/weapons/missiles/missile_rid.h"
#include "game/weapons/sensors/sensor_kel.h"

namespace velkor {
namespace {

// Only the flight loop's pitch and start position draw from this stream; a missile's scatter and
// its seeker's chances draw from Random().
WorldLocal<RandomStream> soundRandom;

/// The unit in which the player is taken to sit; none for a free camera.
Ref<IUnit> ListeningUnit() {
  // An empty result also stands for a missing camera rig, and UpdateFlightLoopPitch then listens
  // from the main camera instead.
  const auto cameras = CameraRig::Instance;
  return cameras && cameras->currentGameCameraType != GameCameraType::FLY_MAN ? cameras->selectedUnit : Ref<IUnit>();
}

void SetActive(Ref<SceneObject> object, bool active) {
  if (object) object->SetActive(active);
}

}  // namespace

void MissileORVA::SetMotorOn(bool on) {
  // Switches only the pool effect that ShowMotorEffects chose last, not the whole pool.
  for (const auto effect : {fx, _lastUsedFX, nozzle}) SetActive(effect, on);
  if (!on) return StopFlightLoop();
  // A loop that already plays is left alone, so a repeated call neither jumps in the clip nor
  // draws a new base pitch.
  if (flightLoopSource && !flightLoopSource->IsPlaying()) StartFlightLoop();
}

void MissileORVA::ShowMotorEffects() {
  SetActive(fx, true);
  SetActive(nozzle, true);
  if (fxPool.size() < 2) return;
  // Alternates between the first two pool entries: after entry 0 comes entry 1, and after anything
  // else, also on the first call, comes entry 0. Later entries are never chosen here.
  _lastUsedFX = fxPool[fxPool[0] == _lastUsedFX ? 1 : 0];
  SetActive(_lastUsedFX, true);
}

void MissileORVA::HideMotorEffects() const {
  SetActive(fx, false);
  SetActive(nozzle, false);
  // Goes through the whole pool, because the entry used before _lastUsedFX may still be active.
  for (const auto effect : fxPool) SetActive(effect, false);
}

void MissileORVA::StartFlightLoop() {
  if (!flightLoopSource || !flightLoopSource->clip) return;
  // The drawn pitch is also kept as the base. UpdateFlightLoopPitch multiplies that base afresh on
  // each step; multiplying the current pitch instead would compound the shift.
  flightLoopSource->pitch = _flightLoopBasePitch = soundRandom->Range(0.95f, 1.05f);
  // A random start point in the clip keeps missiles fired together from sounding in step.
  flightLoopSource->SetPlaybackTime(soundRandom->Value() * flightLoopSource->clip->Length());
  flightLoopSource->Play();
}

void MissileORVA::StopFlightLoop() const {
  if (flightLoopSource) flightLoopSource->Stop();
}

void MissileORVA::UpdateFlightLoopPitch() const {
  if (!flightLoopSource || !flightLoopSource->IsPlaying()) return;
  const auto unit = ListeningUnit();
  const auto camera = Camera::Main();
  if (!unit && !camera) return;
  // Points from the listener to the missile, so a positive dot product below means that the
  // missile recedes and its pitch falls. At 65 m/s receding the factor is 0.5, and a base pitch of
  // 1.04 becomes 0.52. A camera without a unit counts as standing still.
  const Vec3 away = (Position() - (unit ? unit->Position() : camera->Position())).Normalized();
  const Vec3 velocity = rigidBody->Velocity() - (unit ? unit->Velocity() : Vec3());
  flightLoopSource->pitch = MotorDopplerFactor(Dot(velocity, away)) * _flightLoopBasePitch;
}

void MissileORVA::ReloadSound() const {
  const auto cameras = CameraRig::Instance;
  // The test for a shooter comes first, since a missing shooter would otherwise equal an empty
  // selectedUnit and the cue would be sent.
  if (!cameras || !Shooter() || cameras->selectedUnit != Shooter()) return;
  if (missileSoundConfig && missileSoundConfig->reloadSound)
    MatchEvents::Get().cueHeard(missileSoundConfig->reloadSound);
}

bool MissileORVA::CameraRidesThis() const {
  const auto cameras = CameraRig::Instance;
  if (!cameras) return false;
  const bool bombCam = cameras->currentGameCameraType == GameCameraType::BOMB_CAM;
  return cameras->selectedUnit == guidedMissileForIUnit ||
         (bombCam && cameras->lastPlayerLaunchedBomb == guidedMissileForIUnit);
}

void MissileORVA::TickWhiz(float simulatedTime, float realTime) {
  // The main camera is looked up only while the whiz is armed; without a camera the tick is
  // skipped.
  const auto camera = whiz.IsArmed() ? Camera::Main() : Ref<Camera>();
  if (camera) whiz.Tick({Position() - camera->Position(), camera->Right(), CameraRidesThis(), simulatedTime, realTime});
}

void MissileORVA::TickNetworkGhost(float mirrorAge) {
  TickWhiz(Time::Delta(), Time::UnscaledDelta());
  // mirrorAge does here what flightTime does in Fly. A burn time of zero or less means that the
  // motor never burns out, and motorBurnedOut lets the switch-off happen once.
  if (motorBurnedOut || motorBurnSeconds <= 0 || mirrorAge < motorBurnSeconds) return;
  motorBurnedOut = true;
  SetMotorOn(false);
}

void MissileORVA::LaunchEffectsForReplay(Ref<IUnit> soundAnchor) {
  ShowMotorEffects();
  // While the missile still has a parent, the sound comes from the parent and belongs to the
  // shooter; otherwise it comes from the missile and belongs to the anchor that the caller gave.
  PlaySoundSet(launchSoundSet, parent ? parent->Position() : Position(), parent ? Shooter() : soundAnchor);
  StartFlightLoop();
  whiz.Arm();
}

// Undoes LaunchEffectsForReplay, so that a replay can run over the same launch again.
void MissileORVA::ResetEffectsForReplay() {
  StopFlightLoop();
  whiz.Disarm();
  HideMotorEffects();
}

void MissileORVA::ActivateControlRocketsForReplay(bool active) const {
  if (!coldLauncher) return;
  for (const auto rocket : coldLauncher->controlRockets) SetActive(rocket, active);
}

void MissileORVA::LaunchRidForReplay() const {
  if (missileRid) missileRid->Launch();
  // These renderers stay hidden until the launch; ResetRidForReplay hides them again.
  for (const auto renderer : preLaunchHiddenRenderers) renderer->SetEnabled(true);
}

void MissileORVA::LaunchParticlesForReplay() const {
  for (const auto part : missileParticles) {
    if (part) part->Launch();
  }
}

void MissileORVA::ResetRidForReplay() const {
  if (missileRid) missileRid->Reset();
  for (const auto part : missileParticles) {
    if (part) part->Reset();
  }
  for (const auto renderer : preLaunchHiddenRenderers) renderer->SetEnabled(false);
}

void MissileORVA::SetSeekerLaunchedForReplay(bool launched) const {
  if (seekerSensor) seekerSensor->Node().SetActive(launched);
}

}  // namespace velkor
