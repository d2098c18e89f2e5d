#pragma once

// The chat's records: the messages, members, stickers, dialogs and bans that travel in the chat functions, the
// caller's message requests, what opens a chat instance, the player's chat rights and the chat configuration of the
// title data. The members' names are the JSON keys.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/backend/core/format/date_record.h"
#include "game/backend/core/format/function_records.h"
#include "game/backend/core/format/json_plugin.h"
#include "game/backend/core/format/qrv_error.h"
#include "game/backend/core/notifications/notification_records.h"
#include "game/backend/core/profile/profile_records.h"
#include "game/backend/core/rewards/reward_object.h"
#include "game/backend/social/chat/chat_rights.h"

namespace velkor::backend {

enum class ChatTitle { GLOBAL = 0, SERVER = 1, REGIONAL = 2 };
enum class ChatAccess { GROUP = 0, PRIVATE = 1 };
enum class ChatTarget { DEFAULT = 0, SYSTEM = 1 };
enum class MessageContent { MESSAGE = 0, STICKER = 1, ITEM = 2 };
enum class MessageState { ORIGIN = 0, MODIFIED = 1, DELETED = 2 };

/// "GLOBAL", "SERVER", "REGIONAL"; and back, ignoring case (nothing for any other name).
std::string_view ChatTitleName(ChatTitle title);
std::optional<ChatTitle> ParseChatTitle(std::string_view name);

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
  ChatAccess Visibility = ChatAccess::GROUP;
  MessageState State = MessageState::ORIGIN;
  std::optional<ChatMember> Sender;  ///< none for a system message
  std::optional<ChatMember> TaggedProfile;
  std::optional<DateTime> CreationDateUTC;
  /// The text; of a sticker the JSON of a `ChatSticker`; of an item the JSON of the offered item instance.
  std::string ContentRawData;
  std::string CustomData;

  void Describe(RecordFields& fields) {
    VELKOR_FIELDS(fields, MessageID, ChatID, ContentType, Target, Visibility, State, Sender, TaggedProfile,
                  CreationDateUTC, ContentRawData, CustomData);
  }

  const std::string& GetMessageBody() const { return ContentRawData; }
};

struct ChatSticker {
  std::string ID;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, ID); }
  bool operator==(const ChatSticker&) const = default;
};

/// One private dialog of the player.
struct ChatDialogEntry {
  ChatMember InterlocutorProfile;
  std::optional<ChatMessage> LastMessage;
  int BadgeCount = 0;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, InterlocutorProfile, LastMessage, BadgeCount); }
};

// ---- what callers ask ----

struct QRVSendChatMessageRequest {
  std::string CustomData;
  std::string TaggedProfileID;  ///< empty when nobody is tagged
};

struct QRVSendTextMessageRequest : QRVSendChatMessageRequest {
  std::string MessageBody;
};

struct QRVSendStickerMessageRequest : QRVSendChatMessageRequest {
  std::string StickerID;
};

struct QRVSendItemMessageRequest : QRVSendChatMessageRequest {
  std::string InstanceID;
};

/// What the chat module gives a new chat instance.
struct ChatInstanceRequest {
  std::string ChatID;
  ChatAccess Access = ChatAccess::GROUP;
  std::vector<std::string> PrivateChatMembers;  ///< of a private chat: the other profile, then the player
  int LoadMessagesCount = 100;
};

// ---- bodies ----

struct GetChatMessagesRequest {
  std::optional<std::string> ProfileID;  ///< always null: the server reads for the session's player
  std::string ChatID;
  int Count = 0;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, ProfileID, ChatID, Count); }
};

struct FunctionChatMessageRequest : FunctionBaseRequest {
  std::string ChatID;
  std::string MessageID;

  void Describe(RecordFields& fields) {
    FunctionBaseRequest::Describe(fields);
    VELKOR_FIELDS(fields, ChatID, MessageID);
  }
};

struct FunctionModifyChatMessageRequest : FunctionBaseRequest {
  std::string MessageID;
  std::string ChatID;
  std::string TextToEdit;

  void Describe(RecordFields& fields) {
    FunctionBaseRequest::Describe(fields);
    VELKOR_FIELDS(fields, MessageID, ChatID, TextToEdit);
  }
};

struct ChatBanRequest : FunctionBaseRequest {
  std::string ProfileIDForBan;
  std::string ChatID;
  std::string Reason;
  int BanHours = 0;

  void Describe(RecordFields& fields) {
    FunctionBaseRequest::Describe(fields);
    VELKOR_FIELDS(fields, ProfileIDForBan, ChatID, Reason, BanHours);
  }
};

/// The send body: every key is written, those of the other kinds of content as null.
struct FunctionSendChatMessageRequest {
  std::optional<std::string> ProfileID;
  std::string ChatID;
  std::string SenderProfileID;
  std::optional<std::string> ReceiverProfileID;
  std::optional<std::string> InterlocutorProfileID;
  MessageContent ContentType = MessageContent::MESSAGE;
  ChatTarget Target = ChatTarget::DEFAULT;
  ChatAccess Visibility = ChatAccess::GROUP;
  std::optional<std::string> CustomData;
  std::optional<std::string> MessageBody;
  std::optional<std::string> ItemInstanceID;
  std::optional<std::string> StickerID;

  void Describe(RecordFields& fields) {
    VELKOR_FIELDS(fields, ProfileID, ChatID, SenderProfileID, ReceiverProfileID, InterlocutorProfileID, ContentType,
                  Target, Visibility, CustomData, MessageBody, ItemInstanceID, StickerID);
  }

  bool IsValidInput() const;
};

struct FunctionChatMessagesResult {
  std::vector<ChatMessage> Messages;
  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, Messages); }
};

struct FunctionSendChatMessageResult {
  ChatMessage Message;
  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, Message); }
};

struct FunctionModifyChatMessageResult {
  ChatMessage ModifiedMessage;
  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, ModifiedMessage); }
};

struct FunctionGetStickersPackResult {
  std::vector<ChatSticker> Stickers;
  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, Stickers); }
};

struct FunctionGetDialogListResult {
  std::vector<ChatDialogEntry> DialogList;
  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, DialogList); }
};

// ---- results ----

struct QRVGetDialogListResult : QRVBaseResult {
  std::vector<ChatDialogEntry> DialogList;
};

struct QRVClearDialogBadgeResult : QRVBaseResult {
  ChatDialogEntry UpdatedDialogEntry;
};

struct QRVGetMessagesFromChatResult : QRVBaseResult {
  std::string ChatID;
  std::vector<ChatMessage> Messages;
};

struct QRVSendChatMessageResult : QRVBaseResult {
  ChatMessage Message;
};

struct QRVModifyMessageResult : QRVBaseResult {
  ChatMessage ModifiedMessage;
};

struct QRVBanProfileInChatResult : QRVBaseResult {
  ChatBanDetail BanDetail;
};

struct QRVGetStickersResult : QRVBaseResult {
  std::vector<ChatSticker> Stickers;
};

class QRVInventoryItem;
struct QRVClaimItemFromMessageResult : QRVBaseResult {
  std::string SenderProfileID;
  std::shared_ptr<QRVInventoryItem> GrantedItem;
};

// ---- configuration ----

/// The chat configuration of the title data ("QRVChatData"). The server applies it; the game reads the limits.
struct ChatConfigData {
  // NOLINTBEGIN(readability-identifier-naming): the names the records give these
  static constexpr int MAX_HISTORY_LENGTH = 1000;
  static constexpr int MaxMessageLength = 3000;
  static constexpr int DefaultMessageLength = 256;
  static constexpr int DefaultMessageTTL = 864000;
  static constexpr int DefaultAutoBanSeconds = 1800;
  static constexpr int DefaultDontRemoveCount = 100;
  static constexpr std::string_view DefaultCensorChar = "*";
  static constexpr std::string_view DefaultBanNotificationTemplate =
      "Moderator {0} banned user {1} for {2} hours due to - {3}";
  static constexpr std::string_view DefaultAutoBanReason = "Obscene language in the chat";
  static constexpr std::string_view SystemBanNotificationTemplate =
      "Profile {0} was banned for {1} seconds from chat for {2}";
  /// The sticker list's key: "Stickers" with a Cyrillic es (U+0441) in place of the c.
  static constexpr std::string_view StickersKey = "Sti\xD1\x81kers";
  // NOLINTEND(readability-identifier-naming)

  int MaxCharCountPerMessage = 0;
  std::optional<std::vector<ChatSticker>> Stickers;
  QRVTTL GeneralChatTTL = QRVTTL::NEVER_EXPIRED;
  std::optional<int> GeneralChatSecondsTTL;
  std::optional<int> GeneralChatDontRemoveCount;
  QRVTTL PrivateChatTTL = QRVTTL::NEVER_EXPIRED;
  std::optional<int> PrivateChatSecondsTTL;
  std::optional<int> PrivateChatDontRemoveCount;
  bool AutomaticModeration = false;
  std::optional<std::vector<std::string>> AdditionalBadWorldList;
  std::string CensorChar;
  bool AutoBan = false;
  int AutoBanSeconds = 0;
  std::string AutoBanReason;
  bool BanNotification = false;
  std::string BanNotificationTemplate;

  void Describe(RecordFields& fields) {
    VELKOR_FIELDS(fields, MaxCharCountPerMessage);
    fields.Add(StickersKey, Stickers);
    VELKOR_FIELDS(fields, GeneralChatTTL, GeneralChatSecondsTTL, GeneralChatDontRemoveCount, PrivateChatTTL,
                  PrivateChatSecondsTTL, PrivateChatDontRemoveCount, AutomaticModeration, AdditionalBadWorldList,
                  CensorChar, AutoBan, AutoBanSeconds, AutoBanReason, BanNotification, BanNotificationTemplate);
  }

  int GetGeneralTTL() const;
  int GetPrivateTTL() const;
  int GetDontRemoveCount(ChatAccess access) const;
  int GetMaxCharCount() const;
  std::vector<std::string>& GetBadWordList();
  void AddBadWord(const std::string& word);
  void RemoveBadWord(const std::string& word);
  std::string GetCensorChar() const;
  int GetAutoBanDuration() const;
  void AddSticker(const ChatSticker& sticker);
  void RemoveSticker(const ChatSticker& sticker);
  bool StickerExist(const std::string& stickerId) const;
  std::string GetBanNotificationTemplate() const;
  std::string GetAutoBanReason() const;
};

}  // namespace velkor::backend
