/*
 * Plays cut scenes through a virtual camera of raised priority. Begin copies the main camera's
 * view, switches the player's controls off and raises the signal; End gives the controls back but
 * keeps the camera active for a short blend. In between, a fixed shot, a timed move or a followed
 * object sets the pose, and choosing one drops the others. Update handles deadlines, bars and
 * music fades whether or not a scene is playing, while LateUpdate drives the camera only during
 * one.
 */
#include "game/mission/cinematic_manager.h"

#include "engine/audio/audio_source.h"
#include "engine/camera/virtual_camera.h"
#include "engine/render/camera.h"
#include "engine/scene/asset.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/scene/world_local.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"
#include "game/core/match_events.h"
#include "game/core/runtime/camera_rig.h"
#include "game/core/runtime/crew_control.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/runtime/unit.h"
#include "game/weapons/player.h"

namespace velkor {
namespace {

const RegisterTypes<CinematicManager> registered;

constexpr float LETTERBOX_HEIGHT = 108;  ///< canvas units
constexpr float LETTERBOX_SECONDS = 0.45f;
constexpr int CINEMATIC_PRIORITY = 100000;
constexpr float BLEND_BACK_SECONDS = 3;  ///< for which the camera stays on after the end
// Keeps the division in LateUpdate finite when a script asks for a move of zero seconds.
constexpr float MIN_MOVE_SECONDS = 0.0001f;

WorldLocal<Ref<CinematicManager>> instance;
WorldLocal<Signal<bool>> playingChanged;

Pose ShotFrom(Vec3 absolutePosition, Vec3 absoluteLookAt) {
  // The view direction is the difference of two absolute points, which is the same in scene space,
  // so only the position needs converting.
  return {FloatingOrigin::ToScene(absolutePosition), Quat::LookRotation(absoluteLookAt - absolutePosition)};
}

bool IsDue(const std::optional<float>& time) { return time && Time::UnscaledNow() >= *time; }

}  // namespace

void CinematicManager::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, vcam, overlayCanvas, topBar, bottomBar, subtitleText, bgmSource, sfxSource);
}

Ref<CinematicManager> CinematicManager::Instance() {
  // Awake of the new component fills this slot, so the return below reads the slot again. The
  // function relies on Awake having run by then.
  if (!*instance) {
    const auto object = Instantiate(Assets::LoadTemplate("game/cinematic-manager"));
    object->SetName("CinematicManager");
    object->KeepAcrossScenes();
  }
  return *instance;
}

bool CinematicManager::IsPlaying() { return *instance && (*instance)->_playing; }
Signal<bool>& CinematicManager::PlayingChanged() { return *playingChanged; }

// End does nothing when no scene is playing, but the music is stopped in either case, because
// PlayBGM does not depend on Begin.
void CinematicManager::EndIfPlaying() {
  if (!*instance) return;
  (*instance)->End();
  (*instance)->StopBGM(0);
}

void CinematicManager::Awake() {
  *instance = this;
  Listen(MatchEvents::Get().matchEnded, EndIfPlaying);
  Listen(MatchEvents::Get().returningToMenu, EndIfPlaying);
  // Both ends of a move are stored in scene coordinates. Without this, a shift of the origin
  // during the move would send the camera to a point that is off by delta.
  Listen(FloatingOrigin::Shifted(), [this](Vec3 delta) {
    if (!_move) return;
    _move->from.position += delta;
    _move->to.position += delta;
  });
}

void CinematicManager::Begin() {
  if (std::exchange(_playing, true)) return;
  if (const auto camera = Camera::Main()) {
    // The scene opens on the view the player already has, until a shot is set.
    vcam->Node().SetPose(camera->Node().GetPose());
    vcam->lens.fieldOfView = camera->fieldOfView;
  }
  vcam->priority = CINEMATIC_PRIORITY;
  vcam->Node().SetActive(true);
  // A scene that begins within 3 seconds of the last one's end would otherwise have its camera
  // switched off by the old deadline.
  _vcamDisableAt.reset();
  StopDriving();
  SuspendPlayer();
  PlayingChanged()(true);
}

void CinematicManager::End() {
  if (!std::exchange(_playing, false)) return;
  vcam->priority = 0;
  _vcamDisableAt = Time::UnscaledNow() + BLEND_BACK_SECONDS;
  StopDriving();
  HideSubtitle();
  for (const auto component : std::exchange(_suspended, {})) {
    // A component may have been destroyed during the scene, which leaves its reference empty.
    if (component) component->SetEnabled(true);
  }
  PlayingChanged()(false);
}

void CinematicManager::SuspendPlayer() {
  if (CameraRig::Instance) Suspend(CameraRig::Instance->uiCamera3DBased);
  const auto unit = Player::CurrentUnit();
  if (!unit) return;
  for (const auto component : unit->Node().Components()) {
    const auto* control = dynamic_cast<const CrewControl*>(component.Get());
    // Only controls in the player's hands are switched off; the unit's other crew controls keep
    // running.
    if (control && control->ControllingUser() == SeatUser::Player) Suspend(component);
  }
}

void CinematicManager::Suspend(Ref<Component> component) {
  // Only what was enabled is recorded, so End does not switch on a component that was off before
  // the scene.
  if (!component || !component->IsEnabled()) return;
  component->SetEnabled(false);
  _suspended.push_back(component);
}

void CinematicManager::StopDriving() {
  _move.reset();
  _followTarget = {};
}

void CinematicManager::SetCamera(Vec3 position, Vec3 lookAt) {
  StopDriving();
  vcam->Node().SetPose(ShotFrom(position, lookAt));
}

void CinematicManager::MoveCamera(Vec3 position, Vec3 lookAt, float seconds) {
  StopDriving();
  _move = Move{vcam->Node().GetPose(), ShotFrom(position, lookAt), Max(seconds, MIN_MOVE_SECONDS)};
}

void CinematicManager::FollowTransform(Ref<SceneObject> target, Vec3 offset) {
  StopDriving();
  _followTarget = target;
  _followOffset = offset;
}

void CinematicManager::SetFov(float degrees) { vcam->lens.fieldOfView = Clamp(degrees, 1, 179); }

void CinematicManager::LateUpdate() {
  if (!_playing) return;
  // The camera looks back along the offset: at (0, 5, -10) from the target it looks along (0, -5,
  // 10). Once the target is gone, the last pose stays.
  if (_followTarget)
    vcam->Node().SetPose(_followTarget->Position() + _followOffset, Quat::LookRotation(-_followOffset));
  if (!_move) return;
  _move->elapsed += Time::UnscaledDelta();
  // One second into a move of four seconds the ratio is 0.25, which is then eased.
  const float t = SmoothStep(_move->elapsed / _move->seconds);
  vcam->Node().SetPose(Lerp(_move->from.position, _move->to.position, t),
                       Slerp(_move->from.rotation, _move->to.rotation, t));
  if (_move->elapsed >= _move->seconds) _move.reset();
}

void CinematicManager::ShowSubtitle(std::string_view text, float seconds) {
  subtitleText->SetText(text);
  _subtitleHideAt = seconds > 0 ? std::optional(Time::UnscaledNow() + seconds) : std::nullopt;
}

void CinematicManager::HideSubtitle() {
  ShowSubtitle({}, 0);
  // While the bars still show, the canvas must stay on for them, and UpdateOverlay switches it off
  // later.
  if (_letterboxProgress == 0) overlayCanvas->SetEnabled(false);
}

void CinematicManager::Update() {
  if (IsDue(_vcamDisableAt)) {
    _vcamDisableAt.reset();
    vcam->Node().SetActive(false);
  }
  if (IsDue(_subtitleHideAt)) HideSubtitle();
  UpdateOverlay();
  UpdateMusicFade();
}

void CinematicManager::UpdateOverlay() {
  // The whole way takes 0.45 seconds: a frame of 0.09 seconds adds 0.2, which is 21.6 canvas units
  // of bar.
  const float progress = MoveTowards(_letterboxProgress, _playing ? 1 : 0, Time::UnscaledDelta() / LETTERBOX_SECONDS);
  if (std::exchange(_letterboxProgress, progress) != progress) {
    for (const auto bar : {topBar, bottomBar}) bar->SetHeight(progress * LETTERBOX_HEIGHT);
  }
  for (const auto bar : {topBar, bottomBar}) bar->Node().SetActive(progress > 0);
  overlayCanvas->SetEnabled(progress > 0 || !subtitleText->GetText().empty());
}

void CinematicManager::PlayBGM(Ref<AudioClip> clip, float volume, float fadeSeconds) {
  // With a volume of 0.8 and a fade of 2 seconds, the source starts at 0 and rises by 0.4 per
  // second. Overwriting _fade also drops a pending fade-out, which would otherwise stop the new
  // clip.
  _fade = fadeSeconds > 0 ? std::optional(Fade{volume, volume / fadeSeconds, false}) : std::nullopt;
  bgmSource->clip = clip;
  bgmSource->volume = _fade ? 0 : volume;
  bgmSource->Play();
}

void CinematicManager::StopBGM(float fadeSeconds) {
  if (!bgmSource->IsPlaying()) return;
  if (fadeSeconds > 0) {
    // The speed comes from the present volume, so a stop in the middle of a fade-in still takes
    // fadeSeconds.
    _fade = Fade{0, bgmSource->volume / fadeSeconds, true};
    return;
  }
  _fade.reset();
  bgmSource->Stop();
  bgmSource->clip = {};
}

void CinematicManager::UpdateMusicFade() {
  if (!_fade) return;
  bgmSource->volume = MoveTowards(bgmSource->volume, _fade->volume, _fade->speed * Time::UnscaledDelta());
  if (bgmSource->volume != _fade->volume) return;
  // Read before the reset, which destroys the Fade. StopBGM(0) then stops the source and lets go
  // of the clip.
  const bool thenStop = _fade->thenStop;
  _fade.reset();
  if (thenStop) StopBGM(0);
}

void CinematicManager::PlaySound(Ref<AudioClip> clip, float volume) { sfxSource->PlayOneShot(clip, volume); }

}  // namespace velkor
