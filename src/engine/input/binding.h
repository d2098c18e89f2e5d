#pragma once

#include "engine/input/action_map_asset.h"
#include "engine/input/control.h"

namespace velkor {

/// Every control, as actions see it at one moment.
struct ControlSnapshot {
  ChannelValues physical{};
  ChannelValues onScreen{};
  double time = 0;           ///< real seconds
  bool freshMotion = false;  ///< the mouse's delta and scroll are new, even if they equal the last frame's
  bool interrupted = false;  ///< what is released now was not let go by the player
};

/// A `BindingDefinition` with its paths looked up.
class Binding {
 public:
  /// Throws `FieldError` for a path that names no control.
  Binding(const BindingDefinition& definition, Interaction fallback);

  Vec2 Read(const ChannelValues& values) const;
  Interaction GetInteraction() const { return _interaction; }
  DeviceKind GetDevice() const { return _first.GetDevice(); }
  bool IsMotion() const { return _first.IsMotion(); }

 private:
  Vec2 ReadUnscaled(const ChannelValues& values) const;

  std::optional<Control> _control, _negative, _positive, _up, _down, _left, _right, _modifier;
  Control _first;
  Vec2 _scale;
  bool _normalize;
  Interaction _interaction;
};

}  // namespace velkor
