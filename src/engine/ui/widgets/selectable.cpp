/*
 * Holds what controls have in common: whether they respond, how many pointers are over or pressing
 * them, and the text, key and icon given by content. The setters store their value and pass it to
 * the label or image if there is one; `Awake` runs them again for loaded values.
 */
#include "engine/ui/widgets/selectable.h"

#include "engine/scene/register.h"
#include "engine/ui/canvas.h"
#include "engine/ui/localization.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"

namespace velkor {
namespace {
const RegisterTypes<PointerRelay> registered;
}  // namespace

void Selectable::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, interactable, navigable, face, label, iconImage, _text, _textKey, _icon);
}

// One enabled group that is not interactable, at any height above, is enough to switch the control
// off.
bool Selectable::IsInteractable() const {
  for (Ref<SceneObject> object = Node(); object; object = object->Parent()) {
    const auto group = object->GetComponent<CanvasGroup>();
    if (group && group->IsEnabled() && !group->interactable) return false;
  }
  return interactable;
}

void Selectable::SetLabel(std::string_view text) {
  _text = text;
  _textKey.clear();
  if (!label) return;
  // Takes an earlier key off the label before the literal text goes on.
  if (const auto localized = label->GetComponent<LocalizedText>()) localized->SetKey({});
  label->SetText(text);
}

void Selectable::SetLabelKey(std::string_view key) {
  _textKey = key;
  if (label) label->Node().GetOrAddComponent<LocalizedText>()->SetKey(key);
}

void Selectable::SetIcon(Ref<Sprite> icon) {
  _icon = icon;
  if (!iconImage) return;
  iconImage->sprite = icon;
  iconImage->Node().SetActive(static_cast<bool>(icon));
}

void Selectable::Awake() {
  if (!face) face = GetComponent<Graphic>();
  if (!_textKey.empty()) {
    // A copy is passed because the setter assigns to the very string that the view would refer to.
    // A key wins over plain text.
    SetLabelKey(std::string(_textKey));
  } else if (!_text.empty()) {
    SetLabel(std::string(_text));
  }
  if (_icon) SetIcon(_icon);
}

// Counts rather than flags: with two fingers down, lifting one leaves the control pressed. An exit
// or release that arrives after this reset stops at 0.
void Selectable::OnDisable() { _presses = _hovers = 0; }
void Selectable::OnPointerEnter(const PointerEvent&) { ++_hovers; }
void Selectable::OnPointerExit(const PointerEvent&) { _hovers = std::max(0, _hovers - 1); }
void Selectable::OnPointerDown(const PointerEvent&) { ++_presses; }
void Selectable::OnPointerUp(const PointerEvent&) { _presses = std::max(0, _presses - 1); }

}  // namespace velkor
