/*
 * Builds the displays that a seat can show and puts one into the left slot and, if there is enough
 * to choose from, one into the right. SetSeat is the centre of it: it builds a seat's displays on
 * first use, keeps them for its return and shows the ones that the stored preferences name. The
 * select methods only store a new preference and call SetSeat again. Remounted weapons throw a
 * unit's displays away, so that they are built afresh.
 */
#include "game/hud/tactical/tactical_display_slots.h"

#include "engine/scene/register.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/widgets/touch_controls.h"
#include "game/core/match_events.h"
#include "game/core/runtime/seat_system.h"
#include "game/core/runtime/unit.h"
#include "game/core/runtime/vehicle_seat.h"
#include "game/core/settings/game_settings.h"
#include "game/core/settings/unit_prefs.h"
#include "game/hud/tactical/tactical_display.h"

namespace velkor {
namespace {

const RegisterTypes<TacticalDisplaySlots> registered;

/// Stored for a left slot that the player has never changed.
constexpr int NO_CHOICE = -1;

UnitPreference PreferenceOf(Ref<VehicleSeat> seat) {
  const std::string& name = seat->Unit()->Name();
  const int index = seat->parent->GetSeatIndex(seat);
  // Preferences are kept by unit name and seat index, so units of the same name share them.
  if (UnitPrefs::HasName(name, index)) return UnitPrefs::GetName(name, index);
  return {.unitName = name, .seatIndex = index, .miniDisplayIndex = NO_CHOICE};
}

Ref<TacticalUIInterfaceInterface> DisplayOn(Ref<SceneObject> object) {
  return object ? object->GetComponent<TacticalUIInterfaceInterface>() : nullptr;
}

}  // namespace

void TacticalDisplaySlots::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, left, right, secondCameraTracker, nextRightButton);
}

void TacticalDisplaySlots::Awake() {
  Listen(nextRightButton->pressed, &TacticalDisplaySlots::SelectNextTacticalDisplayRight);
  Listen(MatchEvents::Get().conquestStarted, [this] { SetSeat(_seat); });
  Listen(MatchEvents::Get().weaponsRemounted, [this](IUnit& unit) {
    if (!unit.seatSystem) return;
    // Other seats' displays may have been built earlier too, so each seat of the unit is gone
    // through, not only the current one.
    for (const auto seat : unit.seatSystem->vehicleSeats) InvalidateTacticalDisplays(seat);
  });
}

void TacticalDisplaySlots::SetSeat(Ref<VehicleSeat> seat) {
  // The displays hang below the slots and not below their seat, so they have to be destroyed here
  // once the seat's reference is empty.
  std::erase_if(_choices, [this](const auto& entry) {
    if (!entry.first) Discard(entry.second);
    return !entry.first;
  });

  // A seat without a unit counts as none, because Build and PreferenceOf both dereference the
  // unit.
  _seat = seat && seat->Unit() ? seat : nullptr;
  // Build reads _seat, so the seat has to be set before this.
  if (_seat && !_choices.contains(_seat)) _choices[_seat] = Build();
  const Choices* choices = _seat ? &_choices[_seat] : nullptr;
  const bool hasRight = choices && !choices->right.empty();
  Show(_shownLeft, choices ? choices->left[LeftIndex(choices->left)] : nullptr);
  Show(_shownRight, hasRight ? choices->right[RightIndex(choices->right)] : nullptr);
  nextRightButton->Node().SetActive(hasRight);
}

void TacticalDisplaySlots::SelectNextTacticalDisplay() {
  if (!_seat) return;
  const Displays& displays = _choices[_seat].left;
  UnitPreference preference = PreferenceOf(_seat);
  // The list holds at least the empty entry and the camera, so the modulo never divides by zero.
  // After the last display comes index 0, the empty slot.
  preference.miniDisplayIndex = (LeftIndex(displays) + 1) % static_cast<int>(displays.size());
  // Stored first, because SetSeat learns of the new choice only by reading the preference back.
  UnitPrefs::SetName(preference);
  SetSeat(_seat);
}

void TacticalDisplaySlots::SelectNextTacticalDisplayRight() {
  if (!_seat || _choices[_seat].right.empty()) return;
  const Displays& displays = _choices[_seat].right;
  UnitPreference preference = PreferenceOf(_seat);
  // The index is stored plus one, which leaves 0 to mean no choice. With three entries, index 2 is
  // followed by index 0, stored as 1.
  preference.miniDisplayRightIndexPlus1 = (RightIndex(displays) + 1) % static_cast<int>(displays.size()) + 1;
  UnitPrefs::SetName(preference);
  SetSeat(_seat);
}

void TacticalDisplaySlots::InvalidateTacticalDisplays(Ref<VehicleSeat> seat) {
  // The entry leaves the map before SetSeat runs, which then finds none and builds a new one.
  const auto entry = _choices.extract(seat);
  if (!entry) return;
  Discard(entry.mapped());
  if (seat == _seat) SetSeat(seat);
}

std::optional<float> TacticalDisplaySlots::LeftTacticalDisplayBottom() const {
  return _shownLeft ? std::optional(left->ScreenRect().y) : std::nullopt;
}

TacticalDisplaySlots::Choices TacticalDisplaySlots::Build() const {
  Choices choices{.left = {nullptr, secondCameraTracker}};
  if (!GameSettings::Instance().optionEnableRadarSystem) return choices;

  std::vector<Ref<SceneObject>> dual;
  for (const auto prefab : _seat->Unit()->tacticalDisplayUIPrefabs) {
    if (!DisplayOn(prefab)) continue;
    // Made inactive, so that it does not run before Show has given it its parent.
    choices.left.push_back(DisplayOn(InstantiateInactive(prefab, &left->Node())));
    if (DisplayOn(prefab)->DualSlot()) dual.push_back(prefab);
  }
  // With fewer than two displays fit for both slots, the right list stays empty, and SetSeat then
  // hides its button.
  if (dual.size() < 2) return choices;

  choices.right = {nullptr};
  // The right slot gets its own copies, so both slots can show the same kind of display at once.
  for (const auto prefab : dual) choices.right.push_back(DisplayOn(InstantiateInactive(prefab, &right->Node())));
  return choices;
}

void TacticalDisplaySlots::Discard(const Choices& choices) const {
  for (const Displays* displays : {&choices.left, &choices.right}) {
    for (const auto display : *displays) {
      // The camera tracker is shared by the choices of all seats and must outlive each of them.
      if (display && display != secondCameraTracker) Destroy(&display->Node());
    }
  }
}

int TacticalDisplaySlots::LeftIndex(const Displays& displays) const {
  const int stored = PreferenceOf(_seat).miniDisplayIndex;
  // A stored index can be too large once a seat offers fewer displays; it is then passed over for
  // the usual display, or for the empty slot if there is none.
  if (stored >= 0 && stored < std::ssize(displays)) return stored;
  const auto usual = std::ranges::find_if(displays, [](auto display) { return display && display->ShownByDefault(); });
  return usual != displays.end() ? static_cast<int>(usual - displays.begin()) : 0;
}

int TacticalDisplaySlots::RightIndex(const Displays& displays) const {
  const int stored = PreferenceOf(_seat).miniDisplayRightIndexPlus1;
  const int count = static_cast<int>(displays.size());
  // Without a valid choice the right slot shows its last display, unlike the left.
  return stored >= 1 && stored <= count ? stored - 1 : count - 1;
}

void TacticalDisplaySlots::Show(Ref<TacticalUIInterfaceInterface>& shown,
                                Ref<TacticalUIInterfaceInterface> display) const {
  if (shown && shown != display) shown->Node().SetActive(false);
  shown = display;
  if (!display) return;
  // Set before activation, so that the display already knows its seat when it is enabled.
  display->parent = _seat;
  display->Node().SetActive(true);
}

}  // namespace velkor
