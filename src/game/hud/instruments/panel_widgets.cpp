/*
 * Implements small panel components that set colours, sprites, scales, fills, texts and sounds.
 * Some act when called, while UpdateFill, UpdateString and the message lines also work on every
 * update. FlashImg runs its blinking as a task that spans frames, with `_isFlashing` as the signal
 * between that task and its callers. Message lines are fed by match events or by direct calls to
 * Display. Sounds go through one shared current player, so they are silent until a SndPlayer has
 * been enabled.
 */
#include "game/hud/instruments/panel_widgets.h"

#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/widgets/slider.h"
#include "game/core/match_events.h"

namespace velkor {
namespace {

const RegisterTypes<ColorImg, ToogleImg, ScaleTransform, UpdateFill, UpdateString, FlashImg, HudMsg, DisplayMsg,
                    SndPlayer>
    registered;

bool IsAlike(Color a, Color b) {
  // A squared distance below 1e-10 means the colours differ by less than 0.00001 overall. Blink
  // needs such a tolerance, because its fade closes only a share of the gap each frame.
  return Square(a.r - b.r) + Square(a.g - b.g) + Square(a.b - b.b) + Square(a.a - b.a) < 1e-10f;
}

}  // namespace

void ColorImg::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, isActive, image, colors, indexColor, updateOnEnable, updateIndexZero);
}

void ColorImg::SetColor(int index) {
  // A refused index leaves `indexColor` as it was, so ToogleColor still starts from the colour
  // last set.
  if (!isActive || !image || index < 0 || index >= std::ssize(colors)) return;
  indexColor = index;
  image->color = colors[index];
}

void ColorImg::Awake() {
  if (!image) image = GetComponent<Graphic>();
  // Takes the graphic's present colour as entry 0, so that SetColor(0) brings it back later.
  if (updateIndexZero && image && !colors.empty()) colors.front() = image->color;
}

void ColorImg::OnEnable() {
  if (updateOnEnable) SetColor(indexColor);
}

void ToogleImg::Describe(Fields& fields) { VELKOR_FIELDS(fields, isActive, image, mask, sprites, indexSprite); }

void ToogleImg::SetSprite(int index) {
  if (!isActive || !image) return;
  if (index != -1) indexSprite = index;
  index = indexSprite;
  if (index >= 0 && index < std::ssize(sprites) && sprites[index]) image->sprite = sprites[index];
}

void ToogleImg::Step(int steps) {
  // The check for an empty list also keeps a zero divisor away from Modulo.
  if (!sprites.empty()) SetSprite(Modulo(indexSprite + steps, static_cast<int>(sprites.size())));
}

void ToogleImg::SetImg(bool shown) {
  if (isActive && image) image->SetEnabled(shown);
}

void ToogleImg::SetMask(bool enabled) {
  if (isActive && mask) mask->SetEnabled(enabled);
}

void ToogleImg::SetMaskGraph(bool shown) {
  if (isActive && mask) mask->showGraphic = shown;
}

void ScaleTransform::Describe(Fields& fields) { VELKOR_FIELDS(fields, isActive, scaleStep, scaleMin, scaleMax); }

void ScaleTransform::SetScale(float scale) {
  // Snaps toward zero: with a step of 0.25, 0.6 becomes 0.5. A step of zero or less turns snapping
  // off. The clamp comes afterwards, so the limits hold even where they are no multiples of the
  // step.
  const float snapped = scaleStep > 0 ? scale - std::fmod(scale, scaleStep) : scale;
  if (isActive) Node().SetLocalScale(Vec3::ONE * Clamp(snapped, scaleMin, scaleMax));
}

void UpdateFill::Describe(Fields& fields) { VELKOR_FIELDS(fields, fromSlider, fromFill, toSliders, toFills); }

void UpdateFill::Update() {
  if (!fromFill && !fromSlider) return;
  // The source is read once before anything is written, so all targets get the same value in a
  // frame.
  const float value = fromFill ? fromFill->fillAmount : fromSlider->Value();
  for (const auto slider : toSliders) slider->SetValue(value);
  for (const auto fill : toFills) fill->fillAmount = value;
}

void UpdateString::Describe(Fields& fields) { VELKOR_FIELDS(fields, toString, fromString, customString); }

void UpdateString::Awake() {
  if (!toString) toString = GetComponent<Text>();
}

void UpdateString::Update() {
  if (!toString) {
    if (!std::exchange(_toldOfNoTarget, true)) Log::Warning("{} : null toString!", Name());
    return;
  }
  // A custom string wins even when it is empty, for it only has to be set. With neither source the
  // text is blanked.
  toString->SetText(customString.value_or(fromString ? fromString->GetText() : ""));
}

void FlashImg::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, image, normalColor, flashColor, speed, seconds, secondsRand, flashOnEnable, disableOnDisable,
                indexSnd, flashSnd, volume);
}

void FlashImg::Flash() {
  // Cancelling first keeps two blinks from writing the colour in turns, and makes a repeated call
  // start the time anew.
  _blink.Cancel();
  if (Node().IsActive() && image) _blink = StartTask(Blink());
}

void FlashImg::Awake() {
  if (!image) image = GetComponent<Graphic>();
}

void FlashImg::OnEnable() {
  if (image) image->color = normalColor;
  // `_isFlashing` outlives a disable unless `disableOnDisable` is set, so a lamp switched off in
  // mid-blink starts again here, with its full time.
  if (_isFlashing || flashOnEnable) Flash();
}

void FlashImg::OnDisable() {
  _blink.Cancel();
  if (disableOnDisable) _isFlashing = false;
  // The cancelled task can no longer fade the lamp back, so the colour is put back at once.
  if (image) image->color = normalColor;
}

Task<> FlashImg::Blink() {
  const float spread = Max(secondsRand, 0) * RandomStream(Time::FrameCount()).Range(-1, 1);
  // With `seconds` 2 and `secondsRand` 0.5, the blinking ends 1.5 to 2.5 seconds from now. At -1
  // the spread has no effect.
  const float end = seconds == -1 ? INF : Time::Now() + seconds + spread;
  _isFlashing = true;
  co_await NextFrame();
  // Index 0 stands for the lamp's own clip, so `Cue::Hover` can't be chosen by index here.
  indexSnd != 0 ? SndPlayer::Play(indexSnd) : SndPlayer::Play(flashSnd, volume);
  while (_isFlashing && Time::Now() < end) {
    // The phase comes from the shared clock and not from the start of the blink, which keeps lamps
    // of equal speed in step.
    image->color = Lerp(normalColor, flashColor, PingPong(Time::Now() * speed, 1));
    co_await NextFrame();
  }
  _isFlashing = false;
  // StopFlash only ends the loop above; the fade still runs, and IsFlashing is already false
  // during it.
  while (!IsAlike(image->color, normalColor)) {
    image->color = Lerp(image->color, normalColor, Time::Delta() * speed);
    co_await NextFrame();
  }
}

void MessageLine::Describe(Fields& fields) { VELKOR_FIELDS(fields, msgTxt); }

void MessageLine::Display(std::string_view message, float seconds) {
  if (msgTxt) msgTxt->SetText(message);
  _clearAt = seconds > 0 ? Time::Now() + seconds : INF;
}

void MessageLine::Awake() {
  if (!msgTxt) msgTxt = GetComponent<Text>();
}

void MessageLine::Update() {
  // Displaying nothing also sets `_clearAt` back to INF, so an expired line is cleared once and
  // not on every update.
  if (Time::Now() >= _clearAt) Display({});
}

void HudMsg::Awake() {
  // The base finds the text first, so that it is there when a message arrives.
  MessageLine::Awake();
  Listen(MatchEvents::Get().hudMessage, &HudMsg::Display);
}

void DisplayMsg::Describe(Fields& fields) {
  MessageLine::Describe(fields);
  VELKOR_FIELDS(fields, isolateInstance);
}

void DisplayMsg::Awake() {
  MessageLine::Awake();
  if (!isolateInstance) Listen(MatchEvents::Get().panelMessage, &DisplayMsg::Display);
}

void SndPlayer::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, sounds, volume, mute, isMaster, playOnEnable, enableIndex);
}

void SndPlayer::Play(Ref<AudioClip> clip, float volume) {
  if (clip && _current && !_current->mute) _current->Node().GetOrAddComponent<AudioSource>()->PlayOneShot(clip, volume);
}

void SndPlayer::Play(Cue cue) {
  const auto index = static_cast<std::size_t>(cue);
  // A negative index turns into a huge unsigned one, so this single comparison rejects it too.
  if (_current && index < _current->sounds.size()) Play(_current->sounds[index], _current->volume);
}

void SndPlayer::OnEnable() {
  if (!_current || isMaster) _current = this;
  // This goes through the current player, so a non-master enabled beside another one sounds that
  // one's clip at that one's volume.
  if (playOnEnable) Play(enableIndex);
}

}  // namespace velkor
