#pragma once

#include "game/backend/core/auth/i_auth.h"
#include "game/backend/core/auth/svc_auth.h"
#include "game/backend/core/modules/qrv_module.h"

namespace velkor::backend {

class AuthData;

/// The login module. Each login asks the adapter for one login of the service; a login that the service and the
/// post-login step accept is handed to the other modules (`LoginPostProcess`), its credential is saved when the
/// settings keep credentials, and only then is it announced. It keeps no login state of its own: whether the player
/// is signed in is the backend client's.
class QRVAuthModule final : public QRVModule, public IAuth {
 public:
  QRVAuthModule() = default;

  ISvcAuth* SvcAuth = nullptr;
  const backend::AuthData* AuthData = nullptr;

  Signal<const QRVLoginResult&>& OnLoginEvent() override { return _onLogin; }
  Signal<const BaseAuthResult&>& OnLogoutEvent() override { return _onLogout; }

  void LoginWithMailAndPassword(const QRVMailLoginRequest& request, AuthCallback<QRVLoginResult> callback) override;
  void LoginWithUsernameAndPassword(const QRVUserNameLoginRequest& request,
                                    AuthCallback<QRVLoginResult> callback) override;
  void LoginWithDevice(AuthCallback<QRVLoginResult> callback) override;
  void LoginWithCustomID(const std::string& customId, AuthCallback<QRVLoginResult> callback) override;
  void LoginWithGoolge(const std::string& serverAuthCode, AuthCallback<QRVLoginResult> callback) override;
  void LoginWithSteam(const std::string& ticket, AuthCallback<QRVLoginResult> callback) override;
  void LoginWithFacebook(const std::string& accessToken, AuthCallback<QRVLoginResult> callback) override;
  void LoginWithOpenID(const std::string& connectionId, const std::string& idToken,
                       AuthCallback<QRVLoginResult> callback) override;
  void LoginWithPlaystation(const QRVLoginWithPlaystationRequest& request,
                            AuthCallback<QRVLoginResult> callback) override;
  void AutoLogin(AuthCallback<QRVLoginResult> callback) override;
  void RegisterWithMailAndPassword(const QRVMailRegistrationRequest& request,
                                   AuthCallback<BaseAuthResult> callback) override;
  void SendPasswordRecovery(const std::string& mail, AuthCallback<QRVBaseResult> callback) override;
  void LoginWithApple(const std::string& identityToken, AuthCallback<QRVLoginResult> callback) override;
  void LinkFacebookAccount(const std::string& accessToken, AuthCallback<QRVBaseResult> callback) override;
  void UnlinkFacebookAccount(AuthCallback<QRVBaseResult> callback) override;
  void LinkGoogleAccount(const std::string& serverAuthCode, AuthCallback<QRVBaseResult> callback) override;
  void UnlinkGoogleAccount(AuthCallback<QRVBaseResult> callback) override;
  void LinkAppleAccount(const std::string& identityToken, AuthCallback<QRVBaseResult> callback) override;
  void UnlinkAppleAccount(AuthCallback<QRVBaseResult> callback) override;
  void LinkSteamAccount(const std::string& ticket, AuthCallback<QRVBaseResult> callback) override;
  void UnlinkSteamAccount(AuthCallback<QRVBaseResult> callback) override;
  void Logout(AuthCallback<BaseAuthResult> callback) override;
  bool IsLoggedIn() const override;

 private:
  void Init() override;

  /// What every login shares once the adapter has answered: the result (`IsNew` only where `newFromService`), the
  /// credential that `credential` makes when the settings keep one, then `LoginPostProcess`; or the failure.
  template <class MakeCredential>
  void Login(auto start, bool newFromService, MakeCredential credential, AuthCallback<QRVLoginResult> callback);

  void LoginPostProcess(const AuthCallback<QRVLoginResult>& callback, QRVLoginResult& result,
                        const FunctionPostLoginResult& reply);

  /// The answer of a link or unlink, then the profile module's news of it.
  void Linked(void (ISvcAuth::*operation)(const std::string&, ServiceSuccess, ServiceFailure), const std::string& token,
              CredentialType provider, AuthCallback<QRVBaseResult> callback);
  void Unlinked(void (ISvcAuth::*operation)(ServiceSuccess, ServiceFailure), CredentialType provider,
                AuthCallback<QRVBaseResult> callback);

  Signal<const QRVLoginResult&> _onLogin;
  Signal<const BaseAuthResult&> _onLogout;
};

}  // namespace velkor::backend
