#pragma once

#include <string>
#include <vector>

#include "game/menus/hangar/item_ui.h"

namespace velkor {

class UnitCatalog;

/// Fills its object with a card for each entry of a catalogue's section. A missing entry keeps its place in the layout.
class ItemUICollection final : public Component {
 public:
  Ref<ItemUI> itemUIPrefab;
  Ref<UnitCatalog> catalog;
  std::string catalogKey;
  CardContext context = CardContext::Plain;
  bool autoRefresh = true;  ///< rebuild when enabled, and after every change of the list
  bool clearExistingChildren = true;

  void Describe(Fields& fields);

  /// The section's own list: changing it changes it for all who show that section.
  std::vector<Ref<Item>>& Items() const;
  bool Contains(Ref<Item> item) const;
  void AddItem(Ref<Item> item);
  void RemoveItem(Ref<Item> item);
  void RemoveItemAt(int index);
  void ClearItems();

  void RefreshItemUIs();

  /// By position in the list; none for a missing entry.
  const std::vector<Ref<ItemUI>>& GetAllItemUIs() const { return _cards; }
  Ref<ItemUI> GetItemUIAt(int index) const;

  /// Redraws the cards with that item's as the chosen one, which it stays through a rebuild.
  void MarkSelected(Ref<Item> item);

  /// Scrolls to the item's card.
  void Reveal(Ref<Item> item) const;

 private:
  void OnEnable() override;
  void OnListChanged();
  Ref<ItemUI> BuildEntry(Ref<Item> item, int position);

  std::vector<Ref<ItemUI>> _cards;
  Ref<Item> _selected;
};

}  // namespace velkor
