/*
 * Translates the logins, registration, recovery and links of the auth module into calls of the
 * backend service. Each login fills in its identity and goes through `Login`, which adds the data
 * to preload, signs the session in and hands over to `PostAuthProccess`. That step runs a cloud
 * function, fetches the item catalogue separately if the settings say so, and only then reports
 * success; a failure on the way signs the player out again. The session lives in the one
 * `BackendService` instance, so the order of sign-in, calls and sign-out matters throughout.
 * `Init` must run before a login or registration, which read the settings.
 */
#include "game/backend/core/auth/svc_auth.h"

#include "engine/base/log.h"
#include "game/backend/core/assets/qrv_scriptable.h"
#include "game/backend/core/format/cloud_functions.h"
#include "game/backend/core/format/function_utils.h"
#include "game/backend/core/service/backend_service.h"
#include "game/backend/core/utils/device.h"

namespace velkor::backend {
namespace {

using protocol::NativeCall;

// The single instance holds the session that all methods here share; a sign-in through it affects
// every later call.
BackendService& Service() { return BackendService::Instance(); }

// Lets a login write its request inside the argument list and name only the fields that it sets;
// the others keep their defaults. `fill` has run by the time this returns, so the lambdas can
// capture their arguments by reference.
protocol::LoginRequest Identity(auto fill) {
  protocol::LoginRequest request;
  fill(request);
  return request;
}

}  // namespace

void SvcAuth::Init() { _authData = &QRVScriptable::Get<AuthData>(); }

bool SvcAuth::IsLoggedIn() const { return Service().IsLoggedIn(); }

// ---- logins ----

void SvcAuth::Login(NativeCall call, protocol::LoginRequest request, LoginSuccess onSuccess, AuthFailure onFailure) {
  const AuthData& settings = *_authData;
  // The whole `info` block is set here, so the logins themselves need not fill it.
  // `PreloadAccountInfo` switches two parts at once: with it on, both the account info and the
  // player profile are requested.
  request.info = {.getAccountInfo = settings.PreloadAccountInfo,
                  .getPlayerProfile = settings.PreloadAccountInfo,
                  .getStatistics = settings.PreloadStatistics,
                  .getTitleData = settings.PreloadTitleData,
                  .getUserData = settings.PreloadUserData,
                  .getInventory = settings.PreloadInventory,
                  .getVirtualCurrency = settings.PreloadCurrency};
  Service().Call(
      call, protocol::ToJson(request),
      [this, onSuccess, onFailure](Json data) {
        protocol::LoginResult login = protocol::LoginResultFromJson(data);
        // A reply can arrive as a success and still lack a session. A profile "P1" with an empty
        // token is reported as a failure with status 200, and since `SignIn` has not run, there is
        // nothing to undo.
        if (login.sessionToken.empty() || login.profileId.empty()) {
          onFailure(QRVError::FromTemplate(
              protocol::CallError{200, protocol::ServiceError::Unknown, "The login's reply names no session"}));
          return;
        }
        // The sign-in must come before the next step, whose function call is made in the player's
        // session. It must also read its fields now, because `login` is moved away on the next
        // line.
        Service().SignIn({login.sessionToken, login.profileId, login.entityId});
        PostAuthProccess(std::move(login), onSuccess, onFailure);
      },
      [onFailure](const protocol::CallError& error) { onFailure(QRVError::FromTemplate(error)); });
}

void SvcAuth::LoginWithMailAndPassword(const QRVMailLoginRequest& request, LoginSuccess onSuccess,
                                       AuthFailure onFailure) {
  Login(NativeCall::LoginWithEmailAddress, Identity([&](protocol::LoginRequest& login) {
          login.email = request.Mail;
          login.password = request.Password;
          // A password login asks for an existing account only, so a mistyped mail address does
          // not request a new one.
          login.createAccount = false;
        }),
        std::move(onSuccess), std::move(onFailure));
}

void SvcAuth::LoginWithUserNameAndPassword(const QRVUserNameLoginRequest& request, LoginSuccess onSuccess,
                                           AuthFailure onFailure) {
  Login(NativeCall::LoginWithUsername, Identity([&](protocol::LoginRequest& login) {
          login.username = request.UserName;
          login.password = request.Password;
          login.createAccount = false;
        }),
        std::move(onSuccess), std::move(onFailure));
}

void SvcAuth::LoginWithCustomID(const std::string& customId, LoginSuccess onSuccess, AuthFailure onFailure) {
  // `createAccount` is left at the request's default here and in the device and provider logins
  // below; only the two password logins switch it off.
  Login(NativeCall::LoginWithCustomId, Identity([&](protocol::LoginRequest& login) { login.customId = customId; }),
        std::move(onSuccess), std::move(onFailure));
}

void SvcAuth::LoginWithDevice(LoginSuccess onSuccess, AuthFailure onFailure) {
  Login(NativeCall::LoginWithDevice,
        Identity([](protocol::LoginRequest& login) { login.deviceId = Device::DEVICE_ID(); }), std::move(onSuccess),
        std::move(onFailure));
}

void SvcAuth::LoginWithGoogle(const std::string& serverAuthCode, LoginSuccess onSuccess, AuthFailure onFailure) {
  // The provider logins share the one field `token` for their code, ticket or token. The
  // `NativeCall` alone tells the service which kind it is, so the two must be kept in step.
  Login(NativeCall::LoginWithGoogle, Identity([&](protocol::LoginRequest& login) { login.token = serverAuthCode; }),
        std::move(onSuccess), std::move(onFailure));
}

void SvcAuth::LoginWithSteam(const std::string& ticket, LoginSuccess onSuccess, AuthFailure onFailure) {
  Login(NativeCall::LoginWithSteam, Identity([&](protocol::LoginRequest& login) { login.token = ticket; }),
        std::move(onSuccess), std::move(onFailure));
}

void SvcAuth::LoginWithOpenID(const std::string& connectionId, const std::string& idToken, LoginSuccess onSuccess,
                              AuthFailure onFailure) {
  // The one login that sends a connection beside its token.
  Login(NativeCall::LoginWithOpenId, Identity([&](protocol::LoginRequest& login) {
          login.connectionId = connectionId;
          login.token = idToken;
        }),
        std::move(onSuccess), std::move(onFailure));
}

void SvcAuth::LoginWithFacebook(const std::string& accessToken, LoginSuccess onSuccess, AuthFailure onFailure) {
  Login(NativeCall::LoginWithFacebook, Identity([&](protocol::LoginRequest& login) { login.token = accessToken; }),
        std::move(onSuccess), std::move(onFailure));
}

void SvcAuth::LoginWithApple(const std::string& identityToken, LoginSuccess onSuccess, AuthFailure onFailure) {
  Login(NativeCall::LoginWithApple, Identity([&](protocol::LoginRequest& login) { login.token = identityToken; }),
        std::move(onSuccess), std::move(onFailure));
}

void SvcAuth::LoginWithPlaystation(const std::string& authCode, std::optional<int> issuerId,
                                   const std::string& redirectUri, LoginSuccess onSuccess, AuthFailure onFailure) {
  Login(NativeCall::LoginWithPlaystation, Identity([&](protocol::LoginRequest& login) {
          login.token = authCode;
          // The issuer is optional and is passed on as it came, so an absent one stays absent in
          // the request.
          login.issuerId = issuerId;
          login.redirectUri = redirectUri;
        }),
        std::move(onSuccess), std::move(onFailure));
}

// ---- the step after a login ----

void SvcAuth::PostAuthProccess(protocol::LoginResult login, LoginSuccess onSuccess, AuthFailure onFailure) {
  const AuthData& settings = *_authData;
  FunctionPostLoginRequest body;
  // The body copies what it needs from `login` before the success handler below takes `login` over
  // by move.
  body.ProfileID = login.profileId;
  body.NewlyCreated = login.newlyCreated;
  body.AuthGenerateName = settings.AutoGenerateRandomNickname;
  body.PreloadPlayerLevel = settings.PreloadLevelData;
  body.PreloadAccountData = settings.PreloadAccountInfo;
  body.PreloadClan = settings.PreloadClan;
  body.RandomNamePrefix = settings.RandomNamePrefix;
  body.NewPlayerChecker = settings.NewPlayerCheckSolution;
  body.LoadItems = settings.LoadItemsType;

  // The service has signed the player in already; a step that fails signs out again, and the login fails whole.
  auto fail = [this, onFailure](const QRVError& error) {
    // Signing out comes before the report, so a caller that checks `IsLoggedIn` in its failure
    // handler no longer sees the rejected session.
    SignOut();
    onFailure(error);
  };
  FunctionHandlers handlers;
  handlers.onFailure = fail;
  // The handler is `mutable` because it changes its own copy of `login` before passing it on.
  handlers.onSuccess = [this, login = std::move(login), onSuccess,
                        fail](const protocol::ExecuteFunctionResult& executed) mutable {
    FunctionPostLoginResult reply;
    // The function's call can go through and still return an error of its own. That case is
    // treated like a failed call: sign out, then report.
    if (const std::optional<QRVError> error = FunctionUtils::ReadResult(executed, reply)) return fail(*error);
    const AuthData& settings = *_authData;
    // The function has the last word on whether the player is new. If the service said true and
    // the function says false, the login counts as an old player's, and the name step below is
    // skipped.
    login.newlyCreated = reply.OverridedNewPlayerValue;
    // The login's reply was made before the function ran, so a name that the function chose is not
    // in it. It is written into the payload here, where readers of the profile look for it, and
    // only if the profile was requested at all.
    if (login.newlyCreated && settings.AutoGenerateRandomNickname && settings.PreloadAccountInfo) {
      // The payload and its profile may be missing, so each is made an object first. `Find` below
      // then has an entry to return, and other fields of an existing profile are kept.
      if (!login.infoPayload.IsObject()) login.infoPayload = Json::Object();
      if (!login.infoPayload["PlayerProfile"].IsObject()) login.infoPayload.Set("PlayerProfile", Json::Object());
      login.infoPayload.Find("PlayerProfile")->Set("DisplayName", reply.DisplayName);
    }
    // With `SINGLE_CALL` the function's reply is passed on as it stands. With another setting the
    // login stays pending until the catalogue has come too.
    if (settings.LoadItemsType == LoadCatalogItems::SINGLE_CALL) return onSuccess(login, reply);
    Service().Call(
        NativeCall::GetCatalogItems, protocol::ToJson(protocol::CatalogRequest{std::string(ItemsCatalogVersion)}),
        [login, reply, onSuccess](Json data) mutable {
          // Only the items are replaced; the categories, recipes and the rest stay as the function
          // returned them.
          reply.ItemsResult = protocol::CatalogResultFromJson(data);
          onSuccess(login, reply);
        },
        [fail](const protocol::CallError& error) { fail(QRVError::FromTemplate(error)); });
  };
  // Nothing has been reported to the caller so far; from here on, each path through the handlers
  // ends in one call of `onSuccess` or `onFailure`.
  SvcExecuter::Execute(CloudFunctions::PostAuthMethod, body, std::move(handlers));
}

// ---- registration and recovery ----

void SvcAuth::RegisterWithMailAndPassword(const QRVMailRegistrationRequest& request, RegistrationSuccess onSuccess,
                                          AuthFailure onFailure) {
  // The user name is left out when empty: the service wants a mail address, and a user name only when one is given.
  const protocol::RegisterRequest registration{request.Mail, request.UserName, request.Password, request.DisplayName};
  // Registers the account, then runs the same post-login function for it, so that a new player
  // gets set up before the first login.
  Service().Call(
      NativeCall::RegisterUser, protocol::ToJson(registration),
      [this, onSuccess, onFailure](Json data) {
        const protocol::RegisterResult registered = protocol::RegisterResultFromJson(data);
        FunctionPostLoginRequest body;
        body.ProfileID = registered.profileId;
        // The account has just been made, so the flag is set outright and not read from a reply.
        // The preload fields keep their defaults, since the result carries only the registration.
        body.NewlyCreated = true;
        body.AuthGenerateName = _authData->AutoGenerateRandomNickname;
        body.RandomNamePrefix = _authData->RandomNamePrefix;
        body.NewPlayerChecker = _authData->NewPlayerCheckSolution;
        // The registration never makes the separate catalogue call, whatever `LoadItemsType` says.
        body.LoadItems = LoadCatalogItems::SINGLE_CALL;
        FunctionHandlers handlers;
        handlers.onFailure = onFailure;
        handlers.onSuccess = [registered, onSuccess, onFailure](const protocol::ExecuteFunctionResult& executed) {
          // Only the error is read from the function's reply; the data in it is not needed by a
          // registration.
          if (const std::optional<QRVError> error = FunctionUtils::GetQRVError(executed)) return onFailure(*error);
          onSuccess(registered);
        };
        // The new account's own session makes the call, and is forgotten with it: a registration signs nobody in,
        // and whoever was signed in before stays so.
        const BackendSession before = Service().Session();
        // The order is fixed: remember the old session, switch to the new one, send the call,
        // switch back. Were the session restored before `Execute`, the function would run for the
        // player signed in earlier, or for nobody.
        Service().SignIn({registered.sessionToken, registered.profileId, registered.entityId});
        SvcExecuter::Execute(CloudFunctions::PostAuthMethod, body, std::move(handlers));
        // An empty token means that nobody was signed in. With a former token "S1" that session is
        // put back; with "" the new one is simply forgotten.
        if (before.sessionToken.empty()) {
          Service().ForgetSignIn();
        } else {
          Service().SignIn(before);
        }
      },
      [onFailure](const protocol::CallError& error) { onFailure(QRVError::FromTemplate(error)); });
}

void SvcAuth::SendPasswordRecovery(const std::string& mail, ServiceSuccess onSuccess, ServiceFailure onFailure) {
  // The title is the server's own: it sends the mail for the one game that it serves.
  Service().Call(NativeCall::SendAccountRecoveryEmail, protocol::ToJson(protocol::RecoveryRequest{mail}),
                 std::move(onSuccess), std::move(onFailure));
}

// ---- links ----

void SvcAuth::Link(NativeCall call, const std::string& token, ServiceSuccess onSuccess, ServiceFailure onFailure) {
  // `forceLink` is off for every provider, so the request never asks the service to push a link
  // through. Errors go back as raw `CallError`, which the auth module converts.
  Service().Call(call, protocol::ToJson(protocol::LinkRequest{.token = token, .forceLink = false}),
                 std::move(onSuccess), std::move(onFailure));
}

void SvcAuth::Unlink(NativeCall call, ServiceSuccess onSuccess, ServiceFailure onFailure) {
  // The body is empty because the call itself names the provider whose link is to go.
  Service().Call(call, Json::Object(), std::move(onSuccess), std::move(onFailure));
}

void SvcAuth::LinkFacebookAccount(const std::string& accessToken, ServiceSuccess onSuccess, ServiceFailure onFailure) {
  // The four links differ only in the call and in what their token is; each passes both handlers
  // on untouched.
  Link(NativeCall::LinkFacebook, accessToken, std::move(onSuccess), std::move(onFailure));
}

void SvcAuth::LinkAppleAccount(const std::string& identityToken, ServiceSuccess onSuccess, ServiceFailure onFailure) {
  Link(NativeCall::LinkApple, identityToken, std::move(onSuccess), std::move(onFailure));
}

void SvcAuth::LinkGoogleAccount(const std::string& serverAuthCode, ServiceSuccess onSuccess, ServiceFailure onFailure) {
  Link(NativeCall::LinkGoogle, serverAuthCode, std::move(onSuccess), std::move(onFailure));
}

void SvcAuth::LinkSteamAccount(const std::string& ticket, ServiceSuccess onSuccess, ServiceFailure onFailure) {
  Link(NativeCall::LinkSteam, ticket, std::move(onSuccess), std::move(onFailure));
}

void SvcAuth::UnlinkFacebookAccount(ServiceSuccess onSuccess, ServiceFailure onFailure) {
  // Like the links, but without a token to send.
  Unlink(NativeCall::UnlinkFacebook, std::move(onSuccess), std::move(onFailure));
}

void SvcAuth::UnlinkAppleAccount(ServiceSuccess onSuccess, ServiceFailure onFailure) {
  Unlink(NativeCall::UnlinkApple, std::move(onSuccess), std::move(onFailure));
}

void SvcAuth::UnlinkGoogleAccount(ServiceSuccess onSuccess, ServiceFailure onFailure) {
  Unlink(NativeCall::UnlinkGoogle, std::move(onSuccess), std::move(onFailure));
}

void SvcAuth::UnlinkSteamAccount(ServiceSuccess onSuccess, ServiceFailure onFailure) {
  Unlink(NativeCall::UnlinkSteam, std::move(onSuccess), std::move(onFailure));
}

// ---- logout ----

void SvcAuth::SignOut() {
  // With no session there is nothing to end, so a second call does nothing. This matters when the
  // player logs out while a login's last step is pending and that step then fails: `fail` calls
  // this again.
  if (!Service().IsLoggedIn()) return;
  // The request carries the session as it is sent, so the sign-in can be forgotten at once.
  Service().Call(NativeCall::Logout, Json::Object(), {}, {});
  // Both handlers of the call above are empty, so the player counts as signed out here whatever
  // the service answers. Forgetting first would send the request without the session that it is
  // meant to end.
  Service().ForgetSignIn();
}

// The player's own logout and the clean-up after a failed login step take the same path.
void SvcAuth::Logout() { SignOut(); }

}  // namespace velkor::backend
