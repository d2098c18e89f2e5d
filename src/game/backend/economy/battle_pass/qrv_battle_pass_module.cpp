/*
 * Carries out battle pass operations as cloud function calls and turns the replies into results
 * for the caller. The adapter's methods fill a request record and pass it to Execute with a pair
 * of handlers; the module's methods supply the profile id, wrap the caller's callback in such
 * handlers and copy the reply's fields into the result. When a reply carries a reward, the
 * currency and inventory modules are told of it while the result is still being filled. Buying a
 * ticket differs: it chains three calls by hand, each started from the success handler of the one
 * before.
 */
#include "game/backend/economy/battle_pass/qrv_battle_pass_module.h"

#include "game/backend/core/format/cloud_functions.h"
#include "game/backend/core/profile/qrv_profile_module.h"
#include "game/backend/core/service/backend_service.h"
#include "game/backend/core/utils/date_utils.h"
#include "game/backend/core/utils/service_utils.h"
#include "game/backend/economy/currency/qrv_currency_module.h"
#include "game/backend/economy/inventory/qrv_inventory_module.h"
#include "game/backend/economy/items/qrv_items_module.h"
#include "protocol/functions.h"

namespace velkor::backend {
namespace {

// The catalogue that SvcBattlePass::PurchaseTicket buys from, so the item ids handed to that
// method must belong to it.
constexpr std::string_view PASS_CATALOG_VERSION = "QRVBattlePass";

// Fills the fields that the pass requests share. Requests with more fields assign this record to
// their own base part, so a field added to FunctionBattlePassRequest needs filling only here. The
// zone offset is asked for on each call and not kept.
FunctionBattlePassRequest PassRequest(const std::string& profileId, const std::string& passId) {
  FunctionBattlePassRequest body;
  body.ProfileID = profileId;
  body.BattlePassID = passId;
  body.TimeZone = DateUtils::GetZoneOffset();
  return body;
}

// The purchase check, the purchase confirmation and the direct grant all send this same record;
// only the cloud function they name differs.
FunctionTicketRequest TicketRequest(const std::string& profileId, const std::string& passId,
                                    const std::string& ticketId) {
  FunctionTicketRequest body;
  body.ProfileID = profileId;
  body.BattlePassID = passId;
  body.TicketID = ticketId;
  body.TimeZone = DateUtils::GetZoneOffset();
  return body;
}

// Without a task id the optional stays unset, which is how the whole task list is requested; the
// calls about a single task pass its id.
FunctionBattlePassTasksRequest TasksRequest(const std::string& profileId, const std::string& passId,
                                            std::optional<std::string> taskId = {}) {
  FunctionBattlePassTasksRequest body;
  body.ProfileID = profileId;
  body.BattlePassID = passId;
  body.TaskID = std::move(taskId);
  body.TimeZone = DateUtils::GetZoneOffset();
  return body;
}

// Works for a result type that has these five members, whatever its base. The purchase path does
// not use it, because there the ticket comes from the earlier check and not from the last reply.
template <class Result>
void CopyTicket(const FunctionGrantTicketResult& reply, Result& result) {
  result.BattlePassID = reply.BattlePassID;
  result.BattlePassInstanceID = reply.BattlePassInstanceID;
  result.TicketID = reply.TicketID;
  result.TicketCatalogID = reply.TicketCatalogID;
  result.Ticket = reply.Ticket;
}

}  // namespace

// ---- the adapter ----

void SvcBattlePass::GetProfileBattlePassStates(const std::string& profileId, const std::string& passId,
                                               FunctionHandlers handlers) {
  Execute(CloudFunctions::GetPlayerBattlePassStatesMethod, PassRequest(profileId, passId), std::move(handlers));
}

void SvcBattlePass::GetBattlePassFullInformation(const std::string& profileId, const std::string& passId,
                                                 FunctionHandlers handlers) {
  Execute(CloudFunctions::GetBattlePassFullInformationMethod, PassRequest(profileId, passId), std::move(handlers));
}

void SvcBattlePass::AddExpirienceToInstance(const std::string& profileId, int exp, const std::string& passId,
                                            FunctionHandlers handlers) {
  FunctionAddPassExpRequest body;
  // The cast makes this assign only the base part of the body. ExpToAdd lies outside that part and
  // is set on its own afterwards; the reward and task point requests below are built the same way.
  static_cast<FunctionBattlePassRequest&>(body) = PassRequest(profileId, passId);
  body.ExpToAdd = exp;
  Execute(CloudFunctions::AddBattlePassExpirienceMethod, body, std::move(handlers));
}

void SvcBattlePass::GetRewardFromInstance(const std::string& profileId, const std::string& passId, int level,
                                          bool premium, FunctionHandlers handlers) {
  FunctionGetPassRewardRequest body;
  static_cast<FunctionBattlePassRequest&>(body) = PassRequest(profileId, passId);
  // The level goes out exactly as the caller gave it: no range check and no shift between a
  // level's number and its index happens on the way.
  body.LevelIndex = level;
  body.IsPremium = premium;
  Execute(CloudFunctions::GetRewardFromBattlePassInstanceMethod, body, std::move(handlers));
}

void SvcBattlePass::GetPremiumAccess(const std::string& profileId, const std::string& passId,
                                     FunctionHandlers handlers) {
  Execute(CloudFunctions::GrantPremiumAccessToBattlePassMethod, PassRequest(profileId, passId), std::move(handlers));
}

void SvcBattlePass::ResetInstanceForProfile(const std::string& profileId, const std::string& passId,
                                            FunctionHandlers handlers) {
  Execute(CloudFunctions::ResetPlayerStateForBattlePassMethod, PassRequest(profileId, passId), std::move(handlers));
}

void SvcBattlePass::PrePurchaseValidation(const std::string& profileId, const std::string& passId,
                                          const std::string& ticketId, FunctionHandlers handlers) {
  Execute(CloudFunctions::PreTicketPurchaseProccessMethod, TicketRequest(profileId, passId, ticketId),
          std::move(handlers));
}

void SvcBattlePass::PostPurchaseValidation(const std::string& profileId, const std::string& passId,
                                           const std::string& ticketId, FunctionHandlers handlers) {
  Execute(CloudFunctions::PostTicketPurchaseProccessMethod, TicketRequest(profileId, passId, ticketId),
          std::move(handlers));
}

// Goes through the catalogue purchase instead of a cloud function. The success callback receives
// no reply, so a caller must capture whatever it needs for the next step, as the module does with
// the ticket.
void SvcBattlePass::PurchaseTicket(const std::string& catalogId, const std::string& currencyCode, int price,
                                   std::function<void()> onPurchased, FunctionFailure onFailure) {
  PurchaseCatalogItem(PASS_CATALOG_VERSION, catalogId, currencyCode, price, std::move(onPurchased),
                      std::move(onFailure));
}

void SvcBattlePass::GrantTicket(const std::string& profileId, const std::string& passId, const std::string& ticketId,
                                FunctionHandlers handlers) {
  Execute(CloudFunctions::GrantTicketMethod, TicketRequest(profileId, passId, ticketId), std::move(handlers));
}

void SvcBattlePass::GetBattlePassTasks(const std::string& profileId, const std::string& passId,
                                       FunctionHandlers handlers) {
  Execute(CloudFunctions::GetBattlePassTasksMethod, TasksRequest(profileId, passId), std::move(handlers));
}

void SvcBattlePass::AddBattlePassTaskPoints(const std::string& profileId, const std::string& passId,
                                            const std::string& taskId, int points, FunctionHandlers handlers) {
  FunctionBattlePassAddTaskPointsRequest body;
  // TasksRequest takes its id by value into an optional, so here TaskID is always set, even when
  // the given id is empty.
  static_cast<FunctionBattlePassTasksRequest&>(body) = TasksRequest(profileId, passId, taskId);
  body.Points = points;
  Execute(CloudFunctions::AddBattlePassTasksPointsMethod, body, std::move(handlers));
}

void SvcBattlePass::PickupBattlePassTaskReward(const std::string& profileId, const std::string& passId,
                                               const std::string& taskId, FunctionHandlers handlers) {
  Execute(CloudFunctions::PickupBattlePassTaskRewardMethod, TasksRequest(profileId, passId, taskId),
          std::move(handlers));
}

// ---- the results' lists ----

std::vector<BattlePassLevelInfo> QRVGetBattlePassFullInformationResult::GetLevelTreeDetailList() const {
  std::vector<BattlePassLevelInfo> levels;
  // Both checks are needed: the instance may be unset, and an instance may come without a level
  // tree. Either case gives an empty list rather than an error.
  if (!Instance || !Instance->LevelTree) return levels;
  const auto tree = Instance->GetLevelTree();
  // The highest valid index, handed to every level view along with its own index. A tree of three
  // levels gives maxIndex 2 and views for 0, 1 and 2; an empty tree gives -1, so the loop never
  // runs.
  const int maxIndex = static_cast<int>(tree.size()) - 1;
  levels.reserve(tree.size());
  for (int index = 0; index <= maxIndex; ++index) {
    levels.emplace_back(*Instance, ProfileState, tree[static_cast<std::size_t>(index)], index, maxIndex);
  }
  return levels;
}

std::vector<BattlePassBankLevel> QRVGetBattlePassFullInformationResult::GetBankLevelTree() const {
  // Bank levels are worked out from the instance together with the player's own level and bank
  // access, so without an instance there is nothing to build from.
  if (!Instance) return {};
  return Instance->GetBankLevels(ProfileState.PlayerLevel, ProfileState.BankAccess);
}

// ---- the module ----

void ApplyGrantedReward(const GrantRewardResult& reward, const std::function<void()>& between) {
  // Only the currency codes are passed on, not the granted amounts: a reward of 50 of one currency
  // and 10 of another becomes a request naming two codes. No request is made when the reward holds
  // no currency.
  if (!reward.GrantedCurrencies.empty()) {
    std::vector<std::string> codes;
    for (const auto& [code, amount] : reward.GrantedCurrencies) codes.push_back(code);
    QRVModule::Get<QRVCurrencyModule>().ChangeRequest(codes);
  }
  // Runs even if the reward has neither currencies nor items, so a subscriber hears of every
  // reward passed in. At this point the currency request has been issued but the granted items
  // have not yet been handed to the inventory.
  if (between) between();
  // The granted instances are converted to the inventory's own item type and added directly, so
  // unlike the currencies they come from the reply itself.
  if (!reward.GrantedInstances.empty()) {
    QRVModule::Get<QRVInventoryModule>().AddRequest(ServiceUtils::ToQRVInventoryItems(reward.GrantedInstances));
  }
}

// Must run before any operation, since the methods below use both pointers without testing them.
// The member has the same name as the adapter class, which is why the class is written with its
// namespace here.
void QRVBattlePassModule::Init() {
  SvcBattlePass = &SvcExecuter::Get<backend::SvcBattlePass>();
  Profile = &Get<QRVProfileModule>();
}

void QRVBattlePassModule::GetStates(const QRVBattlePassProfileStateRequest& request,
                                    PassCallback<QRVGetPlayerBattlePassStatesResult> done) {
  SvcBattlePass->GetProfileBattlePassStates(
      Profile->ProfileID(), request.SpecificID,
      FunctionUtils::Answer<QRVGetPlayerBattlePassStatesResult, FunctionBattlePassStatesResult>(
          std::move(done), [](const FunctionBattlePassStatesResult& reply, QRVGetPlayerBattlePassStatesResult& result) {
            // A reply without the list is treated as an empty list, so the caller need not tell
            // the two apart.
            result.States = reply.ProfileStates.value_or(std::vector<BattlePassUserInfo>{});
          }));
}

void QRVBattlePassModule::GetBattlePassStates(PassCallback<QRVGetPlayerBattlePassStatesResult> done) {
  // The braces build the request record in place; this and the next method differ only in the id
  // they put into it.
  GetStates({""}, std::move(done));
}

void QRVBattlePassModule::GetBattlePassState(const std::string& passId,
                                             PassCallback<QRVGetPlayerBattlePassStatesResult> done) {
  GetStates({passId}, std::move(done));
}

void QRVBattlePassModule::GetBattlePassFullInformation(const std::string& passId,
                                                       PassCallback<QRVGetBattlePassFullInformationResult> done) {
  SvcBattlePass->GetBattlePassFullInformation(
      Profile->ProfileID(), passId,
      FunctionUtils::Answer<QRVGetBattlePassFullInformationResult, FunctionBattlePassFullInfoResult>(
          std::move(done),
          [](const FunctionBattlePassFullInfoResult& reply, QRVGetBattlePassFullInformationResult& result) {
            // The reply's instance is a plain value, so this assignment always leaves the result's
            // optional set. It is unset only in a result that was never filled here.
            result.ProfileState = reply.ProfileState;
            result.Instance = reply.Instance;
          }));
}

void QRVBattlePassModule::AddExpirienceToInstance(const std::string& passId, int exp,
                                                  PassCallback<QRVAddExpirienceToInstanceResult> done) {
  SvcBattlePass->AddExpirienceToInstance(
      Profile->ProfileID(), exp, passId,
      FunctionUtils::Answer<QRVAddExpirienceToInstanceResult, FunctionAddPassAddExpResult>(
          std::move(done), [this](const FunctionAddPassAddExpResult& reply, QRVAddExpirienceToInstanceResult& result) {
            std::string id;
            int value = 0;
            // Only the table's first entry is used, since one pass was asked for. A reply of one
            // pass with 40 raises the event with that id and 40 and gives NewExp 40. A missing or
            // empty table leaves the id empty and the value 0.
            if (reply.ExpTable && !reply.ExpTable->empty()) {
              id = reply.ExpTable->begin()->first;
              value = static_cast<int>(reply.ExpTable->begin()->second);
            }
            OnExpirienceAdded(id, value);
            // The id comes from the reply's table, not from the passId argument.
            result.BattlePassID = id;
            result.NewExp = value;
          }));
}

// Uses the same cloud function as the single pass version, but reads every entry of the reply's
// table and raises the event once for each.
void QRVBattlePassModule::AddExpirienceToAllActiveInstances(int exp,
                                                            PassCallback<QRVAddExpirienceToAllInstancesResult> done) {
  SvcBattlePass->AddExpirienceToInstance(
      Profile->ProfileID(), exp, "",
      FunctionUtils::Answer<QRVAddExpirienceToAllInstancesResult, FunctionAddPassAddExpResult>(
          std::move(done),
          [this](const FunctionAddPassAddExpResult& reply, QRVAddExpirienceToAllInstancesResult& result) {
            // A missing table leaves NewExpTable unset and raises nothing, while a table that is
            // present but empty gives a set, empty map.
            if (!reply.ExpTable) return;
            auto& table = result.NewExpTable.emplace();
            for (const auto& [id, value] : *reply.ExpTable) {
              // Events follow the order of the reply's table; the result's map is sorted by pass
              // id, so the two orders can differ.
              OnExpirienceAdded(id, static_cast<int>(value));
              table[id] = static_cast<int>(value);
            }
          }));
}

void QRVBattlePassModule::GrantAwardToProfile(const std::string& passId, int level, bool isPremium,
                                              PassCallback<QRVGrantAwardToPlayerResult> done) {
  SvcBattlePass->GetRewardFromInstance(
      Profile->ProfileID(), passId, level, isPremium,
      FunctionUtils::Answer<QRVGrantAwardToPlayerResult, FunctionBattlePassGrantRewardResult>(
          std::move(done),
          [this](const FunctionBattlePassGrantRewardResult& reply, QRVGrantAwardToPlayerResult& result) {
            if (reply.RewardResult) {
              // Capturing the reply by reference is sound only because ApplyGrantedReward calls
              // the function before it returns. It must not be stored for later, as the reply
              // belongs to this handler's call.
              ApplyGrantedReward(*reply.RewardResult, [this, &reply] { OnRewardRecived(*reply.RewardResult); });
            }
            // Filled whether or not a reward came, so a caller tells a reply without a reward by
            // RecivedReward being unset.
            result.BattlePassID = reply.InstanceID;
            result.RecivedReward = reply.RewardResult;
            result.IsPremium = reply.IsPremium;
          }));
}

void QRVBattlePassModule::ResetBattlePassStateForProfile(const std::string& passId,
                                                         PassCallback<QRVResetBattlePassStateResult> done) {
  // The reply is read as an empty record and names no pass, so the id in the result is the one
  // asked for. It is captured by value because the answer may come after the caller's string is
  // gone.
  auto handlers = FunctionUtils::Answer<QRVResetBattlePassStateResult>(
      std::move(done),
      [passId](const FunctionEmptyResult&, QRVResetBattlePassStateResult& result) { result.BattlePassID = passId; });
  SvcBattlePass->ResetInstanceForProfile(Profile->ProfileID(), passId, std::move(handlers));
}

void QRVBattlePassModule::GrantTicket(const std::string& passId, const std::string& ticketId,
                                      PassCallback<QRVGrantTicketResult> done) {
  SvcBattlePass->GrantTicket(
      Profile->ProfileID(), passId, ticketId,
      FunctionUtils::Answer<QRVGrantTicketResult, FunctionGrantTicketResult>(
          std::move(done), [this](const FunctionGrantTicketResult& reply, QRVGrantTicketResult& result) {
            // The event is raised before the result is filled, so subscribers hear of the ticket
            // ahead of the caller's callback.
            OnTicketPurchased(reply.Ticket);
            CopyTicket(reply, result);
          }));
}

// Runs check, purchase and confirmation in turn, each in the handler of the previous step. Every
// way out goes through `finish` or through `fail`, which ends in `finish`. A failure at any step
// skips the remaining ones.
void QRVBattlePassModule::PurchaseTicket(const std::string& passId, const std::string& ticketId,
                                         PassCallback<QRVPurchaseTicketResult> done) {
  // The callback is shared because the handlers below each copy `finish`; all copies must see the
  // same callback for the guard in it to work.
  auto pending = std::make_shared<PassCallback<QRVPurchaseTicketResult>>(std::move(done));
  auto finish = [pending](const QRVPurchaseTicketResult& result) {
    // Empties the shared callback before calling it, so it runs at most once even if two handlers
    // fire or the callback leads back here. An empty callback from the caller is passed over as
    // well.
    if (auto once = std::exchange(*pending, nullptr)) once(result);
  };
  auto fail = [finish](const QRVError& error) {
    QRVPurchaseTicketResult result;
    result.Fail(error);
    finish(result);
  };
  // Read once and captured, so all three steps name the same profile even if the current one
  // changes while a reply is awaited.
  const std::string profileId = Profile->ProfileID();
  FunctionHandlers check;
  check.onFailure = fail;
  check.onSuccess = [this, profileId, passId, ticketId, finish, fail](const protocol::ExecuteFunctionResult& reply) {
    BattlePassInstance instance;
    // A delivered reply can still hold an error or an unreadable record; this stops the purchase
    // before anything is charged.
    if (auto error = FunctionUtils::ReadResult(reply, instance)) return fail(*error);
    const auto& tickets = instance.GetPaidTickets();
    // Searches the paid tickets of the pass the server just sent, so the price charged below is
    // the server's current one and not one the caller remembered. If an id occurs twice, the first
    // match wins.
    const auto found = std::ranges::find(tickets, ticketId, &BattlePassTicket::ID);
    if (found == tickets.end()) {
      return fail(QRVError{0, ErrorCode::TICKET_NOT_FOUND, fmt::format("The pass sells no ticket \"{}\"", ticketId)});
    }
    // This refers into `instance`, which ends with this handler. The purchase callback below
    // therefore captures the ticket by value, and a reference capture there would dangle.
    const auto& ticket = *found;
    SvcBattlePass->PurchaseTicket(
        ticket.GetCatalogID(), ticket.Price.CurrencyID, ticket.Price.CurrencyValue,
        [this, profileId, passId, ticketId, ticket, finish, fail] {
          FunctionHandlers post;
          post.onFailure = [ticket, fail](const QRVError& error) {
            // The charge was made before the step that failed: the balance shown must follow it.
            QRVModule::Get<QRVCurrencyModule>().ChangeRequest(ticket.Price.CurrencyID);
            fail(error);
          };
          post.onSuccess = [this, ticket, finish, fail](const protocol::ExecuteFunctionResult& confirmed) {
            // Asked for before the confirmation is read, because the currency was spent whether
            // the server then accepts or refuses the ticket.
            QRVModule::Get<QRVCurrencyModule>().ChangeRequest(ticket.Price.CurrencyID);
            // The server's refusal here means it does not hold the ticket: that is no purchase.
            FunctionPostPurchaseTicketResult post;
            if (auto error = FunctionUtils::ReadResult(confirmed, post)) return fail(*error);
            // Raised only once the confirmation has been read without error, and before the
            // caller's callback runs.
            OnTicketPurchased(ticket);
            QRVPurchaseTicketResult result;
            // Set by hand because this path builds its result itself instead of going through
            // FunctionUtils::Answer.
            result.IsSuccess = true;
            result.BattlePassID = post.BattlePassID;
            result.BattlePassInstanceID = post.BattlePassInstanceID;
            result.TicketID = post.TicketID;
            // The ids above come from the confirmation, while the ticket and its price come from
            // the check, so the result reports the price that was actually requested in the
            // purchase.
            result.Ticket = ticket;
            result.TicketCatalogID = ticket.GetCatalogID();
            result.PriceCode = ticket.Price.CurrencyID;
            result.PriceValue = ticket.Price.CurrencyValue;
            finish(result);
          };
          SvcBattlePass->PostPurchaseValidation(profileId, passId, ticketId, std::move(post));
        },
        fail);
  };
  SvcBattlePass->PrePurchaseValidation(profileId, passId, ticketId, std::move(check));
}

void QRVBattlePassModule::GetBattlePassTasksForProfile(const std::string& passId,
                                                       PassCallback<QRVGetTasksForProfileResult> done) {
  SvcBattlePass->GetBattlePassTasks(
      Profile->ProfileID(), passId,
      FunctionUtils::Answer<QRVGetTasksForProfileResult, FunctionProfileTasksResult>(
          std::move(done), [](const FunctionProfileTasksResult& reply, QRVGetTasksForProfileResult& result) {
            // As with the states, a missing task list becomes an empty one; the reset date is
            // passed on as the reply gives it.
            result.Tasks = reply.Tasks.value_or(std::vector<QRVProfileTask>{});
            result.ResetDate = reply.NextResetDate;
          }));
}

void QRVBattlePassModule::AddBattlePassTaskPoints(const std::string& passId, const std::string& taskId, int points,
                                                  PassCallback<QRVModifyProfileTaskPointsResult> done) {
  using Reply = FunctionModifyTaskResult<QRVProfileTask>;
  SvcBattlePass->AddBattlePassTaskPoints(
      Profile->ProfileID(), passId, taskId, points,
      FunctionUtils::Answer<QRVModifyProfileTaskPointsResult, Reply>(
          std::move(done), [this](const Reply& reply, QRVModifyProfileTaskPointsResult& result) {
            // Points may or may not bring a reward. Only when one came are the currencies and
            // items updated and the task reward event raised.
            if (reply.RewardResult) {
              ApplyGrantedReward(*reply.RewardResult, [this, &reply] { OnTaskRewardRecived(*reply.RewardResult); });
            }
            result.Task = reply.Task;
            result.CompleteTask = reply.CompleteTask;
            result.CompleteTier = reply.CompleteTier;
            result.ReceivedReward = reply.RewardResult;
          }));
}

void QRVBattlePassModule::PickupBattlePassTaskReward(const std::string& passId, const std::string& taskId,
                                                     PassCallback<QRVModifyProfileTaskPointsResult> done) {
  using Reply = FunctionModifyTaskResult<QRVProfileTask>;
  SvcBattlePass->PickupBattlePassTaskReward(
      Profile->ProfileID(), passId, taskId,
      FunctionUtils::Answer<QRVModifyProfileTaskPointsResult, Reply>(
          std::move(done), [this](const Reply& reply, QRVModifyProfileTaskPointsResult& result) {
            // Handled as in AddBattlePassTaskPoints, so subscribers to OnTaskRewardRecived need
            // not know whether the reward came with the points or was picked up later.
            if (reply.RewardResult) {
              ApplyGrantedReward(*reply.RewardResult, [this, &reply] { OnTaskRewardRecived(*reply.RewardResult); });
            }
            result.Task = reply.Task;
            result.ReceivedReward = reply.RewardResult;
          }));
}

}  // namespace velkor::backend
