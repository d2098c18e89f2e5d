#pragma once

#include <array>
#include <deque>

#include "game/menus/popups/popup_ui.h"

namespace velkor {

enum class PopupUIEnum { DailyMissionCompletePopup, ItemRewardForFree, ItemRewardWithAd, SelectFlag, DecalPicker };

/// Makes popups, over everything else. Toasts share three slots, and wait in line for one.
class PopupUIManager final : public Component {
 public:
  static inline Ref<PopupUIManager> Instance;
  static constexpr int TOAST_SLOTS = 3;
  static constexpr float TOAST_SPACING = 216;

  Ref<PopupUI> dailyMissionCompletePopupPrefab;
  Ref<PopupUI> popupRewardPrefab;
  Ref<PopupUI> selectFlagPopupPrefab;
  Ref<PopupUI> decalPickerPopupPrefab;
  Ref<PopupUI> noticePrefab;

  void Describe(Fields& fields);

  /// None for a kind that has no template, and for a toast that has to wait.
  Ref<PopupUI> ShowPopup(PopupUIEnum kind, Ref<Sprite> sprite = {}, std::vector<std::string> texts = {});

  /// A title, a message and an amount.
  Ref<PopupUI> ShowToast(std::vector<std::string> texts);

  /// A message with a button that dismisses it.
  Ref<PopupUI> ShowNotice(std::string_view text);

 private:
  void Awake() override { Instance = this; }
  Ref<PopupUI> Create(Ref<PopupUI> prefab, std::span<const std::string> texts);
  Ref<PopupUI> PrefabOf(PopupUIEnum kind) const;
  void OnToastHidden(int slot);

  struct ToastSlot {
    Ref<PopupUI> toast;
    Connection hidden;
  };

  std::array<ToastSlot, TOAST_SLOTS> _toasts;
  std::deque<std::vector<std::string>> _queuedToasts;
};

}  // namespace velkor
