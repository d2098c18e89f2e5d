#pragma once

// The pictures of the backend's records by id, from the icon tables of the configuration. Each lookup answers no
// sprite when its table is missing from the content or has no picture for the id.

#include "engine/scene/ref.h"
#include "engine/ui/sprite.h"

namespace velkor::backend {

struct QRVSpriteAvatar;
struct QRVCurrency;
struct QRVCurrencyPack;
struct QRVStoreItem;
struct ChatSticker;
struct CalendarInstance;
struct RoulettePosition;
class QRVBaseItem;
class QRVEvent;
struct QRVTask;

namespace AvatarUtils {

Ref<Sprite> GetSprite(const QRVSpriteAvatar& avatar);
Ref<Sprite> GetSprite(const QRVCurrency& currency);
/// The row background of an event.
Ref<Sprite> GetBackgroundSprite(const QRVEvent& event);
Ref<Sprite> GetIconSprite(const QRVEvent& event);
/// An item's icon by `ItemID`: of a catalogue item (`QRVItem`) and of an owned one (`QRVInventoryItem`) alike.
Ref<Sprite> GetSprite(const QRVBaseItem& item);
/// A currency pack's, from the currency icons by the pack's `ID`.
Ref<Sprite> GetSprite(const QRVCurrencyPack& pack);
/// A store row's, from the store icons by `ItemID`.
Ref<Sprite> GetSprite(const QRVStoreItem& item);
/// A chat sticker's, from the sticker icons by `ID`.
Ref<Sprite> GetSprite(const ChatSticker& sticker);
/// A calendar's, from the calendar icons by `ID`.
Ref<Sprite> GetSprite(const CalendarInstance& calendar);
/// A roulette position's, from the item icons by `ID`.
Ref<Sprite> GetSprite(const RoulettePosition& position);
/// A task's, from the task icons by its `PoolID` and `ID` joined: "dailyt1".
Ref<Sprite> GetSprite(const QRVTask& task);

}  // namespace AvatarUtils
}  // namespace velkor::backend
