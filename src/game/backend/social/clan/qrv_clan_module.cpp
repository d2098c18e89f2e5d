/*
 * Runs clan operations for the current player by calling cloud functions and turning their replies
 * into result objects. A module method usually adds ids from the profile module, the adapter packs
 * them into a request body and picks the function to execute, and a handler built here maps the
 * reply onto the result for the caller's callback. Creating, joining, leaving and disbanding also
 * rewrite the clan id, role and entity held in both this module and the profile module, before
 * events and callbacks run. Init has to come first, because it sets the pointers these calls go
 * through.
 */
#include "game/backend/social/clan/qrv_clan_module.h"

#include "game/backend/core/format/cloud_functions.h"
#include "game/backend/core/profile/qrv_profile_module.h"
#include "game/backend/economy/inventory/qrv_inventory_module.h"
#include "game/backend/economy/items/qrv_items_module.h"

namespace velkor::backend {
namespace {

// Used where the function needs a profile and a clan and nothing else, such as joining, leaving or
// disbanding. ProfileID may be empty: GetClanFullInfo sends the clan id alone.
FunctionClanRequest ClanBody(const std::string& profileId, const std::string& clanId) {
  FunctionClanRequest body;
  body.ProfileID = profileId;
  body.ClanID = clanId;
  return body;
}

// ID has no fixed meaning; the function that receives the body decides it. SearchClan puts a clan
// name there, InviteToClan the invited profile, GetInventory and GetCurrency the clan id. Check
// those four callers before changing how the field is filled.
FunctionIDRequest IdBody(const std::string& profileId, const std::string& id) {
  FunctionIDRequest body;
  body.ProfileID = profileId;
  body.ID = id;
  return body;
}

// Fills the identifying part shared by the four metadata updates. Each caller then sets the one
// field its function is about, and the remaining fields keep their defaults.
FunctionUpdateClanMetaDataRequest MetaBody(const std::string& profileId, const std::string& clanId) {
  FunctionUpdateClanMetaDataRequest body;
  body.ProfileID = profileId;
  body.ClanID = clanId;
  return body;
}

// Shared by accepting and declining, so ProfileIDToJoin holds the applicant even when the answer
// is no. ProfileID is the member who decides, and swapping the two strings would still compile.
FunctionAcceptJoinRequest JoinRequestBody(const std::string& profileId, const std::string& applicantId,
                                          const std::string& clanId) {
  FunctionAcceptJoinRequest body;
  body.ProfileID = profileId;
  body.ProfileIDToJoin = applicantId;
  body.ClanID = clanId;
  return body;
}

// Amount is passed on as given, for adding and subtracting alike. The direction comes from the
// cloud function the caller picks, so no sign is changed here.
FunctionChangeClanCurrencyRequest CurrencyBody(const std::string& profileId, const std::string& clanId,
                                               const std::string& code, int amount) {
  FunctionChangeClanCurrencyRequest body;
  body.ProfileID = profileId;
  body.ClanID = clanId;
  body.Code = code;
  body.Amount = amount;
  return body;
}

// Both transfer directions use the same body; only the function name tells them apart. The context
// is optional and goes into the request as it was received, present or not.
FunctionClanTransferItemRequest TransferBody(const std::string& profileId, const std::string& clanId,
                                             const std::optional<AuthenticationContext>& context,
                                             const std::string& itemInstanceId) {
  FunctionClanTransferItemRequest body;
  body.ProfileID = profileId;
  body.ClanID = clanId;
  body.ProfileAuthContext = context;
  body.ItemInstanceID = itemInstanceId;
  return body;
}

// Serves both reading and resetting the tasks, which need the same two ids.
FunctionClanTasksRequest TasksBody(const std::string& profileId, const std::string& clanId) {
  FunctionClanTasksRequest body;
  body.ProfileID = profileId;
  body.ClanID = clanId;
  return body;
}

/// A reply whose body nobody reads: success alone.
template <class Result = QRVBaseResult>
FunctionHandlers Plain(ClanCallback<Result> done) {
  // No mapping function is passed, so no field of the result is copied from a reply here. Use it
  // only where the caller can do without extra data.
  return FunctionUtils::Answer<Result>(std::move(done));
}

// Shared by searching by name, fetching by id and fetching by profile, so all three hand the
// caller one entity in the same result type. The clan state held by the module is left alone:
// looking at a clan does not enter it.
FunctionHandlers EntityAnswer(ClanCallback<QRVGetClanEntityResult> done) {
  return FunctionUtils::Answer<QRVGetClanEntityResult, FunctionGetClanEntityResult>(
      std::move(done), [](const FunctionGetClanEntityResult& reply, QRVGetClanEntityResult& result) {
        result.ClanEntity = reply.ClanEntity;
      });
}

// Adding and subtracting report through the same three fields. TargetID comes from the reply here,
// whereas GetClanCurrencies fills it with the clan id it was asked for.
FunctionHandlers CurrencyAnswer(ClanCallback<QRVUpdateCurrencyResult> done) {
  return FunctionUtils::Answer<QRVUpdateCurrencyResult, FunctionChangeCurrencyResult>(
      std::move(done), [](const FunctionChangeCurrencyResult& reply, QRVUpdateCurrencyResult& result) {
        result.TargetID = reply.TargetID;
        result.BalanceChange = reply.BalanceChange;
        result.UpdatedCurrency = reply.UpdatedCurrency;
      });
}

// Used for both directions. Every id is taken from the reply, not from the request, so the caller
// sees what the backend reported, including the TransferID that it could not know beforehand.
FunctionHandlers TransferAnswer(ClanCallback<QRVClanTransferItemResult> done) {
  return FunctionUtils::Answer<QRVClanTransferItemResult, FunctionClanTransferItemResult>(
      std::move(done), [](const FunctionClanTransferItemResult& reply, QRVClanTransferItemResult& result) {
        result.ProfileID = reply.ProfileID;
        result.ClanID = reply.ClanID;
        result.ItemInstanceID = reply.ItemInstanceID;
        result.TransferID = reply.TransferID;
      });
}

// Reading and resetting answer with the same data, so a caller can redraw its task list after a
// reset without asking again. The reply's NextResetDate becomes ResetDate in the result.
FunctionHandlers TasksAnswer(ClanCallback<QRVGetTasksForClanResult> done) {
  return FunctionUtils::Answer<QRVGetTasksForClanResult, FunctionClanTasksResult>(
      std::move(done), [](const FunctionClanTasksResult& reply, QRVGetTasksForClanResult& result) {
        result.Tasks = reply.Tasks;
        result.ResetDate = reply.NextResetDate;
      });
}

// The reply is itself a LevelInfo and is stored whole. IsNewLevel and NewLevelReward are not set
// by this mapping; AddExpirienceToClan has its own mapping that fills them.
FunctionHandlers LevelAnswer(ClanCallback<QRVLevelDataResult> done) {
  return FunctionUtils::Answer<QRVLevelDataResult, LevelInfo>(
      std::move(done), [](const LevelInfo& reply, QRVLevelDataResult& result) { result.LevelInfo = reply; });
}

}  // namespace

// ---- the adapter ----

void SvcClan::CreateClan(const FunctionCreateClanRequest& request, FunctionHandlers handlers) {
  // Takes a finished body, unlike its neighbours that build one from single values.
  // QRVClanModule::CreateClan fills in the ids and settings first.
  Execute(CloudFunctions::CreateClanMethod, request, std::move(handlers));
}

// The empty braces become an empty ProfileID, so this lookup does not tell the backend in the body
// who is asking.
void SvcClan::GetClanFullInfo(const std::string& clanId, FunctionHandlers handlers) {
  Execute(CloudFunctions::GetClanFullInformationMethod, ClanBody({}, clanId), std::move(handlers));
}

void SvcClan::DisbandClan(const std::string& profileId, const std::string& clanId, FunctionHandlers handlers) {
  Execute(CloudFunctions::DisbandClanMethod, ClanBody(profileId, clanId), std::move(handlers));
}

void SvcClan::AcceptInvite(const std::string& profileId, const std::string& clanId, FunctionHandlers handlers) {
  Execute(CloudFunctions::AcceptClanInvationMethod, ClanBody(profileId, clanId), std::move(handlers));
}

void SvcClan::DeclineInvite(const std::string& profileId, const std::string& clanId, FunctionHandlers handlers) {
  Execute(CloudFunctions::DeclineClanInvationMethod, ClanBody(profileId, clanId), std::move(handlers));
}

void SvcClan::JoinToClan(const std::string& profileId, const std::string& clanId, FunctionHandlers handlers) {
  Execute(CloudFunctions::JoinToClanMethod, ClanBody(profileId, clanId), std::move(handlers));
}

// Uses the same request type as GetJoinRequestList, a clan id plus constraints on the profile
// data. Only the function name separates members from applicants.
void SvcClan::GetClanMembers(const std::string& clanId, const QRVProfileConstraints& constraints,
                             FunctionHandlers handlers) {
  FunctionGetClanProfilesRequest body;
  body.ClanID = clanId;
  body.Constraints = constraints;
  Execute(CloudFunctions::GetClanMembersMethod, body, std::move(handlers));
}

// The searched name travels in the ID field of the generic body, with an empty ProfileID.
void SvcClan::SearchClan(const std::string& clanName, FunctionHandlers handlers) {
  Execute(CloudFunctions::FindClanMethod, IdBody({}, clanName), std::move(handlers));
}

// Identifies the clan by ClanID and leaves ProfileID at its default. GetClanOfProfile sends the
// same request type the other way round.
void SvcClan::GetClanEntity(const std::string& clanId, const QRVClanConstraints& constraints,
                            FunctionHandlers handlers) {
  GetClanEntityRequest body;
  body.ClanID = clanId;
  body.Constraints = constraints;
  Execute(CloudFunctions::GetClanEntityMethod, body, std::move(handlers));
}

// Fills ProfileID instead of ClanID, since the caller knows the player but not the clan. The
// function name tells the backend which of the two to look at.
void SvcClan::GetClanOfProfile(const std::string& profileId, const QRVClanConstraints& constraints,
                               FunctionHandlers handlers) {
  GetClanEntityRequest body;
  body.ProfileID = profileId;
  body.Constraints = constraints;
  Execute(CloudFunctions::GetClanOfProfileMethod, body, std::move(handlers));
}

// ProfileID is the one who invites and ID the one invited. No clan id is sent.
void SvcClan::InviteToClan(const std::string& profileId, const std::string& invitedProfileId,
                           FunctionHandlers handlers) {
  Execute(CloudFunctions::InviteToClanMethod, IdBody(profileId, invitedProfileId), std::move(handlers));
}

void SvcClan::GetProfileInvations(const std::string& profileId, const QRVClanConstraints& constraints,
                                  FunctionHandlers handlers) {
  FunctionGetInvationsRequest body;
  body.ProfileID = profileId;
  body.Constraints = constraints;
  Execute(CloudFunctions::GetProfileInvationsMethod, body, std::move(handlers));
}

void SvcClan::SendJoinRequest(const std::string& profileId, const std::string& clanId, FunctionHandlers handlers) {
  Execute(CloudFunctions::SendClanJoinRequestMethod, ClanBody(profileId, clanId), std::move(handlers));
}

// The request names the clan but not the player asking, unlike accepting or declining an
// applicant, which send both.
void SvcClan::GetJoinRequestList(const std::string& clanId, const QRVProfileConstraints& constraints,
                                 FunctionHandlers handlers) {
  FunctionGetClanProfilesRequest body;
  body.ClanID = clanId;
  body.Constraints = constraints;
  Execute(CloudFunctions::GetClanJoinRequestListMethod, body, std::move(handlers));
}

void SvcClan::AcceptJoinRequest(const std::string& profileId, const std::string& acceptedProfileId,
                                const std::string& clanId, FunctionHandlers handlers) {
  Execute(CloudFunctions::AcceptClanJoinRequestMethod, JoinRequestBody(profileId, acceptedProfileId, clanId),
          std::move(handlers));
}

// The declined profile travels in ProfileIDToJoin, because the body type is the one used for
// accepting.
void SvcClan::DeclineJoinRequest(const std::string& profileId, const std::string& declinedProfileId,
                                 const std::string& clanId, FunctionHandlers handlers) {
  Execute(CloudFunctions::DeclineClanJoinRequestMethod, JoinRequestBody(profileId, declinedProfileId, clanId),
          std::move(handlers));
}

void SvcClan::LeaveClan(const std::string& profileId, const std::string& clanId, FunctionHandlers handlers) {
  Execute(CloudFunctions::LeaveClanMethod, ClanBody(profileId, clanId), std::move(handlers));
}

// The body comes from MetaBody with DisplayName added. A new metadata setting can follow the same
// three steps: build the shared part, set one field, execute the matching function.
void SvcClan::UpdateDisplayName(const std::string& profileId, const std::string& clanId, const std::string& name,
                                FunctionHandlers handlers) {
  auto body = MetaBody(profileId, clanId);
  body.DisplayName = name;
  Execute(CloudFunctions::UpdateClanDisplayNameMethod, body, std::move(handlers));
}

void SvcClan::UpdateDescription(const std::string& profileId, const std::string& clanId, const std::string& description,
                                FunctionHandlers handlers) {
  auto body = MetaBody(profileId, clanId);
  body.Description = description;
  Execute(CloudFunctions::UpdateClanDescriptionMethod, body, std::move(handlers));
}

void SvcClan::UpdateVisibility(const std::string& profileId, const std::string& clanId, ClanVisibility visibility,
                               FunctionHandlers handlers) {
  auto body = MetaBody(profileId, clanId);
  body.Visibility = visibility;
  Execute(CloudFunctions::UpdateClanVisibilityMethod, body, std::move(handlers));
}

void SvcClan::UpdateAvatar(const std::string& profileId, const std::string& clanId, const ClanAvatarInfo& avatar,
                           FunctionHandlers handlers) {
  auto body = MetaBody(profileId, clanId);
  body.AvatarInfo = avatar;
  Execute(CloudFunctions::UpdateClanAvatarMethod, body, std::move(handlers));
}

// Does not use MetaBody, because custom data has a request type of its own. The whole map is sent
// as UpdateRequest; an empty map is sent too and not filtered out here.
void SvcClan::UpdateCustomData(const std::string& profileId, const std::string& clanId,
                               const std::map<std::string, std::string>& data, FunctionHandlers handlers) {
  FunctionUpdateCustomDataRequest body;
  body.ProfileID = profileId;
  body.ClanID = clanId;
  body.UpdateRequest = data;
  Execute(CloudFunctions::UpdateClanCustomDataMethod, body, std::move(handlers));
}

void SvcClan::GetCustomData(const std::string& profileId, const std::string& clanId, FunctionHandlers handlers) {
  Execute(CloudFunctions::GetClanCustomDataMethod, ClanBody(profileId, clanId), std::move(handlers));
}

// Needs no clan id: the counts are asked for by profile, so the call also makes sense for a player
// who is in no clan.
void SvcClan::GetBadge(const std::string& profileId, FunctionHandlers handlers) {
  FunctionBaseRequest body;
  body.ProfileID = profileId;
  Execute(CloudFunctions::GetClanBadgeMethod, body, std::move(handlers));
}

// Three ids of the same type sit side by side: the member acting, the member to remove, and the
// clan. The compiler cannot catch a mix-up, so keep the argument order in step with
// KickClanMember.
void SvcClan::KickMember(const std::string& profileId, const std::string& kickedProfileId, const std::string& clanId,
                         FunctionHandlers handlers) {
  FunctionKickClanMemberRequest body;
  body.ProfileID = profileId;
  body.ProfileIDToKick = kickedProfileId;
  body.ClanID = clanId;
  Execute(CloudFunctions::KickClanMemberMethod, body, std::move(handlers));
}

// ProfileID is the member who makes the change and ProfileIDToChange the one who gets the new
// role. The body is filled in a different order from the parameters, so match by name when
// editing.
void SvcClan::ChangeMemberRole(const std::string& profileId, const std::string& memberProfileId,
                               const std::string& clanId, const std::string& newRoleId, FunctionHandlers handlers) {
  FunctionChangeRoleRequest body;
  body.ProfileID = profileId;
  body.ClanID = clanId;
  body.ProfileIDToChange = memberProfileId;
  body.NewRoleID = newRoleId;
  Execute(CloudFunctions::ChangeClanMemberRoleMethod, body, std::move(handlers));
}

// The amount goes into ExpToAdd, so it is a difference to add and not a new total.
void SvcClan::AddExpirience(const std::string& profileId, const std::string& clanId, int amount,
                            FunctionHandlers handlers) {
  FunctionAddClanExpRequest body;
  body.ProfileID = profileId;
  body.ClanID = clanId;
  body.ExpToAdd = amount;
  Execute(CloudFunctions::AddExperienceToClanMethod, body, std::move(handlers));
}

void SvcClan::GetLevelInfo(const std::string& profileId, const std::string& clanId, FunctionHandlers handlers) {
  Execute(CloudFunctions::GetClanExperienceMethod, ClanBody(profileId, clanId), std::move(handlers));
}

// The clan id goes into ID, not into a ClanID field, because this function takes the generic id
// body. GetCurrency does the same.
void SvcClan::GetInventory(const std::string& profileId, const std::string& clanId, FunctionHandlers handlers) {
  Execute(CloudFunctions::GetClanInventoryMethod, IdBody(profileId, clanId), std::move(handlers));
}

// One ContainPack flag covers the whole list of items. It is worked out by GrantItemsToClan in the
// module; the adapter only forwards it.
void SvcClan::GrantItems(const std::string& profileId, const std::string& clanId,
                         const std::vector<std::string>& itemIds, bool containPack, FunctionHandlers handlers) {
  GrantItemsToClanRequest body;
  body.ProfileID = profileId;
  body.ClanID = clanId;
  body.ItemsIDs = itemIds;
  body.ContainPack = containPack;
  Execute(CloudFunctions::GrantItemsToClanMethod, body, std::move(handlers));
}

void SvcClan::GetCurrency(const std::string& profileId, const std::string& clanId, FunctionHandlers handlers) {
  Execute(CloudFunctions::GetClanVirtualCurrencyMethod, IdBody(profileId, clanId), std::move(handlers));
}

void SvcClan::AddCurrency(const std::string& profileId, const std::string& clanId, const std::string& code, int amount,
                          FunctionHandlers handlers) {
  Execute(CloudFunctions::AddClanVirtualCurrencyMethod, CurrencyBody(profileId, clanId, code, amount),
          std::move(handlers));
}

// The amount keeps its sign. To take 50, pass 50: the body holds Amount = 50, exactly as
// AddCurrency would send it, and the subtracting function gives it its meaning.
void SvcClan::SubtractCurrency(const std::string& profileId, const std::string& clanId, const std::string& code,
                               int amount, FunctionHandlers handlers) {
  Execute(CloudFunctions::SubtractClanVirtualCurrencyMethod, CurrencyBody(profileId, clanId, code, amount),
          std::move(handlers));
}

// The authentication context goes along with the ids in both directions of transfer. The body is
// the same as for the way back, so the function name alone decides where the item goes.
void SvcClan::TransferItemFromProfileToClan(const std::string& profileId, const std::string& clanId,
                                            const std::optional<AuthenticationContext>& context,
                                            const std::string& itemInstanceId, FunctionHandlers handlers) {
  Execute(CloudFunctions::TransferItemFromProfileToClanMethod, TransferBody(profileId, clanId, context, itemInstanceId),
          std::move(handlers));
}

void SvcClan::TransferItemFromClanToProfile(const std::string& profileId, const std::string& clanId,
                                            const std::optional<AuthenticationContext>& context,
                                            const std::string& itemInstanceId, FunctionHandlers handlers) {
  Execute(CloudFunctions::TransferItemFromClanToProfileMethod, TransferBody(profileId, clanId, context, itemInstanceId),
          std::move(handlers));
}

void SvcClan::GetTasksForClan(const std::string& profileId, const std::string& clanId, FunctionHandlers handlers) {
  Execute(CloudFunctions::GetTasksForClanMethod, TasksBody(profileId, clanId), std::move(handlers));
}

// The kind of change travels in the body as Method, next to the points. AddTaskPoints, the caller
// in this module, passes ModifyMethod::ADD.
void SvcClan::ModifyTasksPoint(const std::string& profileId, const std::string& clanId, const std::string& taskId,
                               int points, ModifyMethod method, FunctionHandlers handlers) {
  FunctionModifyClanTasksPointsRequest body;
  body.ProfileID = profileId;
  body.ClanID = clanId;
  body.TaskID = taskId;
  body.Points = points;
  body.Method = method;
  Execute(CloudFunctions::AddClanTaskPointsMethod, body, std::move(handlers));
}

void SvcClan::ResetTasksForClan(const std::string& profileId, const std::string& clanId, FunctionHandlers handlers) {
  Execute(CloudFunctions::ResetClanTasksMethod, TasksBody(profileId, clanId), std::move(handlers));
}

// ---- the module: state ----

void QRVClanModule::Init() {
  // The qualified name is needed because the member SvcClan hides the class of the same name
  // inside this module. Most methods below use SvcClan and Profile without a null check, so Init
  // must have run before them.
  SvcClan = &SvcExecuter::Get<backend::SvcClan>();
  Profile = &Get<QRVProfileModule>();
  Items = &Get<QRVItemsModule>();
}

// Replaces the clan state of this module alone and tells nobody: no request, no event, no call to
// the profile module. Enter is the one to use when the membership itself changes.
void QRVClanModule::ParseClanInfo(const std::string& clanId, const std::string& roleId,
                                  const std::optional<ClanEntity>& entity) {
  _clanId = clanId;
  _roleId = roleId;
  _clanEntity = entity;
  // Membership is derived from the id, never set on its own. An id such as "c1" gives true and an
  // empty one gives false, so clearing the id is enough to mark the player as clanless.
  _existInClan = !clanId.empty();
}

// Gives the profile module and this module the same clan id and entity in one step. Requests for
// the own clan read the id from Profile->ClanID(), not from _clanId, so updating only one side
// would let the two disagree. The role is kept only here. Leaving uses this method too, with empty
// strings and no entity.
void QRVClanModule::Enter(const std::string& clanId, const std::string& roleId,
                          const std::optional<ClanEntity>& entity) {
  if (Profile) Profile->ParseClanInfo(clanId, entity);
  ParseClanInfo(clanId, roleId, entity);
}

// ---- membership ----

void QRVClanModule::CreateClan(const QRVCreateClanRequest& request, ClanCallback<QRVCreateClanResult> done) {
  // The ids come from the profile module and the rest from the caller's request, so a caller
  // cannot create a clan in another player's name through this method.
  FunctionCreateClanRequest body;
  body.ProfileID = Profile->ProfileID();
  body.EntityID = Profile->EntityID();
  body.DisplayName = request.DisplayName;
  body.Description = request.Description;
  body.AvatarInfo = request.AvatarInfo;
  body.CustomData = request.CustomData;
  body.Visibility = request.Visibility;
  // The creator's callback runs before the event: the one operation whose order is so.
  auto answer = [this, done = std::move(done)](const QRVCreateClanResult& result) {
    // The creator is entered as admin by a role set here, because the mapping below takes no role
    // from the reply. Entering comes first so that both the callback and the event find the new
    // clan already in place.
    if (result.IsSuccess) Enter(result.ClanID, std::string(ClanMetaData::AdminRoleID), result.ClanEntity);
    // Called on failure as well, so the caller always learns the outcome. An empty callback is
    // allowed and skipped.
    if (done) done(result);
    if (result.IsSuccess) OnCreateClan(result);
  };
  SvcClan->CreateClan(body,
                      FunctionUtils::Answer<QRVCreateClanResult, FunctionCreateClanResult>(
                          std::move(answer), [](const FunctionCreateClanResult& reply, QRVCreateClanResult& result) {
                            result.ClanID = reply.ClanID;
                            result.GroupID = reply.GroupID;
                            result.ClanEntity = reply.ClanEntity;
                          }));
}

// Sends the name as typed, with no check for an empty string, and hands back a single entity
// rather than a list.
void QRVClanModule::SearchClanByName(const std::string& clanName, ClanCallback<QRVGetClanEntityResult> done) {
  SvcClan->SearchClan(clanName, EntityAnswer(std::move(done)));
}

void QRVClanModule::GetClanEntity(const std::string& clanId, const QRVClanConstraints& constraints,
                                  ClanCallback<QRVGetClanEntityResult> done) {
  SvcClan->GetClanEntity(clanId, constraints, EntityAnswer(std::move(done)));
}

// Takes any profile id, not only the current player's. Even when it is the own one, the module's
// clan state stays as it was.
void QRVClanModule::GetClanOfProfile(const std::string& profileId, const QRVClanConstraints& constraints,
                                     ClanCallback<QRVGetClanEntityResult> done) {
  SvcClan->GetClanOfProfile(profileId, constraints, EntityAnswer(std::move(done)));
}

// Changes no local state. The clan is given by the caller, so it can be one the player does not
// belong to.
void QRVClanModule::GetClanFullInformation(const std::string& clanId, ClanCallback<QRVGetClanFullInfoResult> done) {
  SvcClan->GetClanFullInfo(
      clanId, FunctionUtils::Answer<QRVGetClanFullInfoResult, FunctionGetClanFullInfoResult>(
                  std::move(done), [](const FunctionGetClanFullInfoResult& reply, QRVGetClanFullInfoResult& result) {
                    result.Info = reply.Info;
                  }));
}

// The parameter is the player to invite; the inviter is added from the profile module. The reply
// also tells the offered role and when the invitation expires, and both are passed on.
void QRVClanModule::InviteToClan(const std::string& profileId, ClanCallback<QRVInviteToClanResult> done) {
  SvcClan->InviteToClan(
      Profile->ProfileID(), profileId,
      FunctionUtils::Answer<QRVInviteToClanResult, FunctionInviteToClanResult>(
          std::move(done), [](const FunctionInviteToClanResult& reply, QRVInviteToClanResult& result) {
            result.ProfileID = reply.ProfileID;
            result.RoleId = reply.RoleId;
            result.Expires = reply.Expires;
          }));
}

// Lists invitations addressed to the current player. The constraints are clan constraints, because
// what is described in each entry is the inviting clan.
void QRVClanModule::GetProfileInvitations(const QRVClanConstraints& constraints,
                                          ClanCallback<QRVGetProfileInvationsResult> done) {
  SvcClan->GetProfileInvations(
      Profile->ProfileID(), constraints,
      FunctionUtils::Answer<QRVGetProfileInvationsResult, FunctionGetInvationsResult>(
          std::move(done), [](const FunctionGetInvationsResult& reply, QRVGetProfileInvationsResult& result) {
            result.Invites = reply.Invitations;
          }));
}

void QRVClanModule::DeclineInvite(const std::string& clanId, ClanCallback<QRVDeclineInviteResult> done) {
  // The lambda keeps a plain pointer to this module, so the module has to outlive the request. The
  // event fires on success only, while the callback runs either way and after it.
  auto answer = [this, done = std::move(done)](const QRVDeclineInviteResult& result) {
    if (result.IsSuccess) OnDeclineInvation(result);
    if (done) done(result);
  };
  SvcClan->DeclineInvite(Profile->ProfileID(), clanId,
                         FunctionUtils::Answer<QRVDeclineInviteResult>(
                             std::move(answer), [clanId](const FunctionEmptyResult&, QRVDeclineInviteResult& result) {
                               // The reply is empty, so the clan id is put in from the capture to
                               // let listeners know which invitation was declined. It is captured
                               // by value because the parameter is a reference that may be gone
                               // when the reply comes.
                               result.ClanID = clanId;
                             }));
}

void QRVClanModule::AcceptInvite(const std::string& clanId, ClanCallback<QRVJoinToClanResult> done) {
  auto answer = [this, done = std::move(done)](const QRVJoinToClanResult& result) {
    if (result.IsSuccess) {
      // Whoever accepts joins as a plain member, whatever role the invitation named.
      Enter(result.ClanID, std::string(ClanMetaData::MemberRoleID), result.ClanEntity);
      // The state is already updated here, so listeners of both events see the new clan. The
      // acceptance is announced before the general joining, and the caller's callback comes after
      // both.
      OnProfileAcceptInvation(result);
      OnJoinClan(result);
    }
    if (done) done(result);
  };
  SvcClan->AcceptInvite(
      Profile->ProfileID(), clanId,
      FunctionUtils::Answer<QRVJoinToClanResult, FunctionAcceptInvationResult>(
          std::move(answer), [clanId](const FunctionAcceptInvationResult& reply, QRVJoinToClanResult& result) {
            // The mapping takes only the entity from the reply; the id is the one that was
            // requested. Enter depends on it, since an empty id would mark the player as clanless.
            result.ClanID = clanId;
            result.ClanEntity = reply.ClanEntity;
          }));
}

// Joins directly, without an invitation. It shares the reply type of AcceptInvite and enters the
// clan in the same way, but raises only OnJoinClan. On failure the clan state and events are left
// alone and the callback alone reports it.
void QRVClanModule::JoinToClan(const std::string& clanId, ClanCallback<QRVJoinToClanResult> done) {
  auto answer = [this, done = std::move(done)](const QRVJoinToClanResult& result) {
    if (result.IsSuccess) {
      Enter(result.ClanID, std::string(ClanMetaData::MemberRoleID), result.ClanEntity);
      OnJoinClan(result);
    }
    if (done) done(result);
  };
  SvcClan->JoinToClan(
      Profile->ProfileID(), clanId,
      FunctionUtils::Answer<QRVJoinToClanResult, FunctionAcceptInvationResult>(
          std::move(answer), [clanId](const FunctionAcceptInvationResult& reply, QRVJoinToClanResult& result) {
            result.ClanID = clanId;
            result.ClanEntity = reply.ClanEntity;
          }));
}

// Success means that the request was sent, not that the player is a member, so the clan state is
// not touched and no event is raised.
void QRVClanModule::SendJoinRequest(const std::string& clanId, ClanCallback<QRVBaseResult> done) {
  SvcClan->SendJoinRequest(Profile->ProfileID(), clanId, Plain(std::move(done)));
}

// Uses the player's own clan, read from the profile module at the moment of the call. The method
// takes no clan id, so it cannot list the applicants of another clan.
void QRVClanModule::GetClanJoinRequestsList(const QRVProfileConstraints& constraints,
                                            ClanCallback<QRVGetClanJoinRequestListResult> done) {
  SvcClan->GetJoinRequestList(
      Profile->ClanID(), constraints,
      FunctionUtils::Answer<QRVGetClanJoinRequestListResult, FunctionGetJoinRequestListResult>(
          std::move(done), [](const FunctionGetJoinRequestListResult& reply, QRVGetClanJoinRequestListResult& result) {
            result.RequestList = reply.RequestList;
          }));
}

void QRVClanModule::AcceptProfileJoinRequest(const std::string& profileId,
                                             ClanCallback<QRVAcceptDeclineClanRequestResult> done) {
  // The decision concerns another player, so the own clan state stays as it is; only the event and
  // the callback report it. The event comes first, and only on success.
  auto answer = [this, done = std::move(done)](const QRVAcceptDeclineClanRequestResult& result) {
    if (result.IsSuccess) OnProfileAccepted(result);
    if (done) done(result);
  };
  SvcClan->AcceptJoinRequest(Profile->ProfileID(), profileId, Profile->ClanID(),
                             FunctionUtils::Answer<QRVAcceptDeclineClanRequestResult, FunctionAcceptJoinRequestResult>(
                                 std::move(answer), [](const FunctionAcceptJoinRequestResult& reply,
                                                       QRVAcceptDeclineClanRequestResult& result) {
                                   // This is what tells listeners who was accepted: the event
                                   // receives the same result, with the entity already filled in.
                                   result.ProfileEntity = reply.ProfileEntity;
                                 }));
}

// Sends the same ids as accepting, but the result carries no profile entity, since nothing is
// mapped from the reply. A listener that needs the applicant's id has to get it from whoever made
// the call.
void QRVClanModule::DeclineProfileJoinRequest(const std::string& profileId,
                                              ClanCallback<QRVAcceptDeclineClanRequestResult> done) {
  auto answer = [this, done = std::move(done)](const QRVAcceptDeclineClanRequestResult& result) {
    if (result.IsSuccess) OnProfileDeclined(result);
    if (done) done(result);
  };
  // The result type must be written out: a lambda does not let the compiler deduce it, and the
  // default would be QRVBaseResult, which the event does not take.
  SvcClan->DeclineJoinRequest(Profile->ProfileID(), profileId, Profile->ClanID(),
                              Plain<QRVAcceptDeclineClanRequestResult>(std::move(answer)));
}

// Takes a clan id, so other clans can be listed too. The available roles arrive with the members,
// which gives a caller the choices for ChangeMemberRole without another request.
void QRVClanModule::GetClanMemberships(const std::string& clanId, const QRVProfileConstraints& constraints,
                                       ClanCallback<QRVGetClanMembersResult> done) {
  SvcClan->GetClanMembers(
      clanId, constraints,
      FunctionUtils::Answer<QRVGetClanMembersResult, FunctionGetClanMembersResult>(
          std::move(done), [](const FunctionGetClanMembersResult& reply, QRVGetClanMembersResult& result) {
            result.ClanID = reply.ClanID;
            result.AvailableRoles = reply.AvailableRoles;
            result.Members = reply.Members;
          }));
}

// Raises no event and changes nothing held here. A caller that shows a member list has to update
// it from its own callback.
void QRVClanModule::KickClanMember(const std::string& profileId, ClanCallback<QRVBaseResult> done) {
  SvcClan->KickMember(Profile->ProfileID(), profileId, Profile->ClanID(), Plain(std::move(done)));
}

// Works on the player's own clan; the reply names the changed profile and its new role, which is
// all a caller needs to update one row of a list.
void QRVClanModule::ChangeMemberRole(const std::string& profileId, const std::string& newRoleId,
                                     ClanCallback<QRVChangeRoleResult> done) {
  // The own role is not followed here: the next login tells it.
  SvcClan->ChangeMemberRole(
      Profile->ProfileID(), profileId, Profile->ClanID(), newRoleId,
      FunctionUtils::Answer<QRVChangeRoleResult, FunctionChangeClanRoleResult>(
          std::move(done), [](const FunctionChangeClanRoleResult& reply, QRVChangeRoleResult& result) {
            result.ProfileID = reply.ProfileID;
            result.NewRole = reply.NewRole;
          }));
}

// Clears the state only after the backend confirms, so a failed attempt leaves the player in the
// clan. The clan id for the request is read before that, while it is still set.
void QRVClanModule::LeaveClan(ClanCallback<QRVBaseResult> done) {
  auto answer = [this, done = std::move(done)](const QRVBaseResult& result) {
    if (result.IsSuccess) {
      // Empty id, empty role and no entity together mean no clan; _existInClan turns false by
      // itself. OnLeaveClan fires afterwards, so a listener can no longer read the old clan id
      // from this module.
      Enter("", "", std::nullopt);
      OnLeaveClan();
    }
    if (done) done(result);
  };
  SvcClan->LeaveClan(Profile->ProfileID(), Profile->ClanID(), Plain<QRVBaseResult>(std::move(answer)));
}

void QRVClanModule::DisbandClan(ClanCallback<QRVBaseResult> done) {
  auto answer = [this, done = std::move(done)](const QRVBaseResult& result) {
    if (result.IsSuccess) {
      Enter("", "", std::nullopt);
      // Disbanding counts as leaving as well, so code that only listens for leaving still reacts.
      // OnDisbandClan follows for those who care about the difference, and the callback comes
      // last.
      OnLeaveClan();
      OnDisbandClan();
    }
    if (done) done(result);
  };
  SvcClan->DisbandClan(Profile->ProfileID(), Profile->ClanID(), Plain<QRVBaseResult>(std::move(answer)));
}

void QRVClanModule::GetClanBadge(ClanCallback<QRVGetClanBadgeResult> done) {
  // Returns two counts, invitations and requests, without fetching either list.
  // GetProfileInvitations and GetClanJoinRequestsList give the entries themselves.
  SvcClan->GetBadge(Profile->ProfileID(),
                    FunctionUtils::Answer<QRVGetClanBadgeResult, FunctionGetClanBadgeResult>(
                        std::move(done), [](const FunctionGetClanBadgeResult& reply, QRVGetClanBadgeResult& result) {
                          result.InvationsCount = reply.InvationsCount;
                          result.RequestsCount = reply.RequestsCount;
                        }));
}

// ---- settings ----

void QRVClanModule::UpdateClanDisplayName(const std::string& displayName, ClanCallback<QRVBaseResult> done) {
  // Success does not rewrite _clanEntity, which changes through ParseClanInfo. The same holds for
  // the description, visibility and avatar updates below, so a caller that needs the new value
  // should take it from what it sent or fetch the entity again.
  SvcClan->UpdateDisplayName(Profile->ProfileID(), Profile->ClanID(), displayName, Plain(std::move(done)));
}

void QRVClanModule::UpdateClanDescription(const std::string& description, ClanCallback<QRVBaseResult> done) {
  SvcClan->UpdateDescription(Profile->ProfileID(), Profile->ClanID(), description, Plain(std::move(done)));
}

void QRVClanModule::UpdateClanVisibility(ClanVisibility visibility, ClanCallback<QRVBaseResult> done) {
  SvcClan->UpdateVisibility(Profile->ProfileID(), Profile->ClanID(), visibility, Plain(std::move(done)));
}

void QRVClanModule::UpdateClanAvatar(const ClanAvatarInfo& avatar, ClanCallback<QRVBaseResult> done) {
  SvcClan->UpdateAvatar(Profile->ProfileID(), Profile->ClanID(), avatar, Plain(std::move(done)));
}

// Takes the clan id from the caller, unlike the other settings, which use the player's own clan.
// Pass Profile->ClanID() to get the same behaviour.
void QRVClanModule::UpdateClanCustomData(const std::string& clanId, const std::map<std::string, std::string>& data,
                                         ClanCallback<QRVBaseResult> done) {
  SvcClan->UpdateCustomData(Profile->ProfileID(), clanId, data, Plain(std::move(done)));
}

// The id in the result is the requested one, captured by value, so a caller with several requests
// running can tell the answers apart.
void QRVClanModule::GetClanCustomData(const std::string& clanId, ClanCallback<QRVGetClanCustomDataResult> done) {
  SvcClan->GetCustomData(
      Profile->ProfileID(), clanId,
      FunctionUtils::Answer<QRVGetClanCustomDataResult, FunctionCustomDataResult>(
          std::move(done), [clanId](const FunctionCustomDataResult& reply, QRVGetClanCustomDataResult& result) {
            result.ClanID = clanId;
            result.CustomData = reply.CustomData;
          }));
}

// ---- experience ----

void QRVClanModule::AddExpirienceToClan(const std::string& clanId, int experience,
                                        ClanCallback<QRVLevelDataResult> done) {
  // The reply is assigned as a whole to LevelInfo, and the flag and reward for a new level are
  // then copied separately. Read NewLevelReward together with IsNewLevel.
  SvcClan->AddExpirience(Profile->ProfileID(), clanId, experience,
                         FunctionUtils::Answer<QRVLevelDataResult, FunctionAddExpirienceResult>(
                             std::move(done), [](const FunctionAddExpirienceResult& reply, QRVLevelDataResult& result) {
                               result.LevelInfo = reply;
                               result.IsNewLevel = reply.NewLevelReached;
                               result.NewLevelReward = reply.NewLevelReward;
                             }));
}

// Reads the level without changing it. The result type is the one AddExpirienceToClan uses, but
// only LevelInfo is filled from the reply.
void QRVClanModule::GetClanLevelDetail(const std::string& clanId, ClanCallback<QRVLevelDataResult> done) {
  SvcClan->GetLevelInfo(Profile->ProfileID(), clanId, LevelAnswer(std::move(done)));
}

// ---- economy ----

void QRVClanModule::GetClanInventory(const std::string& clanId, ClanCallback<QRVGetInventoryResult> done) {
  // TargetID is the requested clan id, since the mapping takes only the instances from the reply.
  // Those are converted into the item type that the rest of the game uses for inventories.
  SvcClan->GetInventory(
      Profile->ProfileID(), clanId,
      FunctionUtils::Answer<QRVGetInventoryResult, FunctionGetInventoryResult>(
          std::move(done), [clanId](const FunctionGetInventoryResult& reply, QRVGetInventoryResult& result) {
            result.TargetID = clanId;
            result.QRVInstances = ServiceUtils::ToQRVInventoryItems(reply.Instances);
          }));
}

// Wraps the single id in a list, so "sword" is granted as {"sword"}. The pack check and the
// mapping therefore stay in one place.
void QRVClanModule::GrantItemToClan(const std::string& clanId, const std::string& itemId,
                                    ClanCallback<QRVGrantItemsResult> done) {
  GrantItemsToClan(clanId, {itemId}, std::move(done));
}

void QRVClanModule::GrantItemsToClan(const std::string& clanId, const std::vector<std::string>& itemIds,
                                     ClanCallback<QRVGrantItemsResult> done) {
  // Asked once for the whole list, before the request is built. Without an items module the flag
  // is false and the grant still goes out, so Items is the one pointer here that may be missing.
  const bool containPack = Items && Items->IsItemsFromPack(itemIds);
  SvcClan->GrantItems(
      Profile->ProfileID(), clanId, itemIds, containPack,
      FunctionUtils::Answer<QRVGrantItemsResult, FunctionGrantItemsResult>(
          std::move(done), [clanId](const FunctionGrantItemsResult& reply, QRVGrantItemsResult& result) {
            result.TargetID = clanId;
            result.GrantedInstances = ServiceUtils::ToQRVInventoryItems(reply.GrantedInstances);
            // The currencies are optional in the reply. When there are none the result gets an
            // empty map, so callers can loop over it without checking first.
            result.GrantedCurrencies = reply.GrantedCurrencies.value_or(std::map<std::string, std::uint32_t>{});
          }));
}

void QRVClanModule::GetClanCurrencies(const std::string& clanId, ClanCallback<QRVGetCurrenciesResult> done) {
  SvcClan->GetCurrency(
      Profile->ProfileID(), clanId,
      FunctionUtils::Answer<QRVGetCurrenciesResult, FunctionCurrenciesResult>(
          std::move(done), [clanId](const FunctionCurrenciesResult& reply, QRVGetCurrenciesResult& result) {
            result.TargetID = clanId;
            result.Currencies = reply.Currencies;
          }));
}

// The amount is sent unchecked and unchanged. The result tells the balance change and the updated
// currency as the backend reports them, so nothing is added up locally.
void QRVClanModule::AddCurrencyToClan(const std::string& clanId, const std::string& code, int amount,
                                      ClanCallback<QRVUpdateCurrencyResult> done) {
  SvcClan->AddCurrency(Profile->ProfileID(), clanId, code, amount, CurrencyAnswer(std::move(done)));
}

void QRVClanModule::SubtractCurrencyFromClan(const std::string& clanId, const std::string& code, int amount,
                                             ClanCallback<QRVUpdateCurrencyResult> done) {
  SvcClan->SubtractCurrency(Profile->ProfileID(), clanId, code, amount, CurrencyAnswer(std::move(done)));
}

// Works on the player's own clan and sends the player's authentication context with the item. No
// local inventory is changed here; the caller has to refresh what it shows.
void QRVClanModule::TransferItemFromProfileToClan(const std::string& itemInstanceId,
                                                  ClanCallback<QRVClanTransferItemResult> done) {
  SvcClan->TransferItemFromProfileToClan(Profile->ProfileID(), Profile->ClanID(), Profile->AuthenticationContex(),
                                         itemInstanceId, TransferAnswer(std::move(done)));
}

// Same arguments and result as the transfer into the clan. The two adapter calls differ by name
// alone, so take care when copying one to the other.
void QRVClanModule::TransferItemFromClanToProfile(const std::string& itemInstanceId,
                                                  ClanCallback<QRVClanTransferItemResult> done) {
  SvcClan->TransferItemFromClanToProfile(Profile->ProfileID(), Profile->ClanID(), Profile->AuthenticationContex(),
                                         itemInstanceId, TransferAnswer(std::move(done)));
}

// ---- tasks ----

void QRVClanModule::GetTasksForClan(ClanCallback<QRVGetTasksForClanResult> done) {
  SvcClan->GetTasksForClan(Profile->ProfileID(), Profile->ClanID(), TasksAnswer(std::move(done)));
}

// Shorthand for adding exactly one point, with the same reply and callback as AddTaskPoints.
void QRVClanModule::AddTaskPoint(const std::string& taskId, ClanCallback<QRVModifyClanTaskPointsResult> done) {
  AddTaskPoints(taskId, 1, std::move(done));
}

// Adds to the task's points instead of setting them: with 3 points given, the body holds Points =
// 3 and Method = ADD. The task belongs to the player's own clan.
void QRVClanModule::AddTaskPoints(const std::string& taskId, int points,
                                  ClanCallback<QRVModifyClanTaskPointsResult> done) {
  SvcClan->ModifyTasksPoint(Profile->ProfileID(), Profile->ClanID(), taskId, points, ModifyMethod::ADD,
                            FunctionUtils::Answer<QRVModifyClanTaskPointsResult, FunctionModifyTaskResult<QRVClanTask>>(
                                std::move(done), [](const FunctionModifyTaskResult<QRVClanTask>& reply,
                                                    QRVModifyClanTaskPointsResult& result) {
                                  result.Task = reply.Task;
                                  result.CompleteTask = reply.CompleteTask;
                                  result.CompleteTier = reply.CompleteTier;
                                  // The reply calls it RewardResult and the result ReceivedReward.
                                  // It comes back together with the updated task and the completed
                                  // flags or tier data, so one answer covers progress and reward.
                                  result.ReceivedReward = reply.RewardResult;
                                }));
}

// Resets the tasks of the player's own clan. The answer goes through the same mapping as
// GetTasksForClan, so the caller gets the task list and the next reset date at once.
void QRVClanModule::ResetTasksForClan(ClanCallback<QRVGetTasksForClanResult> done) {
  SvcClan->ResetTasksForClan(Profile->ProfileID(), Profile->ClanID(), TasksAnswer(std::move(done)));
}

}  // namespace velkor::backend
