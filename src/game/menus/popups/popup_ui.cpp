/*
 * Fills a popup's slots and destroys it when one of its buttons is clicked; being switched off
 * raises `hidden` for whoever tracks it.
 */
#include "game/menus/popups/popup_ui.h"

#include "engine/scene/register.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/widgets/button.h"

namespace velkor {
namespace {
const RegisterTypes<PopupUI> registered;
}  // namespace

void PopupUI::Describe(Fields& fields) { VELKOR_FIELDS(fields, buttons, image, texts, hidingObject); }

void PopupUI::SetTexts(std::span<const std::string> strings) {
  // Stops at the shorter of the two: surplus strings are dropped, and surplus slots keep their
  // text.
  for (std::size_t i = 0; i < strings.size() && i < texts.size(); ++i) texts[i]->SetText(strings[i]);
}

void PopupUI::SetImage(Ref<Sprite> sprite) {
  if (image) image->sprite = sprite;
}

void PopupUI::HideHidingThings() {
  if (hidingObject) hidingObject->SetActive(false);
}

void PopupUI::Close() { Destroy(Node()); }

void PopupUI::Awake() {
  for (const auto button : buttons) Listen(button->clicked, &PopupUI::Close);
}

}  // namespace velkor
