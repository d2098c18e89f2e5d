#pragma once

// The chat's records that the inbox and the message popup read: a message, its sender, a private dialog.

#include <string>
#include <vector>

#include "game/backend/core/format/json_plugin.h"
#include "game/backend/core/format/qrv_error.h"
#include "game/backend/core/profile/profile_records.h"

namespace velkor::backend {

enum class MessageContent { MESSAGE = 0, STICKER = 1, ITEM = 2 };
enum class ChatTarget { DEFAULT = 0, SYSTEM = 1 };

struct ChatMember {
  std::string ProfileID;
  std::string DisplayName;
  std::optional<AvatarInfo> Avatar;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, ProfileID, DisplayName, Avatar); }
};

struct ChatMessage {
  std::string MessageID;
  std::string ChatID;
  MessageContent ContentType = MessageContent::MESSAGE;
  ChatTarget Target = ChatTarget::DEFAULT;
  std::optional<ChatMember> Sender;
  std::string ContentRawData;  ///< the text of a text message

  void Describe(RecordFields& fields) {
    VELKOR_FIELDS(fields, MessageID, ChatID, ContentType, Target, Sender, ContentRawData);
  }
};

/// One private dialog of the player.
struct ChatDialogEntry {
  ChatMember InterlocutorProfile;
  std::optional<ChatMessage> LastMessage;
  int BadgeCount = 0;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, InterlocutorProfile, LastMessage, BadgeCount); }
};

struct QRVGetDialogListResult : QRVBaseResult {
  std::vector<ChatDialogEntry> DialogList;
};

struct QRVModifyMessageResult : QRVBaseResult {
  ChatMessage ModifiedMessage;
};

struct QRVBanProfileInChatResult : QRVBaseResult {
  BanDetail BanDetail;
};

struct QRVClearDialogBadgeResult : QRVBaseResult {
  ChatDialogEntry UpdatedDialogEntry;
};

}  // namespace velkor::backend
