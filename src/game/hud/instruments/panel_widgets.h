#pragma once

#include <string>
#include <vector>

#include "engine/base/color.h"
#include "engine/scene/component.h"

// The parts of an instrument panel that switch, blink or copy rather than measure.

namespace velkor {

class AudioClip;
class Graphic;
class Mask;
class Slider;
class Sprite;
class Text;
class UiImage;

/// Gives a picture or a text one of a few colours.
class ColorImg : public Component {
 public:
  bool isActive = true;
  Ref<Graphic> image;  ///< its object's own unless set
  std::vector<Color> colors{Color::WHITE, Color::WHITE};
  int indexColor = 0;
  bool updateOnEnable = false;
  bool updateIndexZero = false;  ///< the first colour is the one that it has to begin with

  void Describe(Fields& fields);

  void SetColor(int index);
  void ToogleColor() { SetColor(indexColor == 0 ? 1 : 0); }

 private:
  void Awake() override;
  void OnEnable() override;
};

using ColorTxt = ColorImg;

/// Steps a picture through sprites, and switches it and its mask.
class ToogleImg final : public Component {
 public:
  bool isActive = true;
  Ref<UiImage> image;
  Ref<Mask> mask;
  std::vector<Ref<Sprite>> sprites;
  int indexSprite = 0;

  void Describe(Fields& fields);

  /// -1 shows the stored one again.
  void SetSprite(int index);
  void SetSpriteNext() { Step(1); }
  void SetSpriteBack() { Step(-1); }
  void SetImg(bool shown);
  void SetMask(bool enabled);
  void SetMaskGraph(bool shown);

 private:
  void Step(int steps);
};

/// Scales its object in whole steps.
class ScaleTransform final : public Component {
 public:
  bool isActive = true;
  float scaleStep = 0.25f;
  float scaleMin = 0.25f;
  float scaleMax = 1;

  void Describe(Fields& fields);

  void SetScale(float scale);
  void ScaleIn() { SetScale(Node().LocalScale().x + scaleStep); }
  void ScaleOut() { SetScale(Node().LocalScale().x - scaleStep); }
  void ScaleReset() { SetScale(_initialScale); }

 private:
  void Awake() override { _initialScale = Node().LocalScale().x; }

  float _initialScale = 1;
};

/// Keeps sliders and fills at the value of another.
class UpdateFill final : public Component {
 public:
  Ref<Slider> fromSlider;
  Ref<UiImage> fromFill;  ///< wins over the slider
  std::vector<Ref<Slider>> toSliders;
  std::vector<Ref<UiImage>> toFills;

  void Describe(Fields& fields);

 private:
  void Update() override;
};

/// Keeps the text on its object the same as another, or as a fixed one.
class UpdateString final : public Component {
 public:
  Ref<Text> toString;  ///< its object's own unless set
  Ref<Text> fromString;
  std::optional<std::string> customString;

  void Describe(Fields& fields);

 private:
  void Awake() override;
  void Update() override;

  bool _toldOfNoTarget = false;
};

/// A lamp that blinks for a while and fades back. All lamps of one speed blink in step.
class FlashImg final : public Component {
 public:
  Ref<Graphic> image;  ///< its object's own unless set
  Color normalColor = Color::CLEAR;
  Color flashColor = Color::CLEAR;
  float speed = 3;        ///< half blinks a second
  float seconds = -1;     ///< -1: until it is stopped
  float secondsRand = 0;  ///< by which that may be more or less
  bool flashOnEnable = true;
  bool disableOnDisable = false;
  int indexSnd = 0;  ///< of the sound player's sounds, played as it starts; 0: `flashSnd`
  Ref<AudioClip> flashSnd;
  float volume = 1;

  void Describe(Fields& fields);

  bool IsFlashing() const { return _isFlashing; }
  void Flash();
  void StopFlash() { _isFlashing = false; }

 private:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  Task<> Blink();

  bool _isFlashing = false;
  TaskHandle _blink;
};

/// A line of text that may clear itself after a while.
class MessageLine : public Component {
 public:
  Ref<Text> msgTxt;  ///< its object's own unless set

  void Describe(Fields& fields);

  /// Without a time, it stays until it is replaced.
  void Display(std::string_view message, float seconds = 0);

 protected:
  void Awake() override;

 private:
  void Update() override;

  float _clearAt = INF;
};

/// The line of a jet's HUD, which shows `MatchEvents::hudMessage`.
class HudMsg final : public MessageLine {
 private:
  void Awake() override;
  void OnEnable() override { Display({}); }
};

/// A line of an instrument panel. Unless it is isolated, it shows `MatchEvents::panelMessage`.
class DisplayMsg final : public MessageLine {
 public:
  bool isolateInstance = false;

  void Describe(Fields& fields);

 private:
  void Awake() override;
};

/// The instruments' clicks and tones. The static operations use the player that was enabled last, if there is one.
class SndPlayer final : public Component {
 public:
  enum class Cue { Hover, Click, Effect, Gear, Flaps };

  std::vector<Ref<AudioClip>> sounds;  ///< by `Cue`
  float volume = 1;
  bool mute = false;
  bool isMaster = true;  ///< takes over from an earlier one
  bool playOnEnable = false;
  int enableIndex = 0;  ///< of `sounds`, played when it is enabled

  void Describe(Fields& fields);

  static void Play(Ref<AudioClip> clip, float volume);
  static void Play(Cue cue);
  static void Play(int index) { Play(static_cast<Cue>(index)); }

 private:
  static inline Ref<SndPlayer> _current;

  void OnEnable() override;
};

}  // namespace velkor
