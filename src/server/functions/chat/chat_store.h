#pragma once

// What other modules of the server ask of the chat: who may read and write a group chat, and a profile's chat
// rights as the login hands them to the game.
//
// The public chats (the global one, the server and regional ones that content/server/chat.json lists) are open to
// every player, and a private chat to its two members. Any other group chat belongs to a module that keeps its
// members and registers a rule for it, as the clans do for their chats:
//
//   const RegisterChatChannel clanChats{[](Transaction& db, std::string_view chatId, std::string_view profileId)
//                                           -> std::optional<bool> { ... }};
//
// A rule answers nothing for a chat that is not its own; for its own, whether the profile is a member.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/base/json.h"

namespace velkor::server {

class Transaction;
class ServerContent;
struct Caller;

using ChatChannelRule =
    std::function<std::optional<bool>(Transaction& db, std::string_view chatId, std::string_view profileId)>;

struct RegisterChatChannel {
  explicit RegisterChatChannel(ChatChannelRule rule);
};

/// Who a chat is for, as far as one profile is concerned.
struct ChatMembership {
  enum class Kind { Public, Group, Private, None };
  Kind kind = Kind::None;
  std::string partner;  ///< the other member of a private chat

  bool IsMember() const { return kind != Kind::None; }
};
ChatMembership MembershipOf(Transaction& db, const ServerContent& content, std::string_view chatId,
                            std::string_view profileId);

/// Posts a system message, sent by nobody, to a group chat: what a module that keeps a chat's members tells them.
void PostSystemMessage(Transaction& db, const ServerContent& content, std::string_view chatId, std::string_view text);

/// Forgets a group chat whose members are gone: its messages, handing the items they offered back to their owners,
/// and its bans.
void DeleteChat(Transaction& db, std::string_view chatId);

/// Forgets the public chats' recent reads that this server keeps for a moment, as a write to them does: for whatever
/// writes messages other than the chat's own functions.
void ForgetRecentChatReads();

/// Whether the account may moderate the chats: an operator, or one the operators named.
bool IsChatModerator(Transaction& db, const Caller& caller);

/// {"IsModerator", "BanDictionary": {chat id: ban detail}} with the bans that still hold.
Json ProfileChatData(Transaction& db, const Caller& caller, std::int64_t nowMs);

}  // namespace velkor::server
