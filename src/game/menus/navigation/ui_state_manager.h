#pragma once

#include <string>
#include <vector>

#include "engine/scene/component.h"

namespace velkor {

class Item;

/// Shows one panel at a time, and remembers the way back. A panel is a child of its object, known by its name; it
/// learns that it is shown from `OnEnable`. On a desktop the cursor is locked while the match's panel is up.
class UIStateManager final : public Component {
 public:
  static constexpr int EXECUTION_ORDER = -1100;
  static inline Ref<UIStateManager> Instance;

  /// Raised before the panel is shown.
  Signal<std::string_view> panelOpening;

  const std::string& CurrentPanel() const { return _currentPanel; }

  void OpenPanel(std::string_view panelName);

  /// Nothing happens when there is nowhere to go back to.
  void Back();

  /// A prize won in a match would cover its result, which the player has yet to read: it waits for the main menu. It
  /// waits in the save, so that a game quit at the result still shows it when the menu next opens.
  void ShowPrizeOnceInMenu(const Item& item);

 private:
  void Awake() override;
  void Update() override;
  bool IsInMatch() const;
  void ShowCurrentPanel();
  void ShowHeldPrizes();

  std::string _currentPanel;
  std::vector<std::string> _panelHistory;
};

}  // namespace velkor
