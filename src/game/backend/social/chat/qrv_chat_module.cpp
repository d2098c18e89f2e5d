/*
 * Turns chat requests into cloud-function calls and keeps open chats up to date by polling. A
 * send, edit, claim or ban goes from the module, which fills in the player's own profile id, to
 * the adapter, which packs a body and executes one cloud function; the reply comes back through
 * handlers that copy it into a result for the caller's callback. A chat instance calls the module
 * in the same way, keeps the messages it has read and raises a signal for new ones. Load has to
 * run before an instance polls, and Dispose ends that until the next Load. A shared flag tells
 * late answers whether the instance may still be touched.
 */
#include "game/backend/social/chat/qrv_chat_module.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "engine/base/log.h"
#include "game/backend/core/format/cloud_functions.h"
#include "game/backend/core/modules/coroutine_runner.h"
#include "game/backend/core/profile/qrv_profile_module.h"
#include "game/backend/economy/inventory/qrv_inventory_item.h"
#include "game/backend/economy/inventory/qrv_inventory_module.h"
#include "game/backend/economy/items/qrv_items_module.h"

namespace velkor::backend {
namespace {

// The position in this table is the numeric value of the ChatTitle, since the two functions below
// cast one to the other. Reordering either side alone would give chats the wrong names.
constexpr std::array TITLE_NAMES = {std::string_view("GLOBAL"), std::string_view("SERVER"),
                                    std::string_view("REGIONAL")};

// Adapts a typed callback to the handlers that the adapter takes; the lambda copies only the
// payload from the reply. All six send operations share it through Send.
FunctionHandlers SendAnswer(ChatCallback<QRVSendChatMessageResult> done) {
  return FunctionUtils::Answer<QRVSendChatMessageResult, FunctionSendChatMessageResult>(
      std::move(done), [](const FunctionSendChatMessageResult& reply, QRVSendChatMessageResult& result) {
        result.Message = reply.Message;
      });
}

// Shared by edit and delete, whose replies have the same shape: both carry the message as it
// stands after the change.
FunctionHandlers ModifyAnswer(ChatCallback<QRVModifyMessageResult> done) {
  return FunctionUtils::Answer<QRVModifyMessageResult, FunctionModifyChatMessageResult>(
      std::move(done), [](const FunctionModifyChatMessageResult& reply, QRVModifyMessageResult& result) {
        result.ModifiedMessage = reply.ModifiedMessage;
      });
}

}  // namespace

// ---- records ----

std::string_view ChatTitleName(ChatTitle title) {
  // A value outside the table yields an empty view instead of reading past the end.
  const auto index = static_cast<std::size_t>(title);
  return index < TITLE_NAMES.size() ? TITLE_NAMES[index] : std::string_view();
}

std::optional<ChatTitle> ParseChatTitle(std::string_view name) {
  for (std::size_t i = 0; i < TITLE_NAMES.size(); ++i) {
    // Compares without regard to case and needs equal lengths, so "global" gives index 0 and
    // GLOBAL, while "glob" matches nothing. The casts to unsigned char matter because toupper is
    // undefined for negative char values.
    if (std::ranges::equal(TITLE_NAMES[i], name, [](char a, char b) {
          return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
        })) {
      return static_cast<ChatTitle>(i);
    }
  }
  return std::nullopt;
}

// The ban holds strictly before its end: at the very moment of BannedUntil the profile is free
// again. An entry without an end time does not count as a ban here. The caller passes the server's
// time, so the device clock plays no part.
bool ProfileChatData::IsBanned(const std::string& chatId, DateTime serverTime) const {
  const auto* ban = GetBanDetail(chatId);
  return ban && ban->BannedUntil && serverTime < *ban->BannedUntil;
}

// The pointer leads into the dictionary itself, so use it at once and don't keep it across changes
// to the bans. Null stands both for no dictionary and for no entry.
const ChatBanDetail* ProfileChatData::GetBanDetail(const std::string& chatId) const {
  if (!BanDictionary) return nullptr;
  const auto found = BanDictionary->find(chatId);
  return found == BanDictionary->end() ? nullptr : &found->second;
}

// A second ban for the same chat replaces the first; the dictionary is created on first use.
void ProfileChatData::AddBan(const std::string& chatId, const ChatBanDetail& ban) {
  if (!BanDictionary) BanDictionary.emplace();
  (*BanDictionary)[chatId] = ban;
}

// Checks only the field that belongs to the content type: a STICKER needs a StickerID, and its
// missing MessageBody is no obstacle. The sender is required for the DEFAULT target alone.
bool FunctionSendChatMessageRequest::IsValidInput() const {
  const auto empty = [](const std::optional<std::string>& text) { return !text || text->empty(); };
  if (ChatID.empty()) return false;
  if (Target == ChatTarget::DEFAULT && SenderProfileID.empty()) return false;
  if (ContentType == MessageContent::MESSAGE && empty(MessageBody)) return false;
  if (ContentType == MessageContent::ITEM && empty(ItemInstanceID)) return false;
  if (ContentType == MessageContent::STICKER && empty(StickerID)) return false;
  return true;
}

// Gives seconds only when the mode is CUSTOM_VALUE and a number is set; otherwise -1. With
// CUSTOM_VALUE and 3600 the result is 3600, with any other mode the 3600 is ignored.
int ChatConfigData::GetGeneralTTL() const {
  return GeneralChatTTL == QRVTTL::CUSTOM_VALUE && GeneralChatSecondsTTL ? *GeneralChatSecondsTTL : -1;
}

int ChatConfigData::GetPrivateTTL() const {
  return PrivateChatTTL == QRVTTL::CUSTOM_VALUE && PrivateChatSecondsTTL ? *PrivateChatSecondsTTL : -1;
}

// Any access other than GROUP takes the private count. A count set to 0 is kept, because only a
// missing one falls back to the default.
int ChatConfigData::GetDontRemoveCount(ChatAccess access) const {
  const auto& count = access == ChatAccess::GROUP ? GeneralChatDontRemoveCount : PrivateChatDontRemoveCount;
  return count.value_or(DefaultDontRemoveCount);
}

// Zero and negative settings mean the default length, and larger ones are capped at
// MaxMessageLength, so a configured value cannot raise the limit above that.
int ChatConfigData::GetMaxCharCount() const {
  return MaxCharCountPerMessage < 1 ? DefaultMessageLength : std::min(MaxCharCountPerMessage, MaxMessageLength);
}

// Not const, because asking for the list creates it: after this call an absent list has become an
// empty one. The reference lets callers edit the configuration in place.
std::vector<std::string>& ChatConfigData::GetBadWordList() {
  if (!AdditionalBadWorldList) AdditionalBadWorldList.emplace();
  return *AdditionalBadWorldList;
}

// Keeps each word once, by exact comparison, so two spellings that differ in case are two entries.
void ChatConfigData::AddBadWord(const std::string& word) {
  auto& words = GetBadWordList();
  if (std::ranges::find(words, word) == words.end()) words.push_back(word);
}

// Removing from an absent list is harmless, but leaves an empty list behind, since GetBadWordList
// creates it.
void ChatConfigData::RemoveBadWord(const std::string& word) { std::erase(GetBadWordList(), word); }

// An empty setting means the default, as it does for the ban notification template and the
// auto-ban reason below.
std::string ChatConfigData::GetCensorChar() const {
  return CensorChar.empty() ? std::string(DefaultCensorChar) : CensorChar;
}

// Only a positive duration is taken from the configuration; 0 does not mean "no ban" but the
// default length.
int ChatConfigData::GetAutoBanDuration() const { return AutoBanSeconds > 0 ? AutoBanSeconds : DefaultAutoBanSeconds; }

// Unlike AddBadWord this does not look for duplicates, so a sticker added twice is listed twice.
void ChatConfigData::AddSticker(const ChatSticker& sticker) {
  if (!Stickers) Stickers.emplace();
  Stickers->push_back(sticker);
}

// Erases the first equal sticker only; a duplicate further on stays. The match is on the whole
// record, whereas StickerExist goes by ID alone.
void ChatConfigData::RemoveSticker(const ChatSticker& sticker) {
  if (!Stickers) return;
  if (const auto found = std::ranges::find(*Stickers, sticker); found != Stickers->end()) Stickers->erase(found);
}

bool ChatConfigData::StickerExist(const std::string& stickerId) const {
  return Stickers && std::ranges::any_of(*Stickers, [&](const ChatSticker& each) { return each.ID == stickerId; });
}

std::string ChatConfigData::GetBanNotificationTemplate() const {
  return BanNotificationTemplate.empty() ? std::string(DefaultBanNotificationTemplate) : BanNotificationTemplate;
}

std::string ChatConfigData::GetAutoBanReason() const {
  return AutoBanReason.empty() ? std::string(DefaultAutoBanReason) : AutoBanReason;
}

// ---- the chat instance ----

ChatInstance::ChatInstance(const ChatInstanceRequest& request)
    : HistoryMaxCount(request.LoadMessagesCount),
      ChatType(request.Access),
      _chatId(request.ChatID),
      _privateChatMembers(request.PrivateChatMembers) {
  // The module, the profile and the runner are borrowed as plain pointers, so they must outlive
  // the instance. Building one neither reads history nor starts the poll; that is left to Load.
  auto& module = QRVModule::Get<QRVChatModule>();
  ChatModule = &module;
  Profile = &QRVModule::Get<QRVProfileModule>();
  CoroutineRunner = &module.CoroutineRunner();
}

// The flag is cleared before the poll is stopped. Answers still under way hold their own reference
// to it and, seeing false, leave the destroyed instance alone.
ChatInstance::~ChatInstance() {
  *_alive = false;
  StopCheckNewMessages();
}

// The old flag is set to false and a new one made, so answers to requests from an earlier Load no
// longer reach the cache. This must come before the two calls below, as both take a copy of the
// current flag.
void ChatInstance::Load() {
  *_alive = false;
  _alive = std::make_shared<bool>(true);
  GetChatHistory(nullptr);
  StartCheckNewMessages();
}

std::optional<std::string> ChatInstance::GetInterlocutorID() const {
  if (ChatType != ChatAccess::PRIVATE) return std::string();
  for (const auto& id : _privateChatMembers) {
    // Without a profile to compare with, the first member is returned. With members {"B7", "A2"}
    // and the own id "A2", the result is "B7".
    if (!Profile || id != Profile->ProfileID()) return id;
  }
  return std::nullopt;
}

// A private message is addressed by the other profile's id, from which the module derives the chat
// id again, while a group message uses the stored id. The sent message is not put in the cache
// here; it shows up through the poll like anyone else's.
void ChatInstance::SendMessage(const QRVSendTextMessageRequest& request, ChatCallback<QRVSendChatMessageResult> done) {
  if (ChatType == ChatAccess::PRIVATE) {
    ChatModule->SendTextMessageToPrivateChat(GetInterlocutorID().value_or(""), request, std::move(done));
  } else if (ChatType == ChatAccess::GROUP) {
    ChatModule->SendTextMessageToGroupChat(_chatId, request, std::move(done));
  }
}

void ChatInstance::SendSticker(const QRVSendStickerMessageRequest& request,
                               ChatCallback<QRVSendChatMessageResult> done) {
  if (ChatType == ChatAccess::PRIVATE) {
    ChatModule->SendStickerMessageToPrivateChat(GetInterlocutorID().value_or(""), request, std::move(done));
  } else if (ChatType == ChatAccess::GROUP) {
    ChatModule->SendStickerMessageToGroupChat(_chatId, request, std::move(done));
  }
}

void ChatInstance::SendItem(const QRVSendItemMessageRequest& request, ChatCallback<QRVSendChatMessageResult> done) {
  if (ChatType == ChatAccess::PRIVATE) {
    ChatModule->SendItemMessageToPrivateChat(GetInterlocutorID().value_or(""), request, std::move(done));
  } else if (ChatType == ChatAccess::GROUP) {
    ChatModule->SendItemMessageToGroupChat(_chatId, request, std::move(done));
  }
}

// Replaces the cache as a whole and raises OnGetHistory, but only on success and while the
// instance stands. The caller's callback runs in every case, even after Dispose, so it must not
// assume that the cache was filled.
void ChatInstance::GetChatHistory(ChatCallback<QRVGetMessagesFromChatResult> done) {
  ChatModule->GetMessagesFromChat(
      _chatId, HistoryMaxCount,
      [this, alive = _alive, done = std::move(done)](const QRVGetMessagesFromChatResult& result) {
        // The flag is tested before any member is touched, since by now `this` may be gone. The
        // copy in the capture keeps the flag itself alive.
        if (*alive && result.IsSuccess) {
          CacheMessages = result.Messages;
          OnGetHistory(*CacheMessages);
        }
        if (done) done(result);
      });
}

// The instance can be used again afterwards: Load makes a new flag. Calling this twice does no
// harm, which OnLogout relies on when a chat stands in both of its lists.
void ChatInstance::Dispose() {
  *_alive = false;
  CacheMessages.reset();
  StopCheckNewMessages();
}

// An earlier poll is stopped first, so that two of them don't fetch side by side. Started after
// Dispose without a Load, the coroutine sees the cleared flag and ends at once.
void ChatInstance::StartCheckNewMessages() {
  StopCheckNewMessages();
  if (CoroutineRunner) CheckNewMessageCoroutine = CoroutineRunner->StartCoroutine(CheckNewMessages(_alive));
}

void ChatInstance::StopCheckNewMessages() {
  if (!CheckNewMessageCoroutine || !CoroutineRunner) return;
  // The destructor comes through here, and an exception leaving a destructor would end the
  // program, so failures are logged. The handle is dropped only after a successful stop; after a
  // failed one IsPolling still says true.
  try {
    CoroutineRunner->StopCoroutine(*CheckNewMessageCoroutine);
    CheckNewMessageCoroutine.reset();
  } catch (const std::exception& problem) {
    Log::Error("[ChatInstance] {}", problem.what());
  }
}

// Compares a poll's reply with the cache by message id. With 1 to 5 cached and a reply of 4, 5 and
// 6, only 6 is appended and announced. With the default count of 10, nine unknown messages are
// appended as they are, but ten make it return false, as older ones may lie between them and the
// cache.
bool ChatInstance::TakeNewMessages(const std::vector<ChatMessage>& messages) {
  // With no history there is nothing to compare against; true keeps the caller from asking for a
  // reload.
  if (!CacheMessages) return true;
  bool anyKnown = false;
  // Fresh messages are gathered first and announced only after the whole reply has been judged, so
  // a reload never follows signals for the same messages. The pointers lead into the reply, not
  // the cache, so growing the cache leaves them valid.
  std::vector<const ChatMessage*> fresh;
  for (const auto& message : messages) {
    const bool known = std::ranges::any_of(
        *CacheMessages, [&](const ChatMessage& cached) { return cached.MessageID == message.MessageID; });
    anyKnown = anyKnown || known;
    if (!known) fresh.push_back(&message);
  }
  // A full poll of messages none of which is known may have skipped some: the history is read again instead.
  if (!anyKnown && !CacheMessages->empty() && static_cast<int>(messages.size()) >= NewMessageCompareCount) {
    return false;
  }
  for (const auto* message : fresh) {
    CacheMessages->push_back(*message);
    OnNewMessage(*message);
  }
  return true;
}

// Takes the flag by value so that the coroutine's frame keeps it alive even when the instance is
// gone. After each wait the flag has to be tested again before any member is used.
Task<> ChatInstance::CheckNewMessages(std::shared_ptr<bool> alive) {
  while (*alive) {
    // The interval is read anew in each round, so a changed one applies from the next wait on; 500
    // milliseconds become 0.5 seconds.
    co_await RealSeconds(CompareWait / 1000.0f);
    // Holds the poll back until a history has been read. If the first read fails, polling waits
    // here until a later GetChatHistory succeeds or the chat is disposed.
    co_await Until([this, alive] { return !*alive || CacheMessages.has_value(); });
    if (!*alive) co_return;
    // The reply lives on the heap, shared with the callback, so an answer that comes after the
    // coroutine has been stopped still writes to valid memory.
    auto reply = std::make_shared<std::optional<QRVGetMessagesFromChatResult>>();
    ChatModule->GetMessagesFromChat(_chatId, NewMessageCompareCount,
                                    [reply](const QRVGetMessagesFromChatResult& result) { *reply = result; });
    co_await Until([reply, alive] { return reply->has_value() || !*alive; });
    const std::optional<QRVGetMessagesFromChatResult> answer = std::move(*reply);
    if (!*alive || !answer) co_return;
    // A failed request is simply skipped; the next round tries again after the usual wait.
    if (!answer->IsSuccess) continue;
    if (!TakeNewMessages(answer->Messages)) {
      // The reload's history takes the place of the list, newest messages and all.
      auto reloaded = std::make_shared<bool>(false);
      GetChatHistory([reloaded](const QRVGetMessagesFromChatResult&) { *reloaded = true; });
      // Waits for the reload before polling on, otherwise the next round would compare against the
      // old cache and ask for yet another reload. The callback also fires on failure, so a failed
      // reload does not hold the loop; the old cache stays and the gap is noticed again.
      co_await Until([reloaded, alive] { return *reloaded || !*alive; });
    }
  }
}

// ---- the adapter ----

void SvcChat::ClearDialogEntryBadge(const std::string& profileId, const std::string& otherProfileId,
                                    FunctionHandlers handlers) {
  FunctionIDRequest body;
  body.ProfileID = profileId;
  body.ID = otherProfileId;
  Execute(CloudFunctions::ClearDialogBadgeMethod, body, std::move(handlers));
}

void SvcChat::GetMessages(const std::string& chatId, int count, FunctionHandlers handlers) {
  // The body is filled by position: no profile id, then the chat id and the count. A change to the
  // order of the record's fields must be followed here.
  Execute(CloudFunctions::GetMessagesFromChatMethod, GetChatMessagesRequest{std::nullopt, chatId, count},
          std::move(handlers));
}

void SvcChat::SendMessage(const FunctionSendChatMessageRequest& body, FunctionHandlers handlers) {
  Execute(CloudFunctions::SendMessageToChatMethod, body, std::move(handlers));
}

void SvcChat::ChangeMessageText(const std::string& profileId, const std::string& messageId, const std::string& chatId,
                                const std::string& text, FunctionHandlers handlers) {
  FunctionModifyChatMessageRequest body;
  body.ProfileID = profileId;
  body.MessageID = messageId;
  body.ChatID = chatId;
  body.TextToEdit = text;
  Execute(CloudFunctions::ModifyChatMessageMethod, body, std::move(handlers));
}

void SvcChat::DeleteMessageText(const std::string& profileId, const std::string& messageId, const std::string& chatId,
                                FunctionHandlers handlers) {
  FunctionChatMessageRequest body;
  body.ProfileID = profileId;
  body.ChatID = chatId;
  body.MessageID = messageId;
  Execute(CloudFunctions::DeleteChatMessageMethod, body, std::move(handlers));
}

// ProfileID is the one who bans, ProfileIDForBan the one who is banned. Both are plain strings, so
// swapping them would still compile.
void SvcChat::BanProfileInChat(const std::string& profileId, const std::string& bannedProfileId,
                               const std::string& chatId, int hours, const std::string& reason,
                               FunctionHandlers handlers) {
  ChatBanRequest body;
  body.ProfileID = profileId;
  body.ProfileIDForBan = bannedProfileId;
  body.ChatID = chatId;
  body.Reason = reason;
  body.BanHours = hours;
  Execute(CloudFunctions::BanProfileInChatMethod, body, std::move(handlers));
}

void SvcChat::GetStickersPack(FunctionHandlers handlers) {
  // The call needs no arguments, so a default-made request serves as its body.
  Execute(CloudFunctions::GetChatStickersPackMethod, GetChatMessagesRequest{}, std::move(handlers));
}

void SvcChat::ClaimItemFromMessage(const std::string& profileId, const std::string& messageId,
                                   const std::string& chatId, FunctionHandlers handlers) {
  FunctionChatMessageRequest body;
  body.ProfileID = profileId;
  body.ChatID = chatId;
  body.MessageID = messageId;
  Execute(CloudFunctions::ClaimItemFormMessageMethod, body, std::move(handlers));
}

void SvcChat::GetDialogList(const std::string& profileId, FunctionHandlers handlers) {
  FunctionBaseRequest body;
  body.ProfileID = profileId;
  Execute(CloudFunctions::GetDialogListMethod, body, std::move(handlers));
}

void SvcChat::GetDialogBadge(const std::string& profileId, FunctionHandlers handlers) {
  FunctionBaseRequest body;
  body.ProfileID = profileId;
  Execute(CloudFunctions::GetDialogDialogBadgeMethod, body, std::move(handlers));
}

// ---- the module ----

void QRVChatModule::Init() {
  Profile = &Get<QRVProfileModule>();
  // The qualified name is needed because inside this class SvcChat means the member pointer, not
  // the adapter type.
  SvcChat = &SvcExecuter::Get<backend::SvcChat>();
}

// Stops the polls of every chat still open, whoever holds it. The cached ones are disposed first,
// then those handed out, where lock skips the instances already destroyed and keeps the others
// alive during the call. Pending claims are forgotten, so they cannot block claims after the next
// login.
void QRVChatModule::OnLogout() {
  for (auto& [key, chat] : ChatCache) {
    if (chat) chat->Dispose();
  }
  for (const auto& handed : _handedOut) {
    if (const auto chat = handed.lock()) chat->Dispose();
  }
  _handedOut.clear();
  _claiming.clear();
  ChatCache = {};
}

bool QRVChatModule::IsModerator() const { return ProfileChatData && ProfileChatData->IsModerator; }

std::string QRVChatModule::GetChatID(ChatTitle title) const {
  switch (title) {
    case ChatTitle::GLOBAL: return std::string(GlobalChatID);
    // An id that was set but is empty counts as not set: without a usable server id the result is
    // "QRVDefaultServer". The region follows the same rule.
    case ChatTitle::SERVER: return ServerID && !ServerID->empty() ? *ServerID : std::string(DefaultServerID);
    case ChatTitle::REGIONAL: return RegionID && !RegionID->empty() ? *RegionID : std::string(DefaultRegionID);
  }
  return {};
}

// Sorting makes the id independent of who asks: ("B7", "A2") and ("A2", "B7") both give "A2B7", so
// the two players meet in the same chat.
std::string QRVChatModule::GetChatIdBetweenTwoProfiles(const std::string& first, const std::string& second) const {
  std::array ids{first, second};
  std::ranges::sort(ids);
  return ids[0] + ids[1];
}

std::vector<ChatTitle> QRVChatModule::GetChatTitles() const {
  return {ChatTitle::GLOBAL, ChatTitle::SERVER, ChatTitle::REGIONAL};
}

// A new instance is recorded only weakly, so it lives as long as the caller keeps the returned
// pointer. The caller also has to call Load on it.
std::shared_ptr<ChatInstance> QRVChatModule::GetOrCreate(const std::string& key, const ChatInstanceRequest& request) {
  if (const auto cached = ChatCache.find(key); cached != ChatCache.end() && cached->second) return cached->second;
  auto chat = std::make_shared<ChatInstance>(request);
  // Entries of destroyed chats are cleared out whenever a new one is made, which keeps the list
  // from growing through a long session.
  std::erase_if(_handedOut, [](const std::weak_ptr<ChatInstance>& each) { return each.expired(); });
  _handedOut.push_back(chat);
  return chat;
}

std::shared_ptr<ChatInstance> QRVChatModule::GetOrCreateChat(ChatTitle title) {
  return GetOrCreateGroupChatByID(GetChatID(title));
}

std::shared_ptr<ChatInstance> QRVChatModule::GetOrCreateGroupChatByID(const std::string& chatId) {
  return GetOrCreate(chatId, ChatInstanceRequest{chatId, ChatAccess::GROUP, {}, LoadMessagesCount});
}

// Looked up by the other profile's id, but the instance itself carries the sorted id of the pair.
// Both members are listed so that GetInterlocutorID can pick out the other one.
std::shared_ptr<ChatInstance> QRVChatModule::GetOrCreatePrivateChatWithProfile(const std::string& profileId) {
  const auto& own = Profile->ProfileID();
  return GetOrCreate(
      profileId,
      ChatInstanceRequest{
          GetChatIdBetweenTwoProfiles(profileId, own), ChatAccess::PRIVATE, {profileId, own}, LoadMessagesCount});
}

void QRVChatModule::GetProfileDialogList(ChatCallback<QRVGetDialogListResult> done) {
  SvcChat->GetDialogList(
      Profile->ProfileID(),
      FunctionUtils::Answer<QRVGetDialogListResult, FunctionGetDialogListResult>(
          std::move(done), [](const FunctionGetDialogListResult& reply, QRVGetDialogListResult& result) {
            result.DialogList = reply.DialogList;
          }));
}

void QRVChatModule::GetProfileDialogBadge(ChatCallback<QRVBadgeResult> done) {
  SvcChat->GetDialogBadge(Profile->ProfileID(),
                          FunctionUtils::Answer<QRVBadgeResult, FunctionBadgeResult>(
                              std::move(done), [](const FunctionBadgeResult& reply, QRVBadgeResult& result) {
                                result.Count = reply.Count;
                              }));
}

// OnUnreadMessageClear is raised on success even when the caller passed no callback, so other
// listeners can update their badges.
void QRVChatModule::ClearDialogBadgeWithProfile(const std::string& profileId,
                                                ChatCallback<QRVClearDialogBadgeResult> done) {
  // The event follows the caller's callback.
  auto answer = [this, done = std::move(done)](const QRVClearDialogBadgeResult& result) {
    if (done) done(result);
    if (result.IsSuccess) OnUnreadMessageClear(result.UpdatedDialogEntry);
  };
  SvcChat->ClearDialogEntryBadge(
      Profile->ProfileID(), profileId,
      FunctionUtils::Answer<QRVClearDialogBadgeResult, ChatDialogEntry>(
          std::move(answer),
          [](const ChatDialogEntry& reply, QRVClearDialogBadgeResult& result) { result.UpdatedDialogEntry = reply; }));
}

// The chat id in the result comes from the request, not the reply, and is captured by value
// because the answer may arrive after the caller's string is gone.
void QRVChatModule::GetMessagesFromChat(const std::string& chatId, int maxCount,
                                        ChatCallback<QRVGetMessagesFromChatResult> done) {
  SvcChat->GetMessages(
      chatId, maxCount,
      FunctionUtils::Answer<QRVGetMessagesFromChatResult, FunctionChatMessagesResult>(
          std::move(done), [chatId](const FunctionChatMessagesResult& reply, QRVGetMessagesFromChatResult& result) {
            result.ChatID = chatId;
            result.Messages = reply.Messages;
          }));
}

// Fills what all kinds of message share; the content type and its one matching field are left to
// the calling send method. An empty tag leaves the receiver unset instead of sending an empty id.
FunctionSendChatMessageRequest QRVChatModule::GroupBody(const std::string& chatId,
                                                        const QRVSendChatMessageRequest& request) const {
  FunctionSendChatMessageRequest body;
  body.ChatID = chatId;
  body.SenderProfileID = Profile->ProfileID();
  body.Target = ChatTarget::DEFAULT;
  body.Visibility = ChatAccess::GROUP;
  body.CustomData = request.CustomData;
  if (!request.TaggedProfileID.empty()) body.ReceiverProfileID = request.TaggedProfileID;
  return body;
}

// Starts from the group body with the pair's chat id, then overrides the visibility and names the
// interlocutor. Fields added to GroupBody therefore reach private messages too.
FunctionSendChatMessageRequest QRVChatModule::PrivateBody(const std::string& otherProfileId,
                                                          const QRVSendChatMessageRequest& request) const {
  auto body = GroupBody(GetChatIdBetweenTwoProfiles(Profile->ProfileID(), otherProfileId), request);
  body.Visibility = ChatAccess::PRIVATE;
  body.InterlocutorProfileID = otherProfileId;
  return body;
}

void QRVChatModule::Send(const FunctionSendChatMessageRequest& body, ChatCallback<QRVSendChatMessageResult> done) {
  SvcChat->SendMessage(body, SendAnswer(std::move(done)));
}

void QRVChatModule::SendTextMessageToGroupChat(const std::string& chatId, const QRVSendTextMessageRequest& request,
                                               ChatCallback<QRVSendChatMessageResult> done) {
  auto body = GroupBody(chatId, request);
  body.ContentType = MessageContent::MESSAGE;
  body.MessageBody = request.MessageBody;
  Send(body, std::move(done));
}

void QRVChatModule::SendStickerMessageToGroupChat(const std::string& chatId,
                                                  const QRVSendStickerMessageRequest& request,
                                                  ChatCallback<QRVSendChatMessageResult> done) {
  auto body = GroupBody(chatId, request);
  body.ContentType = MessageContent::STICKER;
  body.StickerID = request.StickerID;
  Send(body, std::move(done));
}

void QRVChatModule::SendItemMessageToGroupChat(const std::string& chatId, const QRVSendItemMessageRequest& request,
                                               ChatCallback<QRVSendChatMessageResult> done) {
  auto body = GroupBody(chatId, request);
  body.ContentType = MessageContent::ITEM;
  body.ItemInstanceID = request.InstanceID;
  Send(body, std::move(done));
}

void QRVChatModule::SendTextMessageToPrivateChat(const std::string& otherProfileId,
                                                 const QRVSendTextMessageRequest& request,
                                                 ChatCallback<QRVSendChatMessageResult> done) {
  auto body = PrivateBody(otherProfileId, request);
  body.ContentType = MessageContent::MESSAGE;
  body.MessageBody = request.MessageBody;
  Send(body, std::move(done));
}

void QRVChatModule::SendStickerMessageToPrivateChat(const std::string& otherProfileId,
                                                    const QRVSendStickerMessageRequest& request,
                                                    ChatCallback<QRVSendChatMessageResult> done) {
  auto body = PrivateBody(otherProfileId, request);
  body.ContentType = MessageContent::STICKER;
  body.StickerID = request.StickerID;
  Send(body, std::move(done));
}

void QRVChatModule::SendItemMessageToPrivateChat(const std::string& otherProfileId,
                                                 const QRVSendItemMessageRequest& request,
                                                 ChatCallback<QRVSendChatMessageResult> done) {
  auto body = PrivateBody(otherProfileId, request);
  body.ContentType = MessageContent::ITEM;
  body.ItemInstanceID = request.InstanceID;
  Send(body, std::move(done));
}

void QRVChatModule::ChangeMessageText(const std::string& messageId, const std::string& chatId, const std::string& text,
                                      ChatCallback<QRVModifyMessageResult> done) {
  SvcChat->ChangeMessageText(Profile->ProfileID(), messageId, chatId, text, ModifyAnswer(std::move(done)));
}

void QRVChatModule::DeleteChatMessage(const std::string& messageId, const std::string& chatId,
                                      ChatCallback<QRVModifyMessageResult> done) {
  SvcChat->DeleteMessageText(Profile->ProfileID(), messageId, chatId, ModifyAnswer(std::move(done)));
}

// The adapter takes the own id before the banned one and the hours before the reason, an order
// different from this method's.
void QRVChatModule::BanProfile(const std::string& profileId, const std::string& chatId, const std::string& reason,
                               int hours, ChatCallback<QRVBanProfileInChatResult> done) {
  SvcChat->BanProfileInChat(Profile->ProfileID(), profileId, chatId, hours, reason,
                            FunctionUtils::Answer<QRVBanProfileInChatResult, ChatBanDetail>(
                                std::move(done), [](const ChatBanDetail& reply, QRVBanProfileInChatResult& result) {
                                  result.BanDetail = reply;
                                }));
}

void QRVChatModule::GetStickersPack(ChatCallback<QRVGetStickersResult> done) {
  SvcChat->GetStickersPack(FunctionUtils::Answer<QRVGetStickersResult, FunctionGetStickersPackResult>(
      std::move(done), [](const FunctionGetStickersPackResult& reply, QRVGetStickersResult& result) {
        result.Stickers = reply.Stickers;
      }));
}

// Takes the chat id first and the message id second, the reverse of ChangeMessageText and
// DeleteChatMessage; both are strings, so the compiler won't notice a mix-up.
void QRVChatModule::ClaimItemFromChat(const std::string& chatId, const std::string& messageId,
                                      ChatCallback<QRVClaimItemFromMessageResult> done) {
  // While a claim for this message is unanswered, a second one is dropped without a request and
  // without calling its callback. Callers must not wait on that callback.
  if (!_claiming.insert(messageId).second) return;
  auto answered = [this, messageId, done = std::move(done)](const QRVClaimItemFromMessageResult& result) {
    // The mark is removed on success and failure alike, so a failed claim can be tried again. It
    // goes before the callback runs, which may therefore claim anew at once.
    _claiming.erase(messageId);
    if (done) done(result);
  };
  SvcChat->ClaimItemFromMessage(
      Profile->ProfileID(), messageId, chatId,
      FunctionUtils::Answer<QRVClaimItemFromMessageResult, TransferItemResult>(
          std::move(answered), [](const TransferItemResult& reply, QRVClaimItemFromMessageResult& result) {
            result.SenderProfileID = reply.OwnerID;
            result.GrantedItem = ServiceUtils::ToQRVInventoryItem(reply.Item);
            // Adds the granted item to the local inventory straight from the reply; when the
            // conversion yields no item, the inventory is left as it is.
            if (result.GrantedItem) QRVModule::Get<QRVInventoryModule>().AddRequest(result.GrantedItem);
          }));
}

}  // namespace velkor::backend
