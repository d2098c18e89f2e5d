/*
 * Finds a record's picture by passing the record's id to the icon table for its kind. The public
 * functions pick the table and the key and hand both to Lookup; GetBackgroundSprite asks Table
 * itself, because it needs another method of the events table. A table missing from the content
 * ends as an empty Ref, so callers need not catch ContentError for it.
 */
#include "game/backend/core/profile/avatar_utils.h"

#include "game/backend/core/assets/icons_data.h"
#include "game/backend/core/events/event_records.h"
#include "game/backend/core/profile/profile_records.h"
#include "game/backend/economy/calendar/calendar_records.h"
#include "game/backend/economy/currency/qrv_currency_pack.h"
#include "game/backend/economy/economy_icons.h"
#include "game/backend/economy/items/qrv_item_models.h"
#include "game/backend/economy/roulette/qrv_roulette_module.h"
#include "game/backend/economy/store/qrv_store.h"
#include "game/backend/economy/store/store_window.h"
#include "game/backend/social/chat/chat_records.h"
#include "game/backend/social/chat/chat_utils.h"
#include "game/backend/social/tasks/qrv_task.h"
#include "game/backend/social/tasks/tasks_icons.h"

namespace velkor::backend::AvatarUtils {
namespace {

/// The icon table of its kind, or none when the content has none.
template <class Icons>
const Icons* Table() {
  // Get reports absent content by throwing. Only ContentError becomes null here; any other
  // exception still reaches the caller.
  try {
    return &QRVScriptable::Get<Icons>();
  } catch (const ContentError&) {
    return nullptr;
  }
}

template <class Icons>
Ref<Sprite> Lookup(std::string_view id) {
  const Icons* icons = Table<Icons>();
  return icons ? icons->GetSprite(id) : Ref<Sprite>();
}

}  // namespace

Ref<Sprite> GetSprite(const QRVSpriteAvatar& avatar) { return Lookup<AvatarIcons>(avatar.ID); }

Ref<Sprite> GetSprite(const QRVCurrency& currency) { return Lookup<CurrencyIcons>(currency.Code); }

Ref<Sprite> GetSprite(const QRVBaseItem& item) { return Lookup<ItemsIcons>(item.ItemID); }

// Packs share the table with currencies, so a pack's ID and a currency's Code are keys of one set:
// equal keys give the same picture.
Ref<Sprite> GetSprite(const QRVCurrencyPack& pack) { return Lookup<CurrencyIcons>(pack.ID); }

Ref<Sprite> GetSprite(const QRVStoreItem& item) { return Lookup<StoreIcons>(item.ItemID); }

Ref<Sprite> GetSprite(const ChatSticker& sticker) { return Lookup<StickersIcons>(sticker.ID); }

Ref<Sprite> GetSprite(const CalendarInstance& calendar) { return Lookup<CalendarIcons>(calendar.ID); }

Ref<Sprite> GetSprite(const RoulettePosition& position) { return Lookup<ItemsIcons>(position.ID); }

// The joined string is a temporary that lives until Lookup returns, which keeps the string_view
// parameter valid during the search.
Ref<Sprite> GetSprite(const QRVTask& task) { return Lookup<TasksIcons>(task.PoolID + task.ID); }

Ref<Sprite> GetBackgroundSprite(const QRVEvent& event) {
  const EventsIcons* icons = Table<EventsIcons>();
  return icons ? icons->GetBackgroundSprite(event.ID) : Ref<Sprite>();
}

Ref<Sprite> GetIconSprite(const QRVEvent& event) { return Lookup<EventsIcons>(event.ID); }

}  // namespace velkor::backend::AvatarUtils
