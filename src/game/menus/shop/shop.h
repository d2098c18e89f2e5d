#pragma once

#include "game/menus/shop/shop_counter.h"

namespace velkor {

/// A plain shop for a hand-picked list of items. It leaves the lineup alone, and opens on the item that is equipped.
class Shop final : public ShopCounter {
 public:
  bool equipOnPress = false;  ///< pressing an owned item equips it, as suits a tracer's colour
  bool isRandomBuy = false;   ///< the price starts as `randomBuyPrice`
  int randomBuyPrice = 300;

  Shop() : ShopCounter(/*forceSave=*/false) {}
  void Describe(Fields& fields);

  void OnItemClicked(Ref<Item> item);

 private:
  void Start() override;
};

}  // namespace velkor
