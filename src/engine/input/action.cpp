/*
 * Turns control snapshots into started, performed and canceled signals. Each evaluation reads
 * every binding: those with an interaction run their own press through stages and signal by
 * themselves, those of a pass-through action report each change, and the rest compete, the
 * strongest alone driving the action. Subscribers may disable the action from within a signal, so
 * `_enabled` is checked again along the way.
 */
#include "engine/input/action.h"

namespace velkor {
namespace {

/// Frame times do not add up exactly.
constexpr double TIME_TOLERANCE = 1e-4;

/// The stronger of the real device and the on-screen one.
ActionContext ReadBinding(const Binding& binding, const ControlSnapshot& controls) {
  const Vec2 physical = binding.Read(controls.physical), onScreen = binding.Read(controls.onScreen);
  // A tie goes to the physical device.
  const bool fromScreen = onScreen.LengthSquared() > physical.LengthSquared();
  return {fromScreen ? onScreen : physical, binding.GetDevice(), fromScreen};
}

// Two thresholds, so that a value hovering around one of them does not press and release over and
// over.
bool IsPressedAt(Vec2 value, bool wasPressed) { return value.Length() >= (wasPressed ? RELEASE_POINT : PRESS_POINT); }

}  // namespace

InputAction::InputAction(std::string name, const ActionDefinition& definition)
    : _name(std::move(name)), _kind(definition.kind) {
  for (const BindingDefinition& binding : definition.bindings) {
    _sources.push_back({Binding(binding, definition.interaction)});
  }
}

void InputAction::Enable(const ControlSnapshot& controls, bool heldWaits) {
  _enabled = true;
  for (Source& source : _sources) {
    const bool needsNewPress =
        heldWaits ? !source.binding.IsMotion()
                  : _kind == ActionKind::Button || source.binding.GetInteraction() != Interaction::None;
    // Tested against the release point, so a control that is only partly let go still counts as
    // held.
    const bool held = IsPressedAt(ReadBinding(source.binding, controls).value, true);
    source.stage = needsNewPress && held ? Source::Stage::Spent : Source::Stage::Idle;
    source.lastValue = {};
  }
}

void InputAction::Disable() {
  _enabled = false;
  bool underWay = std::exchange(_active, false);
  for (Source& source : _sources) {
    const Source::Stage stage = std::exchange(source.stage, Source::Stage::Idle);
    // A tap or hold under way is not reflected in `_active`, so the stages are consulted too.
    // However many are under way, one cancel goes out.
    underWay |= stage == Source::Stage::Pressed || stage == Source::Stage::Held;
  }
  _current.value = {};
  if (underWay) Cancel(_current);
}

void InputAction::Evaluate(const ControlSnapshot& controls) {
  ActionContext strongest;
  bool strongestMoved = false;
  for (Source& source : _sources) {
    // A signal raised for an earlier source may have disabled the action.
    if (!_enabled) return;
    const ActionContext reading = ReadBinding(source.binding, controls);
    const bool moved = controls.freshMotion && source.binding.IsMotion();
    if (source.stage == Source::Stage::Spent) {
      if (!IsPressedAt(reading.value, true)) source.stage = Source::Stage::Idle;
    } else if (source.binding.GetInteraction() != Interaction::None) {
      Interact(source, reading, controls);
    } else if (_kind == ActionKind::PassThrough) {
      PassThrough(source, reading, moved);
    } else if (reading.value.LengthSquared() > strongest.value.LengthSquared()) {
      strongest = reading;
      strongestMoved = moved;
    }
  }
  if (_enabled && _kind != ActionKind::PassThrough) Follow(strongest, strongestMoved);
}

void InputAction::Interact(Source& source, const ActionContext& reading, const ControlSnapshot& controls) {
  using Stage = Source::Stage;
  // Once a press has begun, the release point applies.
  const bool pressed = IsPressedAt(reading.value, source.stage != Stage::Idle);
  if (source.stage == Stage::Idle) {
    if (!pressed) return;
    source.stage = Stage::Pressed;
    source.pressTime = controls.time;
    return Raise(started, reading);
  }

  const bool tap = source.binding.GetInteraction() == Interaction::Tap;
  const double heldFor = controls.time - source.pressTime;
  const bool tapExpired = tap && heldFor > TAP_SECONDS + TIME_TOLERANCE;
  if (!pressed) {
    source.stage = Stage::Idle;
    // Only a tap let go in time is performed, and not if the controls were interrupted. A hold is
    // canceled here even after it was performed.
    tap && !tapExpired && !controls.interrupted ? Raise(performed, reading) : Cancel(reading);
  } else if (tapExpired) {
    // The tap took too long; the source now waits for its release, so the same press cannot begin
    // another.
    source.stage = Stage::Spent;
    Cancel(reading);
  } else if (!tap && source.stage == Stage::Pressed && heldFor >= HOLD_SECONDS - TIME_TOLERANCE) {
    source.stage = Stage::Held;
    Raise(performed, reading);
  }
}

void InputAction::PassThrough(Source& source, const ActionContext& reading, bool moved) {
  const bool nonZero = reading.value != Vec2{};
  // An unchanged value is passed over, except for fresh motion: two equal mouse movements in a row
  // are two events.
  if (std::exchange(source.lastValue, reading.value) == reading.value && !(moved && nonZero)) return;
  _current = reading;
  _active = nonZero;
  Raise(performed, reading);
}

void InputAction::Follow(const ActionContext& strongest, bool moved) {
  const bool button = _kind == ActionKind::Button;
  const bool active = button ? IsPressedAt(strongest.value, _active) : strongest.value != Vec2{};
  const bool wasActive = std::exchange(_active, active);
  if (!active) {
    // Only the value is zeroed, so the cancel still tells which device was last in use.
    _current.value = {};
    if (wasActive) Cancel(_current);
    return;
  }

  const bool changed = moved || strongest.value != _current.value;
  _current = strongest;
  if (!wasActive) Raise(started, strongest);
  // The first active reading raises started and then performed. After that a button stays quiet
  // until it is released, while a value is performed with each change.
  if (!wasActive || (changed && !button)) Raise(performed, strongest);
}

// A subscriber may have disabled the map since this evaluation began.
void InputAction::Raise(const Signal<const ActionContext&>& signal, const ActionContext& context) const {
  if (_enabled) signal(context);
}

// Takes a copy to zero its value. Unlike `Raise` it does not ask whether the action is enabled,
// because `Disable` clears that flag before it cancels.
void InputAction::Cancel(ActionContext context) const {
  context.value = {};
  canceled(context);
}

}  // namespace velkor
