#pragma once

// The pictures of the backend's records by id, from the icon tables of the configuration. Each lookup answers no
// sprite when its table is missing from the content or has no picture for the id.

#include "engine/scene/ref.h"
#include "engine/ui/sprite.h"

namespace velkor::backend {

struct QRVSpriteAvatar;
struct QRVCurrency;
class QRVEvent;

namespace AvatarUtils {

Ref<Sprite> GetSprite(const QRVSpriteAvatar& avatar);
Ref<Sprite> GetSprite(const QRVCurrency& currency);
/// The row background of an event.
Ref<Sprite> GetBackgroundSprite(const QRVEvent& event);
Ref<Sprite> GetIconSprite(const QRVEvent& event);
// TODO(economy): `GetSprite` of `QRVItem`, `QRVBaseItem`, `QRVInventoryItem` (item icons by `ItemID`),
// `QRVCurrencyPack` (currency icons by `ID`), `QRVStoreItem` (store icons by `ItemID`), `CalendarInstance`
// (calendar icons by `ID`), `RoulettePosition` (item icons by `ID`) and `QRVTask` (task icons by `PoolID` and `ID`
// joined), with the records of the economy; `ChatSticker` (sticker icons by `ID`) with the chat's.

}  // namespace AvatarUtils
}  // namespace velkor::backend
