#pragma once

#include <functional>
#include <string>

#include "engine/base/signal.h"
#include "game/backend/core/auth/auth_records.h"

namespace velkor::backend {

template <class Result>
using AuthCallback = std::function<void(const Result& result)>;

/// The one door of the game to accounts: ten ways to log in, registration by e-mail, the recovery mail, links of
/// external accounts, and logout. Every callback may be empty; one that is given runs once, on the main thread,
/// after the backend has answered, or before the operation returns when no call is made. Events are raised only for
/// what succeeded.
class IAuth {
 public:
  virtual ~IAuth() = default;

  /// After every successful login, once the other modules hold its data and its credential is saved, and before the
  /// caller's callback.
  virtual Signal<const QRVLoginResult&>& OnLoginEvent() = 0;
  /// After every logout, once the modules have dropped the player and the saved credential is gone.
  virtual Signal<const BaseAuthResult&>& OnLogoutEvent() = 0;

  virtual void LoginWithMailAndPassword(const QRVMailLoginRequest& request, AuthCallback<QRVLoginResult> callback) = 0;
  virtual void LoginWithUsernameAndPassword(const QRVUserNameLoginRequest& request,
                                            AuthCallback<QRVLoginResult> callback) = 0;
  /// With this start's device id (`Device::DEVICE_ID`); makes the account when the device has none.
  virtual void LoginWithDevice(AuthCallback<QRVLoginResult> callback) = 0;
  virtual void LoginWithCustomID(const std::string& customId, AuthCallback<QRVLoginResult> callback) = 0;
  virtual void LoginWithGoolge(const std::string& serverAuthCode, AuthCallback<QRVLoginResult> callback) = 0;
  virtual void LoginWithSteam(const std::string& ticket, AuthCallback<QRVLoginResult> callback) = 0;
  virtual void LoginWithFacebook(const std::string& accessToken, AuthCallback<QRVLoginResult> callback) = 0;
  virtual void LoginWithOpenID(const std::string& connectionId, const std::string& idToken,
                               AuthCallback<QRVLoginResult> callback) = 0;
  virtual void LoginWithPlaystation(const QRVLoginWithPlaystationRequest& request,
                                    AuthCallback<QRVLoginResult> callback) = 0;
  /// Logs in again with the saved credential; "Credential Not Found" when there is none that can be used.
  virtual void AutoLogin(AuthCallback<QRVLoginResult> callback) = 0;
  /// Makes the account; it neither logs in nor saves a credential.
  virtual void RegisterWithMailAndPassword(const QRVMailRegistrationRequest& request,
                                           AuthCallback<BaseAuthResult> callback) = 0;
  virtual void SendPasswordRecovery(const std::string& mail, AuthCallback<QRVBaseResult> callback) = 0;
  virtual void LoginWithApple(const std::string& identityToken, AuthCallback<QRVLoginResult> callback) = 0;
  virtual void LinkFacebookAccount(const std::string& accessToken, AuthCallback<QRVBaseResult> callback) = 0;
  virtual void UnlinkFacebookAccount(AuthCallback<QRVBaseResult> callback) = 0;
  virtual void LinkGoogleAccount(const std::string& serverAuthCode, AuthCallback<QRVBaseResult> callback) = 0;
  virtual void UnlinkGoogleAccount(AuthCallback<QRVBaseResult> callback) = 0;
  virtual void LinkAppleAccount(const std::string& identityToken, AuthCallback<QRVBaseResult> callback) = 0;
  virtual void UnlinkAppleAccount(AuthCallback<QRVBaseResult> callback) = 0;
  virtual void LinkSteamAccount(const std::string& ticket, AuthCallback<QRVBaseResult> callback) = 0;
  virtual void UnlinkSteamAccount(AuthCallback<QRVBaseResult> callback) = 0;
  /// Forgets the sign-in and deletes the saved credential.
  virtual void Logout(AuthCallback<BaseAuthResult> callback) = 0;
  /// Read from the backend client at every call.
  virtual bool IsLoggedIn() const = 0;
};

}  // namespace velkor::backend
