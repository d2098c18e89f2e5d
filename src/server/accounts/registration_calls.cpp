// Registration by e-mail, the recovery mail, and the page its link opens.

#include <fmt/format.h>

#include "server/accounts/account_rules.h"
#include "server/accounts/login.h"
#include "server/accounts/outbox.h"
#include "server/accounts/recovery.h"
#include "server/accounts/secrets.h"
#include "server/accounts/sessions.h"
#include "server/calls/work_pool.h"
#include "server/calls/write_reply.h"
#include "server/store/store.h"

namespace velkor::server {
namespace {

using protocol::NativeCall;
using protocol::ServiceError;

std::optional<Refusal> CheckRegistration(const protocol::RegisterRequest& request) {
  if (auto refusal = CheckEmail(request.email)) return refusal;
  if (auto refusal = CheckPassword(request.password)) return refusal;
  if (!request.username.empty()) {
    if (auto refusal = CheckUsername(request.username)) return refusal;
  }
  if (!request.displayName.empty()) return CheckDisplayName(request.displayName);
  return std::nullopt;
}

void RegisterUser(NativeRequest request, const Respond& respond) {
  const auto registration = protocol::RegisterRequestFromJson(request.body);
  if (const auto refusal = CheckRegistration(registration)) return respond(Failure(refusal->error, refusal->message));
  const auto settings = AccountSettings::From(request.context.settings);
  // Hashed on a worker: neither the event loop nor the writer waits on a hash.
  ServerContext& context = request.context;
  context.slowWork.Post(
      [=, &context] {
        const auto passwordHash = HashPassword(registration.password);
        WriteThenRespond(
            context.store,
            [=](Transaction& db) {
              if (FindAccountByEmail(db, registration.email)) {
                return Failure(ServiceError::EmailAddressNotAvailable, "Email address not available");
              }
              if (!registration.username.empty() && FindAccountByUsername(db, registration.username)) {
                return Failure(ServiceError::UsernameNotAvailable, "Username not available");
              }
              if (!registration.displayName.empty() && DisplayNameTaken(db, registration.displayName)) {
                return Failure(ServiceError::InvalidParams, "This display name is already taken");
              }
              const auto account = CreateAccount(
                  db, {registration.email, registration.username, registration.displayName, passwordHash});
              const auto token = OpenSession(db, account.profileId, NowMs() + settings.sessionSeconds * 1000);
              return Success(protocol::ToJson(
                  protocol::RegisterResult{account.profileId, token, account.entityId, account.username}));
            },
            respond);
      },
      respond);
}

MailMessage RecoveryMail(std::string_view to, std::string_view link, std::int64_t hours) {
  return {std::string(to), "Reset your Velkor password",
          fmt::format("Someone asked to reset the password of the Velkor account of this address.\n\n"
                      "To choose a new password, open this link within {} hour{}:\n\n{}\n\n"
                      "If it was not you, ignore this mail: your password stays as it is.\n",
                      hours, hours == 1 ? "" : "s", link)};
}

/// Answers success whether or not an account has the address, so that the call tells nobody which addresses are
/// registered, and whether or not a mail went out. Only an address that is not one is refused.
void SendAccountRecoveryEmail(NativeRequest request, Respond respond) {
  const auto recovery = protocol::RecoveryRequestFromJson(request.body);
  if (const auto refusal = CheckEmail(recovery.email)) return respond(Failure(refusal->error, refusal->message));
  auto& context = request.context;
  std::optional<AccountRow> account;
  bool mailedLately = false;
  context.store.Read([&](Transaction& db) {
    account = FindAccountByEmail(db, recovery.email);
    mailedLately = account && RecoveryMailedLately(db, account->profileId);
  });
  if (!account || mailedLately) return respond(Success(Json::Object()));

  // The mail is posted here, before its token is stored, so that the writer never waits on a file; should the token
  // then fail to commit, the call fails and the mail's link leads to the page's "expired".
  const auto settings = AccountSettings::From(context.settings);
  const auto token = NewToken();
  const auto link = fmt::format("{}{}?token={}", context.settings.PublicUrl(), RecoveryPath, token);
  const auto hours = std::max<std::int64_t>(1, settings.recoverySeconds / 3600);
  if (!Outbox(context.settings.OutboxFolder()).Post(RecoveryMail(account->email, link, hours))) {
    return respond(Failure(ServiceError::ServiceUnavailable, "The recovery mail could not be sent"));
  }
  WriteThenRespond(
      context.store,
      [=, profileId = account->profileId](Transaction& db) {
        OpenRecovery(db, profileId, token, NowMs() + settings.recoverySeconds * 1000);
        return Success(Json::Object());
      },
      std::move(respond));
}

const RegisterNativeCall registrations[] = {
    {NativeCall::RegisterUser, &RegisterUser},
    {NativeCall::SendAccountRecoveryEmail, &SendAccountRecoveryEmail},
};

}  // namespace
}  // namespace velkor::server
