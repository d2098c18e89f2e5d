#pragma once

#include <string>
#include <vector>

#include "engine/base/signal.h"
#include "engine/input/binding.h"

namespace velkor {

/// What an action tells its subscribers. The value is zero when it is canceled.
struct ActionContext {
  Vec2 value;
  DeviceKind device = DeviceKind::Keyboard;
  bool onScreen = false;  ///< it came from an on-screen control

  float Axis() const { return value.x; }
};

/// One thing that the player can do, and the controls that do it. Its signals are raised during `Phase::Input`, and
/// when its map is disabled.
class InputAction {
 public:
  InputAction(std::string name, const ActionDefinition& definition);

  Signal<const ActionContext&> started;
  Signal<const ActionContext&> performed;
  Signal<const ActionContext&> canceled;

  const std::string& Name() const { return _name; }

  /// Of the bindings without an interaction.
  Vec2 Value() const { return _current.value; }
  float Axis() const { return _current.value.x; }
  bool IsPressed() const { return _active; }

 private:
  friend class ActionMap;

  /// A binding, and how far its present press has come.
  struct Source {
    enum class Stage { Idle, Pressed, Held, Spent };  ///< Spent: ignored until it is released

    Binding binding;
    Stage stage = Stage::Idle;
    double pressTime = 0;
    Vec2 lastValue;
  };

  /// With `heldWaits`, every control but a motion that is held now is ignored until it is released.
  void Enable(const ControlSnapshot& controls, bool heldWaits);
  void Disable();
  void Evaluate(const ControlSnapshot& controls);
  void Interact(Source& source, const ActionContext& reading, const ControlSnapshot& controls);
  void PassThrough(Source& source, const ActionContext& reading, bool moved);
  void Follow(const ActionContext& strongest, bool moved);
  void Raise(const Signal<const ActionContext&>& signal, const ActionContext& context) const;
  void Cancel(ActionContext context) const;

  std::string _name;
  ActionKind _kind;
  std::vector<Source> _sources;
  ActionContext _current;
  bool _enabled = false;
  bool _active = false;
};

}  // namespace velkor
