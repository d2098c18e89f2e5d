#pragma once

// The client of the backend's text chat: names the chats (global, server, regional, group chats by id and private
// chats between two players), hands out chat instances that load a chat's history and poll it for new messages, and
// turns every chat operation into one cloud function of its adapter. It keeps the player's chat rights from the
// login. Which player sends, reads, edits, deletes or bans is the server's to decide; the module checks nothing.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/base/signal.h"
#include "engine/scene/task.h"
#include "game/backend/core/format/function_utils.h"
#include "game/backend/core/modules/qrv_module.h"
#include "game/backend/core/modules/svc_executer.h"
#include "game/backend/social/chat/chat_records.h"

namespace velkor::backend {

class IProfile;
class IQRVChat;
class ICoroutineRunner;

template <class Result>
using ChatCallback = std::function<void(const Result& result)>;

/// One open chat as a chat view sees it.
class IChat {
 public:
  virtual ~IChat() = default;

  Signal<const ChatMessage&> OnNewMessage;
  Signal<const std::vector<ChatMessage>&> OnGetHistory;

  virtual const std::string& ChatID() const = 0;
  virtual const std::vector<std::string>& PrivateChatMembers() const = 0;
  /// Loads the history, then polls for new messages.
  virtual void Load() = 0;
  virtual void SetMaxMessagesCount(int count) = 0;
  virtual void SetUpdateIntervalMiliseconds(float milliseconds) = 0;
  virtual void SendMessage(const QRVSendTextMessageRequest& request, ChatCallback<QRVSendChatMessageResult> done) = 0;
  virtual void SendSticker(const QRVSendStickerMessageRequest& request,
                           ChatCallback<QRVSendChatMessageResult> done) = 0;
  virtual void SendItem(const QRVSendItemMessageRequest& request, ChatCallback<QRVSendChatMessageResult> done) = 0;
  virtual void GetChatHistory(ChatCallback<QRVGetMessagesFromChatResult> done) = 0;
  /// Drops the messages and stops polling.
  virtual void Dispose() = 0;
};

/// A chat's history and the poll that brings its new messages, every half second by default. Messages are told
/// apart by id alone: an edit that the cache already holds raises nothing.
class ChatInstance final : public IChat {
 public:
  explicit ChatInstance(const ChatInstanceRequest& request);
  ~ChatInstance() override;
  ChatInstance(const ChatInstance&) = delete;
  ChatInstance& operator=(const ChatInstance&) = delete;

  const std::string& ChatID() const override { return _chatId; }
  const std::vector<std::string>& PrivateChatMembers() const override { return _privateChatMembers; }
  void Load() override;
  void SetMaxMessagesCount(int count) override { HistoryMaxCount = count; }
  void SetUpdateIntervalMiliseconds(float milliseconds) override { CompareWait = milliseconds; }
  void SendMessage(const QRVSendTextMessageRequest& request, ChatCallback<QRVSendChatMessageResult> done) override;
  void SendSticker(const QRVSendStickerMessageRequest& request, ChatCallback<QRVSendChatMessageResult> done) override;
  void SendItem(const QRVSendItemMessageRequest& request, ChatCallback<QRVSendChatMessageResult> done) override;
  void GetChatHistory(ChatCallback<QRVGetMessagesFromChatResult> done) override;
  void Dispose() override;

  /// The other member of a private chat (none when there is none); the empty text for a group chat.
  std::optional<std::string> GetInterlocutorID() const;
  void StartCheckNewMessages();
  void StopCheckNewMessages();
  bool IsPolling() const { return CheckNewMessageCoroutine.has_value(); }

  int HistoryMaxCount = 100;
  int NewMessageCompareCount = 10;
  float CompareWait = 500;  ///< milliseconds before each poll
  std::optional<std::vector<ChatMessage>> CacheMessages;
  IQRVChat* ChatModule = nullptr;
  IProfile* Profile = nullptr;
  ChatAccess ChatType = ChatAccess::GROUP;
  ICoroutineRunner* CoroutineRunner = nullptr;
  std::optional<TaskHandle> CheckNewMessageCoroutine;

 private:
  Task<> CheckNewMessages(std::shared_ptr<bool> alive);
  /// Adds what the cache lacks, raising `OnNewMessage` for each; false when none of the reply is known, so that
  /// more may have come between two polls than one poll reads.
  bool TakeNewMessages(const std::vector<ChatMessage>& messages);

  std::string _chatId;
  std::vector<std::string> _privateChatMembers;
  /// Tells a poll that is waiting on a reply whether the instance still stands.
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

/// The adapter of the chat: one cloud-function call for each operation.
class ISvcChat {
 public:
  virtual ~ISvcChat() = default;
  virtual void ClearDialogEntryBadge(const std::string& profileId, const std::string& otherProfileId,
                                     FunctionHandlers handlers) = 0;
  virtual void GetMessages(const std::string& chatId, int count, FunctionHandlers handlers) = 0;
  virtual void SendMessage(const FunctionSendChatMessageRequest& body, FunctionHandlers handlers) = 0;
  virtual void ChangeMessageText(const std::string& profileId, const std::string& messageId, const std::string& chatId,
                                 const std::string& text, FunctionHandlers handlers) = 0;
  virtual void DeleteMessageText(const std::string& profileId, const std::string& messageId, const std::string& chatId,
                                 FunctionHandlers handlers) = 0;
  virtual void BanProfileInChat(const std::string& profileId, const std::string& bannedProfileId,
                                const std::string& chatId, int hours, const std::string& reason,
                                FunctionHandlers handlers) = 0;
  virtual void GetStickersPack(FunctionHandlers handlers) = 0;
  virtual void ClaimItemFromMessage(const std::string& profileId, const std::string& messageId,
                                    const std::string& chatId, FunctionHandlers handlers) = 0;
  virtual void GetDialogList(const std::string& profileId, FunctionHandlers handlers) = 0;
  virtual void GetDialogBadge(const std::string& profileId, FunctionHandlers handlers) = 0;
};

class SvcChat final : public SvcExecuter, public ISvcChat {
 public:
  SvcChat() = default;
  void ClearDialogEntryBadge(const std::string& profileId, const std::string& otherProfileId,
                             FunctionHandlers handlers) override;
  void GetMessages(const std::string& chatId, int count, FunctionHandlers handlers) override;
  void SendMessage(const FunctionSendChatMessageRequest& body, FunctionHandlers handlers) override;
  void ChangeMessageText(const std::string& profileId, const std::string& messageId, const std::string& chatId,
                         const std::string& text, FunctionHandlers handlers) override;
  void DeleteMessageText(const std::string& profileId, const std::string& messageId, const std::string& chatId,
                         FunctionHandlers handlers) override;
  void BanProfileInChat(const std::string& profileId, const std::string& bannedProfileId, const std::string& chatId,
                        int hours, const std::string& reason, FunctionHandlers handlers) override;
  void GetStickersPack(FunctionHandlers handlers) override;
  void ClaimItemFromMessage(const std::string& profileId, const std::string& messageId, const std::string& chatId,
                            FunctionHandlers handlers) override;
  void GetDialogList(const std::string& profileId, FunctionHandlers handlers) override;
  void GetDialogBadge(const std::string& profileId, FunctionHandlers handlers) override;
};

/// Chats and dialogs: what the chat windows, the inbox and the message popup ask of the chat.
class IQRVChat {
 public:
  virtual ~IQRVChat() = default;

  Signal<const ChatDialogEntry&> OnUnreadMessageClear;

  virtual ICoroutineRunner& CoroutineRunner() = 0;
  /// The moderator flag of the player's chat data; false until the login has brought it.
  virtual bool IsModerator() const = 0;
  virtual void SetServerID(const std::string& id) = 0;
  virtual void SetRegion(const std::string& region) = 0;
  virtual std::string GetChatID(ChatTitle title) const = 0;
  virtual std::string GetChatIdBetweenTwoProfiles(const std::string& first, const std::string& second) const = 0;
  virtual std::vector<ChatTitle> GetChatTitles() const = 0;
  virtual std::shared_ptr<ChatInstance> GetOrCreateChat(ChatTitle title) = 0;
  virtual std::shared_ptr<ChatInstance> GetOrCreateGroupChatByID(const std::string& chatId) = 0;
  virtual std::shared_ptr<ChatInstance> GetOrCreatePrivateChatWithProfile(const std::string& profileId) = 0;

  virtual void GetProfileDialogList(ChatCallback<QRVGetDialogListResult> done) = 0;
  virtual void GetProfileDialogBadge(ChatCallback<QRVBadgeResult> done) = 0;
  virtual void ClearDialogBadgeWithProfile(const std::string& profileId,
                                           ChatCallback<QRVClearDialogBadgeResult> done) = 0;
  virtual void GetMessagesFromChat(const std::string& chatId, int maxCount,
                                   ChatCallback<QRVGetMessagesFromChatResult> done) = 0;
  virtual void SendTextMessageToGroupChat(const std::string& chatId, const QRVSendTextMessageRequest& request,
                                          ChatCallback<QRVSendChatMessageResult> done) = 0;
  virtual void SendStickerMessageToGroupChat(const std::string& chatId, const QRVSendStickerMessageRequest& request,
                                             ChatCallback<QRVSendChatMessageResult> done) = 0;
  virtual void SendItemMessageToGroupChat(const std::string& chatId, const QRVSendItemMessageRequest& request,
                                          ChatCallback<QRVSendChatMessageResult> done) = 0;
  virtual void SendTextMessageToPrivateChat(const std::string& otherProfileId, const QRVSendTextMessageRequest& request,
                                            ChatCallback<QRVSendChatMessageResult> done) = 0;
  virtual void SendStickerMessageToPrivateChat(const std::string& otherProfileId,
                                               const QRVSendStickerMessageRequest& request,
                                               ChatCallback<QRVSendChatMessageResult> done) = 0;
  virtual void SendItemMessageToPrivateChat(const std::string& otherProfileId, const QRVSendItemMessageRequest& request,
                                            ChatCallback<QRVSendChatMessageResult> done) = 0;
  virtual void ChangeMessageText(const std::string& messageId, const std::string& chatId, const std::string& text,
                                 ChatCallback<QRVModifyMessageResult> done) = 0;
  virtual void DeleteChatMessage(const std::string& messageId, const std::string& chatId,
                                 ChatCallback<QRVModifyMessageResult> done) = 0;
  virtual void BanProfile(const std::string& profileId, const std::string& chatId, const std::string& reason, int hours,
                          ChatCallback<QRVBanProfileInChatResult> done) = 0;
  virtual void GetStickersPack(ChatCallback<QRVGetStickersResult> done) = 0;
  virtual void ClaimItemFromChat(const std::string& chatId, const std::string& messageId,
                                 ChatCallback<QRVClaimItemFromMessageResult> done) = 0;
};

class QRVChatModule final : public QRVModule, public IQRVChat {
 public:
  // NOLINTBEGIN(readability-identifier-naming): the names the chats are known by
  static constexpr std::string_view GlobalChatID = "QRVGlobalChat";
  static constexpr std::string_view DefaultServerID = "QRVDefaultServer";
  static constexpr std::string_view DefaultRegionID = "en";
  static constexpr int LoadMessagesCount = 100;
  // NOLINTEND(readability-identifier-naming)

  QRVChatModule() = default;

  ICoroutineRunner& CoroutineRunner() override { return QRVModule::CoroutineRunner(); }
  bool IsModerator() const override;
  void SetServerID(const std::string& id) override { ServerID = id; }
  void SetRegion(const std::string& region) override { RegionID = region; }
  void ParseChatData(const backend::ProfileChatData& data) { ProfileChatData = data; }
  std::string GetChatID(ChatTitle title) const override;
  std::string GetChatIdBetweenTwoProfiles(const std::string& first, const std::string& second) const override;
  std::vector<ChatTitle> GetChatTitles() const override;
  std::shared_ptr<ChatInstance> GetOrCreateChat(ChatTitle title) override;
  std::shared_ptr<ChatInstance> GetOrCreateGroupChatByID(const std::string& chatId) override;
  std::shared_ptr<ChatInstance> GetOrCreatePrivateChatWithProfile(const std::string& profileId) override;

  void GetProfileDialogList(ChatCallback<QRVGetDialogListResult> done) override;
  void GetProfileDialogBadge(ChatCallback<QRVBadgeResult> done) override;
  void ClearDialogBadgeWithProfile(const std::string& profileId, ChatCallback<QRVClearDialogBadgeResult> done) override;
  void GetMessagesFromChat(const std::string& chatId, int maxCount,
                           ChatCallback<QRVGetMessagesFromChatResult> done) override;
  void SendTextMessageToGroupChat(const std::string& chatId, const QRVSendTextMessageRequest& request,
                                  ChatCallback<QRVSendChatMessageResult> done) override;
  void SendStickerMessageToGroupChat(const std::string& chatId, const QRVSendStickerMessageRequest& request,
                                     ChatCallback<QRVSendChatMessageResult> done) override;
  void SendItemMessageToGroupChat(const std::string& chatId, const QRVSendItemMessageRequest& request,
                                  ChatCallback<QRVSendChatMessageResult> done) override;
  void SendTextMessageToPrivateChat(const std::string& otherProfileId, const QRVSendTextMessageRequest& request,
                                    ChatCallback<QRVSendChatMessageResult> done) override;
  void SendStickerMessageToPrivateChat(const std::string& otherProfileId, const QRVSendStickerMessageRequest& request,
                                       ChatCallback<QRVSendChatMessageResult> done) override;
  void SendItemMessageToPrivateChat(const std::string& otherProfileId, const QRVSendItemMessageRequest& request,
                                    ChatCallback<QRVSendChatMessageResult> done) override;
  void ChangeMessageText(const std::string& messageId, const std::string& chatId, const std::string& text,
                         ChatCallback<QRVModifyMessageResult> done) override;
  void DeleteChatMessage(const std::string& messageId, const std::string& chatId,
                         ChatCallback<QRVModifyMessageResult> done) override;
  void BanProfile(const std::string& profileId, const std::string& chatId, const std::string& reason, int hours,
                  ChatCallback<QRVBanProfileInChatResult> done) override;
  void GetStickersPack(ChatCallback<QRVGetStickersResult> done) override;
  void ClaimItemFromChat(const std::string& chatId, const std::string& messageId,
                         ChatCallback<QRVClaimItemFromMessageResult> done) override;

  std::optional<backend::ProfileChatData> ProfileChatData;
  /// Instances kept by chat id (private chats by the other profile's id), looked up before one is made. Nothing puts
  /// one here: each view owns the instance it is given and disposes it when it closes, so two views of one chat
  /// never stop each other's poll.
  std::map<std::string, std::shared_ptr<ChatInstance>> ChatCache;
  std::optional<std::string> ServerID;
  std::optional<std::string> RegionID;
  IProfile* Profile = nullptr;
  ISvcChat* SvcChat = nullptr;

 protected:
  void Init() override;
  void OnLogout() override;

 private:
  std::shared_ptr<ChatInstance> GetOrCreate(const std::string& key, const ChatInstanceRequest& request);
  FunctionSendChatMessageRequest GroupBody(const std::string& chatId, const QRVSendChatMessageRequest& request) const;
  FunctionSendChatMessageRequest PrivateBody(const std::string& otherProfileId,
                                             const QRVSendChatMessageRequest& request) const;
  void Send(const FunctionSendChatMessageRequest& body, ChatCallback<QRVSendChatMessageResult> done);

  /// Every instance handed out, so that a logout stops the polls of those still open.
  std::vector<std::weak_ptr<ChatInstance>> _handedOut;
  /// The item messages whose claim is out. A row may show another message by the time it is answered, and the same
  /// message on another row, so rows alone cannot keep a second tap from claiming again.
  std::set<std::string> _claiming;
};

}  // namespace velkor::backend
