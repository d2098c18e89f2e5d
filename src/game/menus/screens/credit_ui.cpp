/*
 * Counts the clicks on one button and at each fifth gives the player an item, equips it, shows its
 * popup and saves.
 */
#include "engine/scene/register.h"
#include "engine/ui/widgets/button.h"
#include "game/core/services/panels.h"
#include "game/core/velkor.h"
#include "game/progress/inventory_wrapper.h"
#include "game/progress/item.h"

namespace velkor {

/// The credits hide a present for whoever taps the right place often enough.
class CreditUI final : public Component {
 public:
  static constexpr int HIDDEN_PRESENT_TOUCH_COUNT = 5;

  Ref<Button> hiddenPresentButton;
  Ref<Item> presentItem;

  void Describe(Fields& fields) { VELKOR_FIELDS(fields, hiddenPresentButton, presentItem); }

 private:
  void Awake() override {
    Listen(hiddenPresentButton->clicked, [this] {
      // The count is not set back, so the item comes at clicks 5, 10, 15 and so on.
      if (++_touchCount % HIDDEN_PRESENT_TOUCH_COUNT == 0) PopupFreeItem();
    });
  }

  void PopupFreeItem() const {
    InventoryWrapper::AddItem(presentItem);
    // Comes after AddItem, because it equips only what is owned.
    InventoryWrapper::EquipItemIfOwned(presentItem);
    Panels::Get().ShowItemPopup(*presentItem, Panels::Reward::Earned);
    Velkor::Instance->Save(false);
  }

  int _touchCount = 0;
};

namespace {
const RegisterTypes<CreditUI> registered;
}  // namespace

}  // namespace velkor
