#pragma once

#include <vector>

#include "engine/ui/widgets/selectable.h"

namespace velkor {

class ToggleGroup;

/// A switch, check box or tab.
class Toggle final : public Selectable {
 public:
  std::vector<Ref<SceneObject>> whenOn;   ///< active while it is on: a tick, a tab's page
  std::vector<Ref<SceneObject>> whenOff;  ///< and while it is off
  Ref<ToggleGroup> group;                 ///< the parent's unless set
  float doubleClickThreshold = 0;         ///< real seconds after a click within which another is ignored

  void Describe(Fields& fields);

  bool IsOn() const { return _isOn; }
  void SetOn(bool on, Notify notify = Notify::Yes);

  Signal<bool> changed;

 private:
  void Awake() override;
  void OnClick(const PointerEvent&) override;
  void OnSubmit() override;
  void Show();

  bool _isOn = false;
  float _deafUntil = 0;
};

/// Keeps at most one of its toggles on. With `pages` it is a row of tabs.
class ToggleGroup final : public Component {
 public:
  bool allowNone = false;               ///< whether a click can turn off the one that is on
  std::vector<Ref<SceneObject>> pages;  ///< one for each toggle, active while that is on

  void Describe(Fields& fields);

  /// Of the toggle that is on; -1 for none.
  int Index() const;
  void Select(int index, Notify notify = Notify::Yes);

  Signal<int> changed;

 private:
  friend class Toggle;
  void Start() override;
  void Join(Toggle& toggle);
  void OnToggled(Toggle& toggle, Notify notify);
  void ShowPage();

  std::vector<Ref<Toggle>> _toggles;
};

}  // namespace velkor
