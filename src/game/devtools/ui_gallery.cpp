#include "engine/base/log.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/ui/dev_overlay.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/choice.h"
#include "engine/ui/widgets/slider.h"
#include "engine/ui/widgets/text_field.h"
#include "engine/ui/widgets/toggle.h"
#include "engine/ui/widgets/touch_controls.h"

namespace velkor {

/// Reports what each control of the gallery does, on the screen and in the log.
class UiGallery final : public Component {
 public:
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
    Listen(overlay->changed, [this](bool on) {
      _drawing = on ? DevOverlay::Drawing().Connect(this, &UiGallery::DrawOverlay) : Connection();
    });
  }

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
      if (DevOverlay::Button("Close")) overlay->SetOn(false);
    });
  }

  Connection _drawing;
  float _gain = 0.5f;
};

namespace {
const RegisterTypes<UiGallery> registered;
}  // namespace

}  // namespace velkor
