/*
 * Resolves the paths of one binding to controls once, at construction, and later turns channel
 * values into one scaled vector. Reading tries the single control first, then the negative and
 * positive pair, then the four directions.
 */
#include "engine/input/binding.h"

#include "engine/scene/fields.h"

namespace velkor {

Binding::Binding(const BindingDefinition& definition, Interaction fallback)
    : _scale(definition.scale),
      _normalize(definition.normalize),
      _interaction(definition.interaction == Interaction::None ? fallback : definition.interaction) {
  std::optional<Control> first;
  const auto lookUp = [&](const std::string& path) -> std::optional<Control> {
    if (path.empty()) return std::nullopt;
    const auto control = Control::Parse(path);
    if (!control) throw FieldError("bindings", fmt::format("no control is named \"{}\"", path));
    if (!first) first = control;
    return control;
  };
  _control = lookUp(definition.path);
  _negative = lookUp(definition.negative);
  _positive = lookUp(definition.positive);
  _up = lookUp(definition.up);
  _down = lookUp(definition.down);
  _left = lookUp(definition.left);
  _right = lookUp(definition.right);
  if (!first) throw FieldError("bindings", "a binding names no control");
  _first = *first;
  // Looked up after the check, so a modifier alone is no binding and does not decide the device.
  _modifier = lookUp(definition.modifier);
}

Vec2 Binding::Read(const ChannelValues& values) const {
  if (_modifier && _modifier->Read(values).x < PRESS_POINT) return {};
  return Scale(ReadUnscaled(values), _scale);
}

Vec2 Binding::ReadUnscaled(const ChannelValues& values) const {
  if (_control) return _control->Read(values);

  const auto amount = [&](const std::optional<Control>& part) { return part ? part->Read(values).Length() : 0; };
  if (_negative || _positive) {
    const float negative = amount(_negative), positive = amount(_positive);
    // Opposite sides cancel even at unequal strength: 0.9 against 0.4 gives 0, while the negative
    // side alone at 0.4 gives -0.4.
    return {negative > 0 && positive > 0 ? 0 : positive - negative, 0};
  }

  // Directions are digital: right at 0.5 and up at 0.7 give {1, 1}, about {0.71, 0.71} once
  // normalized.
  const auto on = [&](const std::optional<Control>& part) { return amount(part) >= PRESS_POINT ? 1.0f : 0.0f; };
  const Vec2 direction{on(_right) - on(_left), on(_up) - on(_down)};
  return _normalize ? direction.Normalized() : direction;
}

}  // namespace velkor
