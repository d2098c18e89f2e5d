/*
 * Turns felt explosions and gunfire into impulses and adds their sum to the camera's pose. `Awake`
 * subscribes to both events and to the camera brain's update; the event handlers thin out what
 * arrives and pass the rest to `Kick`, which emits on one channel. `ApplyImpulse` later reads that
 * same channel at the brain's position, so emitter and reader must agree on `CHANNEL`. The times
 * of the last kicks are the state that limits the rate, separately for explosions and gunfire.
 */
#include "game/hud/camera/camera_shake_manager.h"

#include "engine/camera/camera_brain.h"
#include "engine/camera/impulses.h"
#include "engine/render/camera.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "game/core/match_events.h"
#include "game/core/velkor.h"
#include "game/hud/camera/camera_types.h"

namespace velkor {
namespace {

const RegisterTypes<CameraShakeManager> registered;

constexpr int CHANNEL = 1;
constexpr ImpulseDefinition EXPLOSION{
    .shape = ImpulseShape::Explosion, .duration = 0.55f, .channel = CHANNEL, .dissipationDistance = 300};
constexpr ImpulseDefinition GUNFIRE{
    .shape = ImpulseShape::Recoil, .duration = 0.25f, .channel = CHANNEL, .dissipationDistance = 80};
constexpr float MIN_INTERVAL = 0.05f;  ///< unscaled seconds
constexpr float KICK_SCATTER = 0.4f;
constexpr float MASTER_GAIN = 0.3f;
constexpr float ATTACHED_CAMERA_GAIN = 0.15f;

}  // namespace

void CameraShakeManager::Awake() {
  Listen(MatchEvents::Get().explosionFelt, &CameraShakeManager::ExplosionAt);
  Listen(MatchEvents::Get().gunfireFelt, &CameraShakeManager::GunfireAt);
  Listen(CameraBrain::Updated(), [this](CameraBrain& brain) { ApplyImpulse(brain); });
}

bool CameraShakeManager::CanShake() const { return IsActiveAndEnabled() && Velkor::CurrentState() != GameState::Main; }

void CameraShakeManager::ExplosionAt(Vec3 position, float magnitude) {
  const auto camera = Camera::Main();
  // Explosions beyond 300 m leave before the time and magnitude are stored, so a distant one
  // cannot hold back a near one. Without a main camera the distance is not tested.
  if (!CanShake() || (camera && Distance(camera->Position(), position) > EXPLOSION.dissipationDistance)) return;
  // Within 0.05 s only a stronger explosion gets through. After one of 0.5, another of 0.4 is
  // dropped, while one of 0.8 passes and becomes the new mark to beat.
  if (Time::UnscaledNow() - _lastExplosionTime < MIN_INTERVAL && magnitude <= _lastExplosionMagnitude) return;
  _lastExplosionTime = Time::UnscaledNow();
  _lastExplosionMagnitude = magnitude;
  Kick(EXPLOSION, position, magnitude);
}

void CameraShakeManager::GunfireAt(Vec3 position, float magnitude) {
  if (!CanShake() || Time::UnscaledNow() - _lastGunfireTime < MIN_INTERVAL) return;
  _lastGunfireTime = Time::UnscaledNow();
  Kick(GUNFIRE, position, magnitude);
}

void CameraShakeManager::Kick(const ImpulseDefinition& impulse, Vec3 position, float magnitude) {
  // The scatter is at most 0.4 long against a downward vector of 1, so the sum cannot vanish and
  // the kick tilts at most about 24 degrees from straight down.
  const Vec3 direction = (Vec3::DOWN + KICK_SCATTER * _random.InsideUnitSphere()).Normalized();
  Impulses::Emit(impulse, position, direction * (magnitude * MASTER_GAIN));
}

void CameraShakeManager::ApplyImpulse(CameraBrain& brain) const {
  const auto shake = Impulses::At(brain.Position(), CHANNEL, Impulses::Range::Horizontal);
  if (!shake) return;
  const bool attached = CameraManager::Instance && IsAttachedCamera(CameraManager::Instance->currentGameCameraType);
  // The reduced gain applies to the shift alone; the rotation acts in full on attached cameras
  // too.
  brain.Node().SetPose(brain.Position() + shake->position * (attached ? ATTACHED_CAMERA_GAIN : 1),
                       brain.Rotation() * shake->rotation);
}

}  // namespace velkor
