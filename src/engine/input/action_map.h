#pragma once

#include <string_view>
#include <vector>

#include "engine/input/action.h"

namespace velkor {

/// One user's live copy of an `ActionMapAsset`. It starts disabled. Two enabled copies both hear every control.
///
///     Listen(_map["Fire"].performed, [this](const ActionContext&) { SetFire(true); });
class ActionMap {
 public:
  explicit ActionMap(const ActionMapAsset& asset);

  /// Loads the asset; throws `ContentError` when there is none.
  explicit ActionMap(std::string_view assetPath);
  ActionMap(const ActionMap&) = delete;
  ActionMap& operator=(const ActionMap&) = delete;

  /// Throws `ContentError` for an unknown name.
  InputAction& operator[](std::string_view name);
  InputAction* Find(std::string_view name);

  enum class Held { TakeUp, WaitForRelease };

  /// Value actions take up what is held already, unless `held` says to wait; buttons always wait for a new press.
  void Enable(Held held = Held::TakeUp);

  /// Cancels what is held.
  void Disable();
  bool IsEnabled() const { return static_cast<bool>(_listening); }

 private:
  std::string _path;
  std::vector<InputAction> _actions;
  Connection _listening;
};

}  // namespace velkor
