#pragma once

// The chat's rules as the server applies them: the configuration in the title data's "QRVChatData" with its
// defaults, the word filter, and how a private chat's id is made of its two members.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/json.h"

namespace velkor::server {

class ServerContent;

// NOLINTBEGIN(readability-identifier-naming): the names the records give these
inline constexpr int MAX_HISTORY_LENGTH = 1000;
inline constexpr int MaxMessageLength = 3000;
inline constexpr int DefaultMessageLength = 256;
inline constexpr int DefaultAutoBanSeconds = 1800;
inline constexpr int DefaultDontRemoveCount = 100;
inline constexpr std::string_view DefaultCensorChar = "*";
inline constexpr std::string_view DefaultBanNotificationTemplate =
    "Moderator {0} banned user {1} for {2} hours due to - {3}";
inline constexpr std::string_view DefaultAutoBanReason = "Obscene language in the chat";
inline constexpr std::string_view SystemBanNotificationTemplate =
    "Profile {0} was banned for {1} seconds from chat for {2}";
/// The sticker list's key in the title data: "Stickers" with a Cyrillic es (U+0441) for the c.
inline constexpr std::string_view StickersKey = "Sti\xD1\x81kers";
// NOLINTEND(readability-identifier-naming)

enum class ChatAccess { GROUP = 0, PRIVATE = 1 };

/// The chat configuration, read once per call from the title data.
struct ChatRules {
  int maxCharCount = DefaultMessageLength;
  std::vector<std::string> stickers;
  std::optional<std::int64_t> generalTtlSeconds;  ///< nothing: group messages never expire
  std::optional<std::int64_t> privateTtlSeconds;
  int generalDontRemoveCount = DefaultDontRemoveCount;
  int privateDontRemoveCount = DefaultDontRemoveCount;
  bool automaticModeration = false;
  std::vector<std::string> badWords;  ///< the content's list and the title data's extra words
  std::string censorChar = std::string(DefaultCensorChar);
  bool autoBan = false;
  int autoBanSeconds = DefaultAutoBanSeconds;
  std::string autoBanReason = std::string(DefaultAutoBanReason);
  bool banNotification = false;
  std::string banNotificationTemplate = std::string(DefaultBanNotificationTemplate);

  std::optional<std::int64_t> TtlSeconds(ChatAccess access) const;
  int DontRemoveCount(ChatAccess access) const;
  bool StickerExists(std::string_view id) const;
};

/// The rules of the content: "QRVChatData" of the title data over the defaults, and the word list of chat.json.
ChatRules ReadChatRules(const ServerContent& content);

/// `text` with every listed word, matched whole and without regard to case, written over with the censor
/// character; `found` tells whether any was.
struct Censored {
  std::string text;
  bool found = false;
};
Censored Censor(std::string_view text, const std::vector<std::string>& badWords, std::string_view censorChar);

/// The number of characters (code points) of UTF-8 text; nothing when it is not valid UTF-8.
std::optional<int> CountCharacters(std::string_view text);

/// The private chat of two profiles: both ids in ascending order, joined.
std::string PrivateChatId(std::string_view first, std::string_view second);

/// The other member of a private chat that `profileId` would be in: the id that `chatId` joins to it, or nothing.
std::optional<std::string> PrivatePartner(std::string_view chatId, std::string_view profileId);

/// "{0}", "{1}" ... of `pattern` replaced by the arguments.
std::string FillTemplate(std::string_view pattern, const std::vector<std::string>& arguments);

}  // namespace velkor::server
