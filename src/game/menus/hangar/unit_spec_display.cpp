/*
 * Shows the data sheet of one item, with its bars made anew on each Show from what SpecsOf reads
 * off the unit's prefab. Awake publishes the instance and hides the sheet, and Update closes it on
 * a press outside.
 */
#include "game/menus/hangar/unit_spec_display.h"

#include "engine/scene/register.h"
#include "engine/ui/localization.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/slider.h"
#include "game/core/catalog/game_asset_catalog.h"
#include "game/menus/hangar/unit_spec.h"
#include "game/progress/item.h"

namespace velkor {
namespace {
const RegisterTypes<SpecBar, UnitSpecDisplay> registered;
}  // namespace

void SpecBar::Describe(Fields& fields) { VELKOR_FIELDS(fields, label, value, barFill); }

void UnitSpecDisplay::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, titleText, descriptionText, barContainer, specBarTemplate, separatorTemplate);
}

void UnitSpecDisplay::Show(Ref<Item> item) {
  const auto prefab = GameAssetCatalog::GetUnitPrefab(item);
  if (!prefab) return Hide();
  ClearChildren(*barContainer);
  Node().SetActive(true);
  // The press that opened the sheet lies outside it, and Update could take it as a reason to close
  // again.
  _outsidePress.IgnoreThisFrame();
  titleText->SetText(ItemName(*item));
  descriptionText->SetText(ItemDescription(*item));

  std::optional<UnitSpec::Group> lastGroup;
  for (const UnitSpec& spec : SpecsOf(*prefab)) {
    // A line is drawn on entering or leaving the combat group. Without combat bars, Body passes
    // into Electronics with no line, and the first bar never has one above it.
    const bool bordersCombat = spec.group == UnitSpec::Group::Combat || lastGroup == UnitSpec::Group::Combat;
    if (lastGroup && lastGroup != spec.group && bordersCombat) Instantiate(separatorTemplate, barContainer);
    lastGroup = spec.group;

    const auto bar = Instantiate(specBarTemplate, barContainer);
    bar->label->SetText(Localization::Get(spec.labelKey));
    bar->value->SetText(spec.text);
    bar->barFill->SetValue(spec.fill);
  }
}

void UnitSpecDisplay::Awake() {
  Instance = this;
  Hide();
}

void UnitSpecDisplay::Update() {
  if (_outsidePress.Misses({Node()})) Hide();
}

}  // namespace velkor
