/*
 * Switches between the menu's panels and holds back prizes until the main menu is up. `OpenPanel`
 * and `Back` change the current name and the history, then leave the visible change, the cursor
 * and the navigation to `ShowCurrentPanel`. Other code reaches this through the `Panels` service,
 * which `Awake` fills with `MenuPanels`. Held prizes are a list of item ids in the player's
 * progress, emptied when "Main" is opened.
 */
#include "game/menus/navigation/ui_state_manager.h"

#include "engine/base/text.h"
#include "engine/input/input.h"
#include "engine/scene/register.h"
#include "engine/ui/ui.h"
#include "game/core/match_events.h"
#include "game/core/services/panels.h"
#include "game/core/velkor.h"
#include "game/menus/popups/popup_ui_manager.h"
#include "game/progress/item.h"
#include "game/progress/player_progress.h"

namespace velkor {
namespace {

const RegisterTypes<UIStateManager> registered;

/// Where in the save the prizes that wait for the main menu are kept, by item id.
constexpr std::string_view HELD_PRIZES = "heldPrizes";

// Forwards to whichever managers exist at the time of the call. Without one, requests do nothing
// and the current panel is an empty name.
class MenuPanels final : public Panels {
 public:
  void OpenPanel(std::string_view name) override {
    if (UIStateManager::Instance) UIStateManager::Instance->OpenPanel(name);
  }

  void Back() override {
    if (UIStateManager::Instance) UIStateManager::Instance->Back();
  }

  std::string_view CurrentPanel() const override {
    return UIStateManager::Instance ? UIStateManager::Instance->CurrentPanel() : std::string_view();
  }

  void ShowTextPopup(std::string_view text) override {
    if (PopupUIManager::Instance) PopupUIManager::Instance->ShowNotice(text);
  }

  void ShowItemPopup(const Item& item, Reward reward) override {
    // An earned prize is held back outside the main menu. Without a panel manager to hold it, it
    // is shown at once.
    if (reward == Reward::Earned && Velkor::CurrentState() != GameState::Main && UIStateManager::Instance) {
      return UIStateManager::Instance->ShowPrizeOnceInMenu(item);
    }
    if (!PopupUIManager::Instance) return;
    const auto kind = reward == Reward::Present ? PopupUIEnum::ItemRewardWithAd : PopupUIEnum::ItemRewardForFree;
    PopupUIManager::Instance->ShowPopup(kind, item.GetSprite(), {item.title});
  }
};

}  // namespace

void UIStateManager::OpenPanel(std::string_view panelName) {
  const std::string previous = std::exchange(_currentPanel, panelName);
  // An empty name means that no panel was open yet, which is no place to go back to.
  if (!previous.empty()) _panelHistory.push_back(previous);
  // The name is already the new one here, so a listener that asks for `CurrentPanel` gets the
  // panel about to be shown.
  panelOpening(_currentPanel);
  ShowCurrentPanel();
  if (_currentPanel == "Main") ShowHeldPrizes();
}

void UIStateManager::Back() {
  if (_panelHistory.empty()) return;
  _currentPanel = std::move(_panelHistory.back());
  _panelHistory.pop_back();
  ShowCurrentPanel();
}

void UIStateManager::ShowPrizeOnceInMenu(const Item& item) {
  if (!PlayerProgress::Instance) return;
  Json& extras = PlayerProgress::Instance->extras;
  Json* held = extras.Find(HELD_PRIZES);
  // A missing entry, or one that is no array, is replaced by an empty array before the id is
  // added.
  if (!held || !held->IsArray()) held = &extras.Set(HELD_PRIZES, Json::Array());
  held->Push(item.ItemId());
  if (_currentPanel == "Main") ShowHeldPrizes();
}

void UIStateManager::ShowHeldPrizes() {
  if (!PopupUIManager::Instance || !PlayerProgress::Instance) return;
  Json& extras = PlayerProgress::Instance->extras;
  const Json* held = extras.Find(HELD_PRIZES);
  if (!held) return;
  // Copied because `held` points into `extras`, from which the next line erases it. Erasing before
  // the popups are made keeps a prize from being shown twice.
  const Json prizes = *held;
  extras.Erase(HELD_PRIZES);
  for (const Json& id : prizes.Items()) {
    // An id that no longer names an item is passed over, and is gone from the list all the same.
    if (const Ref<Item> item = Item::Find(id.StringOr()))
      PopupUIManager::Instance->ShowPopup(PopupUIEnum::ItemRewardForFree, item->GetSprite(), {item->title});
  }
  if (Velkor::Instance) Velkor::Instance->Save(false);
}

void UIStateManager::Awake() {
  Instance = this;
  Panels::Provide<MenuPanels>();
  for (const auto panel : Node().Children()) panel->SetActive(false);

  // There is no way back into a match that is over.
  Listen(MatchEvents::Get().returningToMenu, [this] {
    _panelHistory.clear();
    _currentPanel.clear();
  });
}

void UIStateManager::Update() {
  if (Velkor::IsMobile() || !IsInMatch()) return;
  // Holding Alt during a match frees the cursor.
  if (Input::WasPressed(Key::LeftAlt) || Input::WasPressed(Key::RightAlt)) Input::SetCursorLocked(false);
  if (Input::WasReleased(Key::LeftAlt) || Input::WasReleased(Key::RightAlt)) Input::SetCursorLocked(true);
}

bool UIStateManager::IsInMatch() const { return EqualsIgnoreCase(_currentPanel, "Stage"); }

void UIStateManager::ShowCurrentPanel() {
  if (!Velkor::IsMobile()) Input::SetCursorLocked(IsInMatch());
  Ui::SetNavigationEnabled(!IsInMatch());
  const auto shown = Node().FindChild(_currentPanel);
  // The loop runs over a copy, so it holds even if a panel that is switched off changes the list
  // of children. The new panel is switched on last, when the others are down. If no child has the
  // name, every panel ends up hidden.
  for (const auto panel : std::vector(Node().Children())) {
    if (panel != shown) panel->SetActive(false);
  }
  if (shown) shown->SetActive(true);
}

}  // namespace velkor
