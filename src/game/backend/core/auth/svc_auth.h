#pragma once

#include <functional>
#include <optional>
#include <string>

#include "game/backend/core/auth/auth_records.h"
#include "game/backend/core/modules/svc_executer.h"
#include "protocol/accounts.h"
#include "protocol/native_calls.h"
#include "protocol/wire.h"

namespace velkor::backend {

/// A login of the service, with the reply of the step that follows it.
using LoginSuccess = std::function<void(const protocol::LoginResult& login, const FunctionPostLoginResult& reply)>;
using RegistrationSuccess = std::function<void(const protocol::RegisterResult& registration)>;
/// Recovery, links and unlinks: the service's data of the reply.
using ServiceSuccess = std::function<void(const Json& data)>;
using ServiceFailure = std::function<void(const protocol::CallError& error)>;
using AuthFailure = std::function<void(const QRVError& error)>;

/// The login module's line to the service: each operation is one request of the service, and each ends in exactly
/// one of its two handlers.
class ISvcAuth {
 public:
  virtual ~ISvcAuth() = default;

  virtual bool IsLoggedIn() const = 0;
  virtual void RegisterWithMailAndPassword(const QRVMailRegistrationRequest& request, RegistrationSuccess onSuccess,
                                           AuthFailure onFailure) = 0;
  virtual void LoginWithMailAndPassword(const QRVMailLoginRequest& request, LoginSuccess onSuccess,
                                        AuthFailure onFailure) = 0;
  virtual void LoginWithUserNameAndPassword(const QRVUserNameLoginRequest& request, LoginSuccess onSuccess,
                                            AuthFailure onFailure) = 0;
  virtual void LoginWithCustomID(const std::string& customId, LoginSuccess onSuccess, AuthFailure onFailure) = 0;
  virtual void LoginWithDevice(LoginSuccess onSuccess, AuthFailure onFailure) = 0;
  virtual void LoginWithGoogle(const std::string& serverAuthCode, LoginSuccess onSuccess, AuthFailure onFailure) = 0;
  virtual void LoginWithSteam(const std::string& ticket, LoginSuccess onSuccess, AuthFailure onFailure) = 0;
  virtual void LoginWithOpenID(const std::string& connectionId, const std::string& idToken, LoginSuccess onSuccess,
                               AuthFailure onFailure) = 0;
  virtual void LoginWithFacebook(const std::string& accessToken, LoginSuccess onSuccess, AuthFailure onFailure) = 0;
  virtual void LoginWithApple(const std::string& identityToken, LoginSuccess onSuccess, AuthFailure onFailure) = 0;
  virtual void LoginWithPlaystation(const std::string& authCode, std::optional<int> issuerId,
                                    const std::string& redirectUri, LoginSuccess onSuccess, AuthFailure onFailure) = 0;
  virtual void SendPasswordRecovery(const std::string& mail, ServiceSuccess onSuccess, ServiceFailure onFailure) = 0;
  virtual void LinkFacebookAccount(const std::string& accessToken, ServiceSuccess onSuccess,
                                   ServiceFailure onFailure) = 0;
  virtual void LinkAppleAccount(const std::string& identityToken, ServiceSuccess onSuccess,
                                ServiceFailure onFailure) = 0;
  virtual void LinkGoogleAccount(const std::string& serverAuthCode, ServiceSuccess onSuccess,
                                 ServiceFailure onFailure) = 0;
  virtual void LinkSteamAccount(const std::string& ticket, ServiceSuccess onSuccess, ServiceFailure onFailure) = 0;
  virtual void UnlinkFacebookAccount(ServiceSuccess onSuccess, ServiceFailure onFailure) = 0;
  virtual void UnlinkAppleAccount(ServiceSuccess onSuccess, ServiceFailure onFailure) = 0;
  virtual void UnlinkGoogleAccount(ServiceSuccess onSuccess, ServiceFailure onFailure) = 0;
  virtual void UnlinkSteamAccount(ServiceSuccess onSuccess, ServiceFailure onFailure) = 0;
  virtual void Logout() = 0;
};

/// The adapter of the login module. It signs the backend client in when the service's login succeeds and runs the
/// post-login step, `PostAuthProccess`; when that step fails it signs out again, so that a failed login never
/// leaves a session without its profile behind.
class SvcAuth final : public SvcExecuter, public ISvcAuth {
 public:
  SvcAuth() = default;

  // NOLINTBEGIN(readability-identifier-naming): the names the records and calls give these
  /// The catalogue version that the post-login step lists when the catalogue comes by a second call.
  static constexpr std::string_view ItemsCatalogVersion = "QRVItems";
  // NOLINTEND(readability-identifier-naming)

  bool IsLoggedIn() const override;
  void RegisterWithMailAndPassword(const QRVMailRegistrationRequest& request, RegistrationSuccess onSuccess,
                                   AuthFailure onFailure) override;
  void LoginWithMailAndPassword(const QRVMailLoginRequest& request, LoginSuccess onSuccess,
                                AuthFailure onFailure) override;
  void LoginWithUserNameAndPassword(const QRVUserNameLoginRequest& request, LoginSuccess onSuccess,
                                    AuthFailure onFailure) override;
  void LoginWithCustomID(const std::string& customId, LoginSuccess onSuccess, AuthFailure onFailure) override;
  void LoginWithDevice(LoginSuccess onSuccess, AuthFailure onFailure) override;
  void LoginWithGoogle(const std::string& serverAuthCode, LoginSuccess onSuccess, AuthFailure onFailure) override;
  void LoginWithSteam(const std::string& ticket, LoginSuccess onSuccess, AuthFailure onFailure) override;
  void LoginWithOpenID(const std::string& connectionId, const std::string& idToken, LoginSuccess onSuccess,
                       AuthFailure onFailure) override;
  void LoginWithFacebook(const std::string& accessToken, LoginSuccess onSuccess, AuthFailure onFailure) override;
  void LoginWithApple(const std::string& identityToken, LoginSuccess onSuccess, AuthFailure onFailure) override;
  void LoginWithPlaystation(const std::string& authCode, std::optional<int> issuerId, const std::string& redirectUri,
                            LoginSuccess onSuccess, AuthFailure onFailure) override;
  void SendPasswordRecovery(const std::string& mail, ServiceSuccess onSuccess, ServiceFailure onFailure) override;
  void LinkFacebookAccount(const std::string& accessToken, ServiceSuccess onSuccess, ServiceFailure onFailure) override;
  void LinkAppleAccount(const std::string& identityToken, ServiceSuccess onSuccess, ServiceFailure onFailure) override;
  void LinkGoogleAccount(const std::string& serverAuthCode, ServiceSuccess onSuccess,
                         ServiceFailure onFailure) override;
  void LinkSteamAccount(const std::string& ticket, ServiceSuccess onSuccess, ServiceFailure onFailure) override;
  void UnlinkFacebookAccount(ServiceSuccess onSuccess, ServiceFailure onFailure) override;
  void UnlinkAppleAccount(ServiceSuccess onSuccess, ServiceFailure onFailure) override;
  void UnlinkGoogleAccount(ServiceSuccess onSuccess, ServiceFailure onFailure) override;
  void UnlinkSteamAccount(ServiceSuccess onSuccess, ServiceFailure onFailure) override;
  void Logout() override;

  /// Runs "GetPostAuthData" for a login that the service accepted, and the catalogue listing when the settings ask
  /// for it apart. The flag of a new player becomes the function's verdict.
  void PostAuthProccess(protocol::LoginResult login, LoginSuccess onSuccess, AuthFailure onFailure);

 private:
  void Init() override;

  void Login(protocol::NativeCall call, protocol::LoginRequest request, LoginSuccess onSuccess, AuthFailure onFailure);
  void Link(protocol::NativeCall call, const std::string& token, ServiceSuccess onSuccess, ServiceFailure onFailure);
  void Unlink(protocol::NativeCall call, ServiceSuccess onSuccess, ServiceFailure onFailure);
  /// Ends the session here and on the server; what the server answers does not matter.
  void SignOut();

  const AuthData* _authData = nullptr;
};

}  // namespace velkor::backend
