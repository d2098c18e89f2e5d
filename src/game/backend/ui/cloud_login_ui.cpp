/*
 * Switches the account panel between its logged-in view and its login, registration and recovery
 * forms, and draws the menu button that mirrors the login state. Both take that state from
 * CloudSaveLoadManager: the panel when it is enabled, the button on each update. After that the
 * panel moves on button clicks and on the signals of the login and registration forms. A login and
 * the recover button end in the same call, LoadProcess1 on the manager.
 */
#include "game/backend/ui/cloud_login_ui.h"

#include "engine/base/log.h"
#include "engine/base/preferences.h"
#include "engine/scene/register.h"
#include "engine/ui/text.h"
#include "engine/ui/theme.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/text_field.h"
#include "game/backend/core/cloud_save/cloud_save_load_manager.h"
#include "game/backend/core/profile/qrv_profile_module.h"
#include "game/backend/ui/auth/auth_forms.h"

namespace velkor::backend {
namespace {

const RegisterTypes<CloudLoginUI, AccountButton> registered;

constexpr Color CONNECTED_COLOR = Theme::ACCENT;
constexpr Color DISCONNECTED_COLOR = Theme::Rgb(0x6B7787);

void SetShown(const Ref<SceneObject>& view, bool shown) {
  if (view) view->SetActive(shown);
}

// Without a manager the game counts as logged out, so the panel opens on its login form and the
// button shows its disconnected state.
bool LoggedIn() { return CloudSaveLoadManager::Instance && CloudSaveLoadManager::Instance->loggedIn; }

}  // namespace

void CloudLoginUI::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, LoggedInform, LoginForm, RegistrationForm, RecoveryForm, DisplayNameInput, AccountName,
                RecoverButton, SignOutButton, ToCreateAccountButton, ToRecoveryButton, CancelButtons);
}

void CloudLoginUI::Awake() {
  Instance = Ref(this);
  if (RecoverButton) Listen(RecoverButton->clicked, &CloudLoginUI::OnRecoverDataFromCloud_Clicked);
  if (SignOutButton) Listen(SignOutButton->clicked, &CloudLoginUI::OnSignOut_Clicked);
  if (ToCreateAccountButton) Listen(ToCreateAccountButton->clicked, &CloudLoginUI::OnToCreateAccountForm_Clicked);
  if (ToRecoveryButton) Listen(ToRecoveryButton->clicked, &CloudLoginUI::OnToRecoveryForm_Clicked);
  // Each cancel button in the list shares one handler, so a form needs only its button added to
  // the list to lead back to the login form.
  for (const auto& cancel : CancelButtons) {
    if (cancel) Listen(cancel->clicked, &CloudLoginUI::OnCancel_Clicked);
  }
}

void CloudLoginUI::Start() {
  // The type is written backend::LoginForm because the member LoginForm, a scene object, hides the
  // class name inside this class. A missing object or component gives an empty reference, and the
  // subscription is skipped.
  if (const auto form = LoginForm ? LoginForm->GetComponent<backend::LoginForm>() : Ref<backend::LoginForm>()) {
    Listen(form->OnLogined, &CloudLoginUI::OnLogined);
  }
  if (const auto form = RegistrationForm ? RegistrationForm->GetComponent<backend::RegistrationForm>()
                                         : Ref<backend::RegistrationForm>()) {
    Listen(form->OnRegistered, &CloudLoginUI::OnRegistered);
  }
}

void CloudLoginUI::OnDestroy() {
  // Awake lets the latest panel take over Instance, so a panel clears it only while it still
  // points to itself. Without the test, destroying an older panel would wipe the reference to a
  // newer one.
  if (Instance.Get() == this) Instance = {};
}

// Runs each time the panel is enabled, so a form left open earlier gives way to the view that fits
// the current login state.
void CloudLoginUI::OnEnable() { ShowOnly(LoggedIn() ? LoggedInform : LoginForm); }

void CloudLoginUI::ShowOnly(const Ref<SceneObject>& view) {
  // All four views are hidden before the chosen one is shown, so at most one of them stays on
  // whatever was visible before.
  for (const auto& each : {LoggedInform, LoginForm, RegistrationForm, RecoveryForm}) SetShown(each, false);
  SetShown(view, true);
  if (view == LoggedInform) ShowAccountName();
}

void CloudLoginUI::ShowAccountName() {
  if (AccountName) AccountName->SetText(QRVModule::Get<QRVProfileModule>().DisplayName());
}

void CloudLoginUI::OnLogined(const QRVLoginResult&) {
  SetShown(LoggedInform, true);
  // The name is read again here because ShowOnly, the other place that writes it, does not run on
  // a login made while the panel is open.
  ShowAccountName();
  for (const auto& form : {LoginForm, RegistrationForm, RecoveryForm}) SetShown(form, false);
  if (const auto manager = CloudSaveLoadManager::Instance) manager->LoadProcess1();
}

void CloudLoginUI::OnRegistered() {
  // A finished registration leads to the login form, not to the logged-in view; that one appears
  // here through OnLogined.
  SetShown(LoginForm, true);
  for (const auto& view : {LoggedInform, RegistrationForm, RecoveryForm}) SetShown(view, false);
}

void CloudLoginUI::OnAccountCreated() {
  SetShown(LoginForm, true);
  SetShown(RegistrationForm, false);
  SetShown(RecoveryForm, false);
}

void CloudLoginUI::OnToCreateAccountForm_Clicked() {
  SetShown(RegistrationForm, true);
  SetShown(LoginForm, false);
  SetShown(RecoveryForm, false);
  SetGUIDAsDisplayName();
}

// Prefills the name field with the string stored under DeviceDisplayNameKey. When nothing is
// stored, the field keeps what it holds. Notify::No sets the value without raising the field's
// change notification.
void CloudLoginUI::SetGUIDAsDisplayName() {
  const std::string stored = Preferences::GetString(CloudSaveLoadManager::DeviceDisplayNameKey);
  if (!stored.empty() && DisplayNameInput) DisplayNameInput->SetValue(stored, Notify::No);
}

void CloudLoginUI::OnToRecoveryForm_Clicked() {
  SetShown(RecoveryForm, true);
  SetShown(LoginForm, false);
  SetShown(RegistrationForm, false);
}

void CloudLoginUI::OnCancel_Clicked() {
  SetShown(LoginForm, true);
  SetShown(RegistrationForm, false);
  SetShown(RecoveryForm, false);
}

void CloudLoginUI::OnRecoverDataFromCloud_Clicked() {
  if (const auto manager = CloudSaveLoadManager::Instance) manager->LoadProcess1();
}

void CloudLoginUI::OnSignOut_Clicked() {
  // The views switch even when there is no manager to log out of, so a click always ends on the
  // login form.
  if (const auto manager = CloudSaveLoadManager::Instance) manager->Logout();
  SetShown(LoggedInform, false);
  SetShown(LoginForm, true);
}

// ---- the account button ----

void AccountButton::Describe(Fields& fields) { VELKOR_FIELDS(fields, icon, badge, connected, disconnected); }

void AccountButton::Show() {
  const bool in = LoggedIn();
  // Show runs on every update, and this test keeps it from logging and redrawing while nothing
  // changed. _shown starts at -1, which equals neither 0 nor 1, so the first call always draws.
  if (_shown == static_cast<int>(in)) return;
  _shown = in;
  Log::Info("[AccountButton] {}", in ? "logged in" : "logged out");
  if (icon) {
    // A state without a sprite of its own keeps the icon's current sprite, and only the color
    // tells the two states apart.
    if (const auto& sprite = in ? connected : disconnected) icon->sprite = sprite;
    icon->color = in ? CONNECTED_COLOR : Theme::Rgb(0xC9D2DD);
  }
  if (badge) badge->color = in ? CONNECTED_COLOR : DISCONNECTED_COLOR;
}

}  // namespace velkor::backend
