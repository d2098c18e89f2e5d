#pragma once

// Three tabs of the battle pass's window: the bank (the levels that carry a bank reward, reached or not, open to the
// player's access or not), the pass's tasks, and the tickets with their prices.

#include <functional>
#include <optional>
#include <string>

#include "engine/scene/component.h"
#include "game/backend/economy/battle_pass/qrv_battle_pass_module.h"
#include "game/backend/ui/scrollers.h"

namespace velkor {
class Text;
}  // namespace velkor

namespace velkor::backend {

class BattlePassPrefabs;
class PurchaseButton;
class RewardDrawer;

class BattlePassBankSlot final : public Component, public IScrollableItem<BattlePassBankLevel> {
 public:
  Ref<Text> Title;
  Ref<SceneObject> Passed, Locked;
  Ref<backend::RewardDrawer> RewardDrawer;

  void Describe(Fields& fields);

  void Display(const BattlePassBankLevel& level) override;
};

class BattlePassBankScroller final : public PreloadScroller<BattlePassBankLevel> {
 public:
  float DeltaToPreload() const override { return 0.7f; }
};

class BattlePassBankDrawer final : public Component {
 public:
  Ref<BattlePassBankScroller> Scroller;
  Ref<SceneObject> EmptyNote;  ///< shown when no level has a bank reward
  const BattlePassPrefabs* PassPrefabs = nullptr;

  void Describe(Fields& fields);

  void Draw(const std::vector<BattlePassBankLevel>& levels);

 private:
  void Awake() override;
};

/// A ticket, whether the player holds it, and what buys it.
struct TicketUIRequest {
  BattlePassTicket Ticket;
  bool Puchased = false;
  std::function<void(const std::string& ticketId, const std::string& code, int value)> PurchaseRequest;
};

class TicketSlot final : public Component, public IScrollableItem<TicketUIRequest> {
 public:
  Ref<Text> DisplayName, Description;
  Ref<PurchaseButton> Button;
  Ref<SceneObject> HeldMark;  ///< shown on a ticket the player holds
  BattlePassTicket Ticket;
  std::function<void(const std::string& ticketId, const std::string& code, int value)> PurchaseAction;

  void Describe(Fields& fields);

  void Display(const TicketUIRequest& request) override;
};

class TicketScroller final : public PreloadScroller<TicketUIRequest> {
 public:
  float DeltaToPreload() const override { return 0.7f; }
};

class BattlePassTicketsDrawer final : public Component {
 public:
  Ref<TicketScroller> TicketScroller;
  Signal<> ReloadRequest;
  std::string BattlePassID;
  IBattlePass* BattlePass = nullptr;
  const BattlePassPrefabs* PassPrefabs = nullptr;

  void Describe(Fields& fields);

  void Draw(const BattlePassInstance& instance, const BattlePassUserInfo& state);
  void Purchase(const std::string& ticketId, const std::string& code, int value);

 private:
  void Awake() override;
  void OnPurchased(const QRVPurchaseTicketResult& result);
};

}  // namespace velkor::backend
