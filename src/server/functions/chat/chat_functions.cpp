// The chat: group chats (the public ones, and those of modules that register their members, as the clans do) and
// private chats between two players, with text, sticker and item messages, edits, deletions, moderators' bans, the
// word filter with its automatic ban, and each player's private dialogs with their unread counts.
//
// Every read and every write checks that the caller belongs to the chat; a message's sender is always the caller,
// whatever the body names. A chat keeps its newest 1,000 messages; where the configuration lets messages expire, the
// newest of them are kept all the same. An item posted to a chat stays its owner's, marked as offered, until a reader
// claims it: the claim is a unique mark on the message, so one reader gets it once, and the instance changes hands in
// the same transaction.

#include <algorithm>
#include <map>
#include <mutex>

#include "server/accounts/account_store.h"
#include "server/accounts/secrets.h"
#include "server/content/server_content.h"
#include "server/functions/chat/chat_rules.h"
#include "server/functions/chat/chat_store.h"
#include "server/functions/cloud_function.h"
#include "server/functions/inventory/inventory_store.h"
#include "server/functions/profile/profile_store.h"
#include "server/store/store.h"

namespace velkor::server {
namespace {

using protocol::ErrorCode;
using protocol::ServiceError;

// `seq` numbers the messages within a chat, and its unique index refuses two messages with the
// same place. The sender's name and avatar are copied into the row. An item message with
// `item_instance_id` set and `claimed_by` null is an open offer; the release and the claim both
// test this pair. A private dialog has two rows, one from each player's side, so that each keeps
// his own unread count.
const RegisterMigration chatTables{2700, "chat", R"(
CREATE TABLE chat_messages (
  message_id TEXT PRIMARY KEY,
  chat_id TEXT NOT NULL,
  seq BIGINT NOT NULL,
  content_type BIGINT NOT NULL,
  target BIGINT NOT NULL,
  visibility BIGINT NOT NULL,
  state BIGINT NOT NULL,
  sender_id TEXT NOT NULL,
  sender_name TEXT NOT NULL,
  sender_avatar_id TEXT NOT NULL,
  sender_avatar_url TEXT NOT NULL,
  tagged_id TEXT,
  tagged_name TEXT,
  created_ms BIGINT NOT NULL,
  content TEXT NOT NULL,
  custom_data TEXT NOT NULL,
  item_instance_id TEXT,
  claimed_by TEXT
);
CREATE UNIQUE INDEX chat_messages_in_order ON chat_messages (chat_id, seq);
CREATE INDEX chat_messages_by_sender ON chat_messages (sender_id, created_ms);
CREATE TABLE chat_bans (
  chat_id TEXT NOT NULL,
  profile_id TEXT NOT NULL,
  until_ms BIGINT NOT NULL,
  moderator_id TEXT NOT NULL,
  reason TEXT NOT NULL,
  PRIMARY KEY (chat_id, profile_id)
);
CREATE INDEX chat_bans_by_profile ON chat_bans (profile_id);
CREATE TABLE chat_moderators (
  profile_id TEXT PRIMARY KEY
);
CREATE TABLE chat_dialogs (
  profile_id TEXT NOT NULL,
  partner_id TEXT NOT NULL,
  last_message_id TEXT NOT NULL,
  last_ms BIGINT NOT NULL,
  unread BIGINT NOT NULL DEFAULT 0,
  PRIMARY KEY (profile_id, partner_id)
);
CREATE INDEX chat_dialogs_by_time ON chat_dialogs (profile_id, last_ms)
)"};

// NOLINTBEGIN(readability-identifier-naming): the names the records and calls give these
enum class MessageContent { MESSAGE = 0, STICKER = 1, ITEM = 2 };
// A SYSTEM message is stored with an empty sender and is shown with a null "Sender". ReadSend()
// refuses this target from players, and edits are refused on it.
enum class ChatTarget { DEFAULT = 0, SYSTEM = 1 };
// These numbers are stored in the `state` column. StoreMessage() writes the first as a literal 0,
// so ORIGIN must keep that value. A DELETED message keeps its row and its place in the chat.
enum class MessageState { ORIGIN = 0, MODIFIED = 1, DELETED = 2 };
/// What one player may send: so many messages in so many seconds, in all chats together.
constexpr int MessagesPerWindow = 5;
// The window slides with the clock: with five messages sent in the last 10,000 ms a sixth is
// refused, and it passes once the oldest of them is a full 10 seconds old.
constexpr std::int64_t RateWindowMs = 10'000;
// Counted in bytes, unlike the message text, whose limit is counted in characters.
constexpr int MaxCustomDataBytes = 1024;
constexpr int MaxIdLength = 128;
constexpr int MaxBanHoursInChat = 24 * 365;
// NOLINTEND(readability-identifier-naming)

/// The newest messages of the public chats as a read found them, kept for a moment. Every player in the menus reads
/// the global chat twice a second, and what it shows changes only with a write to it; this server forgets a chat's
/// reads as soon as it writes to it, and another server's writes show within `KEEP_MS`.
class RecentReads {
 public:
  static constexpr std::int64_t KEEP_MS = 100;

  // The count is part of the key, so an answer for 20 messages does not serve a call for 50. An
  // answer kept at 1,000 ms is served up to 1,099 ms and is stale at 1,100.
  std::optional<Json> Find(const std::string& chatId, int count, std::int64_t nowMs) {
    const std::lock_guard lock(_mutex);
    const auto found = _reads.find({chatId, count});
    if (found == _reads.end() || nowMs - found->second.readMs >= KEEP_MS) return std::nullopt;
    return found->second.answer;
  }
  // `generation` must be the value the caller took from Generation() before its query. If a write
  // was noted in between, the two numbers differ and the answer is dropped instead of being kept
  // as fresh.
  void Keep(const std::string& chatId, int count, const Json& answer, std::int64_t nowMs, std::uint64_t generation) {
    const std::lock_guard lock(_mutex);
    // A write since the read began makes what it found old already.
    if (generation != _generation) return;
    // The limit counts entries, one for each pair of chat and count. Past it the whole map is
    // emptied; entries live so briefly that this costs little more than one new query for each
    // pair still being read.
    if (_reads.size() > MAX_CHATS) _reads.clear();
    _reads[{chatId, count}] = {nowMs, answer};
  }
  void ForgetAll() {
    const std::lock_guard lock(_mutex);
    ++_generation;
    _reads.clear();
  }
  void Forget(const std::string& chatId) {
    const std::lock_guard lock(_mutex);
    // One counter serves all chats, so a write to any of them also keeps reads of other chats that
    // are under way from being stored. That costs those reads a repeat query and nothing else.
    ++_generation;
    // Drops the chat's answers for all counts, since a write can change each of them.
    std::erase_if(_reads, [&](const auto& entry) { return entry.first.first == chatId; });
  }
  std::uint64_t Generation() {
    const std::lock_guard lock(_mutex);
    return _generation;
  }

 private:
  static constexpr std::size_t MAX_CHATS = 256;
  struct Read {
    std::int64_t readMs = 0;
    Json answer;
  };
  // Guards the counter and the map together; Keep() relies on comparing the one and changing the
  // other under a single lock.
  std::mutex _mutex;
  std::uint64_t _generation = 0;
  std::map<std::pair<std::string, int>, Read> _reads;
};

// One cache for the whole process, built on first use.
RecentReads& PublicReads() {
  static RecentReads reads;
  return reads;
}

// The list is a static inside a function so that RegisterChatChannel objects in other source files
// can add to it during static initialisation, whatever order those files are initialised in. It
// has no lock, so registration has to be finished before calls are served.
std::vector<ChatChannelRule>& ChannelRules() {
  static std::vector<ChatChannelRule> rules;
  return rules;
}

Json InvalidInput(std::string_view message) {
  return FunctionError(ErrorCode::INVALID_INPUT, message, ServiceError::InvalidParams);
}

Json NotMember() {
  return FunctionError(ErrorCode::INVALID_INPUT, "The player is not a member of this chat",
                       ServiceError::NotAuthorized);
}

Json NoMessage() { return InvalidInput("There is no such message in this chat"); }

// The pointer leads into `parameter` and is good only while that object lives unchanged. A missing
// field and a field of another type both give null.
const std::string* TextField(const Json& parameter, std::string_view key) {
  const auto* field = parameter.Find(key);
  return field && field->IsString() ? &field->AsString() : nullptr;
}

// Folds a missing field, a field that is not a string and an empty string into the same empty
// text. Callers that need a value therefore test only for empty.
std::string Field(const Json& parameter, std::string_view key) {
  const auto* text = TextField(parameter, key);
  return text ? *text : std::string();
}

// ---- messages ----

constexpr std::string_view MESSAGE_COLUMNS =
    "message_id, chat_id, content_type, target, visibility, state, sender_id, sender_name, sender_avatar_id, "
    "sender_avatar_url, tagged_id, tagged_name, created_ms, content, custom_data, item_instance_id, claimed_by, seq";

Json MemberRecord(std::string_view profileId, std::string_view name, std::string_view avatarId,
                  std::string_view avatarUrl) {
  return Json::Object(
      {{"ProfileID", std::string(profileId)},
       {"DisplayName", std::string(name)},
       {"Avatar", Json::Object({{"AvatarURL", std::string(avatarUrl)}, {"AvatarID", std::string(avatarId)}})}});
}

// Reads the name and avatar as they are now. A profile without an account still gives a record,
// with an empty display name.
Json MemberOf(Transaction& db, std::string_view profileId) {
  const auto account = FindAccount(db, profileId);
  const auto avatar = ReadAvatar(db, profileId);
  return MemberRecord(profileId, account ? account->displayName : std::string(), avatar.avatarId, avatar.avatarUrl);
}

// The numbers are positions in MESSAGE_COLUMNS, so a column added or moved there has to be
// followed here and wherever else a message row is read by number. The sender comes from the
// copies in the row: a later change of name or avatar does not alter old messages. The item's
// instance id and its claimer are left out of the record.
Json MessageOf(const Row& row) {
  const bool system = row.Int(3) == static_cast<int>(ChatTarget::SYSTEM);
  auto message =
      Json::Object({{"MessageID", row.Text(0)},
                    {"ChatID", row.Text(1)},
                    {"ContentType", row.Int(2)},
                    {"Target", row.Int(3)},
                    {"Visibility", row.Int(4)},
                    {"State", row.Int(5)},
                    {"Sender", system ? Json() : MemberRecord(row.Text(6), row.Text(7), row.Text(8), row.Text(9))},
                    {"TaggedProfile", row.IsNull(10) ? Json() : MemberRecord(row.Text(10), row.Text(11), "", "")},
                    {"CreationDateUTC", IsoTime(row.Int(12))},
                    {"ContentRawData", row.Text(13)},
                    {"CustomData", row.Text(14)}});
  return message;
}

// The chat id is part of the condition because the caller's membership was checked for that chat
// alone. Without it, a member of one chat could reach another chat's message by its id.
std::optional<Row> FindMessage(Transaction& db, std::string_view chatId, std::string_view messageId) {
  return db.QueryOne(fmt::format("SELECT {} FROM chat_messages WHERE message_id = ? AND chat_id = ?", MESSAGE_COLUMNS),
                     {messageId, chatId});
}

// Looks in no particular chat, so it is for ids that the code already holds. Gives null when the
// message has gone, as may happen to the last message of an old dialog.
Json ReadMessage(Transaction& db, std::string_view messageId) {
  const auto row =
      db.QueryOne(fmt::format("SELECT {} FROM chat_messages WHERE message_id = ?", MESSAGE_COLUMNS), {messageId});
  return row ? MessageOf(*row) : Json();
}

// Public and registered group chats share the GROUP rules. A membership of no kind also gives
// GROUP, which the ban notice relies on when the banned player is not in the chat.
ChatAccess AccessOf(const ChatMembership& membership) {
  return membership.kind == ChatMembership::Kind::Private ? ChatAccess::PRIVATE : ChatAccess::GROUP;
}

/// Frees the items that messages about to go offered, so that their owners may use them again.
void ReleaseOffers(Transaction& db, std::string_view where, const std::vector<Value>& parameters) {
  // `where` becomes part of the SQL, so it must be text fixed in the code, with values passed only
  // as parameters. Call this before the rows are deleted or lose their item id, or the offers can
  // no longer be found. Claimed messages are left out because their item has a new owner.
  for (const auto& row : db.Query(fmt::format("SELECT sender_id, item_instance_id FROM chat_messages WHERE {} AND "
                                              "item_instance_id IS NOT NULL AND claimed_by IS NULL",
                                              where),
                                  std::span<const Value>(parameters))) {
    SetInstanceData(db, row.Text(0), row.Text(1), "IsInTrading", "");
  }
}

/// Keeps the chat's newest `MAX_HISTORY_LENGTH` messages and, where they expire, drops the expired ones beyond the
/// newest that are always kept.
void TrimHistory(Transaction& db, const ChatRules& rules, std::string_view chatId, ChatAccess access,
                 std::int64_t nowMs) {
  // The place of the message that has `offset` newer ones above it: offset 0 is the newest.
  // Nothing comes back when the chat holds no more than `offset` messages.
  const auto seqFromNewest = [&](int offset) -> std::optional<std::int64_t> {
    const auto row = db.QueryOne("SELECT seq FROM chat_messages WHERE chat_id = ? ORDER BY seq DESC LIMIT 1 OFFSET ?",
                                 {chatId, offset});
    if (!row) return std::nullopt;
    return row->Int(0);
  };
  // Both steps take the same condition and parameters, so the items released are those of the rows
  // then deleted.
  const auto drop = [&](std::string_view where, std::vector<Value> parameters) {
    ReleaseOffers(db, where, parameters);
    db.Execute(fmt::format("DELETE FROM chat_messages WHERE {}", where), std::span<const Value>(parameters));
  };
  // With a limit of 1,000 the offset is 999, which finds the 1,000th newest message; everything
  // with a lower `seq` goes. A shorter chat has no such row and loses nothing.
  if (const auto oldestKept = seqFromNewest(MAX_HISTORY_LENGTH - 1)) {
    drop("chat_id = ? AND seq < ?", {Value(chatId), Value(*oldestKept)});
  }
  const auto ttl = rules.TtlSeconds(access);
  const auto keep = rules.DontRemoveCount(access);
  if (!ttl) return;
  // With 50 to keep, the offset 49 finds the 50th newest, and only messages below it may expire.
  // If the chat has fewer than 50, none do. With 0 to keep, INT64_MAX lies above all places, so
  // age alone decides.
  const auto lastKept = keep > 0 ? seqFromNewest(keep - 1) : std::optional<std::int64_t>(INT64_MAX);
  if (!lastKept) return;
  // The lifetime is in seconds and the clock in milliseconds: with a lifetime of 60, messages made
  // more than 60,000 ms before now are dropped, and one exactly that old stays.
  drop("chat_id = ? AND seq < ? AND created_ms < ?", {Value(chatId), Value(*lastKept), Value(nowMs - *ttl * 1000)});
}

/// What a new message holds.
struct NewMessage {
  std::string chatId;
  ChatAccess access = ChatAccess::GROUP;
  MessageContent content = MessageContent::MESSAGE;
  ChatTarget target = ChatTarget::DEFAULT;
  std::string senderId;  ///< empty for a system message
  // Empty for no tag. An id with no account is stored as no tag at all.
  std::string taggedId;
  // Plain text for a message or a notice, and JSON text for a sticker or an item.
  std::string body;
  std::string customData;
  // Set only for an item message; empty is stored as null, which marks a message that offers
  // nothing.
  std::string itemInstanceId;
};

Json StoreMessage(Transaction& db, const ChatRules& rules, const NewMessage& message, std::int64_t nowMs) {
  // MAX over an empty chat still returns a row, holding null, hence the two tests: the first
  // message gets 1, and a chat whose highest place is 41 gives 42. Should two sends read the same
  // maximum, the unique index on chat and place lets only one of them in.
  const auto last = db.QueryOne("SELECT MAX(seq) FROM chat_messages WHERE chat_id = ?", {message.chatId});
  const auto seq = (last && !last->IsNull(0) ? last->Int(0) : 0) + 1;
  const auto messageId = NewId(96);
  std::string name, avatarId, avatarUrl;
  // A system message has no sender to look up, and its name and avatar columns stay empty.
  if (!message.senderId.empty()) {
    const auto sender = MemberOf(db, message.senderId);
    name = sender["DisplayName"].StringOr();
    avatarId = sender["Avatar"]["AvatarID"].StringOr();
    avatarUrl = sender["Avatar"]["AvatarURL"].StringOr();
  }
  Value taggedName;
  // The tagged player's id is stored only if his account is found, so the id and the name are
  // either both set or both null.
  if (!message.taggedId.empty()) {
    if (const auto tagged = FindAccount(db, message.taggedId)) taggedName = Value(tagged->displayName);
  }
  db.Execute(
      "INSERT INTO chat_messages (message_id, chat_id, seq, content_type, target, visibility, state, sender_id, "
      "sender_name, sender_avatar_id, sender_avatar_url, tagged_id, tagged_name, created_ms, content, custom_data, "
      "item_instance_id) VALUES (?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
      {messageId, message.chatId, seq, static_cast<int>(message.content), static_cast<int>(message.target),
       static_cast<int>(message.access), message.senderId, name, avatarId, avatarUrl,
       taggedName.IsNull() ? Value() : Value(message.taggedId), taggedName, nowMs, message.body, message.customData,
       message.itemInstanceId.empty() ? Value() : Value(message.itemInstanceId)});
  // Trimming comes after the insert so that the new message counts among the newest. The cached
  // reads are forgotten last, when both changes to the chat have been made.
  TrimHistory(db, rules, message.chatId, message.access, nowMs);
  PublicReads().Forget(message.chatId);
  // Read back from the table, so the answer has the same form as the message will have in later
  // reads.
  return ReadMessage(db, messageId);
}

/// Both members' dialog rows follow a private message; the receiver's counts it as unread.
void NoteDialog(Transaction& db, std::string_view senderId, std::string_view partnerId, std::string_view messageId,
                std::int64_t nowMs) {
  constexpr std::string_view UPSERT =
      "INSERT INTO chat_dialogs (profile_id, partner_id, last_message_id, last_ms, unread) VALUES (?, ?, ?, ?, ?) "
      "ON CONFLICT (profile_id, partner_id) DO UPDATE SET last_message_id = excluded.last_message_id, "
      "last_ms = excluded.last_ms, unread = chat_dialogs.unread + excluded.unread";
  // The sender's row adds 0, so writing to someone does not clear what the sender has not read
  // from him; the partner's row adds 1. If the receiver had 2 unread, he now has 3. The first
  // message between two players creates both rows.
  db.Execute(UPSERT, {senderId, partnerId, messageId, nowMs, 0});
  db.Execute(UPSERT, {partnerId, senderId, messageId, nowMs, 1});
}

// ---- bans ----

std::optional<Row> ActiveBan(Transaction& db, std::string_view chatId, std::string_view profileId, std::int64_t nowMs) {
  // The end is exclusive: a ban until 5,000 binds at 4,999 and no longer at 5,000. Ended bans may
  // stay in the table, so the time has to be part of each question about a ban. The column order
  // is the one BanDetail() and Banned() read by number.
  return db.QueryOne(
      "SELECT chat_id, until_ms, moderator_id, reason FROM chat_bans WHERE chat_id = ? AND profile_id = ? AND "
      "until_ms > ?",
      {chatId, profileId, nowMs});
}

Json BanDetail(const Row& row) {
  return Json::Object({{"ChatID", row.Text(0)},
                       {"BannedUntil", IsoTime(row.Int(1))},
                       {"BannedByModeratorID", row.Text(2)},
                       {"Reason", row.Text(3)}});
}

// A player has one ban in a chat. A new one replaces the old with its end, moderator and reason,
// so it can shorten a ban as well as lengthen it. An empty moderator id stands for the word
// filter.
void WriteBan(Transaction& db, std::string_view chatId, std::string_view profileId, std::int64_t untilMs,
              std::string_view moderatorId, std::string_view reason) {
  db.Execute(
      "INSERT INTO chat_bans (chat_id, profile_id, until_ms, moderator_id, reason) VALUES (?, ?, ?, ?, ?) "
      "ON CONFLICT (chat_id, profile_id) DO UPDATE SET until_ms = excluded.until_ms, "
      "moderator_id = excluded.moderator_id, reason = excluded.reason",
      {chatId, profileId, untilMs, moderatorId, reason});
}

Json Banned(const Row& ban) {
  return FunctionError(ErrorCode::CHAT_BAN,
                       fmt::format("You are banned from this chat until {}: {}", IsoTime(ban.Int(1)), ban.Text(3)),
                       ServiceError::NotAuthorized);
}

// Falls back to the id, so that a ban notice still names someone when the account is missing.
std::string DisplayNameOf(Transaction& db, std::string_view profileId) {
  const auto account = FindAccount(db, profileId);
  return account ? account->displayName : std::string(profileId);
}

// ---- the functions ----

/// The chat the call names, checked: the caller must be a member.
struct OpenedChat {
  std::string chatId;
  // For a private chat it also carries the partner, worked out from the chat id and not from the
  // body's fields.
  ChatMembership membership;
};
// The way in for the functions that read, send, edit, delete or claim. They take the chat id and
// membership from its result, so the check cannot be passed over by reading the body again.
std::variant<OpenedChat, Json> OpenChat(FunctionCall& call) {
  const auto chatId = Field(call.parameter, "ChatID");
  if (chatId.empty() || chatId.size() > 2 * MaxIdLength) return InvalidInput("\"ChatID\" names a chat");
  auto membership = MembershipOf(call.db, call.content, chatId, call.caller.profileId);
  if (!membership.IsMember()) return NotMember();
  return OpenedChat{chatId, std::move(membership)};
}

Json GetMessagesFromChat(FunctionCall& call) {
  auto opened = OpenChat(call);
  if (auto* error = std::get_if<Json>(&opened)) return std::move(*error);
  const auto& chat = std::get<OpenedChat>(opened);
  const auto& count = call.parameter["Count"];
  if (!count.IsInteger() || count.IntOr(0) < 1) return InvalidInput("\"Count\" is a whole number from 1");
  // The count is cut to the history limit before it becomes a cache key, so two calls asking for
  // more than the limit share one entry.
  const auto limit = std::min(count.IntOr(1), MAX_HISTORY_LENGTH);
  // Only public chats are cached: their answer is the same for each reader, and many players ask
  // for it at once.
  const bool shared = chat.membership.kind == ChatMembership::Kind::Public;
  // Taken before the cache lookup and the query, so that a write noted during either is seen by
  // Keep().
  const auto generation = PublicReads().Generation();
  if (shared) {
    if (auto kept = PublicReads().Find(chat.chatId, limit, NowMs())) return std::move(*kept);
  }
  auto rows = call.db.Query(
      fmt::format("SELECT {} FROM chat_messages WHERE chat_id = ? ORDER BY seq DESC LIMIT ?", MESSAGE_COLUMNS),
      {chat.chatId, limit});
  // Expired messages beyond the newest that are always kept are not served, though no send has removed them yet.
  const auto rules = ReadChatRules(call.content);
  const auto access = AccessOf(chat.membership);
  if (const auto ttl = rules.TtlSeconds(access)) {
    const auto cutoff = NowMs() - *ttl * 1000;
    const auto keep = static_cast<std::size_t>(rules.DontRemoveCount(access));
    std::size_t index = 0;
    // The rows are still newest first here, so `index` counts from the newest. With 50 to keep,
    // indexes 0 to 49 stay whatever their age, and from 50 on a row goes if it was made before the
    // cutoff. The order must not be turned before this step.
    std::erase_if(rows, [&](const Row& row) { return index++ >= keep && row.Int(12) < cutoff; });
  }
  auto messages = Json::Array();
  // The query takes the newest rows, and the answer lists them from oldest to newest, so the rows
  // are walked backwards.
  for (auto row = rows.rbegin(); row != rows.rend(); ++row) messages.Push(MessageOf(*row));
  auto answer = Json::Object({{"Messages", std::move(messages)}});
  // The time is taken again after the query, so the entry's short life starts when the answer is
  // ready.
  if (shared) PublicReads().Keep(chat.chatId, limit, answer, NowMs(), generation);
  return answer;
}

/// The checked body of a player's message, or the error to answer with.
std::variant<NewMessage, Json> ReadSend(FunctionCall& call, const OpenedChat& chat) {
  // Fills in what all three kinds of message share; FillText(), FillSticker() or FillItem() then
  // adds the content. Chat, access and sender come from the checked call, not from the body.
  const auto& p = call.parameter;
  NewMessage message;
  message.chatId = chat.chatId;
  message.access = AccessOf(chat.membership);
  message.senderId = call.caller.profileId;
  // A missing or non-numeric type becomes -1 and is refused. The range test comes before the cast,
  // so the switch in SendMessageToChat() meets only the three known values.
  const auto type = p["ContentType"].IntOr(-1);
  if (type < 0 || type > static_cast<int>(MessageContent::ITEM)) return InvalidInput("\"ContentType\" is 0, 1 or 2");
  message.content = static_cast<MessageContent>(type);
  if (p["Target"].IntOr(0) != static_cast<int>(ChatTarget::DEFAULT)) {
    return FunctionError(ErrorCode::INVALID_INPUT, "Only the server sends system messages",
                         ServiceError::NotAuthorized);
  }
  // The partner is known from the chat id already. A name in the body is optional, but one that
  // contradicts the chat is refused.
  if (message.access == ChatAccess::PRIVATE) {
    const auto named = Field(p, "InterlocutorProfileID");
    if (!named.empty() && named != chat.membership.partner) return NotMember();
  }
  message.customData = Field(p, "CustomData");
  if (message.customData.size() > MaxCustomDataBytes) {
    return InvalidInput(fmt::format("\"CustomData\" holds at most {} bytes", MaxCustomDataBytes));
  }
  // Only the length is checked here. Whether the profile exists is settled in StoreMessage(),
  // where an unknown one is left out without an error.
  message.taggedId = Field(p, "ReceiverProfileID");
  if (message.taggedId.size() > MaxIdLength) return InvalidInput("\"ReceiverProfileID\" names a profile");
  return message;
}

// Gives nothing when the text is accepted and the error otherwise. Edits go through it too, so
// both are held to the same limits.
std::optional<Json> FillText(NewMessage& message, const Json& p, const ChatRules& rules) {
  const auto body = Field(p, "MessageBody");
  // The limit is in characters, so a text in a script that needs several bytes a letter is not cut
  // short. No count comes back for text that is not validly encoded.
  const auto length = CountCharacters(body);
  if (!length) return InvalidInput("The message is not valid text");
  // A text of only spaces, tabs and line breaks counts as empty; one with other characters is
  // stored with its outer spaces untouched.
  if (body.find_first_not_of(" \t\r\n") == std::string::npos) return InvalidInput("The message is empty");
  if (*length > rules.maxCharCount) {
    return InvalidInput(fmt::format("A message holds at most {} characters", rules.maxCharCount));
  }
  message.body = body;
  return std::nullopt;
}

std::optional<Json> FillSticker(NewMessage& message, const Json& p, const ChatRules& rules) {
  const auto id = Field(p, "StickerID");
  if (!rules.StickerExists(id)) {
    return FunctionError(ErrorCode::STICKER_NOT_FOUND, "There is no such sticker", ServiceError::InvalidParams);
  }
  // The body is a small JSON record holding the id, built by the library so that the id is quoted
  // correctly.
  message.body = Json::Object({{"ID", id}}).Dump();
  return std::nullopt;
}

// Marks the item as offered as part of checking it, so it changes storage. It runs after the ban,
// rate and common field checks, and nothing after it in the send refuses the message.
std::optional<Json> FillItem(NewMessage& message, FunctionCall& call) {
  const auto id = Field(call.parameter, "ItemInstanceID");
  // The lookup is made under the caller's own profile, so another player's instance is not found.
  const auto item = id.empty() ? std::nullopt : FindItem(call.db, call.caller.profileId, id);
  if (!item) {
    return FunctionError(ErrorCode::ITEM_INSTANCE_NOT_FOUND, "The player holds no such item",
                         ServiceError::InvalidParams);
  }
  // The presence of either key blocks the post. "IsInTrading" is the mark set just below, so an
  // item already offered in one message cannot be posted in a second.
  const auto& data = (*item)["CustomData"];
  if (data.Has("IsEquipped") || data.Has("IsInTrading")) {
    return FunctionError(ErrorCode::ITEM_NOT_AVAILABLE, "An equipped or offered item cannot be posted",
                         ServiceError::InvalidParams);
  }
  const auto offered = SetInstanceData(call.db, call.caller.profileId, id, "IsInTrading", "true");
  // The body is a copy of the item as it was when posted, with the mark in it. The claim does not
  // use this copy; it moves the instance named by `itemInstanceId`.
  message.body = offered ? offered->Dump() : item->Dump();
  message.itemInstanceId = id;
  return std::nullopt;
}

/// The word filter: the text is censored, and where the configuration says so its sender is banned from the chat.
/// The answer is the system message that tells of the ban, when one is to follow the censored message.
std::optional<NewMessage> Moderate(FunctionCall& call, const ChatRules& rules, NewMessage& message,
                                   std::int64_t nowMs) {
  // Stickers and items are passed over because their bodies are JSON, which replacing characters
  // could spoil.
  if (!rules.automaticModeration || message.content != MessageContent::MESSAGE) return std::nullopt;
  auto censored = Censor(message.body, rules.badWords, rules.censorChar);
  if (!censored.found) return std::nullopt;
  // The message is changed in place, so this function has to run before it is stored. The censored
  // message is still sent even when its sender is banned for it; the ban stops the next one.
  message.body = std::move(censored.text);
  if (!rules.autoBan) return std::nullopt;
  // 1000LL makes the product 64 bits wide; a ban of 3,000,000 seconds comes to 3,000,000,000 ms,
  // more than 32 bits with a sign can hold.
  WriteBan(call.db, message.chatId, message.senderId, nowMs + rules.autoBanSeconds * 1000LL, "", rules.autoBanReason);
  if (!rules.banNotification) return std::nullopt;
  // No sender is set, which StoreMessage() turns into empty sender columns. The caller stores the
  // notice, because it must come after the message that caused it.
  NewMessage notice;
  notice.chatId = message.chatId;
  notice.access = message.access;
  notice.target = ChatTarget::SYSTEM;
  notice.body = FillTemplate(
      SystemBanNotificationTemplate,
      {DisplayNameOf(call.db, message.senderId), std::to_string(rules.autoBanSeconds), rules.autoBanReason});
  return notice;
}

// The cheap refusals come first: membership, ban and rate, before the body is read. Then the
// content is filled in, filtered and stored, and in a private chat the dialogs follow. One `now`
// is used throughout, so the ban, the rate window and the stored times agree.
Json SendMessageToChat(FunctionCall& call) {
  auto opened = OpenChat(call);
  if (auto* error = std::get_if<Json>(&opened)) return std::move(*error);
  const auto& chat = std::get<OpenedChat>(opened);
  const auto now = NowMs();
  if (const auto ban = ActiveBan(call.db, chat.chatId, call.caller.profileId, now)) return Banned(*ban);
  // Counts rows by sender over all chats. System notices have an empty sender and count against
  // nobody, while a deleted message keeps its row and still counts.
  const auto recent = call.db.QueryOne("SELECT COUNT(*) FROM chat_messages WHERE sender_id = ? AND created_ms > ?",
                                       {call.caller.profileId, now - RateWindowMs});
  if (recent && recent->Int(0) >= MessagesPerWindow) {
    return FunctionError(ErrorCode::ACTION_BLOCKED, "Too many messages: wait a few seconds",
                         ServiceError::TooManyRequests);
  }
  const auto rules = ReadChatRules(call.content);
  auto read = ReadSend(call, chat);
  if (auto* error = std::get_if<Json>(&read)) return std::move(*error);
  auto& message = std::get<NewMessage>(read);
  std::optional<Json> refused;
  switch (message.content) {
    case MessageContent::MESSAGE: refused = FillText(message, call.parameter, rules); break;
    case MessageContent::STICKER: refused = FillSticker(message, call.parameter, rules); break;
    case MessageContent::ITEM: refused = FillItem(message, call); break;
  }
  if (refused) return std::move(*refused);
  const auto notice = Moderate(call, rules, message, now);
  auto stored = StoreMessage(call.db, rules, message, now);
  // Stored second, so it gets the higher place: if the censored message is 42, the notice is 43.
  if (notice) StoreMessage(call.db, rules, *notice, now);
  if (message.access == ChatAccess::PRIVATE) {
    // The dialogs point to the player's message and not to a notice that may follow it, and the
    // receiver's count rises by one in either case.
    NoteDialog(call.db, call.caller.profileId, chat.membership.partner, stored["MessageID"].StringOr(), now);
  }
  return Json::Object({{"Message", std::move(stored)}});
}

/// The message the call names in its chat, with the caller a member of it.
std::variant<Row, Json> OpenMessage(FunctionCall& call, const OpenedChat& chat) {
  // Takes the chat already opened, so the message is looked for only where the caller is a member.
  // A missing id, an unknown one and one from another chat get the same answer.
  const auto messageId = Field(call.parameter, "MessageID");
  auto row = messageId.empty() ? std::nullopt : FindMessage(call.db, chat.chatId, messageId);
  if (!row) return NoMessage();
  return std::move(*row);
}

Json ModifyChatMessage(FunctionCall& call) {
  auto opened = OpenChat(call);
  if (auto* error = std::get_if<Json>(&opened)) return std::move(*error);
  const auto& chat = std::get<OpenedChat>(opened);
  auto found = OpenMessage(call, chat);
  if (auto* error = std::get_if<Json>(&found)) return std::move(*error);
  const auto& row = std::get<Row>(found);
  // Column 6 is the sender and column 3 the target. Being a moderator does not help here: a
  // moderator may delete another's message but not rewrite it.
  if (row.Text(6) != call.caller.profileId || row.Int(3) != static_cast<int>(ChatTarget::DEFAULT)) {
    return FunctionError(ErrorCode::INVALID_INPUT, "A player edits only his own messages", ServiceError::NotAuthorized);
  }
  // Column 2 is the content type and column 5 the state. A sticker's or an item's body is JSON, so
  // free text must not replace it, and a deleted message must not come back through an edit.
  if (row.Int(2) != static_cast<int>(MessageContent::MESSAGE) ||
      row.Int(5) == static_cast<int>(MessageState::DELETED)) {
    return InvalidInput("Only the text of a message that stands can be edited");
  }
  // A ban silences its player's old lines too: he cannot write them over while it lasts.
  if (const auto ban = ActiveBan(call.db, chat.chatId, call.caller.profileId, NowMs())) return Banned(*ban);
  const auto rules = ReadChatRules(call.content);
  NewMessage edit;
  // The new text is wrapped under the key FillText() reads, so an edit meets the same rules for
  // length, encoding and emptiness as a new message. `edit` serves only to receive the text.
  if (auto refused = FillText(edit, Json::Object({{"MessageBody", Field(call.parameter, "TextToEdit")}}), rules)) {
    return std::move(*refused);
  }
  // Edited text is censored like new text, so a filtered word cannot be put in afterwards. Unlike
  // a send, an edit brings no automatic ban and no notice.
  if (rules.automaticModeration) edit.body = Censor(edit.body, rules.badWords, rules.censorChar).text;
  call.db.Execute("UPDATE chat_messages SET content = ?, state = ? WHERE message_id = ?",
                  {edit.body, static_cast<int>(MessageState::MODIFIED), row.Text(0)});
  PublicReads().Forget(chat.chatId);
  return Json::Object({{"ModifiedMessage", ReadMessage(call.db, row.Text(0))}});
}

// The caller must be a member of the chat even as a moderator, since OpenChat() comes first. A
// player may delete his own message while banned, as no ban is looked up.
Json DeleteChatMessage(FunctionCall& call) {
  auto opened = OpenChat(call);
  if (auto* error = std::get_if<Json>(&opened)) return std::move(*error);
  const auto& chat = std::get<OpenedChat>(opened);
  auto found = OpenMessage(call, chat);
  if (auto* error = std::get_if<Json>(&found)) return std::move(*error);
  const auto& row = std::get<Row>(found);
  const bool own = row.Text(6) == call.caller.profileId && row.Int(3) == static_cast<int>(ChatTarget::DEFAULT);
  if (!own && !IsChatModerator(call.db, call.caller)) {
    return FunctionError(ErrorCode::INVALID_INPUT, "Only its sender or a moderator deletes a message",
                         ServiceError::NotAuthorized);
  }
  // Has to come before the update, which clears the item id that the release looks for. An item
  // already claimed is left alone.
  ReleaseOffers(call.db, "message_id = ?", {Value(row.Text(0))});
  // The row stays with an empty text, so the chat's order and the sender's rate count are
  // unaffected. Clearing the item id makes a later claim find no offer.
  call.db.Execute("UPDATE chat_messages SET content = '', state = ?, item_instance_id = NULL WHERE message_id = ?",
                  {static_cast<int>(MessageState::DELETED), row.Text(0)});
  PublicReads().Forget(chat.chatId);
  return Json::Object({{"ModifiedMessage", ReadMessage(call.db, row.Text(0))}});
}

Json BanProfileInChat(FunctionCall& call) {
  // The right is asked first, so a player without it learns nothing about which profiles exist. It
  // holds for all chats, as moderators are not named per chat.
  if (!IsChatModerator(call.db, call.caller)) {
    return FunctionError(ErrorCode::NOT_ENOUGH_RIGHTS, "Only a moderator bans players", ServiceError::NotAuthorized);
  }
  const auto chatId = Field(call.parameter, "ChatID");
  const auto banned = Field(call.parameter, "ProfileIDForBan");
  if (chatId.empty() || chatId.size() > 2 * MaxIdLength) return InvalidInput("\"ChatID\" names a chat");
  if (!FindAccount(call.db, banned)) {
    return FunctionError(ErrorCode::UNKNOWN, "User not found", ServiceError::AccountNotFound);
  }
  if (banned == call.caller.profileId) return InvalidInput("A moderator does not ban himself");
  const auto& hours = call.parameter["BanHours"];
  // The upper bound is 8,760 hours, a year of 365 days. The test for a whole number comes first,
  // so 1.5 is refused and not rounded.
  if (!hours.IsInteger() || hours.IntOr(0) < 1 || hours.IntOr(0) > MaxBanHoursInChat) {
    return InvalidInput(fmt::format("\"BanHours\" is a whole number from 1 to {}", MaxBanHoursInChat));
  }
  const auto reason = Field(call.parameter, "Reason");
  const auto reasonLength = CountCharacters(reason);
  if (!reasonLength || *reasonLength > MaxBanReasonLength) {
    return InvalidInput(fmt::format("\"Reason\" holds at most {} characters", MaxBanReasonLength));
  }
  const auto now = NowMs();
  // The product is made in 64 bits: the longest ban is 8,760 × 3,600,000 = 31,536,000,000 ms, far
  // beyond 32 bits.
  WriteBan(call.db, chatId, banned, now + hours.Int64Or(0) * 3'600'000, call.caller.profileId, reason);
  const auto rules = ReadChatRules(call.content);
  if (rules.banNotification) {
    NewMessage notice;
    notice.chatId = chatId;
    // Asked for the banned player, not the moderator, who need not belong to the chat. The access
    // decides which expiry rules the notice and the trimming follow.
    notice.access = AccessOf(MembershipOf(call.db, call.content, chatId, banned));
    notice.target = ChatTarget::SYSTEM;
    notice.body = FillTemplate(rules.banNotificationTemplate, {call.caller.displayName, DisplayNameOf(call.db, banned),
                                                               std::to_string(hours.IntOr(0)), reason});
    StoreMessage(call.db, rules, notice, now);
  }
  // Read back with the same question a send asks, so the answer shows the ban as it will be
  // applied.
  const auto ban = ActiveBan(call.db, chatId, banned, now);
  return ban ? BanDetail(*ban) : FunctionError(ErrorCode::UNKNOWN, "The ban was not kept");
}

Json GetChatStickersPack(FunctionCall& call) {
  auto stickers = Json::Array();
  for (const auto& id : ReadChatRules(call.content).stickers) stickers.Push(Json::Object({{"ID", id}}));
  return Json::Object({{"Stickers", std::move(stickers)}});
}

// The order matters: the claim is marked first, then the offer ended, then the item moved. Marking
// first lets one claimer through, and ending the offer first is needed because an item in a trade
// cannot be moved.
Json ClaimItemFormMessage(FunctionCall& call) {
  auto opened = OpenChat(call);
  if (auto* error = std::get_if<Json>(&opened)) return std::move(*error);
  const auto& chat = std::get<OpenedChat>(opened);
  auto found = OpenMessage(call, chat);
  if (auto* error = std::get_if<Json>(&found)) return std::move(*error);
  const auto& row = std::get<Row>(found);
  const auto unavailable = [](std::string_view why) {
    return FunctionError(ErrorCode::ITEM_NOT_AVAILABLE, why, ServiceError::InvalidParams);
  };
  // Column 15 is the item's instance id. It is null for a deleted message, so this also refuses an
  // offer that was taken back.
  if (row.Int(2) != static_cast<int>(MessageContent::ITEM) || row.IsNull(15)) {
    return unavailable("This message offers no item");
  }
  const auto ownerId = row.Text(6);
  if (ownerId == call.caller.profileId) return unavailable("The player posted this item himself");
  // The condition and the mark are one statement. If two readers claim together, the first changes
  // one row and the second none, and 0 means the item has gone to another.
  if (call.db.Execute("UPDATE chat_messages SET claimed_by = ? WHERE message_id = ? AND claimed_by IS NULL",
                      {call.caller.profileId, row.Text(0)}) == 0) {
    return unavailable("The item has been claimed");
  }
  // The offer ends with the claim: an instance in a trade moves nowhere.
  SetInstanceData(call.db, ownerId, row.Text(15), "IsInTrading", "");
  const auto moved = MoveItem(call.db, ownerId, call.caller.profileId, row.Text(15));
  if (!moved) {
    // The claim's mark is rolled back with the answer, so a later look finds the item gone all the same.
    return unavailable("The item is no longer offered");
  }
  return Json::Object({{"Item", *moved}, {"OwnerID", ownerId}, {"ReceiverID", call.caller.profileId}});
}

// Expects partner, last message id and unread count in that order; both queries that feed it must
// select them so. The partner is shown with his present name and avatar, and the last message is
// null if trimming has removed it.
Json DialogEntry(Transaction& db, const Row& row) {
  return Json::Object({{"InterlocutorProfile", MemberOf(db, row.Text(0))},
                       {"LastMessage", ReadMessage(db, row.Text(1))},
                       {"BadgeCount", row.Int(2)}});
}

Json GetDialogList(FunctionCall& call) {
  auto dialogs = Json::Array();
  for (const auto& row : call.db.Query(
           "SELECT partner_id, last_message_id, unread FROM chat_dialogs WHERE profile_id = ? ORDER BY last_ms DESC",
           {call.TargetProfile()})) {
    dialogs.Push(DialogEntry(call.db, row));
  }
  return Json::Object({{"DialogList", std::move(dialogs)}});
}

// Adds up the unread counts of all the player's dialogs. SUM over no rows is null, which COALESCE
// turns into 0 for a player without dialogs.
Json GetDialogDialogBadge(FunctionCall& call) {
  const auto row = call.db.QueryOne("SELECT COALESCE(SUM(unread), 0) FROM chat_dialogs WHERE profile_id = ?",
                                    {call.TargetProfile()});
  return Json::Object({{"Count", row ? row->Int(0) : 0}});
}

Json ClearDialogBadge(FunctionCall& call) {
  const auto profileId = call.TargetProfile();
  const auto partner = Field(call.parameter, "ID");
  // Clears only this player's side; the partner's own count is another row. For an unknown partner
  // the update touches nothing, and the query after it finds no row and leads to the error.
  call.db.Execute("UPDATE chat_dialogs SET unread = 0 WHERE profile_id = ? AND partner_id = ?", {profileId, partner});
  const auto row = call.db.QueryOne(
      "SELECT partner_id, last_message_id, unread FROM chat_dialogs WHERE profile_id = ? AND partner_id = ?",
      {profileId, partner});
  if (!row) {
    return FunctionError(ErrorCode::DIALOG_NOT_FOUND, "There is no dialog with this player",
                         ServiceError::InvalidParams);
  }
  return DialogEntry(call.db, *row);
}

// ---- moderators, named by operators ----

Json ModeratorList(Transaction& db) {
  auto moderators = Json::Array();
  for (const auto& row : db.Query("SELECT profile_id FROM chat_moderators ORDER BY profile_id")) {
    const auto member = MemberOf(db, row.Text(0));
    moderators.Push(Json::Object({{"ProfileID", row.Text(0)}, {"DisplayName", member["DisplayName"]}}));
  }
  return Json::Object({{"Moderators", std::move(moderators)}});
}

// The three operator calls all answer with the full list, so the caller sees the state after his
// change without asking again.
Json GetChatModerators(FunctionCall& call) { return ModeratorList(call.db); }

Json AddChatModerator(FunctionCall& call) {
  const auto profileId = Field(call.parameter, "ProfileID");
  if (!FindAccount(call.db, profileId)) {
    return FunctionError(ErrorCode::UNKNOWN, "User not found", ServiceError::AccountNotFound);
  }
  // Naming a moderator twice changes nothing and is not an error, and neither is removing a player
  // who is not one.
  call.db.Execute("INSERT INTO chat_moderators (profile_id) VALUES (?) ON CONFLICT DO NOTHING", {profileId});
  return ModeratorList(call.db);
}

Json RemoveChatModerator(FunctionCall& call) {
  call.db.Execute("DELETE FROM chat_moderators WHERE profile_id = ?", {Field(call.parameter, "ProfileID")});
  return ModeratorList(call.db);
}

// The functions that change rows are entered with Storage::Writes, and those without it only read.
// One that begins to write needs its entry changed too. The access given here is only the first
// gate: chat membership and the moderator's right are checked inside the functions.
const RegisterFunction registrations[] = {
    {"GetMessagesFromChat", Access::Player, &GetMessagesFromChat},
    {"SendMessageToChat", Access::Player, &SendMessageToChat, Storage::Writes},
    {"ModifyChatMessage", Access::Player, &ModifyChatMessage, Storage::Writes},
    {"DeleteChatMessage", Access::Player, &DeleteChatMessage, Storage::Writes},
    {"BanProfileInChat", Access::Player, &BanProfileInChat, Storage::Writes},
    {"GetChatStickersPack", Access::Player, &GetChatStickersPack},
    {"ClaimItemFormMessage", Access::Player, &ClaimItemFormMessage, Storage::Writes},
    {"GetDialogList", Access::Player, &GetDialogList},
    {"GetDialogDialogBadge", Access::Player, &GetDialogDialogBadge},
    {"ClearDialogBadge", Access::Player, &ClearDialogBadge, Storage::Writes},
    {"GetChatModerators", Access::Operator, &GetChatModerators},
    {"AddChatModerator", Access::Operator, &AddChatModerator, Storage::Writes},
    {"RemoveChatModerator", Access::Operator, &RemoveChatModerator, Storage::Writes},
};

}  // namespace

// Empties the cache for all public chats, for changes to stored messages that do not pass through
// the functions here.
void ForgetRecentChatReads() { PublicReads().ForgetAll(); }

// The text goes in as given: neither the length limit nor the word filter is applied, so the
// caller answers for it. The message is stored under the group rules for expiry, has no sender and
// touches no dialog.
void PostSystemMessage(Transaction& db, const ServerContent& content, std::string_view chatId, std::string_view text) {
  NewMessage notice;
  notice.chatId = chatId;
  notice.access = ChatAccess::GROUP;
  notice.target = ChatTarget::SYSTEM;
  notice.body = text;
  StoreMessage(db, ReadChatRules(content), notice, NowMs());
}

void DeleteChat(Transaction& db, std::string_view chatId) {
  // First of the steps, since the offers can be found only while the messages are there. Without
  // it the items would stay marked as offered, with no message left to claim or release them by.
  ReleaseOffers(db, "chat_id = ?", {Value(chatId)});
  db.Execute("DELETE FROM chat_messages WHERE chat_id = ?", {chatId});
  db.Execute("DELETE FROM chat_bans WHERE chat_id = ?", {chatId});
  PublicReads().Forget(std::string(chatId));
}

RegisterChatChannel::RegisterChatChannel(ChatChannelRule rule) { ChannelRules().push_back(std::move(rule)); }

// The first match decides, in the order public chats, registered rules, private chats. A default
// result means the player is no member, which is also the answer for a chat id that nobody knows.
ChatMembership MembershipOf(Transaction& db, const ServerContent& content, std::string_view chatId,
                            std::string_view profileId) {
  for (const auto& open : content.File("chat")["PublicChats"].Items()) {
    if (open.StringOr() == chatId) return {ChatMembership::Kind::Public, {}};
  }
  for (const auto& rule : ChannelRules()) {
    // A rule has three answers: nothing when the chat is not of its kind, otherwise yes or no. A
    // plain no ends the search, so a clan's chat id is not tried as a private one afterwards.
    if (const auto member = rule(db, chatId, profileId)) {
      return *member ? ChatMembership{ChatMembership::Kind::Group, {}} : ChatMembership{};
    }
  }
  // The partner comes from the chat id and the player's own id together, and must have an account.
  // Private chats therefore need no table of members.
  if (auto partner = PrivatePartner(chatId, profileId); partner && FindAccount(db, *partner)) {
    return {ChatMembership::Kind::Private, std::move(*partner)};
  }
  return {};
}

bool IsChatModerator(Transaction& db, const Caller& caller) {
  // An operator needs no row in the table and is answered without a query, so removing his row
  // does not take the right from him.
  return caller.isOperator ||
         db.QueryOne("SELECT 1 FROM chat_moderators WHERE profile_id = ?", {caller.profileId}).has_value();
}

// The bans are keyed by chat id, which cannot repeat because a player has one ban row for each
// chat. Ended bans are left out, and a player without bans gets an empty object. The query selects
// its columns in the order BanDetail() reads.
Json ProfileChatData(Transaction& db, const Caller& caller, std::int64_t nowMs) {
  auto bans = Json::Object();
  for (const auto& row :
       db.Query("SELECT chat_id, until_ms, moderator_id, reason FROM chat_bans WHERE profile_id = ? AND until_ms > ?",
                {caller.profileId, nowMs})) {
    bans.Set(row.Text(0), BanDetail(row));
  }
  return Json::Object({{"IsModerator", IsChatModerator(db, caller)}, {"BanDictionary", std::move(bans)}});
}

}  // namespace velkor::server
