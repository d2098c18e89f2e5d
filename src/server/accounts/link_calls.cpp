// Links and unlinks of identity providers, and the account info that shows them. All act on the session's account.

#include <fmt/format.h>

#include "server/accounts/account_settings.h"
#include "server/calls/write_reply.h"
#include "server/store/store.h"

namespace velkor::server {
namespace {

using protocol::IdentityProvider;
using protocol::NativeCall;
using protocol::ServiceError;

void Link(IdentityProvider provider, NativeRequest request, Respond respond) {
  const auto link = protocol::LinkRequestFromJson(request.body);
  const auto name = std::string(protocol::IdentityProviderName(provider));
  if (!AccountSettings::From(request.context.settings).providers.Enabled(provider)) {
    return respond(
        Failure(ServiceError::IdentityProviderDisabled, fmt::format("{} sign-in is not enabled on this server", name)));
  }
  const auto userId = VerifyProviderToken(provider, link.token);
  if (!userId) return respond(Failure(ServiceError::NotAuthorized, fmt::format("The {} sign-in was refused", name)));
  WriteThenRespond(
      request.context.store,
      [=, profileId = request.caller->profileId](Transaction& db) {
        const auto key = LoginKey(name, *userId);
        if (const auto owner = FindLogin(db, name, key)) {
          if (*owner == profileId) return Success(Json::Object());
          return Failure(ServiceError::LinkedAccountAlreadyClaimed,
                         fmt::format("This {} account is already linked to another player", name));
        }
        if (LoginOf(db, profileId, name)) {
          // A forced link replaces the player's own link of the provider; it never takes one from another player.
          if (!link.forceLink) {
            return Failure(ServiceError::AccountAlreadyLinked,
                           fmt::format("This player is already linked to a {} account", name));
          }
          RemoveLogins(db, profileId, name);
        }
        AddLogin(db, name, key, profileId);
        return Success(Json::Object());
      },
      std::move(respond));
}

void Unlink(IdentityProvider provider, NativeRequest request, Respond respond) {
  const auto name = std::string(protocol::IdentityProviderName(provider));
  WriteThenRespond(
      request.context.store,
      [=, profileId = request.caller->profileId](Transaction& db) {
        if (RemoveLogins(db, profileId, name) == 0) {
          return Failure(ServiceError::AccountNotLinked, fmt::format("No {} account is linked to this player", name));
        }
        return Success(Json::Object());
      },
      std::move(respond));
}

void GetAccountInfo(NativeRequest request, Respond respond) {
  std::optional<protocol::AccountInfo> info;
  request.context.store.Read([&](Transaction& db) {
    if (const auto account = FindAccount(db, request.caller->profileId)) info = InfoOf(db, *account);
  });
  if (!info) return respond(Failure(ServiceError::AccountNotFound, "User not found"));
  respond(Success(Json::Object({{"AccountInfo", protocol::ToJson(*info)}})));
}

NativeHandler Linker(IdentityProvider provider, bool link) {
  return [provider, link](NativeRequest request, Respond respond) {
    (link ? Link : Unlink)(provider, std::move(request), std::move(respond));
  };
}

const RegisterNativeCall registrations[] = {
    {NativeCall::LinkFacebook, Linker(IdentityProvider::Facebook, true)},
    {NativeCall::LinkGoogle, Linker(IdentityProvider::Google, true)},
    {NativeCall::LinkApple, Linker(IdentityProvider::Apple, true)},
    {NativeCall::LinkSteam, Linker(IdentityProvider::Steam, true)},
    {NativeCall::UnlinkFacebook, Linker(IdentityProvider::Facebook, false)},
    {NativeCall::UnlinkGoogle, Linker(IdentityProvider::Google, false)},
    {NativeCall::UnlinkApple, Linker(IdentityProvider::Apple, false)},
    {NativeCall::UnlinkSteam, Linker(IdentityProvider::Steam, false)},
    {NativeCall::GetAccountInfo, &GetAccountInfo},
};

}  // namespace
}  // namespace velkor::server
