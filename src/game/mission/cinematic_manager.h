#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "engine/scene/component.h"

namespace velkor {

class AudioClip;
class AudioSource;
class Canvas;
class Text;
class UiRect;
class VirtualCamera;

/// Lends a mission script the camera for a cut scene, with letterbox bars, subtitles and music, while the player's
/// controls and the HUD are off. It runs on unscaled time.
class CinematicManager final : public Component {
 public:
  Ref<VirtualCamera> vcam;
  Ref<Canvas> overlayCanvas;
  Ref<UiRect> topBar;
  Ref<UiRect> bottomBar;
  Ref<Text> subtitleText;
  Ref<AudioSource> bgmSource;
  Ref<AudioSource> sfxSource;

  void Describe(Fields& fields);

  /// Made on first use, and kept across scenes.
  static Ref<CinematicManager> Instance();
  static bool IsPlaying();
  static void EndIfPlaying();  ///< and stops the music

  /// Raised by `Begin` and `End`. The HUD hides while it is true.
  static Signal<bool /*playing*/>& PlayingChanged();

  void Begin();
  void End();

  // Points are absolute.
  void SetCamera(Vec3 position, Vec3 lookAt);
  void MoveCamera(Vec3 position, Vec3 lookAt, float seconds);
  void FollowTransform(Ref<SceneObject> target, Vec3 offset);
  void SetFov(float degrees);

  /// With no positive time, it stays until it is hidden or replaced.
  void ShowSubtitle(std::string_view text, float seconds);
  void HideSubtitle();

  void PlayBGM(Ref<AudioClip> clip, float volume, float fadeSeconds);
  void StopBGM(float fadeSeconds);
  void PlaySound(Ref<AudioClip> clip, float volume);

 private:
  struct Move {
    Pose from, to;
    float seconds;
    float elapsed = 0;
  };

  struct Fade {
    float volume;
    float speed;  ///< per second
    bool thenStop;
  };

  void Awake() override;
  void Update() override;
  void LateUpdate() override;

  void SuspendPlayer();
  void Suspend(Ref<Component> component);
  void StopDriving();
  void UpdateOverlay();
  void UpdateMusicFade();

  bool _playing = false;
  std::vector<Ref<Component>> _suspended;
  std::optional<Move> _move;
  Ref<SceneObject> _followTarget;
  Vec3 _followOffset;
  float _letterboxProgress = 0;
  std::optional<float> _subtitleHideAt;
  std::optional<float> _vcamDisableAt;
  std::optional<Fade> _fade;
};

}  // namespace velkor
