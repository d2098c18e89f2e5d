/*
 * Lets the gunship's operator choose a cannon. A press only changes the gunship's currentTurret,
 * and Update then lights the buttons from that value, so they also follow a change made elsewhere.
 * CANNONS pairs button with cannon for both steps.
 */
#include "game/hud/stage/ac130_ui.h"

#include "engine/scene/register.h"
#include "game/ai/ac130.h"
#include "game/hud/touch/toggle_or_hold_button.h"

namespace velkor {
namespace {

const RegisterTypes<AC130UI> registered;

constexpr std::pair<Ref<ToggleOrHoldButton> AC130UI::*, Ref<Turret> AC130::*> CANNONS[] = {
    {&AC130UI::cannon20mmButton, &AC130::cannon20mm},
    {&AC130UI::cannon40mmButton, &AC130::cannon40mm},
    {&AC130UI::cannon105mmButton, &AC130::cannon105mm},
};

}  // namespace

void AC130UI::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, uiRoot, cannon20mmButton, cannon40mmButton, cannon105mmButton);
}

void AC130UI::Awake() {
  for (const auto& [button, cannon] : CANNONS) {
    Listen((this->*button)->pressed, [cannon] {
      // Looked up at the press, since the active gunship can change after Awake; without one the
      // press does nothing.
      if (const auto gunship = AC130::GetActivePlayerAC130()) gunship->currentTurret = (*gunship).*cannon;
    });
  }
}

void AC130UI::Update() {
  const auto gunship = AC130::GetActivePlayerAC130();
  uiRoot->SetActive(static_cast<bool>(gunship));
  if (!gunship) return;
  for (const auto& [button, cannon] : CANNONS) (this->*button)->SetOn(gunship->currentTurret == (*gunship).*cannon);
}

}  // namespace velkor
