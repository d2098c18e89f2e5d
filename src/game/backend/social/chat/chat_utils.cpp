/*
 * Keeps one process-wide colour state and turns message data into strings and objects that the
 * chat's rows and dialogs can draw. A colour request initialises the state on first use, looks in
 * the cache by profile id and, on a miss, takes the next entry of the shuffled table. The markup
 * helpers are small wrappers meant to be nested, and of these only the name helper escapes its
 * input. The decoders turn a message's raw JSON into a sticker or an item, and the preview builds
 * on the item decoder.
 */
#include "game/backend/social/chat/chat_utils.h"

#include <fmt/chrono.h>
#include <fmt/format.h>
#include <array>

#include "engine/base/log.h"
#include "engine/scene/register.h"
#include "engine/ui/localization.h"
#include "engine/ui/text/markup.h"
#include "game/backend/core/utils/collections.h"
#include "game/backend/core/utils/date_utils.h"
#include "game/backend/economy/inventory/qrv_inventory_item.h"
#include "game/backend/economy/items/qrv_items_module.h"

namespace velkor::backend {
namespace {

const RegisterTypes<ChatLocalConfig, StickersIcons> registered;

}  // namespace

void ChatLocalConfig::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, ShowDate, UseUniqueColor, DefaultTextColor, SystemTextColor, BubbleTextColor, TagTextColor,
                OwnerBubbleColor, SystemBubbleColor, ColorTable);
}

// ---- colours ----

ChatColorFactory::State& ChatColorFactory::Factory() {
  static State state;
  return state;
}

void ChatColorFactory::InitFactory() {
  auto& factory = Factory();
  factory.CacheProfileColor.clear();
  // Both pointers refer to the settings object itself, not to copies, so the shuffle below
  // reorders the table for every other reader of those settings.
  factory.ChatData = &QRVScriptable::Get<ChatLocalConfig>();
  // The table itself is shuffled, once a run, as the settings hold it.
  factory.ColorList = &const_cast<ChatLocalConfig*>(factory.ChatData)->ColorTable;
  ArrayUtils::Shuffle(*factory.ColorList);
  factory.ColorIndex = 0;
  factory.IsInited = true;
}

// The settings' table keeps its shuffled order; only the cache, the pointers and the index go, and
// IsInited turns false so that the next lookup runs InitFactory.
void ChatColorFactory::Reset() { Factory() = State{}; }

// Needs InitFactory to have run, as GetProfileColor ensures, because even the fallback reads
// ChatData. Colours repeat once the table is used up: with three entries the fourth sender finds
// ColorIndex at 3, wraps to 0 and shares the first sender's colour.
Color ChatColorFactory::GetNextAvailableColor() {
  auto& factory = Factory();
  // An empty table gives every sender the plain text colour.
  if (!factory.ColorList || factory.ColorList->empty()) return factory.ChatData->DefaultTextColor;
  if (factory.ColorIndex >= static_cast<int>(factory.ColorList->size())) factory.ColorIndex = 0;
  return (*factory.ColorList)[factory.ColorIndex++];
}

Color ChatColorFactory::GetProfileColor(const std::string& profileId) {
  auto& factory = Factory();
  if (!factory.IsInited) InitFactory();
  // With unique colours off nothing is cached and the index stays put, so no table entry is used
  // up.
  if (!factory.ChatData->UseUniqueColor) return factory.ChatData->DefaultTextColor;
  if (const auto found = factory.CacheProfileColor.find(profileId); found != factory.CacheProfileColor.end()) {
    return found->second;
  }
  const auto color = GetNextAvailableColor();
  factory.CacheProfileColor[profileId] = color;
  return color;
}

Color ChatColorFactory::GetTagColor() {
  if (!Factory().IsInited) InitFactory();
  return Factory().ChatData->TagTextColor;
}

// ---- markup ----

namespace ChatUtils {

std::string Escape(std::string_view text) { return EscapeMarkup(text); }

std::string MarkNickName(std::string_view name) { return "[<b>" + Escape(name) + "</b>]"; }

// The text goes in as it is, so that marks can be nested; a player's words must pass through
// Escape before they get here. The same holds for AddColorTag and MarkAsMine.
std::string MarkAsItalic(std::string_view text) { return "<i>" + std::string(text) + "</i>"; }

std::string LocalTime(DateTime utc, bool withDate) {
  // The zone offset is in milliseconds; flooring to whole seconds keeps a fraction out of the %S
  // output.
  const auto local =
      std::chrono::floor<std::chrono::seconds>(utc + std::chrono::milliseconds(DateUtils::GetZoneOffset()));
  if (!withDate) return fmt::format("{:%H:%M:%S}", local);
  // The hour is taken from the time since local midnight to print it without a leading zero: 09:05
  // on 7 March 2024 gives "03/07/2024 9:05".
  const std::chrono::hh_mm_ss clock{local - std::chrono::floor<std::chrono::days>(local)};
  return fmt::format("{:%m/%d/%Y} {}:{:02}", local, clock.hours().count(), clock.minutes().count());
}

std::string MarkDate(DateTime utc) { return "[<b>" + LocalTime(utc, false) + "</b>]"; }

std::string AddColorTag(Color color, std::string_view text) {
  return fmt::format("<color=#{}>{}</color>", color.ToHex(), text);
}

std::string MarkAsMine(std::string_view text) { return "<color=orange>" + std::string(text) + "</color>"; }

// The f suffix forces a float division, 159 / 255 being about 0.62; with integers it would give 0.
Color GetMineBubbleColor() { return {159 / 255.0f, 1, 150 / 255.0f, 1}; }

std::optional<ChatSticker> GetSticker(const ChatMessage& message) {
  if (message.ContentRawData.empty()) return std::nullopt;
  try {
    return JsonPlugin::FromJson<ChatSticker>(message.ContentRawData);
  } catch (const std::exception& problem) {
    Log::Error("[ChatUtils] {}", problem.what());
    return std::nullopt;
  }
}

std::shared_ptr<QRVInventoryItem> GetItem(const ChatMessage& message) {
  if (message.ContentRawData.empty()) return nullptr;
  try {
    // The conversion stands inside the try as well, so a standard exception from either step is
    // logged and ends in null.
    return ServiceUtils::ToQRVInventoryItem(JsonPlugin::FromJson<ItemInstance>(message.ContentRawData));
  } catch (const std::exception& problem) {
    Log::Error("[ChatUtils] {}", problem.what());
    return nullptr;
  }
}

std::string PreviewOf(const ChatMessage& message) {
  // The state is checked before the type, so a deleted message shows the notice whatever content
  // it still carries.
  if (message.State == MessageState::DELETED) return Localization::Get(DeletedMessageText);
  switch (message.ContentType) {
    case MessageContent::MESSAGE: return message.ContentRawData;
    case MessageContent::STICKER: return Localization::Get("Chat-Sticker");
    case MessageContent::ITEM: {
      const auto item = GetItem(message);
      return item && !item->BackendInstance.DisplayName.empty()
                 ? Localization::Format(Localization::Get("Chat-ItemNamed"),
                                        std::array{item->BackendInstance.DisplayName})
                 : Localization::Get("Chat-Item");
    }
  }
  return {};
}

}  // namespace ChatUtils
}  // namespace velkor::backend
