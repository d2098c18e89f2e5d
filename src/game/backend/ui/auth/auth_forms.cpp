/*
 * Runs the login screen: the forms read the player's input, call the auth module and react to its
 * reply, and `AuthContext` opens the lobby scene after a login. The context tries an automatic
 * login first when the settings ask for it, and shows the login form otherwise or when that fails.
 * A successful login by hand reaches the context through the form's `OnLogined`. The forms also
 * share state with the cloud save manager, which is told that a login was started by hand before
 * the request goes out.
 */
#include "game/backend/ui/auth/auth_forms.h"

#include <array>
#include <random>

#include <fmt/format.h>

#include "engine/base/log.h"
#include "engine/base/preferences.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/scene/scene.h"
#include "engine/ui/localization.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/text_field.h"
#include "game/backend/core/assets/core_config.h"
#include "game/backend/core/assets/prefabs.h"
#include "game/backend/core/auth/qrv_auth_module.h"
#include "game/backend/core/cloud_save/cloud_save_load_manager.h"
#include "game/backend/ui/popup_viewer.h"
#include "game/backend/ui/ui_view.h"

namespace velkor::backend {
namespace {

// Nothing reads this constant; it is there for its construction during static initialisation. A
// new component type of this file belongs in the list.
const RegisterTypes<LoginForm, RegistrationForm, RecoveryForm, AuthContext> registered;

/// A registration refused for its display name carries these words in its message.
constexpr std::string_view DISPLAY_NAME_REFUSAL = "display name";

// A field that is not set reads like a blank one, so validation treats both the same.
std::string Text(const Ref<TextField>& field) { return field ? field->Value() : std::string(); }

void Empty(const Ref<TextField>& field) {
  if (field) field->SetValue("", Notify::No);
}

void ShowError(std::string_view bodyKey) {
  PopupViewer::ShowSimplePopup({Localization::Get("Account-Error"), Localization::Get(bodyKey), nullptr});
}

void ShowError(const QRVError& error) {
  // Shows the error's own message as it came, where the overload above looks up a localised text
  // by key.
  PopupViewer::ShowSimplePopup({Localization::Get("Account-Error"), error.Message, nullptr});
}

/// Shows the window of `windowTemplate`, then hides `form`'s own.
void SwitchTo(const Ref<SceneObject>& windowTemplate, Component& form) {
  UIView::ShowWindow(windowTemplate);
  // The window is only deactivated, so what was typed stays in its fields unless `Clear` is
  // called.
  form.Node().SetActive(false);
}

IAuth& LoginModule() { return QRVModule::Get<QRVAuthModule>(); }

/// A new random identifier as 32 lower-case hexadecimal digits.
std::string NewGUID() {
  std::random_device entropy;
  std::array<std::uint32_t, 4> words{};
  for (auto& word : words) word = entropy();
  // The padding to eight digits keeps the length fixed: a word of 0x1f becomes 0000001f, and four
  // words give 32 digits.
  return fmt::format("{:08x}{:08x}{:08x}{:08x}", words[0], words[1], words[2], words[3]);
}

/// A login that the player starts from the form, by any of its buttons: the panel's cloud load follows it, and it is
/// the load that decides whose progress the device keeps.
void MarkManualLogin() {
  // Set before the request goes out. A failed reply clears it in `OnUserLogined`, so call this
  // only when a request is sure to follow.
  if (const auto manager = CloudSaveLoadManager::Instance) manager->manualLoginPending = true;
}

}  // namespace

std::string AuthTXTHandler::GetRecoveryMessage(const std::string& address) {
  return Localization::Get("Account-RecoverySent") + " <color=#FFB020>" + address + "</color>";
}

// ---- log in ----

void LoginForm::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, MailInput, PasswordInput, CustomIDInput, LoginButton, DeviceButton, CustomIDButton,
                RegistrationButton, RecoveryButton, Navigates);
}

void LoginForm::Awake() {
  // The cloud save hears a login first, so that its state is set before the panel's load asks for it.
  if (const auto manager = CloudSaveLoadManager::Instance) manager->SetLoginForm(Ref(this));
  if (LoginButton) Listen(LoginButton->clicked, &LoginForm::OnLoginWithMail);
  if (PasswordInput) Listen(PasswordInput->submitted, &LoginForm::OnLoginWithMail);
  if (DeviceButton) Listen(DeviceButton->clicked, &LoginForm::OnLoginWithdeviceID);
  if (CustomIDButton) Listen(CustomIDButton->clicked, &LoginForm::OnLoginWithCustomID);
  // Without `Navigates` the buttons that lead to other windows stay unconnected, and the form only
  // logs in.
  if (Navigates && RegistrationButton) Listen(RegistrationButton->clicked, &LoginForm::OnRegistration);
  if (Navigates && RecoveryButton) Listen(RecoveryButton->clicked, &LoginForm::OnFogotPassword);
}

void LoginForm::Start() {
  if (!Auth) Auth = &LoginModule();
  AuthUIData = &QRVScriptable::Get<AuthPrefabs>();
}

IAuth& LoginForm::Module() {
  // The buttons are connected in `Awake`, so a handler may run before `Start`; the module is
  // therefore looked up on first use too. An `Auth` that was set beforehand is kept.
  if (!Auth) Auth = &LoginModule();
  return *Auth;
}

void LoginForm::OnLoginWithMail() {
  const std::string name = Text(MailInput);
  const std::string password = Text(PasswordInput);
  // Blank input ends here, before the login is marked as manual, since no reply would follow to
  // clear the mark.
  if (name.empty() || password.empty()) return ShowError("Account-InvalidInputs");
  if (const auto manager = CloudSaveLoadManager::Instance) manager->lastManualLoginTime = Time::Now();
  MarkManualLogin();
  PopupViewer::ShowLoadingPopup();
  auto done = [self = Ref(this)](const QRVLoginResult& result) {
    // The reply can come after the form is gone, so the reference is tested before use.
    if (self) self->OnUserLogined(result);
  };
  // The one field takes either: an address has an "@", which a user name may not.
  if (name.find('@') == std::string::npos) {
    Module().LoginWithUsernameAndPassword({name, password}, done);
  } else {
    Module().LoginWithMailAndPassword({name, password}, done);
  }
}

void LoginForm::OnLoginWithdeviceID() {
  MarkManualLogin();
  PopupViewer::ShowLoadingPopup();
  Module().LoginWithDevice([self = Ref(this)](const QRVLoginResult& result) {
    if (self) self->OnUserLogined(result);
  });
}

void LoginForm::OnLoginWithCustomID() {
  const std::string id = Text(CustomIDInput);
  // An empty id is ignored without a message, and before the mark and the loading popup are set.
  if (id.empty()) return;
  MarkManualLogin();
  PopupViewer::ShowLoadingPopup();
  Module().LoginWithCustomID(id, [self = Ref(this)](const QRVLoginResult& result) {
    if (self) self->OnUserLogined(result);
  });
}

// All three logins of the form end here. The loading popup goes first, so that it does not stay up
// beside an error.
void LoginForm::OnUserLogined(const QRVLoginResult& result) {
  PopupViewer::HideLoadingPopup();
  if (!result.IsSuccess) {
    // Clears the mark, or a later login that the player did not start would pass for a manual one.
    // On success it stays set for the cloud load.
    if (const auto manager = CloudSaveLoadManager::Instance) manager->manualLoginPending = false;
    return ShowError(result.Error);
  }
  Node().SetActive(false);
  // Raised last, because a listener may leave the scene: `AuthContext` loads the lobby in answer.
  OnLogined(result);
}

void LoginForm::OnRegistration() {
  // `AuthUIData` is filled in `Start`; before that the prefabs are looked up directly.
  const AuthPrefabs& prefabs = AuthUIData ? *AuthUIData : QRVScriptable::Get<AuthPrefabs>();
  SwitchTo(prefabs.RegisterForm, *this);
}

void LoginForm::OnFogotPassword() {
  const AuthPrefabs& prefabs = AuthUIData ? *AuthUIData : QRVScriptable::Get<AuthPrefabs>();
  SwitchTo(prefabs.RecoveryForm, *this);
}

void LoginForm::HideWindow() { Node().SetActive(false); }

void LoginForm::Clear() {
  Empty(MailInput);
  Empty(PasswordInput);
}

// ---- make an account ----

void RegistrationForm::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, MailInput, UserNameInput, PasswordInput, PasswordRepeatInput, DisplayNameInput, RegisterButton,
                LoginButton, Navigates);
}

void RegistrationForm::Awake() {
  if (RegisterButton) Listen(RegisterButton->clicked, &RegistrationForm::OnRegister);
  if (Navigates && LoginButton) Listen(LoginButton->clicked, &RegistrationForm::ShowLogin);
}

void RegistrationForm::Start() {
  if (!Auth) Auth = &LoginModule();
  AuthUIData = &QRVScriptable::Get<AuthPrefabs>();
}

IAuth& RegistrationForm::Module() {
  if (!Auth) Auth = &LoginModule();
  return *Auth;
}

// The identifier goes into the display-name field only when the player left it empty: a name the player typed is
// the one the account gets.
void RegistrationForm::GenerateAndApplyDeviceGUIDIfNeeded() {
  const std::string stored = Preferences::GetString(DeviceDisplayNameKey);
  // The length is the sign that an identifier was already made. A missing or differently sized
  // value leads to a new one, while a stored one returns here with the name field untouched.
  if (stored.size() == DeviceGUIDLength) return;
  // `NewGUID` gives 32 digits, so `DeviceGUIDLength` must not exceed 32: a shorter string would be
  // stored, the length test above would never match, and each registration would make another
  // identifier.
  const std::string guid = NewGUID().substr(0, DeviceGUIDLength);
  Preferences::SetString(DeviceDisplayNameKey, guid);
  Preferences::Save();
  if (DisplayNameInput && DisplayNameInput->Value().empty()) DisplayNameInput->SetValue(guid, Notify::No);
}

bool RegistrationForm::ValidInputs() {
  // The user name is not required; a blank one goes into the request as an empty string.
  if (Text(MailInput).empty() || Text(PasswordInput).empty() || Text(PasswordRepeatInput).empty() ||
      Text(DisplayNameInput).empty()) {
    ShowError("Account-InvalidInputs");
    return false;
  }
  if (Text(PasswordInput) != Text(PasswordRepeatInput)) {
    ShowError("Account-PasswordsDiffer");
    return false;
  }
  return true;
}

void RegistrationForm::OnRegister() {
  // Has to run before the validation, which refuses an empty display name: a blank field may be
  // filled here and then pass.
  GenerateAndApplyDeviceGUIDIfNeeded();
  if (!ValidInputs()) return;
  QRVMailRegistrationRequest request;
  request.Mail = Text(MailInput);
  request.UserName = Text(UserNameInput);
  request.Password = Text(PasswordInput);
  request.DisplayName = Text(DisplayNameInput);
  PopupViewer::ShowLoadingPopup();
  Module().RegisterWithMailAndPassword(request, [self = Ref(this)](const BaseAuthResult& result) {
    if (self) self->OnRegistrationComplete(result);
  });
}

void RegistrationForm::OnRegistrationComplete(const BaseAuthResult& result) {
  PopupViewer::HideLoadingPopup();
  if (result.IsSuccess) {
    // Listeners hear of the account at once, but the login window opens only from the popup's
    // callback. Registering does not itself raise a login here.
    OnRegistered();
    PopupViewer::ShowSimplePopup({Localization::Get("Account-Registered-Title"),
                                  Localization::Get("Account-Registered-Body"), [self = Ref(this)] {
                                    if (self) self->ShowLogin();
                                  }});
    return;
  }
  Log::Info("[RegistrationForm] refused: {}", result.Error.Message);
  // A case-sensitive search in the message text. A refusal that lacks these words is shown with
  // its own message instead.
  const bool nameTaken = result.Error.Message.find(DISPLAY_NAME_REFUSAL) != std::string::npos;
  PopupViewer::ShowSimplePopup({Localization::Get("Account-Error"),
                                nameTaken ? Localization::Get("Account-AlreadyRegistered") : result.Error.Message,
                                nullptr});
}

void RegistrationForm::ShowLogin() {
  // Tested here as well as in `Awake`, because the success popup calls this without going through
  // the button.
  if (!Navigates) return;
  const AuthPrefabs& prefabs = AuthUIData ? *AuthUIData : QRVScriptable::Get<AuthPrefabs>();
  SwitchTo(prefabs.LoginForm, *this);
}

void RegistrationForm::HideWindow() { Node().SetActive(false); }

void RegistrationForm::Clear() {
  Empty(MailInput);
  Empty(UserNameInput);
  Empty(PasswordInput);
  Empty(PasswordRepeatInput);
  Empty(DisplayNameInput);
}

// ---- the recovery mail ----

void RecoveryForm::Describe(Fields& fields) { VELKOR_FIELDS(fields, EmailField, SendButton, BackButton, Navigates); }

void RecoveryForm::Awake() {
  if (SendButton) Listen(SendButton->clicked, &RecoveryForm::SendRecovery);
  if (EmailField) Listen(EmailField->submitted, &RecoveryForm::SendRecovery);
  if (Navigates && BackButton) Listen(BackButton->clicked, &RecoveryForm::ReturnToLogin);
}

void RecoveryForm::Start() {
  if (!Auth) Auth = &LoginModule();
  AuthUIData = &QRVScriptable::Get<AuthPrefabs>();
}

IAuth& RecoveryForm::Module() {
  if (!Auth) Auth = &LoginModule();
  return *Auth;
}

void RecoveryForm::SendRecovery() {
  const std::string address = Text(EmailField);
  if (address.empty()) return ShowError("Account-InvalidInputs");
  Module().SendPasswordRecovery(address, [self = Ref(this)](const QRVBaseResult& result) {
    if (self) self->OnRecoverySent(result);
  });
}

void RecoveryForm::OnRecoverySent(const QRVBaseResult& result) {
  if (!result.IsSuccess) return ShowError(result.Error);
  // The address is built into the message before the popup opens, so clearing the field from the
  // callback does not affect the text shown.
  PopupViewer::ShowSimplePopup(
      {Localization::Get("Account-Success"), AuthTXTHandler::GetRecoveryMessage(Text(EmailField)), [self = Ref(this)] {
         if (self) self->Clear();
       }});
}

// Needs no test of `Navigates`, as `Awake` connects the button only when it is set.
void RecoveryForm::ReturnToLogin() {
  const AuthPrefabs& prefabs = AuthUIData ? *AuthUIData : QRVScriptable::Get<AuthPrefabs>();
  SwitchTo(prefabs.LoginForm, *this);
}

void RecoveryForm::Clear() { Empty(EmailField); }

// ---- the login screen ----

void AuthContext::Describe(Fields& fields) { VELKOR_FIELDS(fields, LobbyScene); }

void AuthContext::Start() {
  AuthUIData = &QRVScriptable::Get<AuthPrefabs>();
  // The qualified name is needed because the member `AuthData` hides the type of the same name
  // inside the class; `backend::LoginForm` below is written out for the same reason.
  AuthData = &QRVScriptable::Get<backend::AuthData>();
  if (!Auth) Auth = &LoginModule();
  // Opened before the choice below, so the background is there for the automatic login and the
  // login form alike.
  UIView::ShowWindow(AuthUIData->Background);
  if (!AuthData->AutoLogin) return ShowLoginScreen();
  PopupViewer::ShowLoadingPopup();
  // Not marked as manual, unlike the form's logins. A failure shows no error and simply leads to
  // the login form.
  Auth->AutoLogin([self = Ref(this)](const QRVLoginResult& result) {
    if (self) result.IsSuccess ? self->OnLoginComplete(result) : self->ShowLoginScreen();
    // Outside the test of `self`, so the popup closes even when the context is gone.
    PopupViewer::HideLoadingPopup();
  });
}

void AuthContext::ShowLoginScreen() {
  const auto window = UIView::ShowWindow(AuthUIData->LoginForm);
  // Without a window the reference is empty, and the line below then connects nothing.
  LoginForm = window ? window->GetComponent<backend::LoginForm>() : Ref<backend::LoginForm>();
  if (LoginForm) _loginFormConnection = LoginForm->OnLogined.Connect(this, &AuthContext::OnLoginComplete);
}

void AuthContext::OnLoginComplete(const QRVLoginResult& result) {
  // Both the automatic login and the form pass only successes; the test keeps any other caller
  // from opening the lobby with a failed one.
  if (!result.IsSuccess) return;
  // Lets go of the form before the scene changes, so another login event from it does not load the
  // lobby again. After an automatic login no form was shown and there is nothing to release.
  if (LoginForm) _loginFormConnection = {};
  Scenes::Load(LobbyScene);
}

}  // namespace velkor::backend
