/*
 * Gives the UI its two places in the frame. The input phase fits the canvases and passes device
 * events to pointers and focus; the layout phase fits them again, then flushes pending layout. The
 * functions of `Ui` defined here mostly forward to the state of the one instance.
 */
#include "engine/ui/ui_system.h"

#include "engine/input/input.h"
#include "engine/platform/screen.h"
#include "engine/scene/world.h"
#include "engine/scene/world_local.h"
#include "engine/ui/canvas.h"
#include "engine/ui/drawing/dev_overlay_frame.h"
#include "engine/ui/drawing/ui_renderer.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui.h"
#include "engine/ui/widgets/selectable.h"

namespace velkor {
namespace {

WorldLocal<UiSystem> instance;

bool IsPointerPress(const DeviceEvent& event) {
  const auto* button = std::get_if<MouseButtonEvent>(&event);
  const auto* touch = std::get_if<TouchEvent>(&event);
  return (button && button->down) || (touch && touch->phase == TouchPhase::Began);
}

}  // namespace

UiSystem::UiSystem() : _renderer(std::make_unique<UiRenderer>()) {
  _connections.push_back(World::On(Phase::UiInput).Connect(this, &UiSystem::ReadInput));
  _connections.push_back(World::On(Phase::UiLayout).Connect([this] {
    FitCanvases();
    Layout::Flush();
    UpdateDevOverlay();
  }));
}

// Defined here because the header merely declares UiRenderer, and unique_ptr needs the complete
// type to delete it.
UiSystem::~UiSystem() = default;

UiSystem& UiSystem::Get() { return *instance; }

void UiSystem::ReadInput() {
  FitCanvases();
  // A slow frame can hold a word and then a press on another field: the word belongs to the field that had the caret
  // before the press moved it.
  const std::span<const DeviceEvent> events = Input::Events();
  // Start of the events not yet given to the focus. For text, press, text, the first text goes to
  // Type before the press is handled; the press and the second text go to Update.
  std::size_t typedFrom = 0;
  for (std::size_t i = 0; i < events.size(); ++i) {
    if (IsPointerPress(events[i])) {
      focus.shown = false;
      focus.Type(events.subspan(typedFrom, i - typedFrom));
      typedFrom = i;
    }
    pointers.Handle(events[i]);
  }
  focus.Update(events.subspan(typedFrom));
}

void UiSystem::FitCanvases() {
  // An index stays usable if `canvases` grows during a call, where a range-based loop would not.
  for (std::size_t i = 0; i < canvases.size(); ++i) canvases[i]->FitToScreen();
}

Vec2 Ui::ScreenSize() { return Screen::Size(); }
bool Ui::IsPointerOverUi(int pointerId) { return instance->pointers.IsOverUi(pointerId); }
Ref<Selectable> Ui::Focused() { return instance->focus.Current(); }
void Ui::SetFocus(Ref<Selectable> control) { instance->focus.Set(control); }
void Ui::SetNavigationEnabled(bool enabled) { instance->focus.navigationEnabled = enabled; }
bool Ui::IsTyping() { return Input::IsTextEntry(); }
Signal<>& Ui::Cancelled() { return instance->focus.cancelled; }
Signal<Selectable&>& Ui::Activated() { return instance->activated; }

}  // namespace velkor
