#include "game/backend/social/chat/qrv_chat_module.h"

#include <algorithm>

namespace velkor::backend {
namespace {

/// Answers `done` with `result` in a later frame, as a backend reply would come.
template <class Result>
Task<> AnswerLater(ChatCallback<Result> done, Result result) {
  co_await NextFrame();
  if (done) done(result);
}

template <class Result>
Result Unavailable() {
  Result result;
  result.Fail(QRVError{0, ErrorCode::UNKNOWN, "Chat is not available yet"});
  return result;
}

}  // namespace

bool QRVChatModule::IsModerator() const {
  return ProfileChatData.IsObject() && ProfileChatData["IsModerator"].BoolOr(false);
}

void QRVChatModule::GetProfileDialogList(ChatCallback<QRVGetDialogListResult> done) {
  // TODO(chat): "GetDialogList" of the chat's adapter.
  QRVGetDialogListResult result;
  result.IsSuccess = true;
  CoroutineRunner().StartCoroutine(AnswerLater(std::move(done), std::move(result)));
}

void QRVChatModule::GetProfileDialogBadge(ChatCallback<QRVBadgeResult> done) {
  // TODO(chat): "GetDialogDialogBadge" of the chat's adapter.
  QRVBadgeResult result;
  result.IsSuccess = true;
  CoroutineRunner().StartCoroutine(AnswerLater(std::move(done), std::move(result)));
}

std::shared_ptr<ChatInstance> QRVChatModule::GetOrCreatePrivateChatWithProfile(const std::string& profileId) {
  auto& chat = _privateChats[profileId];
  if (!chat) {
    // TODO(chat): the current profile's id beside the other, from the profile module, and the history's first load.
    std::vector<std::string> members{profileId};
    chat = std::make_shared<ChatInstance>(ChatInstance{"private-" + profileId, std::move(members), 100});
  }
  return chat;
}

void QRVChatModule::ClearDialogBadgeWithProfile(const std::string&, ChatCallback<QRVClearDialogBadgeResult> done) {
  // TODO(chat): "ClearDialogBadge", then `OnUnreadMessageClear` with the updated entry.
  CoroutineRunner().StartCoroutine(AnswerLater(std::move(done), Unavailable<QRVClearDialogBadgeResult>()));
}

void QRVChatModule::ChangeMessageText(const std::string&, const std::string&, const std::string&,
                                      ChatCallback<QRVModifyMessageResult> done) {
  // TODO(chat): "ModifyChatMessage".
  CoroutineRunner().StartCoroutine(AnswerLater(std::move(done), Unavailable<QRVModifyMessageResult>()));
}

void QRVChatModule::DeleteChatMessage(const std::string&, const std::string&,
                                      ChatCallback<QRVModifyMessageResult> done) {
  // TODO(chat): "DeleteChatMessage".
  CoroutineRunner().StartCoroutine(AnswerLater(std::move(done), Unavailable<QRVModifyMessageResult>()));
}

void QRVChatModule::BanProfile(const std::string&, const std::string&, const std::string&, int,
                               ChatCallback<QRVBanProfileInChatResult> done) {
  // TODO(chat): "BanProfileInChat".
  CoroutineRunner().StartCoroutine(AnswerLater(std::move(done), Unavailable<QRVBanProfileInChatResult>()));
}

}  // namespace velkor::backend
