/*
 * Builds one card per entry of a catalogue section and keeps track of which item is selected. The
 * list itself belongs to the catalogue; the methods that change it end in OnListChanged, which
 * rebuilds the cards if autoRefresh is on. RefreshItemUIs makes the cards through BuildEntry and
 * then repeats the selection through MarkSelected, since new cards know nothing of it.
 */
#include "game/menus/hangar/item_ui_collection.h"

#include "engine/base/log.h"
#include "engine/scene/register.h"
#include "engine/ui/layout.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/scroll_view.h"
#include "game/menus/hangar/hangar_widgets.h"
#include "game/menus/hangar/unit_catalog.h"
#include "game/progress/item.h"

namespace velkor {
namespace {
const RegisterTypes<ItemUICollection> registered;
}  // namespace

void ItemUICollection::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, itemUIPrefab, catalog, catalogKey, context, autoRefresh, clearExistingChildren);
}

std::vector<Ref<Item>>& ItemUICollection::Items() const { return catalog->GetItems(catalogKey); }
// An empty item is never reported as contained, even if the list has missing entries.
bool ItemUICollection::Contains(Ref<Item> item) const { return item && std::ranges::count(Items(), item) > 0; }

void ItemUICollection::AddItem(Ref<Item> item) {
  if (!item) return;
  Items().push_back(item);
  OnListChanged();
}

void ItemUICollection::RemoveItem(Ref<Item> item) {
  // Takes out the first match only. If there is none, find gives the end, the index equals the
  // size, and RemoveItemAt turns it down.
  if (item) RemoveItemAt(static_cast<int>(std::ranges::find(Items(), item) - Items().begin()));
}

void ItemUICollection::RemoveItemAt(int index) {
  if (index < 0 || index >= std::ssize(Items())) return;
  Items().erase(Items().begin() + index);
  OnListChanged();
}

void ItemUICollection::ClearItems() {
  Items().clear();
  OnListChanged();
}

void ItemUICollection::RefreshItemUIs() {
  if (!itemUIPrefab) return Log::Warning("ItemUICollection: ItemUI prefab is not assigned!");
  if (clearExistingChildren) {
    // The references go together with the objects they point to, and positions count from 0 again.
    _cards.clear();
    ClearChildren(Node());
  }
  int position = 0;
  // Missing entries are stored as empty references, so each card's position still follows the
  // list.
  for (const auto item : Items()) _cards.push_back(BuildEntry(item, position++));
  MarkSelected(_selected);
}

Ref<ItemUI> ItemUICollection::GetItemUIAt(int index) const {
  return index >= 0 && index < std::ssize(_cards) ? _cards[index] : nullptr;
}

void ItemUICollection::MarkSelected(Ref<Item> item) {
  _selected = item;
  for (const auto card : _cards) {
    if (!card) continue;
    // Compares items and not positions, so an item listed twice is marked on both cards. An empty
    // item marks none.
    card->RefreshUI(card->GetItem() == item);
    card->GetComponent<Button>()->SetSelected(card->GetItem() == item);
  }
}

void ItemUICollection::Reveal(Ref<Item> item) const {
  const auto scroll = Node().GetComponentInParent<ScrollView>();
  const auto card = std::ranges::find_if(_cards, [&](Ref<ItemUI> each) { return each && each->GetItem() == item; });
  if (!scroll || card == _cards.end()) return;
  // Cards built in this frame may not have been placed yet, and the scroll needs their final
  // position.
  Layout::Flush();
  scroll->Reveal((*card)->Node());
}

void ItemUICollection::OnEnable() { OnListChanged(); }

void ItemUICollection::OnListChanged() {
  if (autoRefresh) RefreshItemUIs();
}

Ref<ItemUI> ItemUICollection::BuildEntry(Ref<Item> item, int position) {
  if (!item) {
    // A bare rectangle of the prefab's size holds the place, so the cards after it don't move up.
    const auto gap = UiRect::Create(fmt::format("Empty_{}", position), Node());
    if (const auto cardRect = itemUIPrefab->GetComponent<UiRect>()) gap->SetSizeDelta(cardRect->SizeDelta());
    return {};
  }
  const auto card = Instantiate(itemUIPrefab, Node());
  card->Node().SetName(fmt::format("ItemUI_{}", position));
  // Init already draws the marks, and these depend on the context.
  card->context = context;
  card->Init(item);
  return card;
}

}  // namespace velkor
