/*
 * Turns pointer clicks and submits into one signal and keeps the mark of the current choice in
 * step with its flag.
 */
#include "engine/ui/widgets/button.h"

#include "engine/scene/register.h"
#include "engine/ui/ui.h"

namespace velkor {
namespace {
const RegisterTypes<Button> registered;
}  // namespace

void Button::Describe(Fields& fields) {
  Selectable::Describe(fields);
  VELKOR_FIELDS(fields, selectedMark, _selected);
}

void Button::Awake() {
  Selectable::Awake();
  SetSelected(_selected);
}

void Button::Click() {
  if (!IsActiveAndEnabled() || !IsInteractable()) return;
  // General listeners hear of it before the button's own.
  Ui::Activated()(*this);
  clicked();
}

void Button::SetSelected(bool selected) {
  _selected = selected;
  if (selectedMark) selectedMark->SetActive(selected);
}

}  // namespace velkor
