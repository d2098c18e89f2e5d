#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/base/json.h"
#include "engine/base/signal.h"
#include "game/backend/core/modules/qrv_module.h"
#include "game/backend/core/rewards/reward_object.h"
#include "game/backend/social/chat/chat_records.h"

namespace velkor::backend {

template <class Result>
using ChatCallback = std::function<void(const Result& result)>;

/// One chat: its id and members, and the messages it has loaded.
// TODO(chat): the chat instance whole: history, new messages, sending, its update interval.
class ChatInstance {
 public:
  std::string ChatID;
  std::vector<std::string> Members;
  int MaxMessages = 100;
};

/// Chats and dialogs: what the inbox, the message popup and the chat windows ask of the chat.
class IQRVChat {
 public:
  virtual ~IQRVChat() = default;

  Signal<const ChatDialogEntry&> OnUnreadMessageClear;

  /// The moderator flag of the player's chat data; false until the login has brought it.
  virtual bool IsModerator() const = 0;
  virtual void GetProfileDialogList(ChatCallback<QRVGetDialogListResult> done) = 0;
  virtual void GetProfileDialogBadge(ChatCallback<QRVBadgeResult> done) = 0;
  virtual std::shared_ptr<ChatInstance> GetOrCreatePrivateChatWithProfile(const std::string& profileId) = 0;
  virtual void ClearDialogBadgeWithProfile(const std::string& profileId,
                                           ChatCallback<QRVClearDialogBadgeResult> done) = 0;
  virtual void ChangeMessageText(const std::string& messageId, const std::string& chatId, const std::string& text,
                                 ChatCallback<QRVModifyMessageResult> done) = 0;
  virtual void DeleteChatMessage(const std::string& messageId, const std::string& chatId,
                                 ChatCallback<QRVModifyMessageResult> done) = 0;
  virtual void BanProfile(const std::string& profileId, const std::string& chatId, const std::string& reason, int hours,
                          ChatCallback<QRVBanProfileInChatResult> done) = 0;
};

/// Chats and dialogs.
// TODO(chat): the chat module whole, with `ProfileChatData` a record of its own and every operation a call of its
// adapter. Until the server keeps chats, the player has no dialog and nothing unread, and a change to a message is
// refused.
class QRVChatModule final : public QRVModule, public IQRVChat {
 public:
  QRVChatModule() = default;

  bool IsModerator() const override;
  void GetProfileDialogList(ChatCallback<QRVGetDialogListResult> done) override;
  void GetProfileDialogBadge(ChatCallback<QRVBadgeResult> done) override;
  std::shared_ptr<ChatInstance> GetOrCreatePrivateChatWithProfile(const std::string& profileId) override;
  void ClearDialogBadgeWithProfile(const std::string& profileId, ChatCallback<QRVClearDialogBadgeResult> done) override;
  void ChangeMessageText(const std::string& messageId, const std::string& chatId, const std::string& text,
                         ChatCallback<QRVModifyMessageResult> done) override;
  void DeleteChatMessage(const std::string& messageId, const std::string& chatId,
                         ChatCallback<QRVModifyMessageResult> done) override;
  void BanProfile(const std::string& profileId, const std::string& chatId, const std::string& reason, int hours,
                  ChatCallback<QRVBanProfileInChatResult> done) override;

  Json ProfileChatData;

 private:
  std::map<std::string, std::shared_ptr<ChatInstance>> _privateChats;
};

}  // namespace velkor::backend
