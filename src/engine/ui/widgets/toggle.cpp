/*
 * Switches a state on and off, shows it by activating objects, and lets a group keep its toggles
 * exclusive. A toggle joins its group in `Awake` and reports each change through `OnToggled`; the
 * group then turns the others off through `SetOn`, shows the matching page and signals its index.
 */
#include "engine/ui/widgets/toggle.h"

#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/ui/ui.h"

namespace velkor {
namespace {
const RegisterTypes<Toggle, ToggleGroup> registered;
}  // namespace

void Toggle::Describe(Fields& fields) {
  Selectable::Describe(fields);
  VELKOR_FIELDS(fields, whenOn, whenOff, doubleClickThreshold, group, _isOn);
}

void Toggle::Awake() {
  Selectable::Awake();
  if (!group && Node().Parent()) group = Node().Parent()->GetComponent<ToggleGroup>();
  if (group) group->Join(*this);
  Show();
}

void Toggle::SetOn(bool on, Notify notify) {
  if (on == _isOn) return;
  // Set before the group hears of it: while the group turns the others off, `Index` already finds
  // this one, and the equality test above ends the recursion. The group's signal comes before the
  // toggle's own.
  _isOn = on;
  Show();
  if (group) group->OnToggled(*this, notify);
  if (notify == Notify::Yes) changed(on);
}

void Toggle::OnClick(const PointerEvent&) {
  // With a threshold of 0.3, a click at 5.0 blocks others until 5.3; a blocked click doesn't
  // extend that. Keys go straight to `OnSubmit` and are not held back.
  if (Time::UnscaledNow() < _deafUntil) return;
  _deafUntil = Time::UnscaledNow() + doubleClickThreshold;
  OnSubmit();
}

void Toggle::OnSubmit() {
  // The player can't turn off the toggle that is on unless the group allows none; `SetOn` from
  // code still can.
  if (!IsInteractable() || (_isOn && group && !group->allowNone)) return;
  Ui::Activated()(*this);
  SetOn(!_isOn);
}

void Toggle::Show() {
  for (const auto& object : whenOn) {
    if (object) object->SetActive(_isOn);
  }
  for (const auto& object : whenOff) {
    if (object) object->SetActive(!_isOn);
  }
}

void ToggleGroup::Describe(Fields& fields) { VELKOR_FIELDS(fields, allowNone, pages); }

// Counts in the order of joining, which is also how `pages` are matched.
int ToggleGroup::Index() const {
  const auto on = std::ranges::find_if(_toggles, [](Ref<Toggle> toggle) { return toggle && toggle->IsOn(); });
  return on == _toggles.end() ? -1 : static_cast<int>(on - _toggles.begin());
}

void ToggleGroup::Select(int index, Notify notify) {
  for (const auto& child : Node().Children()) {
    const auto toggle = child->GetComponent<Toggle>();
    if (toggle && !toggle->group && child->IsActiveSelf()) Join(*toggle);  // it has not woken yet
  }
  // An index out of range changes nothing; it does not clear the selection.
  if (index >= 0 && index < std::ssize(_toggles) && _toggles[index]) _toggles[index]->SetOn(true, notify);
}

void ToggleGroup::Start() {
  // The default choice is made silently, as nobody has changed anything yet.
  if (!allowNone && Index() < 0) Select(0, Notify::No);
  ShowPage();
}

void ToggleGroup::Join(Toggle& toggle) {
  toggle.group = this;
  std::erase_if(_toggles, [](Ref<Toggle> member) { return !member; });
  // A toggle that `Select` has joined early comes here again when it wakes, and must not be listed
  // twice.
  if (std::ranges::find(_toggles, Ref(toggle)) == _toggles.end()) _toggles.emplace_back(toggle);
}

void ToggleGroup::OnToggled(Toggle& toggle, Notify notify) {
  if (toggle.IsOn()) {
    // Goes through a copy, since listeners called on the way may make toggles join.
    for (const auto& other : std::vector(_toggles)) {
      if (other && other != &toggle) other->SetOn(false, notify);
    }
  } else if (Index() >= 0) {
    return;  // it is making way for another, which will tell
  }
  ShowPage();
  if (notify == Notify::Yes) changed(Index());
}

void ToggleGroup::ShowPage() {
  for (int i = 0; i < std::ssize(pages); ++i) {
    if (pages[i]) pages[i]->SetActive(i == Index());
  }
}

}  // namespace velkor
