#pragma once

// A player's chat rights as the login brings them: whether the player moderates, and the bans that hold, by chat.
// Apart from the other chat records, so that the login's reply can hold them.

#include <map>
#include <optional>
#include <string>

#include "game/backend/core/format/date_record.h"
#include "game/backend/core/format/json_plugin.h"

namespace velkor::backend {

struct ChatBanDetail {
  std::string ChatID;
  std::optional<DateTime> BannedUntil;
  std::string BannedByModeratorID;
  std::string Reason;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, ChatID, BannedUntil, BannedByModeratorID, Reason); }
};

/// The player's chat rights, from the login.
struct ProfileChatData {
  bool IsModerator = false;
  std::optional<std::map<std::string, ChatBanDetail>> BanDictionary;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, IsModerator, BanDictionary); }

  /// A ban for the chat that lasts past `serverTime`.
  bool IsBanned(const std::string& chatId, DateTime serverTime) const;
  const ChatBanDetail* GetBanDetail(const std::string& chatId) const;
  void AddBan(const std::string& chatId, const ChatBanDetail& ban);
};

}  // namespace velkor::backend
