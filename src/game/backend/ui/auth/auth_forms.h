#pragma once

// The account forms: log in, make an account, ask for the recovery mail. Each is a window whose calls go to the login
// module and whose messages are the standard popups. A form that `Navigates` switches to its neighbours itself, as
// windows of the `AuthPrefabs` templates; the cloud login panel switches its own forms instead.

#include <string>

#include "engine/base/signal.h"
#include "engine/scene/component.h"
#include "game/backend/core/auth/auth_records.h"

namespace velkor {
class Button;
class TextField;
}  // namespace velkor

namespace velkor::backend {

class IAuth;
class AuthData;
class AuthPrefabs;

/// The fixed texts of the forms.
struct AuthTXTHandler {
  /// What the success popup of the recovery mail says, the address in the accent colour.
  static std::string GetRecoveryMessage(const std::string& address);
};

/// Log in with an e-mail address or a user name and a password, with this device, or with a custom id.
class LoginForm final : public Component {
 public:
  Ref<TextField> MailInput;  ///< an e-mail address, or a user name when it holds no "@"
  Ref<TextField> PasswordInput;
  Ref<TextField> CustomIDInput;
  Ref<Button> LoginButton, DeviceButton, CustomIDButton, RegistrationButton, RecoveryButton;
  bool Navigates = true;

  /// Raised after a successful login that this form started.
  Signal<const QRVLoginResult&> OnLogined;
  IAuth* Auth = nullptr;
  const AuthPrefabs* AuthUIData = nullptr;

  void Describe(Fields& fields);

  void OnLoginWithMail();
  void OnLoginWithdeviceID();
  void OnLoginWithCustomID();
  void OnRegistration();
  void OnFogotPassword();
  bool IsSubscribeToLogin() const { return OnLogined.HasSubscribers(); }
  void HideWindow();
  /// Empties mail and password; the custom id stays.
  void Clear();

 private:
  void Awake() override;
  void Start() override;
  void OnDisable() override { Clear(); }
  void OnUserLogined(const QRVLoginResult& result);
  /// The login module, taken on first need when a call comes before `Start`.
  IAuth& Module();
};

/// Make an account with an e-mail address, a password twice and a display name; a user name is optional.
class RegistrationForm final : public Component {
 public:
  /// The key of the device identifier that a first registration proposes as display name.
  static constexpr std::string_view DeviceDisplayNameKey = "DeviceDisplayName";
  static constexpr std::size_t DeviceGUIDLength = 24;

  Ref<TextField> MailInput;
  Ref<TextField> UserNameInput;
  Ref<TextField> PasswordInput;
  Ref<TextField> PasswordRepeatInput;
  Ref<TextField> DisplayNameInput;
  Ref<Button> RegisterButton, LoginButton;
  bool Navigates = true;

  Signal<> OnRegistered;
  IAuth* Auth = nullptr;
  const AuthPrefabs* AuthUIData = nullptr;

  void Describe(Fields& fields);

  void OnRegister();
  void ShowLogin();
  void HideWindow();
  void Clear();

  /// Gives the device its identifier, the first time: 24 lower-case hexadecimal digits, kept in the preferences.
  void GenerateAndApplyDeviceGUIDIfNeeded();
  bool ValidInputs();

 private:
  void Awake() override;
  void Start() override;
  void OnDisable() override { Clear(); }
  void OnRegistrationComplete(const BaseAuthResult& result);
  IAuth& Module();
};

/// Ask for the mail that lets the player choose a new password.
class RecoveryForm final : public Component {
 public:
  Ref<TextField> EmailField;
  Ref<Button> SendButton, BackButton;
  bool Navigates = true;

  IAuth* Auth = nullptr;
  const AuthPrefabs* AuthUIData = nullptr;

  void Describe(Fields& fields);

  void SendRecovery();
  void ReturnToLogin();
  void Clear();

 private:
  void Awake() override;
  void Start() override;
  void OnDisable() override { Clear(); }
  void OnRecoverySent(const QRVBaseResult& result);
  IAuth& Module();
};

/// The login screen of a scene of its own: the saved login first, else the login form; then the lobby scene.
class AuthContext final : public Component {
 public:
  std::string LobbyScene;
  const AuthPrefabs* AuthUIData = nullptr;
  Ref<backend::LoginForm> LoginForm;
  const backend::AuthData* AuthData = nullptr;
  IAuth* Auth = nullptr;

  void Describe(Fields& fields);

  void ShowLoginScreen();
  void OnLoginComplete(const QRVLoginResult& result);

 private:
  void Start() override;

  Connection _loginFormConnection;
};

}  // namespace velkor::backend
