#pragma once

#include <string_view>

#include "game/core/services/service.h"

namespace velkor {

class Item;

/// The menus, as a match sees them.
class Panels : public Service<Panels> {
 public:
  virtual void OpenPanel(std::string_view /*name*/) {}
  virtual void Back() {}
  virtual std::string_view CurrentPanel() const { return {}; }
  virtual void ShowTextPopup(std::string_view /*text*/) {}

  enum class Reward { Earned, Present };
  virtual void ShowItemPopup(const Item&, Reward) {}
};

}  // namespace velkor
