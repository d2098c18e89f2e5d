// The account forms and the cloud login panel over a login module that answers when the test says.

#include <gtest/gtest.h>

#include "engine/base/preferences.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/localization.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/text_field.h"
#include "game/backend/core/assets/core_config.h"
#include "game/backend/core/assets/prefabs.h"
#include "game/backend/core/auth/i_auth.h"
#include "game/backend/core/cloud_save/cloud_save_load_manager.h"
#include "game/backend/ui/auth/auth_forms.h"
#include "game/backend/ui/cloud_login_ui.h"
#include "game/backend/ui/popup_viewer.h"
#include "game/backend/ui/ui_view.h"
#include "tests/support/test_world.h"

namespace velkor::backend {
namespace {

/// Keeps every request and its callback; nothing is answered until the test answers it.
class FakeAuth final : public IAuth {
 public:
  // Requests pile up in order, so a test can tell that none was sent as well as what the last one
  // held.
  std::vector<QRVMailLoginRequest> mailLogins;
  std::vector<QRVUserNameLoginRequest> userNameLogins;
  std::vector<std::string> customIds, recoveries;
  std::vector<QRVMailRegistrationRequest> registrations;
  int deviceLogins = 0;
  // One slot serves all kinds of login, so a new request replaces the callback of the one before.
  // Answering does not empty the slot; a test sends a new request before it answers again.
  AuthCallback<QRVLoginResult> pendingLogin;
  AuthCallback<BaseAuthResult> pendingRegistration;
  AuthCallback<QRVBaseResult> pendingRecovery;

  // The fake raises neither signal itself, so whatever a form does after a login comes from its
  // own callback.
  Signal<const QRVLoginResult&>& OnLoginEvent() override { return _login; }
  Signal<const BaseAuthResult&>& OnLogoutEvent() override { return _logout; }
  void LoginWithMailAndPassword(const QRVMailLoginRequest& r, AuthCallback<QRVLoginResult> done) override {
    mailLogins.push_back(r);
    pendingLogin = std::move(done);
  }
  void LoginWithUsernameAndPassword(const QRVUserNameLoginRequest& r, AuthCallback<QRVLoginResult> done) override {
    userNameLogins.push_back(r);
    pendingLogin = std::move(done);
  }
  void LoginWithDevice(AuthCallback<QRVLoginResult> done) override {
    ++deviceLogins;
    pendingLogin = std::move(done);
  }
  void LoginWithCustomID(const std::string& id, AuthCallback<QRVLoginResult> done) override {
    customIds.push_back(id);
    pendingLogin = std::move(done);
  }
  // This login and the others with empty bodies drop their callback, so a caller would wait for
  // ever; the tests do not use them.
  void LoginWithGoolge(const std::string&, AuthCallback<QRVLoginResult>) override {}
  void LoginWithSteam(const std::string&, AuthCallback<QRVLoginResult>) override {}
  void LoginWithFacebook(const std::string&, AuthCallback<QRVLoginResult>) override {}
  void LoginWithOpenID(const std::string&, const std::string&, AuthCallback<QRVLoginResult>) override {}
  void LoginWithPlaystation(const QRVLoginWithPlaystationRequest&, AuthCallback<QRVLoginResult>) override {}
  // Shares the slot of the typed logins, which lets the login screen's automatic attempt be
  // answered in the same way.
  void AutoLogin(AuthCallback<QRVLoginResult> done) override { pendingLogin = std::move(done); }
  void RegisterWithMailAndPassword(const QRVMailRegistrationRequest& r, AuthCallback<BaseAuthResult> done) override {
    registrations.push_back(r);
    pendingRegistration = std::move(done);
  }
  void SendPasswordRecovery(const std::string& mail, AuthCallback<QRVBaseResult> done) override {
    recoveries.push_back(mail);
    pendingRecovery = std::move(done);
  }
  void LoginWithApple(const std::string&, AuthCallback<QRVLoginResult>) override {}
  void LinkFacebookAccount(const std::string&, AuthCallback<QRVBaseResult>) override {}
  void UnlinkFacebookAccount(AuthCallback<QRVBaseResult>) override {}
  void LinkGoogleAccount(const std::string&, AuthCallback<QRVBaseResult>) override {}
  void UnlinkGoogleAccount(AuthCallback<QRVBaseResult>) override {}
  void LinkAppleAccount(const std::string&, AuthCallback<QRVBaseResult>) override {}
  void UnlinkAppleAccount(AuthCallback<QRVBaseResult>) override {}
  void LinkSteamAccount(const std::string&, AuthCallback<QRVBaseResult>) override {}
  void UnlinkSteamAccount(AuthCallback<QRVBaseResult>) override {}
  void Logout(AuthCallback<BaseAuthResult>) override {}
  // Stays false even after a successful answer, so the account panel opens in its logged-out
  // state.
  bool IsLoggedIn() const override { return false; }

 private:
  Signal<const QRVLoginResult&> _login;
  Signal<const BaseAuthResult&> _logout;
};

using Texts = std::pair<std::string, std::string>;
// Builds the expected title and body in one call, because a braced pair inside a test macro would
// be split at its comma.
Texts Shown(std::string title, std::string body) { return {std::move(title), std::move(body)}; }

// Builds a refused answer. The message is the part that matters, since the forms show it or choose
// their own text by it.
template <class Result>
Result Failed(std::string message) {
  Result result;
  result.Fail({400, ErrorCode::UNKNOWN, std::move(message)});
  return result;
}

// Sets nothing but the success flag; the other fields keep their defaults.
template <class Result>
Result Succeeded() {
  Result result;
  result.IsSuccess = true;
  return result;
}

class AuthForms : public testing::Test {
 protected:
  // The member pointer picks which prefab of AuthPrefabs to show. The fake is put in before the
  // step, so whatever the form does during that step already finds it.
  template <class Form>
  Ref<Form> Show(Ref<SceneObject> AuthPrefabs::* which) {
    const auto window = UIView::ShowWindow(QRVScriptable::Get<AuthPrefabs>().*which);
    const auto form = window->GetComponent<Form>();
    form->Auth = &auth;
    world.Step();
    return form;
  }

  /// Title and body of the simple popup, or nothing when it is hidden.
  Texts Popup() {
    const auto window = UIView::GetInstance(QRVScriptable::Get<PopupPrefabs>().SimplePopup);
    // A popup that was never opened has no window at all, and one that was closed is merely
    // inactive; both count as no popup.
    if (!window || !window->IsActiveSelf()) return {};
    const auto popup = window->GetComponent<SimplePopup>();
    return {popup->Title->GetText(), popup->Body->GetText()};
  }

  // Presses OK on the simple popup. It must have been shown before, as the window is used without
  // a check.
  void ConfirmPopup() {
    UIView::GetInstance(QRVScriptable::Get<PopupPrefabs>().SimplePopup)->GetComponent<SimplePopup>()->OnOk();
  }

  static bool Loading() {
    const auto window = UIView::GetInstance(QRVScriptable::Get<PopupPrefabs>().LoadingPopup);
    // False both before the loading popup was first made and after it was hidden.
    return window && window->IsActiveSelf();
  }

  TestWorld world;
  FakeAuth auth;
};

TEST_F(AuthForms, LoginTakesAnAddressOrAUserNameAndRaisesItsEventOnlyOnSuccess) {
  const auto form = Show<LoginForm>(&AuthPrefabs::LoginForm);
  form->CustomIDInput = world.Spawn("ui/kit/text-field")->GetComponent<TextField>();  // the menus show none
  int logins = 0;
  Connection heard = form->OnLogined.Connect([&](const QRVLoginResult&) { ++logins; });
  EXPECT_TRUE(form->IsSubscribeToLogin());

  // An address without a password is stopped by the form itself: the error appears and no request
  // goes out.
  form->MailInput->SetValue("ace@example.com");
  form->OnLoginWithMail();
  EXPECT_EQ(Popup(), Shown("Error", "Invalid inputs")) << "no password";
  EXPECT_TRUE(auth.mailLogins.empty());
  ConfirmPopup();

  form->PasswordInput->SetValue(" secret ");
  // The click takes the same path as calling OnLoginWithMail, and the address with its @ makes
  // this a mail login.
  form->LoginButton->Click();
  ASSERT_EQ(auth.mailLogins.size(), 1u);
  EXPECT_EQ(auth.mailLogins[0].Password, " secret ") << "sent as typed";
  EXPECT_TRUE(Loading());
  // A refusal has to close the loading popup, show the server's text and leave the form open for
  // another try.
  auth.pendingLogin(Failed<QRVLoginResult>("Invalid email address or password"));
  EXPECT_FALSE(Loading());
  EXPECT_EQ(Popup().second, "Invalid email address or password");
  EXPECT_TRUE(form->Node().IsActiveSelf()) << "the form stays, its texts as entered";
  EXPECT_EQ(form->MailInput->Value(), "ace@example.com");
  EXPECT_EQ(logins, 0);
  ConfirmPopup();

  // The password typed earlier is still in its field, so only the name changes for this attempt.
  form->MailInput->SetValue("ace");
  form->OnLoginWithMail();
  ASSERT_EQ(auth.userNameLogins.size(), 1u) << "no @: a user name";
  EXPECT_EQ(auth.userNameLogins[0].UserName, "ace");
  auth.pendingLogin(Succeeded<QRVLoginResult>());
  // The event has now been raised once, although two requests were sent: the refused one did not
  // count.
  EXPECT_EQ(logins, 1);
  EXPECT_FALSE(form->Node().IsActiveSelf());

  form->CustomIDInput->SetValue("");
  form->OnLoginWithCustomID();
  EXPECT_TRUE(auth.customIds.empty());
  EXPECT_FALSE(Loading()) << "an empty custom id does nothing at all";

  // The successful login had hidden the form. It is shown again so that switching it off is a real
  // change and clears the fields.
  form->Node().SetActive(true);
  form->CustomIDInput->SetValue("tester-7");
  form->MailInput->SetValue("ace");
  form->PasswordInput->SetValue("secret");
  form->Node().SetActive(false);
  EXPECT_EQ(form->MailInput->Value(), "");
  EXPECT_EQ(form->PasswordInput->Value(), "");
  EXPECT_EQ(form->CustomIDInput->Value(), "tester-7") << "disabling keeps the custom id";

  // Every login of the form is the player's own, so that the cloud save leaves the decision to the panel's load: a
  // device login taken for an automatic one started a second load of its own.
  const auto manager = world.Add<CloudSaveLoadManager>();
  world.Step();
  form->Node().SetActive(true);
  // Each entry is a member function of the form, called through a pointer so that both logins pass
  // the same checks.
  for (const auto& login : {&LoginForm::OnLoginWithdeviceID, &LoginForm::OnLoginWithCustomID}) {
    // Only the custom ID login needs this value; for the device login it has no effect.
    form->CustomIDInput->SetValue("tester-7");
    ((*form).*login)();
    // The mark is up from the request to its answer, and a refusal takes it down as well as a
    // success would.
    EXPECT_TRUE(manager->manualLoginPending);
    auth.pendingLogin(Failed<QRVLoginResult>("offline"));
    EXPECT_FALSE(manager->manualLoginPending) << "until its outcome";
    ConfirmPopup();
  }
}

TEST_F(AuthForms, TheLoginScreenFallsBackToItsFormWithoutAWord) {
  const auto context = world.Add<AuthContext>();
  // Set before the world steps, because the step is when the context asks for the saved login.
  context->Auth = &auth;
  world.Step();
  // A condition for the rest of the test: with AutoLogin off there would be no saved login to wait
  // for.
  ASSERT_TRUE(QRVScriptable::Get<AuthData>().AutoLogin);
  EXPECT_TRUE(Loading()) << "the saved login first";
  auth.pendingLogin(Failed<QRVLoginResult>("Credential Not Found"));
  EXPECT_FALSE(Loading());
  // Compared with an empty pair, which is what the helper returns when no popup is open.
  EXPECT_EQ(Popup(), Texts{}) << "no error for a login that was never saved";
  ASSERT_TRUE(context->LoginForm);
  EXPECT_TRUE(context->LoginForm->Node().IsActiveSelf());
  EXPECT_TRUE(UIView::GetInstance(QRVScriptable::Get<AuthPrefabs>().Background)->IsActiveSelf());
}

TEST_F(AuthForms, RegistrationChecksItsFieldsAndNamesATakenDisplayName) {
  // Emptied so that a name stored earlier cannot stand in for the one that must be made here.
  Preferences::SetString(RegistrationForm::DeviceDisplayNameKey, "");
  const auto form = Show<RegistrationForm>(&AuthPrefabs::RegisterForm);
  int registered = 0;
  Connection heard = form->OnRegistered.Connect([&] { ++registered; });

  form->MailInput->SetValue("ace@example.com");
  form->PasswordInput->SetValue("Secret-1");
  // Differs from the password in its first letter only.
  form->PasswordRepeatInput->SetValue("secret-1");
  // The device name is made and stored even though this registration is then refused over the
  // passwords.
  form->OnRegister();
  const std::string guid = Preferences::GetString(RegistrationForm::DeviceDisplayNameKey);
  EXPECT_EQ(guid.size(), 24u);
  EXPECT_EQ(guid.find_first_not_of("0123456789abcdef"), std::string::npos) << guid;
  EXPECT_EQ(form->DisplayNameInput->Value(), guid) << "an empty display name takes the device's";
  EXPECT_EQ(Popup().second, "Passwords are not the same") << "letter case counts";
  EXPECT_TRUE(auth.registrations.empty());
  ConfirmPopup();

  // With a device name already stored, an empty field is not filled again. The passwords match
  // now, so the empty display name alone causes the refusal.
  form->DisplayNameInput->SetValue("");
  form->PasswordRepeatInput->SetValue("Secret-1");
  form->OnRegister();
  EXPECT_EQ(Preferences::GetString(RegistrationForm::DeviceDisplayNameKey), guid) << "made once a device";
  EXPECT_EQ(form->DisplayNameInput->Value(), "");
  EXPECT_EQ(Popup().second, "Invalid inputs");
  ConfirmPopup();

  form->DisplayNameInput->SetValue("Ace");
  form->UserNameInput->SetValue("ace");
  form->RegisterButton->Click();
  ASSERT_EQ(auth.registrations.size(), 1u);
  EXPECT_EQ(auth.registrations[0].DisplayName, "Ace") << "a typed name stays";
  EXPECT_EQ(auth.registrations[0].UserName, "ace");
  EXPECT_TRUE(Loading());
  // This one message is replaced by the form's own wording, while the next refusal reaches the
  // player unchanged.
  auth.pendingRegistration(Failed<BaseAuthResult>("This display name is already taken"));
  EXPECT_FALSE(Loading());
  EXPECT_EQ(Popup().second, "This account already registered.");
  ConfirmPopup();

  // Sent again without typing, which works only because a refusal leaves the fields as they were.
  form->OnRegister();
  auth.pendingRegistration(Failed<BaseAuthResult>("Email address not available"));
  EXPECT_EQ(Popup().second, "Email address not available") << "any other refusal as the server says";
  ConfirmPopup();

  form->OnRegister();
  auth.pendingRegistration(Succeeded<BaseAuthResult>());
  EXPECT_EQ(registered, 1);
  EXPECT_EQ(Popup(), Shown("Registration Complete", "You are registered successfully"));
  // The change of forms waits for this confirmation and does not happen on the server's answer.
  ConfirmPopup();
  const auto login = UIView::GetInstance(QRVScriptable::Get<AuthPrefabs>().LoginForm);
  ASSERT_TRUE(login) << "confirming opens the login form";
  EXPECT_TRUE(login->IsActiveSelf());
  EXPECT_FALSE(form->Node().IsActiveSelf());
}

TEST_F(AuthForms, RecoveryNeedsAnAddressAndEmptiesItOnConfirm) {
  const auto form = Show<RecoveryForm>(&AuthPrefabs::RecoveryForm);
  // With the field still empty nothing is sent, and the form answers with its own error.
  form->SendRecovery();
  EXPECT_EQ(Popup().second, "Invalid inputs");
  EXPECT_TRUE(auth.recoveries.empty());
  ConfirmPopup();

  form->EmailField->SetValue("ace@example.com");
  form->SendButton->Click();
  ASSERT_EQ(auth.recoveries, std::vector<std::string>{"ace@example.com"});
  EXPECT_FALSE(Loading()) << "no loading popup for the mail";
  auth.pendingRecovery(Succeeded<QRVBaseResult>());
  EXPECT_EQ(Popup(), Shown("Success", AuthTXTHandler::GetRecoveryMessage("ace@example.com")));
  // The address stays in the field until the popup is confirmed, so the player can still read
  // where the mail went.
  EXPECT_EQ(form->EmailField->Value(), "ace@example.com");
  ConfirmPopup();
  EXPECT_EQ(form->EmailField->Value(), "");
}

TEST_F(AuthForms, ThePanelShowsOneViewAndFillsTheStoredDisplayName) {
  // Stored before the panel is made, as if registration had already been tried on this device.
  Preferences::SetString(RegistrationForm::DeviceDisplayNameKey, "Ace");
  const auto panel = world.Spawn("menus/account");
  const auto ui = panel->GetComponent<CloudLoginUI>();
  ASSERT_TRUE(ui);
  world.Step();
  // Writes the four views as digits in the order logged in, login, registration, recovery. A
  // single 1 therefore proves that no two views overlap: 0100 is the login form alone.
  const auto shown = [&] {
    std::string views;
    for (const auto& view : {ui->LoggedInform, ui->LoginForm, ui->RegistrationForm, ui->RecoveryForm}) {
      views += view->IsActiveSelf() ? "1" : "0";
    }
    return views;
  };
  EXPECT_EQ(shown(), "0100") << "logged out: the login form alone";

  ui->ToCreateAccountButton->Click();
  EXPECT_EQ(shown(), "0010") << "the panel switches, not the form";
  EXPECT_EQ(ui->DisplayNameInput->Value(), "Ace");
  ui->OnCancel_Clicked();
  EXPECT_EQ(shown(), "0100");
  ui->ToRecoveryButton->Click();
  EXPECT_EQ(shown(), "0001");
  // Leaves the recovery view by a real cancel button; the registration view above was left by
  // calling the handler directly.
  ui->CancelButtons[1]->Click();
  EXPECT_EQ(shown(), "0100");

  // Only the login form gets the fake, since it is the only one here that sends a request.
  ui->LoginForm->GetComponent<LoginForm>()->Auth = &auth;
  ui->LoginForm->GetComponent<LoginForm>()->OnLoginWithdeviceID();
  auth.pendingLogin(Succeeded<QRVLoginResult>());
  EXPECT_EQ(shown(), "1000") << "a login shows the logged-in view";
  // Raises the form's event by hand, in place of a completed registration. The panel goes back to
  // the login form even from the logged-in view.
  ui->RegistrationForm->GetComponent<RegistrationForm>()->OnRegistered();
  EXPECT_EQ(shown(), "0100");
}

}  // namespace
}  // namespace velkor::backend
