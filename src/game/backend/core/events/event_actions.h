/*
 * Models backend actions as a kind paired with a JSON text body, so that actions with different
 * contents can sit in one ordinary vector. A caller fills one of the content structs, turns it
 * into text with `SaveContent`, sets `EventType` itself and adds the record to its family's
 * container. Whoever carries out the action reads the kind first and then asks `GetContent` for
 * the struct that belongs to it. Nothing in the record checks that the two agree, so kind and
 * content class have to be chosen together on both sides.
 */
#pragma once

// What a live event, a task, a reward position or a level table makes the backend do: actions of three families,
// each a kind and its content as JSON text. Profile actions act on one profile, clan actions on one clan, task actions
// on the whole title. The content of each kind is a record of the kind's content class.

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "game/backend/core/format/json_plugin.h"
#include "game/backend/core/rewards/reward_object.h"

namespace velkor::backend {

// The values are written out so that inserting or reordering kinds does not renumber the others.
enum class ProfileEventType {
  SET_CUSTOM_DATA = 0,
  UPDATE_STATISTIC_VALUE = 1,
  ADD_STATISTIC_VALUE = 2,
  GRANT_SPECIAL_OFFER = 3,
  EXECUTE_FUNCTION = 4,
  ADD_ACHIEVEMENT_POINT = 5,
  GRANT_CALENDAR_INSTANCE = 6,
  SEND_NOTIFICATION = 7,
  GRANT_AVATAR = 8,
  CONVERT_STATISTIC_TO_EXP = 9,
};

// A number has meaning only within its family: 3 is EXECUTE_FUNCTION here, but GRANT_SPECIAL_OFFER
// among the profile kinds.
enum class ClanEventType {
  SET_CUSTOM_DATA = 0,
  UPDATE_STATISTIC_VALUE = 1,
  ADD_STATISTIC_VALUE = 2,
  EXECUTE_FUNCTION = 3
};

enum class TaskEventType {
  UPDATE_PROFILE_EXP_MULTIPLY = 0,
  RESET_PROFILE_LEADERBOARD = 1,
  ENANLE_OR_DISABLE_STORE = 2,
  SET_STORE_ITEM_PRICE = 3,
  ENABLE_OR_DISABLE_ITEM_IN_STORE = 4,
  START_STORE_GLOBAL_SPECIAL_OFFER = 5,
  STOP_STORE_GLOBAL_SPECIAL_OFFER = 6,
  SEND_MESSAGE_TO_CHAT = 7,
  ENABLE_OR_DISABLE_CALENDAR = 8,
  START_BATTLE_PASS = 9,
  STOP_BATTLE_PASS = 10,
  SEND_NOTIFICATION = 11,
  UPDATE_TITLE_DATA = 12,
  EXECUTE_FUNCTION = 13,
  REWARD_MEMBERS_OF_TOP_CLAN = 14,
  EXECUTE_EVENTS_FOR_MEMBERS_OF_TOP_CLAN = 15,
};

/// One action of a family: its kind, and its content as JSON.
template <class Kind>
struct ActionRecord {
  // Value-initialised to the kind numbered 0, so a record whose kind was not set looks like a real
  // action, for example SET_CUSTOM_DATA for a profile.
  Kind EventType{};
  std::string ContentBodyRaw;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, EventType, ContentBodyRaw); }
  // Contents are compared as text, not as parsed JSON. The same fields in another order or spacing
  // make two records unequal, and so does an empty body against "{}", although `GetRawData` gives
  // the same answer for both.
  bool operator==(const ActionRecord&) const = default;

  /// The content, or "{}" when there is none.
  std::string GetRawData() const { return ContentBodyRaw.empty() ? std::string("{}") : ContentBodyRaw; }
  template <class Content>
  void SaveContent(const Content& content) {
    // Replaces the whole body and leaves `EventType` alone, so changing a record to another kind
    // takes both steps.
    ContentBodyRaw = JsonPlugin::ToJson(content);
  }
  template <class Content>
  Content GetContent() const {
    // Going through `GetRawData` means the parser is handed an empty object, not empty text, when
    // the record has no content.
    return JsonPlugin::FromJson<Content>(GetRawData());
  }
};

// Separate types over separate enums, so an action of one family cannot be added to another
// family's container by mistake.
struct ProfileEvent : ActionRecord<ProfileEventType> {};
struct ClanEvent : ActionRecord<ClanEventType> {};
struct TaskEvent : ActionRecord<TaskEventType> {};

/// The actions of one family, in order; `Events` is missing until the first is added.
template <class Action>
struct ActionContainer {
  std::optional<std::vector<Action>> Events;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, Events); }
  bool operator==(const ActionContainer&) const = default;

  void AddEvent(const Action& action) {
    // The list has to exist before the next line, since reaching through an empty optional is
    // undefined.
    if (!Events) Events.emplace();
    // Stores a copy of the `Action` part only. Passing a content struct such as
    // `ProfileSetCustomDataEvent` compiles, but its own fields are cut off; they survive only as
    // text placed in the body by `SaveContent`.
    Events->push_back(action);
  }
  /// Removes the first action equal to `action`, when there is one.
  void RemoveEvent(const Action& action) {
    if (!Events) return;
    if (const auto found = std::find(Events->begin(), Events->end(), action); found != Events->end()) {
      // Later actions move up one place and keep their order. Of two equal actions one remains,
      // and removing the last action leaves an empty list, not a missing one: `IsEmpty` treats the
      // two alike, `operator==` does not.
      Events->erase(found);
      Events->shrink_to_fit();
    }
  }
  bool IsEmpty() const { return !Events || Events->empty(); }
  /// This container followed by `other`'s actions. A missing or list-less `other` leaves this one as it is; this one
  /// without a list answers `other` itself.
  ActionContainer* Merge(ActionContainer* other) {
    if (!other || !other->Events) return this;
    // The result may be `other` itself, with this container still lacking a list, so callers must
    // go on with the returned pointer. It owns nothing and lives only as long as the container it
    // points to.
    if (!Events) return other;
    // With A, B here and C in `other`, this becomes A, B, C and `other` still holds C. Duplicates
    // are kept.
    Events->insert(Events->end(), other->Events->begin(), other->Events->end());
    return this;
  }
};

// `Merge` is inherited, so it returns a pointer to the `ActionContainer` base, not to this type.
struct ProfileEventContainer : ActionContainer<ProfileEvent> {};
struct ClanEventContainer : ActionContainer<ClanEvent> {};
struct TaskEventContainer : ActionContainer<TaskEvent> {};

// ---- the content classes of profile actions ----

struct ProfileSetCustomDataEvent : ProfileEvent {
  // Like the other content structs, this one inherits `EventType` and `ContentBodyRaw`, but its
  // own `Describe` hides the inherited one and lists only the content's fields.
  std::string DataKey, DataValue;
  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, DataKey, DataValue); }
};
struct ProfileUpdateStatisticEvent : ProfileEvent {
  std::string StatisticName;
  int StatisticValue = 0;
  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, StatisticName, StatisticValue); }
};
struct ProfileAddStatisticEvent : ProfileEvent {
  std::string StatisticName;
  // Same fields as the update record above, so the body alone cannot tell the two apart; only the
  // kind does.
  int StatisticValue = 0;
  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, StatisticName, StatisticValue); }
};
struct ProfileGrantSpefialOfferEvent : ProfileEvent {
  std::string SpecialOfferItemID;
  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, SpecialOfferItemID); }
};
struct ProfileExecuteFunctionEvent : ProfileEvent {
  // `RequestRaw` is a plain string field, so a JSON request travels as text inside the content's
  // own JSON.
  std::string FunctionName, RequestRaw;
  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, FunctionName, RequestRaw); }
};
struct ProfileAddAchievementPointEvent : ProfileEvent {
  std::string AchievementID;
  int Points = 0;
  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, AchievementID, Points); }
};
struct ProfileGrantCalendarEvent : ProfileEvent {
  std::string CalendarID;
  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, CalendarID); }
};
struct ProfileSendNotificationEvent : ProfileEvent {
  std::string NotificationID;
  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, NotificationID); }
};
struct ProfileGrantAvatarEvent : ProfileEvent {
  std::string AvatarID;
  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, AvatarID); }
};
struct ProfileConvertStatisticToExpEvent : ProfileEvent {
  std::string StatisticName;
  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, StatisticName); }
};

// ---- of clan actions ----

struct ClanSetCustomDataEvent : ClanEvent {
  std::string DataKey, DataValue;
  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, DataKey, DataValue); }
};
struct ClanUpdateStatisticEvent : ClanEvent {
  std::string StatisticName;
  int StatisticValue = 0;
  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, StatisticName, StatisticValue); }
};
struct ClanAddStatisticEvent : ClanEvent {
  std::string StatisticName;
  int StatisticValue = 0;
  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, StatisticName, StatisticValue); }
};
struct ClanExecuteFunctionEvent : ClanEvent {
  std::string FunctionName, RequestRaw;
  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, FunctionName, RequestRaw); }
};

// ---- of task actions ----

struct TaskSetProfileExpMultiplyEvent : TaskEvent {
  float ExpMultiply = 0;
  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, ExpMultiply); }
};
struct TaskResetLeaderboardEvent : TaskEvent {
  std::string StatisticName;
  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, StatisticName); }
};
struct TaskSetStoreActivityEvent : TaskEvent {
  std::string StoreID;
  // One kind covers both directions, and the flag picks between them. Left unset, it means
  // disabled.
  bool Enabled = false;
  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, StoreID, Enabled); }
};
struct TaskSetStoreItemPriceEvent : TaskEvent {
  std::string StoreID, ItemID, CurrencyCode;
  int CurrencyValue = 0;
  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, StoreID, ItemID, CurrencyCode, CurrencyValue); }
};
struct TaskSetItemStoreActivityEvent : TaskEvent {
  std::string StoreID, ItemID;
  bool Enabled = false;
  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, StoreID, ItemID, Enabled); }
};
struct TaskStartSpecialOfferEvent : TaskEvent {
  std::string ItemID;
  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, ItemID); }
};
struct TaskStopSpecialOfferEvent : TaskEvent {
  std::string ItemID;
  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, ItemID); }
};
struct TaskSendMessageToChatEvent : TaskEvent {
  std::string ChatID, ChatMessage;
  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, ChatID, ChatMessage); }
};
struct TaskSetCalendarActivityEvent : TaskEvent {
  std::string CalendarID;
  bool Enabled = false;
  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, CalendarID, Enabled); }
};
struct TaskStartBattlePassEvent : TaskEvent {
  std::string BattlePassID;
  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, BattlePassID); }
};
struct TaskStopBattlePassEvent : TaskEvent {
  // The start record has the same shape, so the direction here lies in the kind, not in a flag.
  std::string BattlePassID;
  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, BattlePassID); }
};
struct TaskSendNotificationEvent : TaskEvent {
  std::string NotificationID;
  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, NotificationID); }
};
struct TaskUpdateTitleDataEvent : TaskEvent {
  std::string TitleID, RawDataToUpdate;
  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, TitleID, RawDataToUpdate); }
};
struct TaskExecuteFunctionEvent : TaskEvent {
  std::string FunctionName, RequestRaw;
  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, FunctionName, RequestRaw); }
};
struct TaskRewardMembersOfTopClansEvent : TaskEvent {
  RewardObject Reward;
  int nTop = 0;  // NOLINT(readability-identifier-naming): the record's key
  std::string StatisticName;
  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, Reward, nTop, StatisticName); }
};
struct TaskExecuteEventMembersOfTopClansEvent : TaskEvent {
  // Profile actions nested in a task action: each keeps its own kind and body, so their JSON
  // bodies are strings within this content's JSON.
  ProfileEventContainer Events;
  int nTop = 0;  // NOLINT(readability-identifier-naming): the record's key
  std::string StatisticName;
  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, Events, nTop, StatisticName); }
};

}  // namespace velkor::backend
