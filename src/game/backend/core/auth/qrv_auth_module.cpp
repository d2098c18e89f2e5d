/*
 * Runs the player's logins, registration, account links and logout through the adapter `SvcAuth`,
 * and turns each answer into a result object for the caller. A login builds the credential that
 * could repeat it, then goes through the shared `Login`, whose success path ends in
 * `LoginPostProcess`: the other modules get their data, the credential is saved, the event fires,
 * and the caller is answered last. `AutoLogin` closes the circle by reading the saved credential
 * and calling the login of its kind. `Init` must have run first, since the adapter and the
 * settings are reached through pointers that it sets.
 */
#include "game/backend/core/auth/qrv_auth_module.h"

#include <memory>

#include "engine/base/log.h"
#include "game/backend/core/assets/qrv_scriptable.h"
#include "game/backend/core/profile/qrv_profile_module.h"
#include "game/backend/core/title_data/qrv_title_data_module.h"
#include "game/backend/core/utils/device.h"
#include "game/backend/economy/currency/qrv_currency_module.h"
#include "game/backend/economy/inventory/qrv_inventory_module.h"
#include "game/backend/economy/items/qrv_items_module.h"
#include "game/backend/social/chat/qrv_chat_module.h"
#include "game/backend/social/clan/qrv_clan_module.h"

namespace velkor::backend {
namespace {

// An empty callback is allowed: the outcome is then dropped here, so the methods below need no
// check of their own.
template <class Result>
void Answer(const AuthCallback<Result>& callback, const Result& result) {
  if (callback) callback(result);
}

template <class Result>
Result Failed(const QRVError& error) {
  // The result starts from its defaults and gets nothing but the error, so a failed login carries
  // none of the fields that a successful one fills in, such as the service's reply.
  Result result;
  result.Fail(error);
  return result;
}

/// Makes the login's credential when the login settings keep one.
template <class Kind>
auto MakerOf(Kind credential) {
  // The closure keeps its own copy of the credential until the login has answered, and each call
  // makes a new shared object from it. The pointer is to the concrete kind, so the fields of that
  // kind stay in the object when `QRVLoginResult` holds it.
  return [credential = std::move(credential)] { return std::make_shared<const Kind>(credential); };
}

/// The saved record as that kind; empty fields when it went meanwhile.
template <class Kind>
Kind Saved() {
  // `AutoLogin` reads the record twice, first for its type and then here for its fields. If the
  // second read finds nothing, the login still goes out with empty fields and its ordinary failure
  // path reports the outcome.
  return Credential::Get<Kind>().value_or(Kind{});
}

/// The title data of a login's combined info, as texts by key; empty when the login brought none.
std::map<std::string, std::string> TitleDataOf(const protocol::LoginResult& login) {
  std::map<std::string, std::string> data;
  for (const Json::Member& member : login.infoPayload["TitleData"].Members()) {
    // Strings are taken without their JSON quotes and other values as JSON text: the string "abc"
    // gives abc, the number 5 gives 5, and an object gives its whole text. A key that comes twice
    // keeps its last value.
    data[member.key] = member.value.IsString() ? member.value.AsString() : member.value.Dump();
  }
  return data;
}

}  // namespace

// The pointers are fetched once and used without a null check by the logins, the links and the
// logout. The types are written with `backend::` because the members `SvcAuth` and `AuthData` hide
// them inside the class.
void QRVAuthModule::Init() {
  SvcAuth = &SvcExecuter::Get<backend::SvcAuth>();
  AuthData = &QRVScriptable::Get<backend::AuthData>();
}

// The adapter signs in before the post-login step has answered, so this can be true while a login
// is still under way. Code that needs the modules filled must wait for the login event or the
// callback.
bool QRVAuthModule::IsLoggedIn() const { return SvcAuth->IsLoggedIn(); }

// ---- logins ----

template <class MakeCredential>
void QRVAuthModule::Login(auto start, bool newFromService, MakeCredential credential,
                          AuthCallback<QRVLoginResult> callback) {
  // The success and the failure handler both need the callback, which can be moved only once, so
  // they share one copy on the heap.
  auto shared = std::make_shared<AuthCallback<QRVLoginResult>>(std::move(callback));
  // The handlers may run long after this method has returned. They hold `this`, so the module must
  // outlive a pending login.
  start(
      [this, newFromService, credential, shared](const protocol::LoginResult& login,
                                                 const FunctionPostLoginResult& reply) {
        QRVLoginResult result;
        result.IsSuccess = true;
        result.ProfileID = login.profileId;
        result.Result = login;
        // The adapter has already put the post-login function's verdict into `newlyCreated`. With
        // `newFromService` false the flag is ignored: a mail login whose reply says true still
        // gives false.
        result.IsNew = newFromService && login.newlyCreated;
        // Without the `AutoLogin` setting the pointer stays null, and `LoginPostProcess` then has
        // nothing to save.
        if (AuthData->AutoLogin) result.Credential = credential();
        LoginPostProcess(*shared, result, reply);
      },
      [shared](const QRVError& error) { Answer(*shared, Failed<QRVLoginResult>(error)); });
}

void QRVAuthModule::LoginWithMailAndPassword(const QRVMailLoginRequest& request,
                                             AuthCallback<QRVLoginResult> callback) {
  // `Username` stays empty, and that is the mark by which `AutoLogin` later knows a mail login
  // from a user name login. Setting both fields would send the saved record down the wrong route.
  PasswordCredential credential;
  credential.Mail = request.Mail;
  credential.Password = request.Password;
  // The adapter sends password logins with `createAccount` off, so `IsNew` is fixed at false for
  // them.
  Login([this, request](LoginSuccess success,
                        AuthFailure failure) { SvcAuth->LoginWithMailAndPassword(request, success, failure); },
        /*newFromService=*/false, MakerOf(credential), std::move(callback));
}

void QRVAuthModule::LoginWithUsernameAndPassword(const QRVUserNameLoginRequest& request,
                                                 AuthCallback<QRVLoginResult> callback) {
  // The counterpart of the mail login: a filled `Username` sends the saved record back to this
  // method.
  PasswordCredential credential;
  credential.Username = request.UserName;
  credential.Password = request.Password;
  Login([this, request](LoginSuccess success,
                        AuthFailure failure) { SvcAuth->LoginWithUserNameAndPassword(request, success, failure); },
        /*newFromService=*/false, MakerOf(credential), std::move(callback));
}

void QRVAuthModule::LoginWithDevice(AuthCallback<QRVLoginResult> callback) {
  DeviceIDCredential credential;
  // This copy is for the saved record only. The adapter reads the device's ID itself when it
  // builds the request, so both come from the same call.
  credential.DeviceID = Device::DEVICE_ID();
  Login([this](LoginSuccess success, AuthFailure failure) { SvcAuth->LoginWithDevice(success, failure); },
        /*newFromService=*/true, MakerOf(credential), std::move(callback));
}

void QRVAuthModule::LoginWithCustomID(const std::string& customId, AuthCallback<QRVLoginResult> callback) {
  // The ID serves twice, as the identity in the request and as the record from which `AutoLogin`
  // repeats the login. The provider logins below follow the same pattern with their code, ticket
  // or token.
  CustomIDCredential credential;
  credential.CustomID = customId;
  Login([this, customId](LoginSuccess success,
                         AuthFailure failure) { SvcAuth->LoginWithCustomID(customId, success, failure); },
        /*newFromService=*/true, MakerOf(credential), std::move(callback));
}

void QRVAuthModule::LoginWithGoolge(const std::string& serverAuthCode, AuthCallback<QRVLoginResult> callback) {
  GoogleCredential credential;
  credential.AuthCode = serverAuthCode;
  Login([this, serverAuthCode](LoginSuccess success,
                               AuthFailure failure) { SvcAuth->LoginWithGoogle(serverAuthCode, success, failure); },
        /*newFromService=*/true, MakerOf(credential), std::move(callback));
}

void QRVAuthModule::LoginWithSteam(const std::string& ticket, AuthCallback<QRVLoginResult> callback) {
  SteamCredential credential;
  credential.SteamTicket = ticket;
  Login(
      [this, ticket](LoginSuccess success, AuthFailure failure) { SvcAuth->LoginWithSteam(ticket, success, failure); },
      /*newFromService=*/true, MakerOf(credential), std::move(callback));
}

void QRVAuthModule::LoginWithFacebook(const std::string& accessToken, AuthCallback<QRVLoginResult> callback) {
  FacebookCredential credential;
  credential.AccessToken = accessToken;
  Login([this, accessToken](LoginSuccess success,
                            AuthFailure failure) { SvcAuth->LoginWithFacebook(accessToken, success, failure); },
        /*newFromService=*/true, MakerOf(credential), std::move(callback));
}

void QRVAuthModule::LoginWithOpenID(const std::string& connectionId, const std::string& idToken,
                                    AuthCallback<QRVLoginResult> callback) {
  // Both parts go into the record, because `AutoLogin` must hand both back to this method.
  OpenIDCredential credential;
  credential.ConnectionID = connectionId;
  credential.IDToken = idToken;
  Login(
      [this, connectionId, idToken](LoginSuccess success, AuthFailure failure) {
        SvcAuth->LoginWithOpenID(connectionId, idToken, success, failure);
      },
      /*newFromService=*/true, MakerOf(credential), std::move(callback));
}

void QRVAuthModule::LoginWithApple(const std::string& identityToken, AuthCallback<QRVLoginResult> callback) {
  AppleCredential credential;
  credential.IdentityToken = identityToken;
  Login([this, identityToken](LoginSuccess success,
                              AuthFailure failure) { SvcAuth->LoginWithApple(identityToken, success, failure); },
        /*newFromService=*/true, MakerOf(credential), std::move(callback));
}

void QRVAuthModule::LoginWithPlaystation(const QRVLoginWithPlaystationRequest& request,
                                         AuthCallback<QRVLoginResult> callback) {
  // All three fields are kept, as the repeated login rebuilds the whole request from them.
  PlaystationCredential credential;
  credential.AuthCode = request.AuthCode;
  credential.IssuerId = request.IssuerId;
  credential.RedirectUri = request.RedirectUri;
  Login(
      [this, request](LoginSuccess success, AuthFailure failure) {
        SvcAuth->LoginWithPlaystation(request.AuthCode, request.IssuerId, request.RedirectUri, success, failure);
      },
      /*newFromService=*/true, MakerOf(credential), std::move(callback));
}

// Runs once the service and the post-login function have both accepted the login. The order
// matters: modules first, then the saved credential, then the event and the callback, so that
// whoever hears of the login finds the data in place.
void QRVAuthModule::LoginPostProcess(const AuthCallback<QRVLoginResult>& callback, QRVLoginResult& result,
                                     const FunctionPostLoginResult& reply) {
  Log::Info("LoginPostProcess {}", reply.RequestRaw);
  auto& profile = Get<QRVProfileModule>();
  auto& currency = Get<QRVCurrencyModule>();
  auto& items = Get<QRVItemsModule>();
  auto& inventory = Get<QRVInventoryModule>();
  auto& titleData = Get<QRVTitleDataModule>();
  // All five modules are bound before the first of them gets data. The list's type is spelled out
  // because the pointers have different types, from which a braced list could not deduce a common
  // one.
  for (QRVModule* module : std::initializer_list<QRVModule*>{&profile, &currency, &items, &inventory, &titleData}) {
    module->Bind();
  }

  // Depending on `LoadItemsType`, the items come from the post-login function or from a separate
  // catalogue call. The adapter has put them into the same field by now, so no distinction is
  // needed here.
  result.ItemsResult = reply.ItemsResult;
  result.ItemsCategoryData = reply.CategoriesResult;
  items.ParseMetaData(reply.Recipes, reply.Upgrades, reply.LootboxTable);
  // The three settings checked here are the ones from which the adapter built its requests, so a
  // part is parsed only when it was asked for.
  if (AuthData->PreloadLevelData) profile.ParseLevelData(reply.PlayerLevelInfo);
  if (AuthData->PreloadAccountInfo) profile.ParseAvatarID(reply.AvatarID);
  // Unlike the parts around it, the title data comes with the login's own reply and not with the
  // post-login function's.
  if (AuthData->PreloadTitleData) titleData.ParseData(TitleDataOf(result.Result));
  // The clan's ID and entity go to two modules, the profile and the clan module. Only the clan
  // module also gets the role.
  profile.ParseClanInfo(reply.ClanID, reply.ClanEntity);
  Get<QRVClanModule>().ParseClanInfo(reply.ClanID, reply.ClanRoleID, reply.ClanEntity);
  Get<QRVChatModule>().ProfileChatData = reply.ProfileChatData;

  // Saving comes before the announcement because a listener may call `Logout`, which clears the
  // record. Saved afterwards, the credential would outlive that logout.
  if (AuthData->AutoLogin && result.Credential) Credential::Save(*result.Credential);
  // The event's listeners run before the login's own callback, and both get the same result
  // object.
  _onLogin(result);
  Answer(callback, result);
}

// ---- the saved credential ----

void QRVAuthModule::AutoLogin(AuthCallback<QRVLoginResult> callback) {
  // Read as the base kind, the record yields just its type; `Saved` then reads the fields. A login
  // repeated from here takes the full path through `Login`, so it saves its credential again and
  // raises the login event like one started by hand.
  const std::optional<BaseCredential> saved = Credential::Get<BaseCredential>();
  // A missing record is treated as type `NONE`, so both cases end in the same failure below.
  switch (saved ? saved->Type : CredentialType::NONE) {
    case CredentialType::DEVICE_ID:
      // The device of this start, not the one that the record was saved on.
      return LoginWithDevice(std::move(callback));
    case CredentialType::CUSTOM_ID: return LoginWithCustomID(Saved<CustomIDCredential>().CustomID, std::move(callback));
    case CredentialType::PASSWORD: {
      const PasswordCredential password = Saved<PasswordCredential>();
      // A record with `Username` "player7" goes to the user name login; one with an empty
      // `Username` goes to the mail login with its `Mail`.
      if (password.Username.empty()) {
        return LoginWithMailAndPassword({password.Mail, password.Password}, std::move(callback));
      }
      return LoginWithUsernameAndPassword({password.Username, password.Password}, std::move(callback));
    }
    case CredentialType::GOOGLE: return LoginWithGoolge(Saved<GoogleCredential>().AuthCode, std::move(callback));
    case CredentialType::FACEBOOK:
      return LoginWithFacebook(Saved<FacebookCredential>().AccessToken, std::move(callback));
    case CredentialType::STEAM: return LoginWithSteam(Saved<SteamCredential>().SteamTicket, std::move(callback));
    case CredentialType::APPLE: return LoginWithApple(Saved<AppleCredential>().IdentityToken, std::move(callback));
    case CredentialType::OPEN_ID: {
      // Read once into a local, so that the connection and the token come from the same record.
      const OpenIDCredential openId = Saved<OpenIDCredential>();
      return LoginWithOpenID(openId.ConnectionID, openId.IDToken, std::move(callback));
    }
    case CredentialType::PLAYSTATION: {
      const PlaystationCredential playstation = Saved<PlaystationCredential>();
      // The braces fill the request by position, so their order must match that of its fields:
      // code, issuer, redirect address.
      return LoginWithPlaystation({playstation.AuthCode, playstation.IssuerId, playstation.RedirectUri},
                                  std::move(callback));
    }
    case CredentialType::NONE: break;
  }
  // Reached only when no login was started. The caller gets its answer before this method returns,
  // and nothing is sent to the service.
  Answer(callback, Failed<QRVLoginResult>(QRVError::CredentialNotFound()));
}

// ---- registration and recovery ----

void QRVAuthModule::RegisterWithMailAndPassword(const QRVMailRegistrationRequest& request,
                                                AuthCallback<BaseAuthResult> callback) {
  auto shared = std::make_shared<AuthCallback<BaseAuthResult>>(std::move(callback));
  SvcAuth->RegisterWithMailAndPassword(
      request,
      [shared](const protocol::RegisterResult& registration) {
        // Carries the new profile's ID and no more: registering saves no credential, raises no
        // login event and leaves the current session as it was. To play on the new account, the
        // caller must log in next.
        BaseAuthResult result;
        result.IsSuccess = true;
        result.ProfileID = registration.profileId;
        Answer(*shared, result);
      },
      [shared](const QRVError& error) { Answer(*shared, Failed<BaseAuthResult>(error)); });
}

void QRVAuthModule::SendPasswordRecovery(const std::string& mail, AuthCallback<QRVBaseResult> callback) {
  auto shared = std::make_shared<AuthCallback<QRVBaseResult>>(std::move(callback));
  SvcAuth->SendPasswordRecovery(
      mail,
      [shared](const Json&) {
        QRVBaseResult result;
        result.IsSuccess = true;
        Answer(*shared, result);
      },
      [shared](const protocol::CallError& error) {
        // Recovery and the links report the service's raw `CallError`, so it is turned into a
        // `QRVError` here. The login and registration handlers get a `QRVError` from the adapter
        // already.
        Answer(*shared, Failed<QRVBaseResult>(QRVError::FromTemplate(error)));
      });
}

// ---- links ----

void QRVAuthModule::Linked(void (ISvcAuth::*operation)(const std::string&, ServiceSuccess, ServiceFailure),
                           const std::string& token, CredentialType provider, AuthCallback<QRVBaseResult> callback) {
  // Shared for the same reason as in `Login`: two handlers, one callback.
  auto shared = std::make_shared<AuthCallback<QRVBaseResult>>(std::move(callback));
  (SvcAuth->*operation)(
      token,
      [shared, provider](const Json&) {
        QRVBaseResult result;
        result.IsSuccess = true;
        // The caller is answered before the profile module hears of the change, so its callback
        // must not count on the profile being up to date. A failed link sends no news.
        Answer(*shared, result);
        Get<QRVProfileModule>().NotifyAboutChangingLinkedAccount(provider, true);
      },
      [shared](const protocol::CallError& error) {
        Answer(*shared, Failed<QRVBaseResult>(QRVError::FromTemplate(error)));
      });
}

void QRVAuthModule::Unlinked(void (ISvcAuth::*operation)(ServiceSuccess, ServiceFailure), CredentialType provider,
                             AuthCallback<QRVBaseResult> callback) {
  // Works like `Linked`, but the operation takes no token, and the news to the profile module says
  // false for a removed link.
  auto shared = std::make_shared<AuthCallback<QRVBaseResult>>(std::move(callback));
  (SvcAuth->*operation)(
      [shared, provider](const Json&) {
        QRVBaseResult result;
        result.IsSuccess = true;
        Answer(*shared, result);
        Get<QRVProfileModule>().NotifyAboutChangingLinkedAccount(provider, false);
      },
      [shared](const protocol::CallError& error) {
        Answer(*shared, Failed<QRVBaseResult>(QRVError::FromTemplate(error)));
      });
}

void QRVAuthModule::LinkFacebookAccount(const std::string& accessToken, AuthCallback<QRVBaseResult> callback) {
  // The operation and the provider are given separately and must name the same service: the first
  // decides what is called, the second what the profile module is told. This holds for each link
  // and unlink below. None of them touches the saved credential.
  Linked(&ISvcAuth::LinkFacebookAccount, accessToken, CredentialType::FACEBOOK, std::move(callback));
}

void QRVAuthModule::UnlinkFacebookAccount(AuthCallback<QRVBaseResult> callback) {
  Unlinked(&ISvcAuth::UnlinkFacebookAccount, CredentialType::FACEBOOK, std::move(callback));
}

void QRVAuthModule::LinkGoogleAccount(const std::string& serverAuthCode, AuthCallback<QRVBaseResult> callback) {
  Linked(&ISvcAuth::LinkGoogleAccount, serverAuthCode, CredentialType::GOOGLE, std::move(callback));
}

void QRVAuthModule::UnlinkGoogleAccount(AuthCallback<QRVBaseResult> callback) {
  Unlinked(&ISvcAuth::UnlinkGoogleAccount, CredentialType::GOOGLE, std::move(callback));
}

void QRVAuthModule::LinkAppleAccount(const std::string& identityToken, AuthCallback<QRVBaseResult> callback) {
  Linked(&ISvcAuth::LinkAppleAccount, identityToken, CredentialType::APPLE, std::move(callback));
}

void QRVAuthModule::UnlinkAppleAccount(AuthCallback<QRVBaseResult> callback) {
  Unlinked(&ISvcAuth::UnlinkAppleAccount, CredentialType::APPLE, std::move(callback));
}

void QRVAuthModule::LinkSteamAccount(const std::string& ticket, AuthCallback<QRVBaseResult> callback) {
  Linked(&ISvcAuth::LinkSteamAccount, ticket, CredentialType::STEAM, std::move(callback));
}

void QRVAuthModule::UnlinkSteamAccount(AuthCallback<QRVBaseResult> callback) {
  Unlinked(&ISvcAuth::UnlinkSteamAccount, CredentialType::STEAM, std::move(callback));
}

// ---- logout ----

void QRVAuthModule::Logout(AuthCallback<BaseAuthResult> callback) {
  // The session goes first, then the modules' data, then the saved record, and only then is the
  // logout announced. A listener that calls `AutoLogin` therefore finds no credential and is not
  // signed straight back in.
  SvcAuth->Logout();
  LogoutProcces();
  Credential::Clear();
  BaseAuthResult result;
  // Logging out does not wait for the service: the adapter forgets the session at once and ignores
  // the reply, so this result is a success in every case.
  result.IsSuccess = true;
  _onLogout(result);
  Answer(callback, result);
}

}  // namespace velkor::backend
