#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/base/vector.h"
#include "engine/scene/asset.h"

namespace velkor {

enum class ActionKind {
  Button,       ///< started and performed when pressed, canceled when released
  Value,        ///< performed with each new value of its strongest binding, canceled at zero
  PassThrough,  ///< performed on every change of any binding, to zero too
};

enum class Interaction {
  None,
  Tap,   ///< performed on a release within `TAP_SECONDS`, else canceled
  Hold,  ///< performed once held for `HOLD_SECONDS`; canceled on release
};

inline constexpr float TAP_SECONDS = 0.2f;
inline constexpr float HOLD_SECONDS = 0.4f;

/// One way to drive an action: a `Control` path, or an axis or a vector put together from several.
struct BindingDefinition {
  std::string path;
  std::string negative, positive;     ///< an axis; 0 while both are moved
  std::string up, down, left, right;  ///< a vector of switches
  bool normalize = true;              ///< such a vector's diagonals have length 1
  std::string modifier;               ///< the binding is live only while this is pressed
  Vec2 scale{1, 1};                   ///< x alone for a single number
  Interaction interaction = Interaction::None;

  void Describe(Fields& fields);
};

struct ActionDefinition {
  ActionKind kind = ActionKind::Button;
  Interaction interaction = Interaction::None;  ///< for the bindings that have none of their own
  std::vector<BindingDefinition> bindings;

  void Describe(Fields& fields);
};

/// The actions of one control context, by name:
///
///     {"type": "ActionMapAsset", "actions": {
///       "Exit": {"interaction": "Hold", "bindings": [{"path": "<Keyboard>/h"}, {"path": "<Gamepad>/buttonNorth"}]},
///       "Rudder": {"kind": "Value", "bindings": [{"negative": "<Keyboard>/q", "positive": "<Keyboard>/e"}]}}}
class ActionMapAsset final : public Asset {
 public:
  std::map<std::string, ActionDefinition> actions;

  void Describe(Fields& fields);
  void Validate() const override;
};

}  // namespace velkor
