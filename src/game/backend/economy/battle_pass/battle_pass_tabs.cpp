/*
 * Fills two tabs of the battle pass window from data the window has already loaded: the bank
 * levels and the paid tickets. Each drawer hands a list to its scroller together with a row
 * prefab, and a row's Display writes one entry into its widgets. A click on a ticket's price
 * travels from the slot through the request's callback to the tickets drawer, which sends the
 * purchase. After a success the drawer raises ReloadRequest, and the window answers it by loading
 * the pass again.
 */
#include "game/backend/economy/battle_pass/battle_pass_tabs.h"

#include "engine/scene/register.h"
#include "engine/ui/localization.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "game/backend/economy/battle_pass/battle_pass_window.h"
#include "game/backend/economy/store/store_window.h"
#include "game/backend/ui/popup_viewer.h"
#include "game/backend/ui/reward_drawer.h"

namespace velkor::backend {
namespace {

const RegisterTypes<BattlePassBankSlot, BattlePassBankScroller, BattlePassBankDrawer, TicketSlot, TicketScroller,
                    BattlePassTicketsDrawer>
    registered;

void SetActive(const Ref<SceneObject>& object, bool active) {
  if (object) object->SetActive(active);
}

}  // namespace

// ---- the bank ----

void BattlePassBankSlot::Describe(Fields& fields) { VELKOR_FIELDS(fields, Title, Passed, Locked, RewardDrawer); }

void BattlePassBankSlot::Display(const BattlePassBankLevel& level) {
  if (Title) Title->SetText(BattlePassTXTHandler::GetBankSlotTitle(level.TargetIndex));
  SetActive(Passed, level.Reached);
  SetActive(Locked, !level.Available);
  if (RewardDrawer) {
    RewardDrawer->Init();
    auto reward = level.Reward;
    RewardDrawer->Display(&reward);
  }
}

void BattlePassBankDrawer::Describe(Fields& fields) { VELKOR_FIELDS(fields, Scroller, EmptyNote); }

void BattlePassBankDrawer::Awake() { PassPrefabs = &QRVScriptable::Get<BattlePassPrefabs>(); }

void BattlePassBankDrawer::Draw(const std::vector<BattlePassBankLevel>& levels) {
  // The window draws the bank even for a pass whose bank is off, and such a drawer is not shown
  // beforehand, so Awake may not have run and the prefabs are fetched here.
  if (!PassPrefabs) PassPrefabs = &QRVScriptable::Get<BattlePassPrefabs>();
  SetActive(EmptyNote, levels.empty());
  if (!Scroller) return;
  Scroller->HideAll();
  Scroller->Spawn(PassPrefabs->BankSlot, levels);
}

// ---- the tickets ----

void TicketSlot::Describe(Fields& fields) { VELKOR_FIELDS(fields, DisplayName, Description, Button, HeldMark); }

void TicketSlot::Display(const TicketUIRequest& request) {
  Ticket = request.Ticket;
  PurchaseAction = request.PurchaseRequest;
  if (DisplayName) DisplayName->SetText(Ticket.DisplayName);
  if (Description) Description->SetText(Ticket.Description);
  SetActive(HeldMark, request.Puchased);
  if (!Button) return;
  Button->Init();
  // The callback reads Ticket and PurchaseAction at the click, not now, so a slot displayed again
  // for another ticket buys the one it showed last.
  Button->Display(Ticket.Price, [this](const std::string& code, int value) {
    if (PurchaseAction) PurchaseAction(Ticket.ID, code, value);
  });
  Button->SetActivity(!request.Puchased);
}

void BattlePassTicketsDrawer::Describe(Fields& fields) { VELKOR_FIELDS(fields, TicketScroller); }

void BattlePassTicketsDrawer::Awake() {
  BattlePass = &QRVModule::Get<QRVBattlePassModule>();
  PassPrefabs = &QRVScriptable::Get<BattlePassPrefabs>();
}

void BattlePassTicketsDrawer::Draw(const BattlePassInstance& instance, const BattlePassUserInfo& state) {
  BattlePassID = instance.ID;
  // An absent list counts as an empty one: without PurchasedTickets no ticket is drawn as held.
  const auto held = state.PurchasedTickets.value_or(std::vector<std::string>{});
  std::vector<TicketUIRequest> requests;
  for (const auto& ticket : instance.PaidTickets.value_or(std::vector<BattlePassTicket>{})) {
    // Holding is judged by the catalog id, while a purchase sends the ticket's ID; the two are
    // separate values and must not be swapped.
    requests.push_back(
        {ticket, std::ranges::find(held, ticket.GetCatalogID()) != held.end(),
         [this](const std::string& ticketId, const std::string& code, int value) { Purchase(ticketId, code, value); }});
  }
  if (TicketScroller) TicketScroller->Spawn(PassPrefabs->TicketSlot, requests);
}

// The price's code and value arrive with the click but go no further: the module is given only the
// pass and the ticket.
void BattlePassTicketsDrawer::Purchase(const std::string& ticketId, const std::string&, int) {
  BattlePass->PurchaseTicket(BattlePassID, ticketId,
                             [self = Ref<BattlePassTicketsDrawer>(this)](const QRVPurchaseTicketResult& result) {
                               if (self) self->OnPurchased(result);
                             });
}

void BattlePassTicketsDrawer::OnPurchased(const QRVPurchaseTicketResult& result) {
  if (!result.IsSuccess) return PopupViewer::ShowSvcError(result.Error);
  ReloadRequest();
  PopupViewer::ShowSimplePopup({Localization::Get(BattlePassTXTHandler::PurchaseTitle),
                                Localization::Get(BattlePassTXTHandler::PurchaseBody),
                                {}});
}

}  // namespace velkor::backend
