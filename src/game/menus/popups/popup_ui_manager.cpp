/*
 * Creates popups from templates under its own node and hands them back to the caller. Toasts
 * differ: each takes one of a fixed number of slots, or its texts are queued. When a toast is
 * hidden, `OnToastHidden` frees the slot and shows the next in line.
 */
#include "game/menus/popups/popup_ui_manager.h"

#include "engine/scene/register.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_rect.h"

namespace velkor {
namespace {
const RegisterTypes<PopupUIManager> registered;
}  // namespace

void PopupUIManager::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, dailyMissionCompletePopupPrefab, popupRewardPrefab, selectFlagPopupPrefab,
                decalPickerPopupPrefab, noticePrefab);
}

Ref<PopupUI> PopupUIManager::ShowPopup(PopupUIEnum kind, Ref<Sprite> sprite, std::vector<std::string> texts) {
  const auto popup =
      kind == PopupUIEnum::DailyMissionCompletePopup ? ShowToast(std::move(texts)) : Create(PrefabOf(kind), texts);
  if (!popup) return {};
  // Both item rewards share a template, and the free one differs in hiding `hidingObject`.
  if (kind == PopupUIEnum::ItemRewardForFree) popup->HideHidingThings();
  if (sprite) popup->SetImage(sprite);
  return popup;
}

Ref<PopupUI> PopupUIManager::ShowToast(std::vector<std::string> texts) {
  for (int slot = 0; slot < TOAST_SLOTS; ++slot) {
    // The lowest free slot is taken. Slot 0 sits at 0, slot 1 at -216 and slot 2 at -432, so a
    // toast does not move when another goes.
    if (_toasts[slot].toast) continue;
    const auto toast = Create(dailyMissionCompletePopupPrefab, texts);
    if (!toast) return {};
    UiRect::Of(toast->Node()).SetAnchoredPosition({0, -TOAST_SPACING * static_cast<float>(slot)});
    _toasts[slot] = {toast, toast->hidden.Connect([this, slot](PopupUI&) { OnToastHidden(slot); })};
    return toast;
  }
  _queuedToasts.push_back(std::move(texts));
  return {};
}

Ref<PopupUI> PopupUIManager::ShowNotice(std::string_view text) {
  return Create(noticePrefab, std::array{std::string(text)});
}

Ref<PopupUI> PopupUIManager::Create(Ref<PopupUI> prefab, std::span<const std::string> texts) {
  if (!prefab) return {};
  const auto popup = Instantiate(prefab, Node());
  popup->SetTexts(texts);
  return popup;
}

Ref<PopupUI> PopupUIManager::PrefabOf(PopupUIEnum kind) const {
  switch (kind) {
    case PopupUIEnum::ItemRewardForFree:
    case PopupUIEnum::ItemRewardWithAd: return popupRewardPrefab;
    case PopupUIEnum::SelectFlag: return selectFlagPopupPrefab;
    case PopupUIEnum::DecalPicker: return decalPickerPopupPrefab;
    // The toast kind also ends here, as `ShowPopup` sends it to `ShowToast` instead.
    default: return {};
  }
}

void PopupUIManager::OnToastHidden(int slot) {
  // Empties the slot first, so that `ShowToast` below finds it free. Closing also destroys a toast
  // that was merely switched off.
  std::exchange(_toasts[slot], {}).toast->Close();
  // While the manager itself is off, the queue is left as it is and no toast is made.
  if (_queuedToasts.empty() || !IsActiveAndEnabled()) return;
  auto texts = std::move(_queuedToasts.front());
  _queuedToasts.pop_front();
  ShowToast(std::move(texts));
}

}  // namespace velkor
