// The ten logins and the logout. A login by e-mail or user name checks a password and counts the wrong ones; the
// others name an account by a device, a custom id or a provider's user, and make the account when it is missing and
// the request allows it.

#include <fmt/format.h>

#include "server/accounts/account_rules.h"
#include "server/accounts/login.h"
#include "server/accounts/login_throttle.h"
#include "server/accounts/secrets.h"
#include "server/accounts/sessions.h"
#include "server/calls/work_pool.h"
#include "server/calls/write_reply.h"
#include "server/store/store.h"

namespace velkor::server {
namespace {

using protocol::IdentityProvider;
using protocol::NativeCall;
using protocol::ServiceError;

const std::string unknownAccount = "User not found";

enum class PasswordLogin { Email, Username };

/// Where a password login stands before its password is checked.
struct PasswordCheck {
  std::optional<AccountRow> account;
  std::optional<std::int64_t> addressLock, accountLock;
};

void LoginWithPassword(PasswordLogin kind, NativeRequest request, Respond respond) {
  const auto login = protocol::LoginRequestFromJson(request.body);
  const auto& name = kind == PasswordLogin::Email ? login.email : login.username;
  const auto wrongPassword = kind == PasswordLogin::Email
                                 ? Failure(ServiceError::InvalidEmailOrPassword, "Invalid email address or password")
                                 : Failure(ServiceError::InvalidUsernameOrPassword, "Invalid username or password");
  if (name.empty() || login.password.empty() || std::ssize(login.password) > MaxPasswordLength ||
      std::ssize(name) > MaxEmailLength) {
    return respond(wrongPassword);
  }
  const auto settings = AccountSettings::From(request.context.settings);
  const auto now = NowMs();
  const auto addressKey = AddressThrottleKey(request.peer);

  PasswordCheck check;
  request.context.store.Read([&](Transaction& db) {
    check.addressLock = LockedUntil(db, addressKey, now);
    check.account = kind == PasswordLogin::Email ? FindAccountByEmail(db, name) : FindAccountByUsername(db, name);
    if (check.account) check.accountLock = LockedUntil(db, AccountThrottleKey(check.account->profileId), now);
  });
  if (check.addressLock)
    return respond(Failure(ServiceError::TooManyRequests, LockMessage(false, *check.addressLock, now)));
  if (check.accountLock)
    return respond(Failure(ServiceError::TooManyRequests, LockMessage(true, *check.accountLock, now)));

  // The hash is checked off the event loop; the write that counts the outcome follows from the worker.
  ServerContext& context = request.context;
  context.slowWork.Post(
      [=, &context, account = check.account] {
        const bool matches =
            account && !account->passwordHash.empty() && PasswordMatches(login.password, account->passwordHash);
        WriteThenRespond(
            context.store,
            [=, &context](Transaction& db) {
              const auto at = NowMs();
              if (!account) {
                CountWrongPassword(db, addressKey, settings.wrongPasswordsPerAddress, settings, at);
                return Failure(ServiceError::AccountNotFound, unknownAccount);
              }
              const auto accountKey = AccountThrottleKey(account->profileId);
              if (!matches) {
                CountWrongPassword(db, accountKey, settings.wrongPasswordsPerAccount, settings, at);
                CountWrongPassword(db, addressKey, settings.wrongPasswordsPerAddress, settings, at);
                return wrongPassword;
              }
              ForgetWrongPasswords(db, accountKey);
              return Success(
                  protocol::ToJson(CompleteLogin(db, context.content, *account, settings, login.info, false)));
            },
            respond);
      },
      respond);
}

/// A login that names the account by an identity of some kind: the kind of login row and the identity.
struct Identity {
  std::string kind;
  std::string key;
};

void LoginWithIdentity(const Identity& identity, const protocol::LoginRequest& login, const NativeRequest& request,
                       Respond respond) {
  const auto settings = AccountSettings::From(request.context.settings);
  WriteThenRespond(
      request.context.store,
      [=, content = &request.context.content](Transaction& db) {
        bool created = false;
        auto account = FindAccountByLogin(db, identity.kind, identity.key);
        if (!account) {
          if (!login.createAccount) return Failure(ServiceError::AccountNotFound, unknownAccount);
          account = CreateAccount(db, {});
          AddLogin(db, identity.kind, identity.key, account->profileId);
          created = true;
        }
        return Success(protocol::ToJson(CompleteLogin(db, *content, *account, settings, login.info, created)));
      },
      std::move(respond));
}

void LoginWithId(std::string_view kind, NativeRequest request, Respond respond) {
  const auto login = protocol::LoginRequestFromJson(request.body);
  const auto& id = kind == DeviceLogin ? login.deviceId : login.customId;
  if (const auto refusal = CheckDeviceId(id)) return respond(Failure(refusal->error, refusal->message));
  LoginWithIdentity({std::string(kind), LoginKey(kind, id)}, login, request, std::move(respond));
}

void LoginWithProvider(IdentityProvider provider, NativeRequest request, Respond respond) {
  const auto login = protocol::LoginRequestFromJson(request.body);
  const auto name = protocol::IdentityProviderName(provider);
  if (!AccountSettings::From(request.context.settings).providers.Enabled(provider)) {
    return respond(
        Failure(ServiceError::IdentityProviderDisabled, fmt::format("{} sign-in is not enabled on this server", name)));
  }
  const auto userId = VerifyProviderToken(provider, login.token, login.connectionId);
  if (!userId) return respond(Failure(ServiceError::NotAuthorized, fmt::format("The {} sign-in was refused", name)));
  LoginWithIdentity({std::string(name), LoginKey(name, *userId)}, login, request, std::move(respond));
}

void Logout(NativeRequest request, Respond respond) {
  WriteThenRespond(
      request.context.store,
      [token = request.sessionToken](Transaction& db) {
        EndSession(db, token);
        return Success(Json::Object());
      },
      std::move(respond));
}

NativeHandler Provider(IdentityProvider provider) {
  return [provider](NativeRequest request, Respond respond) {
    LoginWithProvider(provider, std::move(request), std::move(respond));
  };
}

const RegisterNativeCall registrations[] = {
    {NativeCall::LoginWithEmailAddress,
     [](NativeRequest request, Respond respond) {
       LoginWithPassword(PasswordLogin::Email, std::move(request), std::move(respond));
     }},
    {NativeCall::LoginWithUsername,
     [](NativeRequest request, Respond respond) {
       LoginWithPassword(PasswordLogin::Username, std::move(request), std::move(respond));
     }},
    {NativeCall::LoginWithDevice,
     [](NativeRequest request, Respond respond) { LoginWithId(DeviceLogin, std::move(request), std::move(respond)); }},
    {NativeCall::LoginWithCustomId,
     [](NativeRequest request, Respond respond) {
       LoginWithId(CustomIdLogin, std::move(request), std::move(respond));
     }},
    {NativeCall::LoginWithGoogle, Provider(IdentityProvider::Google)},
    {NativeCall::LoginWithSteam, Provider(IdentityProvider::Steam)},
    {NativeCall::LoginWithFacebook, Provider(IdentityProvider::Facebook)},
    {NativeCall::LoginWithOpenId, Provider(IdentityProvider::OpenId)},
    {NativeCall::LoginWithApple, Provider(IdentityProvider::Apple)},
    {NativeCall::LoginWithPlaystation, Provider(IdentityProvider::Playstation)},
    {NativeCall::Logout, &Logout},
};

}  // namespace
}  // namespace velkor::server
