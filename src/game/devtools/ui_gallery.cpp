/*
 * Brings a gallery of interface widgets to life, so that each can be tried or watched. One
 * component connects to the controls below its node when it starts and writes what they signal to
 * a status line and the log. The others need no input: they derive a heading, a phase or a step
 * number from the unscaled clock every frame, so their pace does not depend on the game's time
 * scale.
 */
#include "engine/base/log.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/ui/dev_overlay.h"
#include "engine/ui/painter.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/choice.h"
#include "engine/ui/widgets/slider.h"
#include "engine/ui/widgets/text_field.h"
#include "engine/ui/widgets/toggle.h"
#include "engine/ui/widgets/touch_controls.h"
#include "game/hud/instruments/gauges.h"
#include "game/hud/instruments/panel_widgets.h"
#include "game/hud/touch/toggle_or_hold_button.h"

namespace velkor {

/// Reports what each control of the gallery does, on the screen and in the log.
class UiGallery final : public Component {
 public:
  // Must be set, as must `overlay`: neither is tested before it is used.
  Ref<Text> status;
  Ref<Toggle> overlay;

  void Describe(Fields& fields) { VELKOR_FIELDS(fields, status, overlay); }

 private:
  void Start() override {
    Report(&Button::clicked, "clicked");
    Report(&Toggle::changed, "on");
    Report(&Slider::changed, "value");
    Report(&Choice::changed, "option");
    Report(&TextField::endedEdit, "text");
    Report(&TouchControl::pressed, "pressed");
    Report(&TouchControl::released, "released");
    for (const auto& lamp : Node().GetComponentsInChildren<OnOffButton>(Search::IncludeInactive)) {
      // A lamp without a button on its own object is left out; the others flip with each click.
      if (const auto button = lamp->GetComponent<Button>()) {
        Listen(button->clicked, [lamp] { lamp->SetOn(!lamp->IsOn()); });
      }
    }
    Listen(overlay->changed, [this](bool on) {
      // The connection is held in `_drawing`, and putting an empty one in its place ends the
      // drawing.
      _drawing = on ? DevOverlay::Drawing().Connect(this, &UiGallery::DrawOverlay) : Connection();
    });
  }

  // One template serves signals with any number of values: each is added after a space, as in
  // "Gain value 0.5", and a signal without values leaves just the name and the word. The handlers
  // keep `what` as a view, so callers must pass text that outlives them, such as a literal.
  template <class Control, class... Values>
  void Report(Signal<Values...> Control::* signal, std::string_view what) {
    for (const auto& control : Node().GetComponentsInChildren<Control>(Search::IncludeInactive)) {
      Listen((*control).*signal, [this, control, what](Values... values) {
        status->SetText((fmt::format("{} {}", control->Name(), what) + ... + fmt::format(" {}", values)));
        Log::Info("[Gallery] {}", status->GetText());
      });
    }
  }

  void DrawOverlay() {
    DevOverlay::Window("Developer overlay", {240, 8, 0, 0}, [this] {
      DevOverlay::Label(fmt::format("Frame {}", Time::FrameCount()));
      DevOverlay::Slider("Gain", _gain, 0, 1);
      // Closing goes through the toggle, and `_drawing` is left to the handler in `Start`, so the
      // switch and the window agree.
      if (DevOverlay::Button("Close")) overlay->SetOn(false);
    });
  }

  Connection _drawing;
  // Kept between frames because the overlay's slider is called afresh on each draw.
  float _gain = 0.5f;
};

/// A compass rose that turns, as an example of a painted instrument.
class GalleryCompass final : public Graphic {
  void Paint(Painter& painter) override {
    constexpr float RADIUS = 68;
    // Twenty degrees a second, a full turn in 18 seconds.
    const float heading = Time::UnscaledNow() * 20;
    for (int bearing = 0; bearing < 360; bearing += 30) {
      // Each mark is drawn at the top of its own turned frame, so one set of coordinates does for
      // all twelve. The matching `Pop` keeps the turns from adding up.
      painter.PushTransform({}, heading - bearing);
      painter.Line({0, RADIUS}, {0, RADIUS - 10}, {color});
      if (bearing % 90 == 0) {
        const TextStyle style{.size = 22, .font = Font::Instrument, .align = Align::Top};
        // The bearing picks its letter: 180 / 90 = 2 gives "S".
        painter.Label(std::string_view("NESW").substr(bearing / 90, 1), {0, RADIUS - 12}, style, color);
      }
      painter.Pop();
    }
    // Drawn outside the turned frames, so the pointer stands still while the rose moves.
    painter.Triangle({-9, -12}, {9, -12}, {0, 16}, color);
  }
};

/// Swings its gauges, and circles the ball of its indicator, from one end of `range` to the other every `period`.
class GallerySweep final : public Component {
 public:
  std::vector<Ref<Gauge>> gauges;
  Ref<CircleIndicator> circle;
  Vec2 range{-1, 1};
  float period = 6;  ///< seconds

  void Describe(Fields& fields) { VELKOR_FIELDS(fields, gauges, circle, range, period); }

 private:
  void Update() override {
    const float phase = Time::UnscaledNow() * 2 * PI / Max(period, 0.1f);
    // Runs from 0 to 1 and starts in the middle. With the default range and period, the gauges
    // show 0 at first, 1 after 1.5 seconds and -1 after 4.5.
    const float share = 0.5f + 0.5f * std::sin(phase);
    for (const auto gauge : gauges) {
      if (gauge) gauge->SetValue(range.x + share * (range.y - range.x));
    }
    // The second axis swings twice as fast as the first, so the ball follows a figure of eight and
    // crosses the centre at a quarter of the period.
    if (circle) circle->SetValue({std::cos(phase), std::sin(2 * phase)});
  }
};

/// Steps the panels' switched widgets every `period`: the tinted pictures change colour, the picture shows its next
/// sprite, and the zoomed one shrinks a step at a time and then springs back.
class GalleryStepper final : public Component {
 public:
  std::vector<Ref<ColorImg>> tints;
  Ref<ToogleImg> sprite;
  Ref<ScaleTransform> zoom;
  float period = 1.5f;  ///< seconds

  void Describe(Fields& fields) { VELKOR_FIELDS(fields, tints, sprite, zoom, period); }

 private:
  void Update() override {
    // Whole periods since the clock began: 4.6 seconds at 1.5 each give 3. A frame that spans
    // several periods still makes one change.
    const int step = static_cast<int>(Time::UnscaledNow() / Max(period, 0.1f));
    if (step == _step) return;
    _step = step;
    for (const auto tint : tints) {
      if (tint) tint->ToogleColor();
    }
    if (sprite) sprite->SetSpriteNext();
    // The small tolerance lets a scale that rounding has left just above `scaleMin` count as
    // having reached it, so the picture springs back instead of shrinking once more.
    if (zoom) zoom->Node().LocalScale().x > zoom->scaleMin + 0.001f ? zoom->ScaleOut() : zoom->ScaleReset();
  }

  int _step = 0;
};

namespace {
const RegisterTypes<UiGallery, GalleryCompass, GallerySweep, GalleryStepper> registered;
}  // namespace

}  // namespace velkor
