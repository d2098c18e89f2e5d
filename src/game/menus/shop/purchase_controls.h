#pragma once

#include "engine/scene/ref.h"

namespace velkor {

class Button;
class Fields;
class Item;
class SceneObject;
class Text;

/// Pays for the item, equips it and saves. False, in silence, when it is owned, not for sale or too dear.
bool Purchase(Ref<Item> item, bool forceSave);

/// The offer that every screen which sells makes for its chosen item. All but the buy button may be left out.
struct PurchaseControls {
  Ref<Button> buyButton;
  Ref<SceneObject> priceTag;  ///< shown with the buy button
  Ref<Text> priceUI;
  Ref<SceneObject> buyWithAdButton;  ///< grants nothing, and is hidden while there is no ad
  Ref<SceneObject> ownedUI;
  Ref<SceneObject> notForSaleUI;
  Ref<Item> youtubeItem;
  Ref<SceneObject> youtubeButton;  ///< shown while the player lacks `youtubeItem`

  void Describe(Fields& fields);

  /// Nothing is offered for no item, nor for one that the player owns.
  void Show(Ref<Item> item) const;
};

}  // namespace velkor
