#pragma once

// The native calls of velkor-server: everything the game asks of it besides cloud functions, which travel through the
// one call `ExecuteFunction`. Each call's path is CLIENT_PATH_PREFIX + its name.

#include <optional>
#include <span>
#include <string_view>

namespace velkor::protocol {

enum class NativeCall {
  LoginWithEmailAddress,
  LoginWithUsername,
  LoginWithDevice,
  LoginWithCustomId,
  LoginWithGoogle,
  LoginWithSteam,
  LoginWithFacebook,
  LoginWithOpenId,
  LoginWithApple,
  LoginWithPlaystation,
  RegisterUser,
  SendAccountRecoveryEmail,
  LinkFacebook,
  LinkGoogle,
  LinkApple,
  LinkSteam,
  UnlinkFacebook,
  UnlinkGoogle,
  UnlinkApple,
  UnlinkSteam,
  GetAccountInfo,
  GetCatalogItems,
  PurchaseItem,
  ExecuteFunction,
  GetFiles,
  InitiateFileUploads,
  FinalizeFileUploads,
  AbortFileUploads,
  Logout,
  CreateMatchmakingTicket,
  GetMatchmakingTicket,
  GetMatch,
  CancelAllMatchmakingTicketsForPlayer,
};

struct NativeCallInfo {
  NativeCall call;
  std::string_view name;
  bool needsSession;  ///< refused without a live session token
};

std::span<const NativeCallInfo> NativeCalls();
const NativeCallInfo& Describe(NativeCall call);
std::optional<NativeCall> FindNativeCall(std::string_view name);

}  // namespace velkor::protocol
