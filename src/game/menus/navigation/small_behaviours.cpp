/*
 * Small components that each wire one behaviour to their own object in `Awake`, either by
 * listening to a button or by switching the object off. The cancel buttons also share a frame
 * number, which keeps one press from clicking two of them.
 */
#include "game/menus/navigation/small_behaviours.h"

#include "engine/platform/screen.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/scene/world_local.h"
#include "engine/ui/text.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/widgets/button.h"
#include "game/core/velkor.h"
#include "game/menus/navigation/ui_state_manager.h"

namespace velkor {
namespace {
const RegisterTypes<PanelButton, OpenURL, CancelButton, HideOnMobile, HideOnNonMobile> registered;

// Empty until the first cancel, and an empty optional equals no frame number, so the first press
// gets through.
WorldLocal<std::optional<int>> frameOfLastCancel;
}  // namespace

void PanelButton::Describe(Fields& fields) { VELKOR_FIELDS(fields, panel); }

void PanelButton::Awake() {
  Listen(GetComponent<Button>()->clicked,
         [this] { panel.empty() ? UIStateManager::Instance->Back() : UIStateManager::Instance->OpenPanel(panel); });
}

void OpenURL::Describe(Fields& fields) { VELKOR_FIELDS(fields, url); }

void OpenURL::Awake() {
  const auto button = GetComponent<Button>();
  // The label is read at the click, so a text set later is the one that opens.
  Listen(button->clicked, [this, button] { Device::OpenUrl(url.empty() ? button->label->GetText() : url); });
}

void CancelButton::Awake() { Listen(Ui::Cancelled(), &CancelButton::OnCancelled); }

void CancelButton::OnCancelled() {
  // One press closes one thing, not also what that uncovers.
  if (!IsActiveAndEnabled() || *frameOfLastCancel == Time::FrameCount()) return;
  // The button counts as uncovered when the frontmost thing at its centre belongs to its own node.
  // The frame is noted before the click, since the click may uncover another cancel button that
  // hears the same press.
  const auto frontmost = Ui::Raycast(UiRect::Of(Node()).ScreenRect().Center());
  if (!frontmost || !frontmost->IsUnder(Node())) return;
  *frameOfLastCancel = Time::FrameCount();
  GetComponent<Button>()->Click();
}

void HideOnMobile::Awake() {
  if (Velkor::IsMobile()) Node().SetActive(false);
}

void HideOnNonMobile::Awake() {
  if (!Velkor::IsMobile()) Node().SetActive(false);
}

}  // namespace velkor
