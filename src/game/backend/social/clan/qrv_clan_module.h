/*
 * Splits clan work into a caller-facing side and a cloud-facing side. Game code calls
 * QRVClanModule, usually through one of the narrow interfaces it implements (IClan, IClanEconomy,
 * IClanTasks, IClanExpirience). Requests go on through the ISvcClan pointer, which SvcClan
 * implements. Replies travel back through the FunctionHandlers given to the adapter and the
 * ClanCallback given by the caller, as the methods themselves return nothing. The module also
 * holds the one piece of shared state, the player's current clan, which methods without a clan id
 * argument depend on. Its three collaborator pointers start null and have to be set before an
 * operation uses them.
 */
#pragma once

// The client of the clans: the player's own clan (its id, the player's role and the clan's record, as the login and
// the player's own joins and leaves tell them), and one cloud function for each clan operation: founding, finding
// and reading clans, invitations and join requests, members and roles, the clan's settings, level, inventory, wallet
// and tasks. The module checks no right: the server does, and its refusal comes back in the result.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/signal.h"
#include "game/backend/core/modules/qrv_module.h"
#include "game/backend/core/modules/svc_executer.h"
#include "game/backend/core/profile/level_records.h"
#include "game/backend/economy/currency/qrv_currency_module.h"
#include "game/backend/economy/inventory/qrv_inventory_item.h"
#include "game/backend/economy/items/qrv_items_module.h"
#include "game/backend/social/clan/clan_meta_data.h"
#include "game/backend/social/clan/clan_records.h"

namespace velkor::backend {

// A forward declaration is enough here because the module only holds pointers to these two types.
// Code that calls through the pointers needs the full definitions.
class IProfile;
class IQRVItems;

// The callback type of every asynchronous operation below. The result arrives by const reference,
// so a receiver that needs it later should copy it rather than keep the address. std::function
// requires a copyable callable, so a lambda that has captured a std::unique_ptr by move does not
// fit. Calling an empty one throws std::bad_function_call.
template <class Result>
using ClanCallback = std::function<void(const Result& result)>;

/// The adapter of the clans: one cloud-function call for each operation, with the body built from its arguments.
class ISvcClan {
 public:
  // Virtual, so that an adapter can be deleted through an ISvcClan pointer and still run the
  // derived destructor.
  virtual ~ISvcClan() = default;
  // The handlers are taken by value throughout this interface, so an implementation can move them
  // into whatever waits for the reply. The other arguments are mostly const references: anything
  // needed after the method returns has to be copied or serialised before then.
  virtual void CreateClan(const FunctionCreateClanRequest& request, FunctionHandlers handlers) = 0;
  // Reads that take no acting profile, such as this one, GetClanMembers, SearchClan and
  // GetClanEntity, identify their target by clan id or name alone and can be made for a clan the
  // player is not in.
  virtual void GetClanFullInfo(const std::string& clanId, FunctionHandlers handlers) = 0;
  // Where both ids are passed, the acting profile comes first and the clan after it. Both are
  // plain strings, so swapped arguments still compile; keep this order when adding an operation.
  virtual void DisbandClan(const std::string& profileId, const std::string& clanId, FunctionHandlers handlers) = 0;
  virtual void AcceptInvite(const std::string& profileId, const std::string& clanId, FunctionHandlers handlers) = 0;
  virtual void DeclineInvite(const std::string& profileId, const std::string& clanId, FunctionHandlers handlers) = 0;
  virtual void JoinToClan(const std::string& profileId, const std::string& clanId, FunctionHandlers handlers) = 0;
  // The constraints describe profiles here and in GetJoinRequestList, while GetClanEntity,
  // GetClanOfProfile and GetProfileInvations take the clan kind. They are different types, so the
  // compiler catches a mix-up.
  virtual void GetClanMembers(const std::string& clanId, const QRVProfileConstraints& constraints,
                              FunctionHandlers handlers) = 0;
  virtual void SearchClan(const std::string& clanName, FunctionHandlers handlers) = 0;
  virtual void GetClanEntity(const std::string& clanId, const QRVClanConstraints& constraints,
                             FunctionHandlers handlers) = 0;
  virtual void GetClanOfProfile(const std::string& profileId, const QRVClanConstraints& constraints,
                                FunctionHandlers handlers) = 0;
  // Two profiles and no clan: the first is the acting one, the second the invited one. The clan is
  // not part of the call, unlike in AcceptJoinRequest, which names it explicitly.
  virtual void InviteToClan(const std::string& profileId, const std::string& invitedProfileId,
                            FunctionHandlers handlers) = 0;
  virtual void GetProfileInvations(const std::string& profileId, const QRVClanConstraints& constraints,
                                   FunctionHandlers handlers) = 0;
  virtual void SendJoinRequest(const std::string& profileId, const std::string& clanId, FunctionHandlers handlers) = 0;
  virtual void GetJoinRequestList(const std::string& clanId, const QRVProfileConstraints& constraints,
                                  FunctionHandlers handlers) = 0;
  // The argument order for acting on another player is acting profile, other profile, clan.
  // DeclineJoinRequest and KickMember follow the same order, and with three strings in a row only
  // the position tells them apart.
  virtual void AcceptJoinRequest(const std::string& profileId, const std::string& acceptedProfileId,
                                 const std::string& clanId, FunctionHandlers handlers) = 0;
  virtual void DeclineJoinRequest(const std::string& profileId, const std::string& declinedProfileId,
                                  const std::string& clanId, FunctionHandlers handlers) = 0;
  virtual void LeaveClan(const std::string& profileId, const std::string& clanId, FunctionHandlers handlers) = 0;
  virtual void UpdateDisplayName(const std::string& profileId, const std::string& clanId, const std::string& name,
                                 FunctionHandlers handlers) = 0;
  virtual void UpdateDescription(const std::string& profileId, const std::string& clanId,
                                 const std::string& description, FunctionHandlers handlers) = 0;
  virtual void UpdateVisibility(const std::string& profileId, const std::string& clanId, ClanVisibility visibility,
                                FunctionHandlers handlers) = 0;
  virtual void UpdateAvatar(const std::string& profileId, const std::string& clanId, const ClanAvatarInfo& avatar,
                            FunctionHandlers handlers) = 0;
  // Keys and values are both strings, so other types must be converted by the caller; a number 42
  // travels as "42". Being a std::map, it holds each key at most once.
  virtual void UpdateCustomData(const std::string& profileId, const std::string& clanId,
                                const std::map<std::string, std::string>& data, FunctionHandlers handlers) = 0;
  virtual void GetCustomData(const std::string& profileId, const std::string& clanId, FunctionHandlers handlers) = 0;
  virtual void GetBadge(const std::string& profileId, FunctionHandlers handlers) = 0;
  virtual void KickMember(const std::string& profileId, const std::string& kickedProfileId, const std::string& clanId,
                          FunctionHandlers handlers) = 0;
  // Four strings in a row, with the clan between the member and the new role. A call written as
  // profile, member, role, clan would compile and send the role id as the clan id.
  virtual void ChangeMemberRole(const std::string& profileId, const std::string& memberProfileId,
                                const std::string& clanId, const std::string& newRoleId, FunctionHandlers handlers) = 0;
  virtual void AddExpirience(const std::string& profileId, const std::string& clanId, int amount,
                             FunctionHandlers handlers) = 0;
  virtual void GetLevelInfo(const std::string& profileId, const std::string& clanId, FunctionHandlers handlers) = 0;
  virtual void GetInventory(const std::string& profileId, const std::string& clanId, FunctionHandlers handlers) = 0;
  // Takes a list even for a single item; there is no separate call for one. The containPack flag
  // is visible only at this level, since the grant methods of IClanEconomy have no such parameter.
  virtual void GrantItems(const std::string& profileId, const std::string& clanId,
                          const std::vector<std::string>& itemIds, bool containPack, FunctionHandlers handlers) = 0;
  virtual void GetCurrency(const std::string& profileId, const std::string& clanId, FunctionHandlers handlers) = 0;
  // Adding and subtracting are separate operations with the same argument list, so the direction
  // lies in the method chosen and amount is the size of the change.
  virtual void AddCurrency(const std::string& profileId, const std::string& clanId, const std::string& code, int amount,
                           FunctionHandlers handlers) = 0;
  virtual void SubtractCurrency(const std::string& profileId, const std::string& clanId, const std::string& code,
                                int amount, FunctionHandlers handlers) = 0;
  // The authentication context is optional, so an implementation has to handle std::nullopt as
  // well as a filled one. The item is named by its instance id, whereas GrantItems takes item ids;
  // both are strings, so the compiler does not tell them apart.
  virtual void TransferItemFromProfileToClan(const std::string& profileId, const std::string& clanId,
                                             const std::optional<AuthenticationContext>& context,
                                             const std::string& itemInstanceId, FunctionHandlers handlers) = 0;
  // Has exactly the same parameters as the transfer the other way, so the method name alone
  // decides the direction.
  virtual void TransferItemFromClanToProfile(const std::string& profileId, const std::string& clanId,
                                             const std::optional<AuthenticationContext>& context,
                                             const std::string& itemInstanceId, FunctionHandlers handlers) = 0;
  virtual void GetTasksForClan(const std::string& profileId, const std::string& clanId, FunctionHandlers handlers) = 0;
  // One operation serves the different ways of changing a task's points: points gives the number
  // and method says how it is applied. IClanTasks exposes only the adding forms, so its callers
  // never choose a ModifyMethod.
  virtual void ModifyTasksPoint(const std::string& profileId, const std::string& clanId, const std::string& taskId,
                                int points, ModifyMethod method, FunctionHandlers handlers) = 0;
  virtual void ResetTasksForClan(const std::string& profileId, const std::string& clanId,
                                 FunctionHandlers handlers) = 0;
};

// The concrete adapter, which joins the calling machinery of SvcExecuter to the ISvcClan contract.
// It declares no data members of its own; what a call needs comes in through its arguments. The
// class is final, so a replacement, for example a fake in a test, should implement ISvcClan
// instead of deriving from this. A new pure virtual method in ISvcClan must also be overridden
// here, or this class becomes abstract and can no longer be created.
class SvcClan final : public SvcExecuter, public ISvcClan {
 public:
  SvcClan() = default;
  // The override keyword on each method makes the compiler reject a signature that has drifted
  // from ISvcClan. Without it, a changed parameter type would quietly declare a second, unrelated
  // method.
  void CreateClan(const FunctionCreateClanRequest& request, FunctionHandlers handlers) override;
  void GetClanFullInfo(const std::string& clanId, FunctionHandlers handlers) override;
  void DisbandClan(const std::string& profileId, const std::string& clanId, FunctionHandlers handlers) override;
  void AcceptInvite(const std::string& profileId, const std::string& clanId, FunctionHandlers handlers) override;
  void DeclineInvite(const std::string& profileId, const std::string& clanId, FunctionHandlers handlers) override;
  void JoinToClan(const std::string& profileId, const std::string& clanId, FunctionHandlers handlers) override;
  void GetClanMembers(const std::string& clanId, const QRVProfileConstraints& constraints,
                      FunctionHandlers handlers) override;
  void SearchClan(const std::string& clanName, FunctionHandlers handlers) override;
  void GetClanEntity(const std::string& clanId, const QRVClanConstraints& constraints,
                     FunctionHandlers handlers) override;
  void GetClanOfProfile(const std::string& profileId, const QRVClanConstraints& constraints,
                        FunctionHandlers handlers) override;
  void InviteToClan(const std::string& profileId, const std::string& invitedProfileId,
                    FunctionHandlers handlers) override;
  void GetProfileInvations(const std::string& profileId, const QRVClanConstraints& constraints,
                           FunctionHandlers handlers) override;
  void SendJoinRequest(const std::string& profileId, const std::string& clanId, FunctionHandlers handlers) override;
  void GetJoinRequestList(const std::string& clanId, const QRVProfileConstraints& constraints,
                          FunctionHandlers handlers) override;
  void AcceptJoinRequest(const std::string& profileId, const std::string& acceptedProfileId, const std::string& clanId,
                         FunctionHandlers handlers) override;
  void DeclineJoinRequest(const std::string& profileId, const std::string& declinedProfileId, const std::string& clanId,
                          FunctionHandlers handlers) override;
  void LeaveClan(const std::string& profileId, const std::string& clanId, FunctionHandlers handlers) override;
  void UpdateDisplayName(const std::string& profileId, const std::string& clanId, const std::string& name,
                         FunctionHandlers handlers) override;
  void UpdateDescription(const std::string& profileId, const std::string& clanId, const std::string& description,
                         FunctionHandlers handlers) override;
  void UpdateVisibility(const std::string& profileId, const std::string& clanId, ClanVisibility visibility,
                        FunctionHandlers handlers) override;
  void UpdateAvatar(const std::string& profileId, const std::string& clanId, const ClanAvatarInfo& avatar,
                    FunctionHandlers handlers) override;
  void UpdateCustomData(const std::string& profileId, const std::string& clanId,
                        const std::map<std::string, std::string>& data, FunctionHandlers handlers) override;
  void GetCustomData(const std::string& profileId, const std::string& clanId, FunctionHandlers handlers) override;
  void GetBadge(const std::string& profileId, FunctionHandlers handlers) override;
  void KickMember(const std::string& profileId, const std::string& kickedProfileId, const std::string& clanId,
                  FunctionHandlers handlers) override;
  void ChangeMemberRole(const std::string& profileId, const std::string& memberProfileId, const std::string& clanId,
                        const std::string& newRoleId, FunctionHandlers handlers) override;
  void AddExpirience(const std::string& profileId, const std::string& clanId, int amount,
                     FunctionHandlers handlers) override;
  void GetLevelInfo(const std::string& profileId, const std::string& clanId, FunctionHandlers handlers) override;
  void GetInventory(const std::string& profileId, const std::string& clanId, FunctionHandlers handlers) override;
  void GrantItems(const std::string& profileId, const std::string& clanId, const std::vector<std::string>& itemIds,
                  bool containPack, FunctionHandlers handlers) override;
  void GetCurrency(const std::string& profileId, const std::string& clanId, FunctionHandlers handlers) override;
  void AddCurrency(const std::string& profileId, const std::string& clanId, const std::string& code, int amount,
                   FunctionHandlers handlers) override;
  void SubtractCurrency(const std::string& profileId, const std::string& clanId, const std::string& code, int amount,
                        FunctionHandlers handlers) override;
  void TransferItemFromProfileToClan(const std::string& profileId, const std::string& clanId,
                                     const std::optional<AuthenticationContext>& context,
                                     const std::string& itemInstanceId, FunctionHandlers handlers) override;
  void TransferItemFromClanToProfile(const std::string& profileId, const std::string& clanId,
                                     const std::optional<AuthenticationContext>& context,
                                     const std::string& itemInstanceId, FunctionHandlers handlers) override;
  void GetTasksForClan(const std::string& profileId, const std::string& clanId, FunctionHandlers handlers) override;
  void ModifyTasksPoint(const std::string& profileId, const std::string& clanId, const std::string& taskId, int points,
                        ModifyMethod method, FunctionHandlers handlers) override;
  void ResetTasksForClan(const std::string& profileId, const std::string& clanId, FunctionHandlers handlers) override;
};

/// Membership and the clan's settings.
class IClan {
 public:
  // Each of the narrow interfaces has a virtual destructor, so deleting through any one of them
  // destroys the whole object.
  virtual ~IClan() = default;

  // Returns a reference, not a snapshot: a reference kept across a join or leave will show the new
  // value. Copy the string if the old id is still needed afterwards.
  virtual const std::string& CurrentClanID() const = 0;
  virtual const std::string& CurrentRoleID() const = 0;
  virtual bool ExistInClan() const = 0;
  // Can be empty even when there is a clan id, because ParseClanInfo takes the entity as an
  // optional of its own. Test this optional before reading it; ExistInClan is no substitute.
  virtual const std::optional<ClanEntity>& CurrentClanEntity() const = 0;

  virtual void CreateClan(const QRVCreateClanRequest& request, ClanCallback<QRVCreateClanResult> done) = 0;
  // Answers with the same result type as GetClanEntity and GetClanOfProfile, so one handler can
  // serve all three. Unlike them it takes no constraints.
  virtual void SearchClanByName(const std::string& clanName, ClanCallback<QRVGetClanEntityResult> done) = 0;
  virtual void GetClanEntity(const std::string& clanId, const QRVClanConstraints& constraints,
                             ClanCallback<QRVGetClanEntityResult> done) = 0;
  virtual void GetClanOfProfile(const std::string& profileId, const QRVClanConstraints& constraints,
                                ClanCallback<QRVGetClanEntityResult> done) = 0;
  virtual void GetClanFullInformation(const std::string& clanId, ClanCallback<QRVGetClanFullInfoResult> done) = 0;
  // Only one profile id is given, while the adapter's InviteToClan needs two. The acting player is
  // not an argument, so the ids must not be forwarded position by position.
  virtual void InviteToClan(const std::string& profileId, ClanCallback<QRVInviteToClanResult> done) = 0;
  // Has no profile argument, so a caller cannot ask for another player's invitations. The adapter
  // spells its counterpart GetProfileInvations, so a text search for one name misses the other.
  virtual void GetProfileInvitations(const QRVClanConstraints& constraints,
                                     ClanCallback<QRVGetProfileInvationsResult> done) = 0;
  virtual void DeclineInvite(const std::string& clanId, ClanCallback<QRVDeclineInviteResult> done) = 0;
  // Shares its result type with JoinToClan, so callers can treat both ways of becoming a member
  // alike.
  virtual void AcceptInvite(const std::string& clanId, ClanCallback<QRVJoinToClanResult> done) = 0;
  virtual void JoinToClan(const std::string& clanId, ClanCallback<QRVJoinToClanResult> done) = 0;
  virtual void SendJoinRequest(const std::string& clanId, ClanCallback<QRVBaseResult> done) = 0;
  // Takes no clan id although the adapter's GetJoinRequestList requires one, so the caller cannot
  // choose the clan. GetClanMemberships below differs: there the clan is the caller's choice.
  virtual void GetClanJoinRequestsList(const QRVProfileConstraints& constraints,
                                       ClanCallback<QRVGetClanJoinRequestListResult> done) = 0;
  virtual void AcceptProfileJoinRequest(const std::string& profileId,
                                        ClanCallback<QRVAcceptDeclineClanRequestResult> done) = 0;
  virtual void DeclineProfileJoinRequest(const std::string& profileId,
                                         ClanCallback<QRVAcceptDeclineClanRequestResult> done) = 0;
  virtual void GetClanMemberships(const std::string& clanId, const QRVProfileConstraints& constraints,
                                  ClanCallback<QRVGetClanMembersResult> done) = 0;
  // The id is that of the member to remove. The adapter's KickMember also wants the acting profile
  // and the clan, neither of which the caller can supply here.
  virtual void KickClanMember(const std::string& profileId, ClanCallback<QRVBaseResult> done) = 0;
  virtual void ChangeMemberRole(const std::string& profileId, const std::string& newRoleId,
                                ClanCallback<QRVChangeRoleResult> done) = 0;
  // Leaving and disbanding take nothing but the callback, so neither can be aimed at a clan of the
  // caller's choosing.
  virtual void LeaveClan(ClanCallback<QRVBaseResult> done) = 0;
  virtual void DisbandClan(ClanCallback<QRVBaseResult> done) = 0;
  virtual void GetClanBadge(ClanCallback<QRVGetClanBadgeResult> done) = 0;

  // The four setters for name, description, visibility and avatar have no clan id, whereas the
  // custom data pair below asks for one explicitly.
  virtual void UpdateClanDisplayName(const std::string& displayName, ClanCallback<QRVBaseResult> done) = 0;
  virtual void UpdateClanDescription(const std::string& description, ClanCallback<QRVBaseResult> done) = 0;
  virtual void UpdateClanVisibility(ClanVisibility visibility, ClanCallback<QRVBaseResult> done) = 0;
  virtual void UpdateClanAvatar(const ClanAvatarInfo& avatar, ClanCallback<QRVBaseResult> done) = 0;
  virtual void UpdateClanCustomData(const std::string& clanId, const std::map<std::string, std::string>& data,
                                    ClanCallback<QRVBaseResult> done) = 0;
  virtual void GetClanCustomData(const std::string& clanId, ClanCallback<QRVGetClanCustomDataResult> done) = 0;
};

/// The clan's level.
class IClanExpirience {
 public:
  virtual ~IClanExpirience() = default;
  // Both level operations deliver a QRVLevelDataResult, so code that shows the level can use the
  // same handler after adding experience as after a plain read.
  virtual void AddExpirienceToClan(const std::string& clanId, int experience,
                                   ClanCallback<QRVLevelDataResult> done) = 0;
  virtual void GetClanLevelDetail(const std::string& clanId, ClanCallback<QRVLevelDataResult> done) = 0;
};

/// The clan's inventory and wallet.
class IClanEconomy {
 public:
  virtual ~IClanEconomy() = default;
  virtual void GetClanInventory(const std::string& clanId, ClanCallback<QRVGetInventoryResult> done) = 0;
  // A convenience for one item. ISvcClan has only the list form, so an id "a" corresponds there to
  // the list {"a"}.
  virtual void GrantItemToClan(const std::string& clanId, const std::string& itemId,
                               ClanCallback<QRVGrantItemsResult> done) = 0;
  virtual void GrantItemsToClan(const std::string& clanId, const std::vector<std::string>& itemIds,
                                ClanCallback<QRVGrantItemsResult> done) = 0;
  virtual void GetClanCurrencies(const std::string& clanId, ClanCallback<QRVGetCurrenciesResult> done) = 0;
  virtual void AddCurrencyToClan(const std::string& clanId, const std::string& code, int amount,
                                 ClanCallback<QRVUpdateCurrencyResult> done) = 0;
  virtual void SubtractCurrencyFromClan(const std::string& clanId, const std::string& code, int amount,
                                        ClanCallback<QRVUpdateCurrencyResult> done) = 0;
  // Only the item instance is passed. The adapter's transfer also takes a profile, a clan and an
  // optional authentication context, none of which this interface lets the caller name.
  virtual void TransferItemFromProfileToClan(const std::string& itemInstanceId,
                                             ClanCallback<QRVClanTransferItemResult> done) = 0;
  virtual void TransferItemFromClanToProfile(const std::string& itemInstanceId,
                                             ClanCallback<QRVClanTransferItemResult> done) = 0;
};

/// The clan's tasks.
class IClanTasks {
 public:
  virtual ~IClanTasks() = default;
  // No task operation takes a clan id, unlike the level, inventory and wallet operations, which
  // all do.
  virtual void GetTasksForClan(ClanCallback<QRVGetTasksForClanResult> done) = 0;
  // Takes no number of points, though the adapter's ModifyTasksPoint needs one, so the amount is
  // not up to the caller. Use AddTaskPoints to choose it.
  virtual void AddTaskPoint(const std::string& taskId, ClanCallback<QRVModifyClanTaskPointsResult> done) = 0;
  virtual void AddTaskPoints(const std::string& taskId, int points,
                             ClanCallback<QRVModifyClanTaskPointsResult> done) = 0;
  // Reports through the same result type as GetTasksForClan, so a handler written for reading the
  // tasks can also take the reply to a reset.
  virtual void ResetTasksForClan(ClanCallback<QRVGetTasksForClanResult> done) = 0;
};

// One object behind all four interfaces, so they share the same clan state and collaborators. With
// several base classes, a pointer to one interface may hold a different address from a pointer to
// the module; convert with C++ casts and never through void*. The class is final, so behaviour is
// varied by changing the collaborators, not by deriving.
class QRVClanModule final : public QRVModule,
                            public IClan,
                            public IClanEconomy,
                            public IClanTasks,
                            public IClanExpirience {
 public:
  QRVClanModule() = default;

  // Signals reach listeners that did not make the request, whereas the done callback answers only
  // the caller. The payload is a const reference, so copy what must outlive the handler.
  Signal<const QRVCreateClanResult&> OnCreateClan;
  Signal<const QRVJoinToClanResult&> OnJoinClan;
  // Carries no payload, and neither does OnDisbandClan, so the signal itself does not tell a
  // listener which clan is meant.
  Signal<> OnLeaveClan;
  Signal<> OnDisbandClan;
  // Acceptance and refusal share one payload type. A single function connected to both this and
  // OnProfileDeclined cannot rely on the type to tell which happened.
  Signal<const QRVAcceptDeclineClanRequestResult&> OnProfileAccepted;
  Signal<const QRVAcceptDeclineClanRequestResult&> OnProfileDeclined;
  Signal<const QRVDeclineInviteResult&> OnDeclineInvation;
  // Has the same payload type as OnJoinClan but is a separate signal, so a listener connected to
  // one is not thereby connected to the other.
  Signal<const QRVJoinToClanResult&> OnProfileAcceptInvation;

  const std::string& CurrentClanID() const override { return _clanId; }
  const std::string& CurrentRoleID() const override { return _roleId; }
  bool ExistInClan() const override { return _existInClan; }
  const std::optional<ClanEntity>& CurrentClanEntity() const override { return _clanEntity; }

  /// The player's clan as the login or the player's own join or leave tells it; an empty id is no clan.
  void ParseClanInfo(const std::string& clanId, const std::string& roleId, const std::optional<ClanEntity>& entity);

  void CreateClan(const QRVCreateClanRequest& request, ClanCallback<QRVCreateClanResult> done) override;
  void SearchClanByName(const std::string& clanName, ClanCallback<QRVGetClanEntityResult> done) override;
  void GetClanEntity(const std::string& clanId, const QRVClanConstraints& constraints,
                     ClanCallback<QRVGetClanEntityResult> done) override;
  void GetClanOfProfile(const std::string& profileId, const QRVClanConstraints& constraints,
                        ClanCallback<QRVGetClanEntityResult> done) override;
  void GetClanFullInformation(const std::string& clanId, ClanCallback<QRVGetClanFullInfoResult> done) override;
  void InviteToClan(const std::string& profileId, ClanCallback<QRVInviteToClanResult> done) override;
  void GetProfileInvitations(const QRVClanConstraints& constraints,
                             ClanCallback<QRVGetProfileInvationsResult> done) override;
  void DeclineInvite(const std::string& clanId, ClanCallback<QRVDeclineInviteResult> done) override;
  void AcceptInvite(const std::string& clanId, ClanCallback<QRVJoinToClanResult> done) override;
  void JoinToClan(const std::string& clanId, ClanCallback<QRVJoinToClanResult> done) override;
  void SendJoinRequest(const std::string& clanId, ClanCallback<QRVBaseResult> done) override;
  void GetClanJoinRequestsList(const QRVProfileConstraints& constraints,
                               ClanCallback<QRVGetClanJoinRequestListResult> done) override;
  void AcceptProfileJoinRequest(const std::string& profileId,
                                ClanCallback<QRVAcceptDeclineClanRequestResult> done) override;
  void DeclineProfileJoinRequest(const std::string& profileId,
                                 ClanCallback<QRVAcceptDeclineClanRequestResult> done) override;
  void GetClanMemberships(const std::string& clanId, const QRVProfileConstraints& constraints,
                          ClanCallback<QRVGetClanMembersResult> done) override;
  void KickClanMember(const std::string& profileId, ClanCallback<QRVBaseResult> done) override;
  void ChangeMemberRole(const std::string& profileId, const std::string& newRoleId,
                        ClanCallback<QRVChangeRoleResult> done) override;
  void LeaveClan(ClanCallback<QRVBaseResult> done) override;
  void DisbandClan(ClanCallback<QRVBaseResult> done) override;
  void GetClanBadge(ClanCallback<QRVGetClanBadgeResult> done) override;

  void UpdateClanDisplayName(const std::string& displayName, ClanCallback<QRVBaseResult> done) override;
  void UpdateClanDescription(const std::string& description, ClanCallback<QRVBaseResult> done) override;
  void UpdateClanVisibility(ClanVisibility visibility, ClanCallback<QRVBaseResult> done) override;
  void UpdateClanAvatar(const ClanAvatarInfo& avatar, ClanCallback<QRVBaseResult> done) override;
  void UpdateClanCustomData(const std::string& clanId, const std::map<std::string, std::string>& data,
                            ClanCallback<QRVBaseResult> done) override;
  void GetClanCustomData(const std::string& clanId, ClanCallback<QRVGetClanCustomDataResult> done) override;

  void AddExpirienceToClan(const std::string& clanId, int experience, ClanCallback<QRVLevelDataResult> done) override;
  void GetClanLevelDetail(const std::string& clanId, ClanCallback<QRVLevelDataResult> done) override;

  void GetClanInventory(const std::string& clanId, ClanCallback<QRVGetInventoryResult> done) override;
  void GrantItemToClan(const std::string& clanId, const std::string& itemId,
                       ClanCallback<QRVGrantItemsResult> done) override;
  void GrantItemsToClan(const std::string& clanId, const std::vector<std::string>& itemIds,
                        ClanCallback<QRVGrantItemsResult> done) override;
  void GetClanCurrencies(const std::string& clanId, ClanCallback<QRVGetCurrenciesResult> done) override;
  void AddCurrencyToClan(const std::string& clanId, const std::string& code, int amount,
                         ClanCallback<QRVUpdateCurrencyResult> done) override;
  void SubtractCurrencyFromClan(const std::string& clanId, const std::string& code, int amount,
                                ClanCallback<QRVUpdateCurrencyResult> done) override;
  void TransferItemFromProfileToClan(const std::string& itemInstanceId,
                                     ClanCallback<QRVClanTransferItemResult> done) override;
  void TransferItemFromClanToProfile(const std::string& itemInstanceId,
                                     ClanCallback<QRVClanTransferItemResult> done) override;

  void GetTasksForClan(ClanCallback<QRVGetTasksForClanResult> done) override;
  void AddTaskPoint(const std::string& taskId, ClanCallback<QRVModifyClanTaskPointsResult> done) override;
  void AddTaskPoints(const std::string& taskId, int points, ClanCallback<QRVModifyClanTaskPointsResult> done) override;
  void ResetTasksForClan(ClanCallback<QRVGetTasksForClanResult> done) override;

  // Within this class the name SvcClan means this pointer and hides the class of the same name; to
  // name the type here, write class SvcClan. The module declares no destructor that would delete
  // the pointee, so its lifetime must be managed elsewhere and cover the module's use of it.
  ISvcClan* SvcClan = nullptr;
  IProfile* Profile = nullptr;
  IQRVItems* Items = nullptr;

 protected:
  // Protected, and the class is final, so it cannot be called from outside on a QRVClanModule; the
  // start has to come by way of the QRVModule base.
  void Init() override;

 private:
  /// The profile's clan state and the module's, in step: the profile's first.
  void Enter(const std::string& clanId, const std::string& roleId, const std::optional<ClanEntity>& entity);

  // The four fields below describe one state and have to change together. Their defaults agree on
  // "no clan": two empty ids, false and no entity, which is what the getters report until clan
  // information arrives.
  std::string _clanId;
  std::string _roleId;
  // Repeats what an empty or filled _clanId already says, so the two must agree: an empty id goes
  // with false. Code that changes one without the other would make ExistInClan contradict
  // CurrentClanID.
  bool _existInClan = false;
  std::optional<ClanEntity> _clanEntity;
};

}  // namespace velkor::backend
