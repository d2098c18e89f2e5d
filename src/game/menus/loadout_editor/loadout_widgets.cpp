/*
 * Fills the editor's reusable widgets with data and passes their presses on to handlers given by
 * the caller. A LoadoutRow clones its cell template once for each HardpointCell and lets the
 * WeaponView on each clone draw the weapon, count and mark. ConfirmBox holds one pending action,
 * which Ask sets and the yes button runs.
 */
#include "game/menus/loadout_editor/loadout_widgets.h"

#include "engine/scene/register.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "engine/ui/theme.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/text_field.h"
#include "game/menus/hangar/hangar_widgets.h"
#include "game/menus/loadout_editor/weapon_texts.h"

namespace velkor {
namespace {
const RegisterTypes<WeaponView, LoadoutRow, ConfirmBox> registered;
}  // namespace

void WeaponView::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, icon, title, countText, description, outline, badges);
}

void WeaponView::Show(std::string_view weapon, int count, DesignatorMark mark) {
  // A count of 0 or 1 shows no number. From 2 on it reads "x2", in its own text if the view has
  // one and otherwise in grey behind the title.
  const std::string times = count > 1 ? fmt::format("x{}", count) : "";
  const std::string suffix = countText || times.empty() ? "" : fmt::format("  <color=#9E9E9EFF>{}</color>", times);
  ShowSprite(icon, WeaponIcon(weapon));
  if (title) title->SetText(WeaponDisplayName(weapon) + suffix);
  if (countText) countText->SetText(times);
  if (description) description->SetText(WeaponInfoText(weapon));
  if (outline) {
    outline->SetEnabled(mark != DesignatorMark::None);
    outline->borderColor = mark == DesignatorMark::Missing ? Theme::DANGER : Theme::ACCENT;
  }
  const auto types = TypeBadges(weapon);
  // Stops at the shorter of the two lists, so the index is valid in both.
  for (std::size_t i = 0; i < std::min(badges.size(), types.size()); ++i) {
    badges[i]->FindChild("Word")->GetComponent<Text>()->SetText(types[i].text);
    ShowSprite(badges[i]->FindChild("Sign")->GetComponent<UiImage>(), HangarIcon(types[i].icon));
  }
}

void LoadoutRow::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, label, source, renameField, cells, cellTemplate, activeMark, lock, stripWidth, maxCellWidth);
  VELKOR_FIELDS(fields, viewButton, renameButton, deleteButton, changeButton, equipButton);
}

void LoadoutRow::FillCells(std::span<const HardpointCell> strip, const CellHandler& onCellClicked) {
  const auto count = static_cast<float>(strip.size());
  const float spacing = cells->GetComponent<RowLayout>()->spacing;
  for (const HardpointCell& entry : strip) {
    const auto cell = Instantiate(cellTemplate, cells);
    cell->Node().SetName(fmt::format("{} {}", onCellClicked ? "Station" : "Cell", entry.index + 1));
    UiRect& rect = UiRect::Of(cell->Node());
    // The cells share what the gaps leave, up to the maximum width. With a strip of 690 and a
    // spacing of 4, 10 cells would get 65.4 and are held to 56, while 15 get about 42.3. An empty
    // strip never reaches this division.
    rect.SetSizeDelta({std::min((stripWidth - spacing * (count - 1)) / count, maxCellWidth), rect.SizeDelta().y});
    cell->Show(entry.weapon, entry.count, entry.mark);

    const auto button = cell->GetComponent<Button>();
    // Calling an empty std::function throws, so the button is disabled when there is no handler.
    button->SetEnabled(static_cast<bool>(onCellClicked));
    // The index is copied on its own because the entry belongs to the caller's strip, which may be
    // gone by the time of a press.
    Listen(button->clicked, [=, index = entry.index] { onCellClicked(index, cell->Node()); });
  }
}

void LoadoutRow::Offer(Ref<Button> button, std::function<void()> action) {
  button->Node().SetActive(true);
  Listen(button->clicked, std::move(action));
}

void LoadoutRow::StartRename() {
  label->Node().SetActive(false);
  renameField->Node().SetActive(true);
  // Editing starts from the name the label shows, so the value is set before the field takes over.
  renameField->SetValue(label->GetText());
  renameField->BeginEditing();
}

void ConfirmBox::Describe(Fields& fields) { VELKOR_FIELDS(fields, message, yesButton, noButton); }

void ConfirmBox::Ask(std::string_view question, std::function<void()> onYes) {
  // A new question replaces the action of the one before. The action is in place before the box
  // appears, since yes calls it unchecked.
  _onYes = std::move(onYes);
  message->SetText(question);
  Node().SetActive(true);
}

void ConfirmBox::Awake() {
  Listen(noButton->clicked, [this] { Node().SetActive(false); });
  Listen(yesButton->clicked, [this] {
    // Closed first, so the action already finds the box hidden. Answering no leaves the action
    // stored but unused until the next question replaces it.
    Node().SetActive(false);
    _onYes();
  });
}

}  // namespace velkor
