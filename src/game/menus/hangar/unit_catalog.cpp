/*
 * Serves item lists by key, and fills a section from all items of a type when it is first asked
 * for.
 */
#include "game/menus/hangar/unit_catalog.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/scene/register.h"
#include "game/progress/item.h"

namespace velkor {
namespace {
const RegisterTypes<UnitCatalog> registered;
}  // namespace

void UnitCatalog::Section::Describe(Fields& fields) { VELKOR_FIELDS(fields, key, items, gather); }
void UnitCatalog::Describe(Fields& fields) { VELKOR_FIELDS(fields, sections); }

std::vector<Ref<Item>>& UnitCatalog::GetItems(std::string_view key) {
  Section* section = Find(key);
  if (!section) {
    Log::Warning("[UnitCatalog] No section for key: {}", key);
    // Callers get a list they can change, so whatever was added through an earlier unknown key is
    // thrown away.
    _none.clear();
    return _none;
  }
  // Resetting gather makes this run once per section. An item removed later is therefore not
  // gathered again by the next call.
  if (const UnitType type = std::exchange(section->gather, UnitType::Undefined); type != UnitType::Undefined) {
    for (const auto item : Item::All()) {
      // Items already listed by hand keep their place and are not added twice.
      if (item->unitType == type && std::ranges::count(section->items, item) == 0) section->items.push_back(item);
    }
  }
  return section->items;
}

UnitCatalog::Section* UnitCatalog::Find(std::string_view key) {
  // Searching from the back finds the later of two sections with the same key.
  const auto found = std::ranges::find(sections.rbegin(), sections.rend(), key, &Section::key);
  return key.empty() || found == sections.rend() ? nullptr : &*found;
}

}  // namespace velkor
