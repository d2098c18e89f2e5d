/*
 * Declares the records and interfaces through which battle pass calls travel. Function requests
 * derive from FunctionBaseRequest and name their fields in Describe; the Function results mirror
 * the replies, and the QRV results are what callers receive. A caller works with IBattlePass,
 * whose module turns each call into one or more calls on ISvcBattlePass and passes handlers along.
 * Answers arrive through a PassCallback, and changes that other parts may care about are also sent
 * through the signals on IBattlePass.
 */
#pragma once

// The battle pass's module: each operation is one cloud function (a ticket's purchase is two around the catalogue
// purchase). It keeps nothing: the server owns the passes and every player's progress, and the screens read again
// after each change. What it does itself is raise its three events and bring the wallets and the inventory in step
// with what the server paid.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/signal.h"
#include "game/backend/core/format/function_utils.h"
#include "game/backend/core/modules/qrv_module.h"
#include "game/backend/core/modules/svc_executer.h"
#include "game/backend/economy/battle_pass/battle_pass_records.h"
#include "game/backend/social/tasks/tasks_records.h"

namespace velkor::backend {

// A forward declaration is enough here because the module only keeps a pointer; the source file
// includes the full type for its calls.
class IProfile;

/// The pass to read; empty names every pass.
struct QRVBattlePassProfileStateRequest {
  std::string SpecificID;
};

// Base of the experience and reward requests, and sent as it is for calls that need only a profile
// and a pass. The ticket and task requests do not derive from it and carry their own copies of
// these two fields.
struct FunctionBattlePassRequest : FunctionBaseRequest {
  std::string BattlePassID;
  int TimeZone = 0;

  // Describes the base's fields first and then its own. Each derived request must make the same
  // call to its direct base, or the inherited fields would be left out of the description; a new
  // member has to be named in the macro too.
  void Describe(RecordFields& fields) {
    FunctionBaseRequest::Describe(fields);
    VELKOR_FIELDS(fields, BattlePassID, TimeZone);
  }
};

struct FunctionAddPassExpRequest : FunctionBattlePassRequest {
  // Taken from the caller without a check on its sign or size.
  int ExpToAdd = 0;

  void Describe(RecordFields& fields) {
    FunctionBattlePassRequest::Describe(fields);
    VELKOR_FIELDS(fields, ExpToAdd);
  }
};

struct FunctionGetPassRewardRequest : FunctionBattlePassRequest {
  // Receives the `level` argument of GrantAwardToProfile unchanged, so callers must already count
  // levels the way the server's index does.
  int LevelIndex = 0;
  // Asks for the premium reward of the level rather than the ordinary one. The flag reported to
  // the caller is the one in the reply, not this one.
  bool IsPremium = false;

  void Describe(RecordFields& fields) {
    FunctionBattlePassRequest::Describe(fields);
    VELKOR_FIELDS(fields, LevelIndex, IsPremium);
  }
};

// Names a ticket within a pass by TicketID. The catalogue purchase instead goes by the ticket's
// catalogue id, which is found through the ticket itself.
struct FunctionTicketRequest : FunctionBaseRequest {
  std::string BattlePassID;
  std::string TicketID;
  int TimeZone = 0;

  void Describe(RecordFields& fields) {
    FunctionBaseRequest::Describe(fields);
    VELKOR_FIELDS(fields, BattlePassID, TicketID, TimeZone);
  }
};

struct FunctionBattlePassTasksRequest : FunctionBaseRequest {
  std::string BattlePassID;
  // Unset in a request for the whole list, set when one task is given points or has its reward
  // picked up.
  std::optional<std::string> TaskID;
  int TimeZone = 0;

  void Describe(RecordFields& fields) {
    FunctionBaseRequest::Describe(fields);
    VELKOR_FIELDS(fields, BattlePassID, TaskID, TimeZone);
  }
};

// Extends the task request, so the same helper fills everything except Points.
struct FunctionBattlePassAddTaskPointsRequest : FunctionBattlePassTasksRequest {
  int Points = 0;

  void Describe(RecordFields& fields) {
    FunctionBattlePassTasksRequest::Describe(fields);
    VELKOR_FIELDS(fields, Points);
  }
};

struct FunctionBattlePassStatesResult {
  // Optional so that a reply lacking the list can be told from one with an empty list; the module
  // then maps both to an empty vector.
  std::optional<std::vector<BattlePassUserInfo>> ProfileStates;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, ProfileStates); }
};

// Both parts are plain values, unlike the optional Instance of the result that callers get.
struct FunctionBattlePassFullInfoResult {
  BattlePassUserInfo ProfileState;
  BattlePassInstance Instance;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, ProfileState, Instance); }
};

struct FunctionAddPassAddExpResult {
  std::optional<CurrencyAmounts> ExpTable;  ///< pass id to experience, in the reply's order

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, ExpTable); }
};

struct FunctionBattlePassGrantRewardResult {
  std::string InstanceID;
  // Its presence decides whether the module updates currencies and items and raises
  // OnRewardRecived; without it only the result's fields are filled.
  std::optional<GrantRewardResult> RewardResult;
  bool IsPremium = false;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, InstanceID, RewardResult, IsPremium); }
};

// Serves as the reply to a direct grant and, through the type below, as the reply that confirms a
// purchase.
struct FunctionGrantTicketResult {
  std::string BattlePassID;
  std::string BattlePassInstanceID;
  std::string TicketID;
  std::string TicketCatalogID;
  BattlePassTicket Ticket;

  void Describe(RecordFields& fields) {
    VELKOR_FIELDS(fields, BattlePassID, BattlePassInstanceID, TicketID, TicketCatalogID, Ticket);
  }
};

// Adds no fields and inherits Describe, so a confirmation is read exactly like a grant. The module
// takes only the three ids for pass, instance and ticket from it.
struct FunctionPostPurchaseTicketResult : FunctionGrantTicketResult {};

struct QRVGetPlayerBattlePassStatesResult : QRVBaseResult {
  std::vector<BattlePassUserInfo> States;
};

struct QRVGetBattlePassFullInformationResult : QRVBaseResult {
  BattlePassUserInfo ProfileState;
  // Check this before use: it is unset in a result that was not filled from a reply. The two list
  // methods below make that check themselves and return empty lists.
  std::optional<BattlePassInstance> Instance;

  /// One view a level, in the tree's order; none without an instance or a level tree.
  std::vector<BattlePassLevelInfo> GetLevelTreeDetailList() const;
  // One entry for each bank level the instance yields for the player's level and bank access;
  // empty without an instance.
  std::vector<BattlePassBankLevel> GetBankLevelTree() const;
};

struct QRVAddExpirienceToInstanceResult : QRVBaseResult {
  // The number the reply's table holds for the pass, or 0 when that table is missing or empty.
  int NewExp = 0;
  std::string BattlePassID;
};

struct QRVAddExpirienceToAllInstancesResult : QRVBaseResult {
  // Unset when the reply had no table at all, and otherwise keyed by pass id with one entry for
  // each pass in the reply.
  std::optional<std::map<std::string, int>> NewExpTable;
};

struct QRVGrantAwardToPlayerResult : QRVBaseResult {
  std::string BattlePassID;
  // Unset when the reply brought no reward, so test it before reading.
  std::optional<GrantRewardResult> RecivedReward;
  bool IsPremium = false;
};

struct QRVGrantTicketResult : QRVBaseResult {
  std::string BattlePassID;
  std::string BattlePassInstanceID;
  std::string TicketID;
  std::string TicketCatalogID;
  BattlePassTicket Ticket;
};

// A granted ticket plus what was paid for it. The price fields are filled only when the whole
// purchase succeeds; after a failure they keep their defaults and the error tells why.
struct QRVPurchaseTicketResult : QRVGrantTicketResult {
  std::string PriceCode;
  int PriceValue = 0;
};

struct QRVResetBattlePassStateResult : QRVBaseResult {
  // The id the caller asked to reset, since the reply itself carries none.
  std::string BattlePassID;
};

struct QRVGrantPremiumAccessResult : QRVBaseResult {
  std::string BattlePassID;
};

// The module reaches the server only through this interface. Each method takes the profile id
// explicitly, knows nothing of the module's signals and reports through the handlers it is given,
// which hold one callback for success and one for failure.
class ISvcBattlePass {
 public:
  virtual ~ISvcBattlePass() = default;
  virtual void GetProfileBattlePassStates(const std::string& profileId, const std::string& passId,
                                          FunctionHandlers handlers) = 0;
  virtual void GetBattlePassFullInformation(const std::string& profileId, const std::string& passId,
                                            FunctionHandlers handlers) = 0;
  // The amount stands before the pass id here, while the module's method of the same name takes
  // the pass id first.
  virtual void AddExpirienceToInstance(const std::string& profileId, int exp, const std::string& passId,
                                       FunctionHandlers handlers) = 0;
  virtual void GetRewardFromInstance(const std::string& profileId, const std::string& passId, int level, bool premium,
                                     FunctionHandlers handlers) = 0;
  virtual void GetPremiumAccess(const std::string& profileId, const std::string& passId, FunctionHandlers handlers) = 0;
  virtual void ResetInstanceForProfile(const std::string& profileId, const std::string& passId,
                                       FunctionHandlers handlers) = 0;
  // First step of a purchase: the module reads its reply as a whole pass instance and looks up the
  // ticket and its price there.
  virtual void PrePurchaseValidation(const std::string& profileId, const std::string& passId,
                                     const std::string& ticketId, FunctionHandlers handlers) = 0;
  // Last step of a purchase, to be called only after the catalogue purchase has gone through.
  virtual void PostPurchaseValidation(const std::string& profileId, const std::string& passId,
                                      const std::string& ticketId, FunctionHandlers handlers) = 0;
  /// The service's catalogue purchase of a ticket, from "QRVBattlePass".
  virtual void PurchaseTicket(const std::string& catalogId, const std::string& currencyCode, int price,
                              std::function<void()> onPurchased, FunctionFailure onFailure) = 0;
  virtual void GrantTicket(const std::string& profileId, const std::string& passId, const std::string& ticketId,
                           FunctionHandlers handlers) = 0;
  virtual void GetBattlePassTasks(const std::string& profileId, const std::string& passId,
                                  FunctionHandlers handlers) = 0;
  virtual void AddBattlePassTaskPoints(const std::string& profileId, const std::string& passId,
                                       const std::string& taskId, int points, FunctionHandlers handlers) = 0;
  virtual void PickupBattlePassTaskReward(const std::string& profileId, const std::string& passId,
                                          const std::string& taskId, FunctionHandlers handlers) = 0;
};

// Joins the interface to SvcExecuter, which supplies the means to run cloud functions and
// catalogue purchases. It keeps no fields of its own, so calls do not affect each other here.
class SvcBattlePass final : public SvcExecuter, public ISvcBattlePass {
 public:
  void GetProfileBattlePassStates(const std::string& profileId, const std::string& passId,
                                  FunctionHandlers handlers) override;
  void GetBattlePassFullInformation(const std::string& profileId, const std::string& passId,
                                    FunctionHandlers handlers) override;
  void AddExpirienceToInstance(const std::string& profileId, int exp, const std::string& passId,
                               FunctionHandlers handlers) override;
  void GetRewardFromInstance(const std::string& profileId, const std::string& passId, int level, bool premium,
                             FunctionHandlers handlers) override;
  void GetPremiumAccess(const std::string& profileId, const std::string& passId, FunctionHandlers handlers) override;
  void ResetInstanceForProfile(const std::string& profileId, const std::string& passId,
                               FunctionHandlers handlers) override;
  void PrePurchaseValidation(const std::string& profileId, const std::string& passId, const std::string& ticketId,
                             FunctionHandlers handlers) override;
  void PostPurchaseValidation(const std::string& profileId, const std::string& passId, const std::string& ticketId,
                              FunctionHandlers handlers) override;
  void PurchaseTicket(const std::string& catalogId, const std::string& currencyCode, int price,
                      std::function<void()> onPurchased, FunctionFailure onFailure) override;
  void GrantTicket(const std::string& profileId, const std::string& passId, const std::string& ticketId,
                   FunctionHandlers handlers) override;
  void GetBattlePassTasks(const std::string& profileId, const std::string& passId, FunctionHandlers handlers) override;
  void AddBattlePassTaskPoints(const std::string& profileId, const std::string& passId, const std::string& taskId,
                               int points, FunctionHandlers handlers) override;
  void PickupBattlePassTaskReward(const std::string& profileId, const std::string& passId, const std::string& taskId,
                                  FunctionHandlers handlers) override;
};

// The result is passed by reference and is built by the handler that calls this, so a callback
// that needs it later must take a copy.
template <class Result>
using PassCallback = std::function<void(const Result& result)>;

// The signals are members of the interface itself, so a subscriber needs only an IBattlePass and
// not the module's type.
class IBattlePass {
 public:
  virtual ~IBattlePass() = default;

  Signal<const std::string&, int> OnExpirienceAdded;  ///< pass id, experience
  // Raised for a pass level's reward, after the currencies were asked for again and before the
  // items go to the inventory. Rewards of tasks go through OnTaskRewardRecived instead.
  Signal<const GrantRewardResult&> OnRewardRecived;
  // Raised for a ticket granted directly as well as for one bought, in the latter case only after
  // the server confirmed it.
  Signal<const BattlePassTicket&> OnTicketPurchased;
  /// After a task's reward was brought into the wallets and the inventory: the device's own gold follows it.
  Signal<const GrantRewardResult&> OnTaskRewardRecived;

  virtual void GetBattlePassStates(PassCallback<QRVGetPlayerBattlePassStatesResult> done) = 0;
  virtual void GetBattlePassState(const std::string& passId, PassCallback<QRVGetPlayerBattlePassStatesResult> done) = 0;
  virtual void GetBattlePassFullInformation(const std::string& passId,
                                            PassCallback<QRVGetBattlePassFullInformationResult> done) = 0;
  // The result and the event both take the pass id from the server's reply, so rely on that id
  // rather than on the argument.
  virtual void AddExpirienceToInstance(const std::string& passId, int exp,
                                       PassCallback<QRVAddExpirienceToInstanceResult> done) = 0;
  virtual void AddExpirienceToAllActiveInstances(int exp, PassCallback<QRVAddExpirienceToAllInstancesResult> done) = 0;
  virtual void GrantAwardToProfile(const std::string& passId, int level, bool isPremium,
                                   PassCallback<QRVGrantAwardToPlayerResult> done) = 0;
  virtual void ResetBattlePassStateForProfile(const std::string& passId,
                                              PassCallback<QRVResetBattlePassStateResult> done) = 0;
  // Gives the ticket in a single call, with no lookup of a price and no catalogue purchase; use
  // PurchaseTicket when the player has to pay.
  virtual void GrantTicket(const std::string& passId, const std::string& ticketId,
                           PassCallback<QRVGrantTicketResult> done) = 0;
  virtual void PurchaseTicket(const std::string& passId, const std::string& ticketId,
                              PassCallback<QRVPurchaseTicketResult> done) = 0;
  virtual void AddBattlePassTaskPoints(const std::string& passId, const std::string& taskId, int points,
                                       PassCallback<QRVModifyProfileTaskPointsResult> done) = 0;
  virtual void GetBattlePassTasksForProfile(const std::string& passId,
                                            PassCallback<QRVGetTasksForProfileResult> done) = 0;
  virtual void PickupBattlePassTaskReward(const std::string& passId, const std::string& taskId,
                                          PassCallback<QRVModifyProfileTaskPointsResult> done) = 0;
};

/// Made once by the registry; it lives for the whole run and holds nothing between calls but its subscribers.
class QRVBattlePassModule final : public QRVModule, public IBattlePass {
 public:
  void GetBattlePassStates(PassCallback<QRVGetPlayerBattlePassStatesResult> done) override;
  void GetBattlePassState(const std::string& passId, PassCallback<QRVGetPlayerBattlePassStatesResult> done) override;
  void GetBattlePassFullInformation(const std::string& passId,
                                    PassCallback<QRVGetBattlePassFullInformationResult> done) override;
  void AddExpirienceToInstance(const std::string& passId, int exp,
                               PassCallback<QRVAddExpirienceToInstanceResult> done) override;
  void AddExpirienceToAllActiveInstances(int exp, PassCallback<QRVAddExpirienceToAllInstancesResult> done) override;
  void GrantAwardToProfile(const std::string& passId, int level, bool isPremium,
                           PassCallback<QRVGrantAwardToPlayerResult> done) override;
  void ResetBattlePassStateForProfile(const std::string& passId,
                                      PassCallback<QRVResetBattlePassStateResult> done) override;
  void GrantTicket(const std::string& passId, const std::string& ticketId,
                   PassCallback<QRVGrantTicketResult> done) override;
  /// The server's check, the catalogue purchase, then the server's confirmation that it holds the ticket: a
  /// purchase that the last refuses is reported as refused.
  void PurchaseTicket(const std::string& passId, const std::string& ticketId,
                      PassCallback<QRVPurchaseTicketResult> done) override;
  void AddBattlePassTaskPoints(const std::string& passId, const std::string& taskId, int points,
                               PassCallback<QRVModifyProfileTaskPointsResult> done) override;
  void GetBattlePassTasksForProfile(const std::string& passId, PassCallback<QRVGetTasksForProfileResult> done) override;
  /// The reward of a task that is done; `CompleteTask` and `CompleteTier` stay false.
  void PickupBattlePassTaskReward(const std::string& passId, const std::string& taskId,
                                  PassCallback<QRVModifyProfileTaskPointsResult> done) override;

  // Not owned, and null until Init sets it. No method tests it, so none may be called before that.
  ISvcBattlePass* SvcBattlePass = nullptr;
  // Not owned either, and set in Init. The id is asked of it at the start of each operation, so a
  // new operation follows the profile current at that time.
  IProfile* Profile = nullptr;

 protected:
  // Looks up both pointers above, so the executer and the profile module must be obtainable when
  // it runs.
  void Init() override;

 private:
  // Shared by the two public state queries, which differ only in the request they build.
  void GetStates(const QRVBattlePassProfileStateRequest& request,
                 PassCallback<QRVGetPlayerBattlePassStatesResult> done);
};

/// A granted reward brought into the wallets and the inventory: the currencies read again, then `between` (an
/// event), then the items handed to the inventory.
void ApplyGrantedReward(const GrantRewardResult& reward, const std::function<void()>& between = {});

}  // namespace velkor::backend
