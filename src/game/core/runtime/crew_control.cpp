/*
 * Finds a unit's controls by seat and user among the components of its object, and switches the
 * player's driver controls on or off.
 */
#include "game/core/runtime/crew_control.h"

#include "engine/scene/scene_object.h"

namespace velkor {

// `CrewControl` is no `Component`, so the cast goes across to it at run time; a null component
// also ends as `None`.
SeatUser UserOf(Ref<Component> component, InputSeatType seat) {
  const auto* control = dynamic_cast<const CrewControl*>(component.Get());
  return control && control->ControlledSeat() == seat ? control->ControllingUser() : SeatUser::None;
}

Ref<PlayerControl> PlayerControlOf(const SceneObject& unit, InputSeatType seat) {
  for (const Ref<Component> component : unit.Components()) {
    const auto control = component.As<PlayerControl>();
    if (control && control->ControlledSeat() == seat) return control;
  }
  return {};
}

void EnablePlayerDriving(const SceneObject& unit, bool enabled) {
  // Walks a copy of the list, so the loop holds even if enabling a component changes the list.
  for (const auto component : std::vector(unit.Components())) {
    if (UserOf(component, InputSeatType::Driver) == SeatUser::Player) component->SetEnabled(enabled);
  }
}

}  // namespace velkor
