/*
 * Holds the fixed table of native calls and answers lookups in it, by enum value or by name. A
 * name that arrives as text goes through `FindNativeCall`, and the value found can then be given
 * to `Describe` to learn whether the call needs a session. The table is constant, so lookups need
 * no setup and change nothing.
 */
#include "protocol/native_calls.h"

#include <array>

namespace velkor::protocol {
namespace {

using enum NativeCall;

// The entries must stand in the order of the enum, because `Describe` uses the enum value as the
// index: `PurchaseItem` has the value 22 and must be entry 22, counted from 0. A call added to the
// enum needs its entry at the same place here. The sign-in, registration and recovery calls come
// first and need no session.
constexpr std::array CALLS = {
    NativeCallInfo{LoginWithEmailAddress, "LoginWithEmailAddress", false},
    NativeCallInfo{LoginWithUsername, "LoginWithUsername", false},
    NativeCallInfo{LoginWithDevice, "LoginWithDevice", false},
    NativeCallInfo{LoginWithCustomId, "LoginWithCustomId", false},
    NativeCallInfo{LoginWithGoogle, "LoginWithGoogle", false},
    NativeCallInfo{LoginWithSteam, "LoginWithSteam", false},
    NativeCallInfo{LoginWithFacebook, "LoginWithFacebook", false},
    NativeCallInfo{LoginWithOpenId, "LoginWithOpenId", false},
    NativeCallInfo{LoginWithApple, "LoginWithApple", false},
    NativeCallInfo{LoginWithPlaystation, "LoginWithPlaystation", false},
    NativeCallInfo{RegisterUser, "RegisterUser", false},
    NativeCallInfo{SendAccountRecoveryEmail, "SendAccountRecoveryEmail", false},
    NativeCallInfo{LinkFacebook, "LinkFacebook", true},
    NativeCallInfo{LinkGoogle, "LinkGoogle", true},
    NativeCallInfo{LinkApple, "LinkApple", true},
    NativeCallInfo{LinkSteam, "LinkSteam", true},
    NativeCallInfo{UnlinkFacebook, "UnlinkFacebook", true},
    NativeCallInfo{UnlinkGoogle, "UnlinkGoogle", true},
    NativeCallInfo{UnlinkApple, "UnlinkApple", true},
    NativeCallInfo{UnlinkSteam, "UnlinkSteam", true},
    NativeCallInfo{GetAccountInfo, "GetAccountInfo", true},
    NativeCallInfo{GetCatalogItems, "GetCatalogItems", true},
    NativeCallInfo{PurchaseItem, "PurchaseItem", true},
    NativeCallInfo{ExecuteFunction, "ExecuteFunction", true},
    NativeCallInfo{GetFiles, "GetFiles", true},
    NativeCallInfo{InitiateFileUploads, "InitiateFileUploads", true},
    NativeCallInfo{FinalizeFileUploads, "FinalizeFileUploads", true},
    NativeCallInfo{AbortFileUploads, "AbortFileUploads", true},
    NativeCallInfo{Logout, "Logout", true},
    NativeCallInfo{CreateMatchmakingTicket, "CreateMatchmakingTicket", true},
    NativeCallInfo{GetMatchmakingTicket, "GetMatchmakingTicket", true},
    NativeCallInfo{GetMatch, "GetMatch", true},
    NativeCallInfo{CancelAllMatchmakingTicketsForPlayer, "CancelAllMatchmakingTicketsForPlayer", true},
};

}  // namespace

// The span views the static table, so it stays valid for the whole run.
std::span<const NativeCallInfo> NativeCalls() { return CALLS; }

// There is no range check: the value must be one of the enumerators.
const NativeCallInfo& Describe(NativeCall call) { return CALLS[static_cast<std::size_t>(call)]; }

// The match is exact, including case: "getmatch" finds nothing.
std::optional<NativeCall> FindNativeCall(std::string_view name) {
  for (const auto& info : CALLS) {
    if (info.name == name) return info.call;
  }
  return std::nullopt;
}

}  // namespace velkor::protocol
