// The player's inventory: list it, read one instance, equip, consume and change uses, write instance data, remove,
// list crates and count them, break a crate's seal early and open a crate. A player acts only on the instances of the
// profile the session names; an instance id of another player's is not found. Crates are rolled here, never in the
// game, and a sealed one opens only once its time has come or its seal was paid for.

#include <algorithm>
#include <cmath>
#include <variant>

#include "server/accounts/account_store.h"
#include "server/content/server_content.h"
#include "server/functions/cloud_function.h"
#include "server/functions/currency/currency_store.h"
#include "server/functions/inventory/inventory_store.h"
#include "server/functions/items/item_rules.h"
#include "server/store/store.h"

namespace velkor::server {
namespace {

using protocol::ErrorCode;
using protocol::ServiceError;

// The instance data that only the server writes: through equipping, upgrades, trades and paid seals.
constexpr std::string_view SERVER_KEYS[] = {"IsEquipped", "IsInTrading", "UpgradeIndex", "TimerUnlock",
                                            "InventoryBaseData"};

Json InvalidInput(std::string_view message) {
  return FunctionError(ErrorCode::INVALID_INPUT, message, ServiceError::InvalidParams);
}

Json InstanceNotFound(std::string_view instanceId) {
  return FunctionError(ErrorCode::ITEM_INSTANCE_NOT_FOUND,
                       fmt::format("You have no item \"{}\"", instanceId.substr(0, 64)), ServiceError::ItemNotFound);
}

std::string Text(const Json& parameter, std::string_view key) { return parameter[key].StringOr(); }

/// A whole number of the body, or nothing when the member is missing, fractional or out of 32 bits.
std::optional<std::int64_t> WholeNumber(const Json& value) {
  if (!value.IsNumber()) return std::nullopt;
  // The range first: a cast of a number outside it is undefined.
  const double number = value.AsDouble();
  // The range test is negated as a whole so that NaN, which fails both comparisons, is refused
  // too. 3.0 gives 3, while 3.5 and 2147483648 give nothing.
  if (!(number >= -2147483648.0 && number <= 2147483647.0) || number != std::trunc(number)) return std::nullopt;
  return static_cast<std::int64_t>(number);
}

// A crate is an item whose catalogue record has a Container member. An item that its catalogue
// version does not list reads as a null record and so is no crate.
bool IsCrate(const ServerContent& content, const Json& instance) {
  return !CatalogRecord(content, instance["ItemId"].StringOr(), instance["CatalogVersion"].StringOr())["Container"]
              .IsNull();
}

// Sealed crates are included, as nothing here looks at the seal. The list and the badge both use
// this, so the badge's number is the list's length.
Json Crates(FunctionCall& call) {
  auto crates = Json::Array();
  const auto all = ListItems(call.db, call.TargetProfile());
  for (const Json& instance : all.Items()) {
    if (IsCrate(call.content, instance)) crates.Push(instance);
  }
  return crates;
}

Json GetProfileInventory(FunctionCall& call) {
  // Belongings are public, like a profile: any player may look at another's. Changing them is the owner's alone.
  const auto named = Text(call.parameter, "ProfileID");
  const auto profileId = named.empty() ? call.caller.profileId : named;
  // The caller's own profile needs no lookup; for another one it tells an unknown player from one
  // with an empty inventory.
  if (profileId != call.caller.profileId && !FindAccount(call.db, profileId)) {
    return FunctionError(ErrorCode::UNKNOWN, "User not found", ServiceError::AccountNotFound);
  }
  return Json::Object({{"Instances", ListItems(call.db, profileId)}});
}

Json GetItemByInventoryID(FunctionCall& call) {
  const auto instanceId = Text(call.parameter, "Key");
  const auto instance = FindItem(call.db, call.TargetProfile(), instanceId);
  if (!instance) return InstanceNotFound(instanceId);
  return Json::Object({{"Instance", *instance}});
}

Json GetProfileLootboxes(FunctionCall& call) { return Json::Object({{"Instances", Crates(call)}}); }

Json GetLootboxesBadge(FunctionCall& call) { return Json::Object({{"Count", Crates(call).Size()}}); }

// Being equipped is kept as the key IsEquipped in the instance data: "true" while the item is
// worn, absent when it is not. Putting an item on first takes off the others of its category and
// then marks this one.
Json SetItemEquipState(FunctionCall& call) {
  const auto profileId = call.TargetProfile();
  const auto instanceId = Text(call.parameter, "InventoryItemID");
  const Json& state = call.parameter["State"];
  if (!state.IsBool()) return InvalidInput("\"State\" is true to equip or false to take off");
  const auto instance = FindItem(call.db, profileId, instanceId);
  if (!instance) return InstanceNotFound(instanceId);
  // The record's CustomData is a text that itself holds JSON, so it is parsed first. A text that
  // does not parse gives null, and the item then counts as not equippable, which refuses taking
  // off as well as putting on.
  const auto custom = Json::TryParse(CatalogRecord(call.content, (*instance)["ItemId"].StringOr(),
                                                   (*instance)["CatalogVersion"].StringOr())["CustomData"]
                                         .StringOr())
                          .value_or(Json());
  if (!custom["IsEquippable"].BoolOr(false)) {
    return FunctionError(ErrorCode::ITEM_NOT_AVAILABLE,
                         fmt::format("{} cannot be equipped", (*instance)["DisplayName"].StringOr()));
  }
  if (state.AsBool()) {
    // One item of a category at a time: a second tracer colour or armour takes the place of the first.
    const auto category = CatalogRecord(call.content, (*instance)["ItemId"].StringOr(),
                                        (*instance)["CatalogVersion"].StringOr())["Tags"][0]
                              .StringOr();
    const auto all = ListItems(call.db, profileId);
    for (const Json& other : all.Items()) {
      const auto otherId = other["ItemInstanceId"].StringOr();
      if (otherId == instanceId || !other["CustomData"].Has("IsEquipped")) continue;
      // Just the first tag is compared: two items with the same first tag displace each other,
      // whatever their later tags are.
      const auto otherCategory =
          CatalogRecord(call.content, other["ItemId"].StringOr(), other["CatalogVersion"].StringOr())["Tags"][0]
              .StringOr();
      // An empty value erases the key, which the test above for its presence counts on.
      if (otherCategory == category) SetInstanceData(call.db, profileId, otherId, "IsEquipped", "");
    }
  }
  const auto updated = SetInstanceData(call.db, profileId, instanceId, "IsEquipped", state.AsBool() ? "true" : "");
  if (!updated) return InstanceNotFound(instanceId);
  return Json::Object({{"ProfileID", profileId}, {"ItemInstance", *updated}, {"IsEquip", state.AsBool()}});
}

Json RemoveInventoryItemsFromProfile(FunctionCall& call) {
  const auto profileId = call.TargetProfile();
  const Json& ids = call.parameter["InstanceIDs"];
  if (!ids.IsArray() || ids.Size() > MaxItemsPerGrant) {
    return InvalidInput(fmt::format("\"InstanceIDs\" lists at most {} instance ids", MaxItemsPerGrant));
  }
  std::vector<std::string> asked;
  for (const Json& id : ids.Items()) asked.push_back(id.StringOr());
  auto removed = Json::Array();
  // The reply lists the ids that were really deleted, so one that is unknown or belongs to another
  // player is left out without an error. The spelling of the member below is part of the reply's
  // format.
  for (const auto& id : RemoveItems(call.db, profileId, asked)) removed.Push(id);
  return Json::Object({{"TargetID", profileId}, {"RevomedInstanceIDs", std::move(removed)}});
}

// UpdatedInstance is left out when the last use was spent, because the instance is gone by then;
// the count of 0 is still sent.
Json UsesReply(std::string_view profileId, std::string_view instanceId, std::int64_t usesLeft,
               const std::optional<Json>& instance) {
  auto reply = Json::Object({{"ProfileID", std::string(profileId)},
                             {"ItemInstanceID", std::string(instanceId)},
                             {"UpdatedUsesCount", usesLeft}});
  if (instance) reply.Set("UpdatedInstance", *instance);
  return reply;
}

// Shared by ConsumeItemUses and, for negative changes, ModifyItemUses. `count` must be at least 1,
// which both have made sure of.
Json Consume(FunctionCall& call, std::int64_t count) {
  const auto profileId = call.TargetProfile();
  const auto instanceId = Text(call.parameter, "ItemInstanceID");
  const auto instance = FindItem(call.db, profileId, instanceId);
  if (!instance) return InstanceNotFound(instanceId);
  // An instance without RemainingUses gives -1, which no real count can be, as the table allows no
  // negative one.
  const auto held = (*instance)["RemainingUses"].Int64Or(-1);
  if (held < 0) return FunctionError(ErrorCode::ITEM_NOT_AVAILABLE, "This item has no uses to spend");
  const auto change = ConsumeUses(call.db, profileId, instanceId, count);
  // The instance is known to exist and to count uses, so what remains as a reason is too few of
  // them: asking for 5 of 3 changes nothing and answers with both numbers.
  if (!change) {
    return FunctionError(ErrorCode::ITEM_NOT_AVAILABLE, fmt::format("Only {} uses are left, not {}", held, count));
  }
  return UsesReply(profileId, instanceId, change->usesLeft, change->instance);
}

Json ConsumeItemUses(FunctionCall& call) {
  const auto count = WholeNumber(call.parameter["ModifyCount"]);
  if (!count || *count < 1) return InvalidInput("\"ModifyCount\" is a whole number of uses, at least 1");
  return Consume(call, *count);
}

/// A negative change spends uses, as consuming does; only an operator adds them.
Json ModifyItemUses(FunctionCall& call) {
  const auto change = WholeNumber(call.parameter["ModifyCount"]);
  if (!change || *change == 0) return InvalidInput("\"ModifyCount\" is a whole number of uses other than 0");
  // A change of -3 becomes a consumption of 3. The number is held in 64 bits, so even -2147483648
  // can be negated.
  if (*change < 0) return Consume(call, -*change);
  // The function is open to players for the sake of the negative changes above, so the right to
  // add is checked here and not by the registration.
  if (!call.caller.isOperator) {
    return FunctionError(ErrorCode::NOT_ENOUGH_RIGHTS, "Only the server adds uses", ServiceError::NotAuthorized);
  }
  const auto profileId = call.TargetProfile();
  const auto instanceId = Text(call.parameter, "ItemInstanceID");
  const auto instance = FindItem(call.db, profileId, instanceId);
  // Uses are added to instances that already count them; an item without RemainingUses is answered
  // like a missing one.
  if (!instance || !(*instance).Has("RemainingUses")) return InstanceNotFound(instanceId);
  // The sum is formed in 64 bits and capped: 2147483640 held and 10 added give 2147483647, not
  // 2147483650.
  const auto uses = std::min<std::int64_t>((*instance)["RemainingUses"].Int64Or(0) + *change, 2147483647);
  return UsesReply(profileId, instanceId, uses, SetUses(call.db, profileId, instanceId, uses));
}

Json UpdateInvertoryItemDataByKey(FunctionCall& call) {
  const auto profileId = call.TargetProfile();
  const auto instanceId = Text(call.parameter, "InventoryItemID");
  const Json& key = call.parameter["DataKey"];
  const Json& value = call.parameter["DataValue"];
  if (!key.IsString() || key.AsString().empty() || key.AsString().size() > MaxInstanceDataKeyLength) {
    return InvalidInput(fmt::format("\"DataKey\" is a text of 1 to {} characters", MaxInstanceDataKeyLength));
  }
  if (!value.IsString() || value.AsString().size() > MaxInstanceDataValueBytes) {
    return InvalidInput(fmt::format("\"DataValue\" is a text of at most {} bytes", MaxInstanceDataValueBytes));
  }
  // Without this test a player could mark a crate's seal as paid or an item as equipped by writing
  // plain instance data.
  if (std::ranges::find(SERVER_KEYS, key.AsString()) != std::end(SERVER_KEYS)) {
    return FunctionError(ErrorCode::NOT_ENOUGH_RIGHTS, fmt::format("Only the server writes \"{}\"", key.AsString()),
                         ServiceError::NotAuthorized);
  }
  const auto instance = FindItem(call.db, profileId, instanceId);
  if (!instance) return InstanceNotFound(instanceId);
  const Json& data = (*instance)["CustomData"];
  // The limit stops new keys. An item that is full can still have an existing key changed, and an
  // empty value is let through because it erases and adds nothing.
  if (!data.Has(key.AsString()) && !value.AsString().empty() && data.Size() >= MaxInstanceDataKeys) {
    return InvalidInput(fmt::format("An item holds at most {} data keys", MaxInstanceDataKeys));
  }
  const auto updated = SetInstanceData(call.db, profileId, instanceId, key.AsString(), value.AsString());
  if (!updated) return InstanceNotFound(instanceId);
  return Json::Object({{"ProfileID", profileId}, {"Instance", *updated}});
}

/// The caller's crate of this instance id, or the error to answer with.
std::variant<Json, Json> OwnCrate(FunctionCall& call, std::string_view instanceId) {
  auto instance = FindItem(call.db, call.TargetProfile(), instanceId);
  // Both alternatives are Json, so the type cannot choose between them: index 0 is the crate,
  // index 1 the error, and callers test index().
  if (!instance) return std::variant<Json, Json>(std::in_place_index<1>, InstanceNotFound(instanceId));
  if (!IsCrate(call.content, *instance)) {
    return std::variant<Json, Json>(
        std::in_place_index<1>, FunctionError(ErrorCode::ITEM_NOT_AVAILABLE,
                                              fmt::format("{} is no crate", (*instance)["DisplayName"].StringOr())));
  }
  return std::variant<Json, Json>(std::in_place_index<0>, std::move(*instance));
}

Json UnlockLootboxTimerContainer(FunctionCall& call) {
  const auto profileId = call.TargetProfile();
  const auto instanceId = Text(call.parameter, "Key");
  auto crate = OwnCrate(call, instanceId);
  if (crate.index() == 1) return std::get<1>(crate);
  const Json& instance = std::get<0>(crate);
  // The same `now` decides whether the seal holds and what breaking it costs, so the time left
  // cannot reach zero between the two.
  const auto now = NowMs();
  const auto until = SealedUntil(call.content, instance);
  if (!until || *until <= now) {
    return FunctionError(ErrorCode::ITEM_NOT_AVAILABLE, "This crate is not sealed");
  }
  const auto price = SealBreakPrice(call.content, *until, now);
  // Payment comes before the seal is marked as broken; if it is refused, the function ends with
  // the crate still sealed.
  if (!SpendCurrency(call, profileId, price.currency, price.amount)) {
    return FunctionError(ErrorCode::INSUFFICIENT_FUNDS,
                         fmt::format("Breaking the seal costs {} {}", price.amount, price.currency));
  }
  // TimerUnlock is one of SERVER_KEYS, so a player cannot write it through
  // UpdateInvertoryItemDataByKey in place of paying.
  const auto updated = SetInstanceData(call.db, profileId, instanceId, "TimerUnlock", "true");
  if (!updated) return InstanceNotFound(instanceId);
  return Json::Object({{"UpdatedInstance", *updated}});
}

Json UnlockContainer(FunctionCall& call) {
  const auto profileId = call.TargetProfile();
  const auto instanceId = Text(call.parameter, "ItemInstanceID");
  auto crate = OwnCrate(call, instanceId);
  if (crate.index() == 1) return std::get<1>(crate);
  const Json& instance = std::get<0>(crate);
  const auto itemId = instance["ItemId"].StringOr();
  // Naming the item is optional, but a name that is given must match, so a mixed-up instance id
  // does not use up the wrong crate.
  if (const auto named = Text(call.parameter, "ItemID"); !named.empty() && named != itemId) {
    return InvalidInput(fmt::format("That crate is a \"{}\", not a \"{}\"", itemId, named.substr(0, 64)));
  }
  const auto now = NowMs();
  if (const auto until = SealedUntil(call.content, instance); until && *until > now) {
    // Rounded up, so that a seal with 1 ms left shows 0:00:01 and not 0:00:00. With 3,661,000 ms
    // left there are 3661 seconds, shown as 1:01:01.
    const auto seconds = (*until - now + 999) / 1000;
    return FunctionError(
        ErrorCode::LOOTBOX_NOT_AVAILABLE,
        fmt::format("This crate is sealed for {}:{:02}:{:02} more", seconds / 3600, seconds / 60 % 60, seconds % 60));
  }
  const std::string ids[] = {instanceId};
  // The crate goes before anything is rolled, and nothing is granted unless the delete really
  // removed it, so one crate pays for one drop.
  if (RemoveItems(call.db, profileId, ids).empty()) return InstanceNotFound(instanceId);
  const auto drop = RollDrop(call.content, itemId);
  std::vector<ItemGrant> grants;
  grants.reserve(drop.items.size());
  for (const auto& id : drop.items) grants.push_back({id});
  auto granted = GrantItems(call.db, call.content, profileId, grants);
  for (const auto& [code, amount] : drop.currencies) {
    // The amounts join what packs among the items brought: 50 from a pack and 100 from the drop
    // under the same code are reported as 150. A grant that adds nothing is not reported.
    if (const auto added = GrantCurrency(call.db, call.content, profileId, code, amount); added > 0) {
      granted.currencies[code] += added;
    }
  }
  auto currencies = Json::Object();
  for (const auto& [code, amount] : granted.currencies) currencies.Set(code, amount);
  return Json::Object({{"TargetID", profileId},
                       {"GrantedInstances", std::move(granted.instances)},
                       {"GrantedCurrencies", std::move(currencies)}});
}

const RegisterFunction registrations[] = {
    {"GetProfileInventory", Access::Player, &GetProfileInventory},
    {"GetItemByInventoryID", Access::Player, &GetItemByInventoryID},
    {"GetProfileLootboxes", Access::Player, &GetProfileLootboxes},
    {"GetLootboxesBadge", Access::Player, &GetLootboxesBadge},
    {"SetItemEquipState", Access::Player, &SetItemEquipState, Storage::Writes},
    {"RemoveInventoryItemsFromProfile", Access::Player, &RemoveInventoryItemsFromProfile, Storage::Writes},
    {"ConsumeItemUses", Access::Player, &ConsumeItemUses, Storage::Writes},
    {"ModifyItemUses", Access::Player, &ModifyItemUses, Storage::Writes},
    {"UpdateInvertoryItemDataByKey", Access::Player, &UpdateInvertoryItemDataByKey, Storage::Writes},
    {"UnlockLootboxTimerContainer", Access::Player, &UnlockLootboxTimerContainer, Storage::Writes},
    {"UnlockContainer", Access::Player, &UnlockContainer, Storage::Writes},
};

}  // namespace
}  // namespace velkor::server
