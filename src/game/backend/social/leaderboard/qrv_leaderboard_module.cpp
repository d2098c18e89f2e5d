/*
 * Carries each leaderboard operation from the module to a cloud function and back. A module method
 * fills in missing constraints, adds the profile or clan ID, and passes the request to the adapter
 * together with handlers built around the caller's callback. The adapter copies the request into a
 * body and executes the named function; the handlers then copy the reply's fields into the result
 * that the callback receives. Init has to run before any operation, since it sets the pointers
 * that all of them use.
 */
#include "game/backend/social/leaderboard/qrv_leaderboard_module.h"

#include "game/backend/core/assets/core_config.h"
#include "game/backend/core/assets/qrv_scriptable.h"
#include "game/backend/core/format/cloud_functions.h"
#include "game/backend/core/profile/qrv_profile_module.h"

namespace velkor::backend {
namespace {

/// The body of a player board; `startPosition` is sent only by the reads from a place.
FunctionGetLeaderboardRequest BoardBody(const std::string& profileId, const QRVGetLeaderboardRequest& request,
                                        bool fromPlace) {
  FunctionGetLeaderboardRequest body;
  body.ProfileID = profileId;
  body.StatisticName = request.StatisticName;
  // Requests that come through the module already hold constraints here. The fallback covers a
  // direct call to the adapter, which then sends default-built constraints and not the module's
  // defaults.
  body.Constraints = request.Constraints.value_or(QRVProfileConstraints{});
  body.MaxCount = request.MaxCount;
  body.Version = request.Version;
  // With StartPosition 20, a read from a place sends 20, while the around-profile and friends
  // reads send 0 whatever the caller set.
  body.StartPostion = fromPlace ? request.StartPosition : 0;
  return body;
}

// Serves both clan reads, so unlike the player body it sends StartPosition in either case.
// ProfileID is left unset, and the clan ID alone says who asks.
FunctionGetClanLeaderboardRequest ClanBoardBody(const std::string& clanId,
                                                const QRVGetClanLeaderboardRequest& request) {
  FunctionGetClanLeaderboardRequest body;
  body.ClanID = clanId;
  body.StatisticName = request.StatisticName;
  body.Constraints = request.Constraints.value_or(QRVClanConstraints{});
  body.MaxCount = request.MaxCount;
  body.Version = request.Version;
  body.StartPostion = request.StartPosition;
  return body;
}

// Shared by setting and adding: a value of 5 goes out as StatisticValue 5 both ways, and only the
// cloud function chosen by the adapter tells a new value from an increment.
FunctionUpdateStatisticRequest StatisticBody(const std::string& profileId, const std::string& name, int value) {
  FunctionUpdateStatisticRequest body;
  body.ProfileID = profileId;
  body.StatisticName = name;
  body.StatisticValue = value;
  return body;
}

// Carries two identities: the profile that makes the change and the clan whose statistic changes.
// Both are strings, as is the name, so swapped arguments would still compile.
FunctionUpdateClanStatisticRequest ClanStatisticBody(const std::string& profileId, const std::string& clanId,
                                                     const std::string& name, int value) {
  FunctionUpdateClanStatisticRequest body;
  body.ProfileID = profileId;
  body.ClanID = clanId;
  body.StatisticName = name;
  body.StatisticValue = value;
  return body;
}

// Wraps the caller's callback into the handlers of a player board call. The lambda copies only the
// board's data; success and error are not set here but belong to FunctionUtils::Answer. A new
// field in the reply reaches callers only when it is added to both records and to this copy.
FunctionHandlers BoardAnswer(LeaderboardCallback<QRVGetLeaderboardResult> done) {
  return FunctionUtils::Answer<QRVGetLeaderboardResult, FunctionGetLeaderboardResult>(
      std::move(done), [](const FunctionGetLeaderboardResult& reply, QRVGetLeaderboardResult& result) {
        result.Leaderboard = reply.Leaderboard;
        result.ProfileEntry = reply.ProfileEntry;
        result.NextReset = reply.NextReset;
        result.Version = reply.Version;
      });
}

// The clan counterpart of BoardAnswer: the asker's own row is ClanEntry, and the rows are clan
// entries.
FunctionHandlers ClanBoardAnswer(LeaderboardCallback<QRVGetClanLeaderboardResult> done) {
  return FunctionUtils::Answer<QRVGetClanLeaderboardResult, FunctionGetClanLeaderboardResult>(
      std::move(done), [](const FunctionGetClanLeaderboardResult& reply, QRVGetClanLeaderboardResult& result) {
        result.Leaderboard = reply.Leaderboard;
        result.ClanEntry = reply.ClanEntry;
        result.NextReset = reply.NextReset;
        result.Version = reply.Version;
      });
}

// The value and place come from the reply, not from the number that was sent, so after adding 5
// the caller reads what the server reports and not the 5.
FunctionHandlers StatisticAnswer(LeaderboardCallback<QRVUpdateStatisticResult> done) {
  return FunctionUtils::Answer<QRVUpdateStatisticResult, FunctionUpdateStatisticResult>(
      std::move(done), [](const FunctionUpdateStatisticResult& reply, QRVUpdateStatisticResult& result) {
        result.ProfileID = reply.ProfileID;
        result.StatisticName = reply.StatisticName;
        result.StatisticValue = reply.StatisticValue;
        result.StatisticPosition = reply.StatisticPosition;
      });
}

// The result names the clan and carries no ProfileID, although the request sent one.
FunctionHandlers ClanStatisticAnswer(LeaderboardCallback<QRVUpdateClanStatisticResult> done) {
  return FunctionUtils::Answer<QRVUpdateClanStatisticResult, FunctionUpdateClanStatisticResult>(
      std::move(done), [](const FunctionUpdateClanStatisticResult& reply, QRVUpdateClanStatisticResult& result) {
        result.ClanID = reply.ClanID;
        result.StatisticName = reply.StatisticName;
        result.StatisticValue = reply.StatisticValue;
        result.StatisticPosition = reply.StatisticPosition;
      });
}

}  // namespace

// Builds a row from a profile held in memory. A null profile gives a row with default profile
// fields that still has its place and value.
ProfileLeaderboardEntry ProfileLeaderboardEntry::FromProfileEntity(const ProfileEntity* profile, int position,
                                                                   int value) {
  ProfileLeaderboardEntry entry;
  // The cast assigns only the ProfileEntity part of the row, which copies every profile field
  // without listing them here and leaves the two statistic fields alone.
  if (profile) static_cast<ProfileEntity&>(entry) = *profile;
  entry.StatisticPosition = position;
  entry.StatisticValue = value;
  return entry;
}

// Here the source is JSON and not an entity, so the fields are read by key. A null pointer skips
// the read and leaves the clan part at its defaults.
ClanLeaderboardEntry ClanLeaderboardEntry::FromClanEntity(const Json* clan, int position, int value) {
  ClanLeaderboardEntry entry;
  if (clan) JsonPlugin::FromJsonValue(*clan, entry);
  // Set after the read, because the row's description also lists these two fields; in this order
  // the arguments win over whatever the record held under the same names.
  entry.StatisticPosition = position;
  entry.StatisticValue = value;
  return entry;
}

// ---- the adapter ----

void SvcLeaderboard::GetLeaderboard(const std::string& profileId, const QRVGetLeaderboardRequest& request,
                                    FunctionHandlers handlers) {
  // This is the one player read that passes true, so paging works here: a MaxCount of 10 with
  // StartPosition 10 asks for the second page of ten.
  Execute(CloudFunctions::GetLeaderboardMethod, BoardBody(profileId, request, true), std::move(handlers));
}

void SvcLeaderboard::GetLeaderboardAroundProfile(const std::string& profileId, const QRVGetLeaderboardRequest& request,
                                                 FunctionHandlers handlers) {
  // The profile ID decides which part of the board is wanted, so the request's StartPosition is
  // not passed on.
  Execute(CloudFunctions::GetLeaderboardAroundPlayerMethod, BoardBody(profileId, request, false), std::move(handlers));
}

void SvcLeaderboard::GetFriendsLeaderboard(const std::string& profileId, const QRVGetLeaderboardRequest& request,
                                           FunctionHandlers handlers) {
  // Uses the same body as the around-profile read; the cloud function alone limits the board to
  // friends, and no friend list is sent.
  Execute(CloudFunctions::GetFriendsLeaderboardMethod, BoardBody(profileId, request, false), std::move(handlers));
}

void SvcLeaderboard::UpdateStatisticPoint(const std::string& profileId, const std::string& statisticName, int value,
                                          FunctionHandlers handlers) {
  // Sends the value as the statistic's new number, whereas AddStatisticPoint sends it as an amount
  // to add.
  Execute(CloudFunctions::UpdateStatisticPointMethod, StatisticBody(profileId, statisticName, value),
          std::move(handlers));
}

void SvcLeaderboard::AddStatisticPoint(const std::string& profileId, const std::string& statisticName, int value,
                                       FunctionHandlers handlers) {
  Execute(CloudFunctions::AddStatisticPointMethod, StatisticBody(profileId, statisticName, value), std::move(handlers));
}

void SvcLeaderboard::ResetProfileLeaderboards(const std::string& profileId, FunctionHandlers handlers) {
  // The plain base body holds no statistic name, so a reset cannot be narrowed to one board.
  FunctionBaseRequest body;
  body.ProfileID = profileId;
  Execute(CloudFunctions::ResetPlayerStatisticsMethod, body, std::move(handlers));
}

void SvcLeaderboard::AddClanStatisticPoint(const std::string& profileId, const std::string& clanId,
                                           const std::string& statisticName, int value, FunctionHandlers handlers) {
  Execute(CloudFunctions::AddClanStatisticPointMethod, ClanStatisticBody(profileId, clanId, statisticName, value),
          std::move(handlers));
}

void SvcLeaderboard::UpdateClanStatisticPoint(const std::string& profileId, const std::string& clanId,
                                              const std::string& statisticName, int value, FunctionHandlers handlers) {
  Execute(CloudFunctions::UpdateClanStatisticPointMethod, ClanStatisticBody(profileId, clanId, statisticName, value),
          std::move(handlers));
}

void SvcLeaderboard::GetClanLeaderboard(const std::string& clanId, const QRVGetClanLeaderboardRequest& request,
                                        FunctionHandlers handlers) {
  // The clan body has no asking profile, so whose row comes back as ClanEntry depends on this clan
  // ID.
  Execute(CloudFunctions::GetClansLeaderboardMethod, ClanBoardBody(clanId, request), std::move(handlers));
}

void SvcLeaderboard::GetLeaderboardAroundClan(const std::string& clanId, const QRVGetClanLeaderboardRequest& request,
                                              FunctionHandlers handlers) {
  Execute(CloudFunctions::GetLeaderboardAroundClanMethod, ClanBoardBody(clanId, request), std::move(handlers));
}

// ---- the module ----

void QRVLeaderboardModule::Init() {
  // The class needs its namespace here because the member of the same name hides it inside the
  // module.
  SvcLeaderboard = &SvcExecuter::Get<backend::SvcLeaderboard>();
  // Storing the module as an IProfile pointer needs its full type, which is why the profile
  // module's header is included in this file.
  Profile = &Get<QRVProfileModule>();
  ProfileConfig = &QRVScriptable::Get<ProfileConfigData>();
}

QRVProfileConstraints QRVLeaderboardModule::GetDefaultProfileConstraints() const {
  QRVProfileConstraints constraints;
  constraints.LoadAvatar = true;
  // The null test comes first, so without a configuration the online mark is simply not requested.
  constraints.LoadOnlineStatus = ProfileConfig && ProfileConfig->EnableOnlineStatus;
  return constraints;
}

QRVClanConstraints QRVLeaderboardModule::GetDefaultClanConstraints() {
  QRVClanConstraints constraints;
  constraints.LoadAvatar = true;
  return constraints;
}

// Writes into the caller's own request. Constraints that are present stay untouched, even if every
// flag in them is off, and a request used again keeps the defaults from its first call.
void QRVLeaderboardModule::WithDefaults(QRVGetLeaderboardRequest& request) const {
  if (!request.Constraints) request.Constraints = GetDefaultProfileConstraints();
}

void QRVLeaderboardModule::GetLevelLeadearboard(QRVGetLevelLeaderboardRequest& request,
                                                LeaderboardCallback<QRVGetLeaderboardResult> done) {
  // The test is repeated here because WithDefaults takes the other request type. It must come
  // before ToLeaderboardRequest, which copies the constraints into the request that is sent.
  if (!request.Constraints) request.Constraints = GetDefaultProfileConstraints();
  SvcLeaderboard->GetLeaderboard(Profile->ProfileID(), request.ToLeaderboardRequest(), BoardAnswer(std::move(done)));
}

void QRVLeaderboardModule::GetFriendsLeadearboard(QRVGetLeaderboardRequest& request,
                                                  LeaderboardCallback<QRVGetLeaderboardResult> done) {
  WithDefaults(request);
  SvcLeaderboard->GetFriendsLeaderboard(Profile->ProfileID(), request, BoardAnswer(std::move(done)));
}

void QRVLeaderboardModule::GetLeadearboard(QRVGetLeaderboardRequest& request,
                                           LeaderboardCallback<QRVGetLeaderboardResult> done) {
  // Only adds the module's own profile ID; the defaults are filled in by the method it calls.
  GetLeadearboardByProfileID(Profile->ProfileID(), request, std::move(done));
}

// Takes the ID from the caller, so another player's profile can be the asker. Own-profile reads
// come through here too, so a change affects both.
void QRVLeaderboardModule::GetLeadearboardByProfileID(const std::string& profileId, QRVGetLeaderboardRequest& request,
                                                      LeaderboardCallback<QRVGetLeaderboardResult> done) {
  WithDefaults(request);
  SvcLeaderboard->GetLeaderboard(profileId, request, BoardAnswer(std::move(done)));
}

void QRVLeaderboardModule::UpdateStatisticPoint(const std::string& statisticName, int value,
                                                LeaderboardCallback<QRVUpdateStatisticResult> done) {
  // The ID is read from Profile at the time of the call, so the statistic goes to whichever
  // profile is current then.
  SvcLeaderboard->UpdateStatisticPoint(Profile->ProfileID(), statisticName, value, StatisticAnswer(std::move(done)));
}

void QRVLeaderboardModule::AddStatisticPoint(const std::string& statisticName, int value,
                                             LeaderboardCallback<QRVUpdateStatisticResult> done) {
  SvcLeaderboard->AddStatisticPoint(Profile->ProfileID(), statisticName, value, StatisticAnswer(std::move(done)));
}

void QRVLeaderboardModule::ResetAllProfileStatistics(LeaderboardCallback<QRVBaseResult> done) {
  // With no reply record named, no fields are copied: the callback learns only whether the reset
  // succeeded, and new values need a fresh read.
  SvcLeaderboard->ResetProfileLeaderboards(Profile->ProfileID(), FunctionUtils::Answer<QRVBaseResult>(std::move(done)));
}

void QRVLeaderboardModule::GetLevelLeadearboardAroundProfile(QRVGetLevelLeaderboardRequest& request,
                                                             LeaderboardCallback<QRVGetLeaderboardResult> done) {
  // Fills the defaults before the conversion, as in GetLevelLeadearboard. The converted request
  // still holds StartPosition, but the around-profile body sends 0 for it.
  if (!request.Constraints) request.Constraints = GetDefaultProfileConstraints();
  SvcLeaderboard->GetLeaderboardAroundProfile(Profile->ProfileID(), request.ToLeaderboardRequest(),
                                              BoardAnswer(std::move(done)));
}

void QRVLeaderboardModule::GetLeadearboardAround(QRVGetLeaderboardRequest& request,
                                                 LeaderboardCallback<QRVGetLeaderboardResult> done) {
  GetLeadearboardAroundByProfileID(Profile->ProfileID(), request, std::move(done));
}

// Both around-profile reads of a named statistic end here. MaxCount limits the rows, while
// StartPosition has no effect.
void QRVLeaderboardModule::GetLeadearboardAroundByProfileID(const std::string& profileId,
                                                            QRVGetLeaderboardRequest& request,
                                                            LeaderboardCallback<QRVGetLeaderboardResult> done) {
  WithDefaults(request);
  SvcLeaderboard->GetLeaderboardAroundProfile(profileId, request, BoardAnswer(std::move(done)));
}

void QRVLeaderboardModule::AddClanStatisticPoint(const std::string& statisticName, int value,
                                                 LeaderboardCallback<QRVUpdateClanStatisticResult> done) {
  // The clan is always the profile's own, as callers cannot name another one for a change.
  SvcLeaderboard->AddClanStatisticPoint(Profile->ProfileID(), Profile->ClanID(), statisticName, value,
                                        ClanStatisticAnswer(std::move(done)));
}

void QRVLeaderboardModule::UpdateClanStatisticPoint(const std::string& statisticName, int value,
                                                    LeaderboardCallback<QRVUpdateClanStatisticResult> done) {
  SvcLeaderboard->UpdateClanStatisticPoint(Profile->ProfileID(), Profile->ClanID(), statisticName, value,
                                           ClanStatisticAnswer(std::move(done)));
}

void QRVLeaderboardModule::GetClanLeaderboard(QRVGetClanLeaderboardRequest& request,
                                              LeaderboardCallback<QRVGetClanLeaderboardResult> done) {
  // Clan constraints are a separate type from the profile ones, so they get their own test and
  // defaults.
  if (!request.Constraints) request.Constraints = GetDefaultClanConstraints();
  SvcLeaderboard->GetClanLeaderboard(Profile->ClanID(), request, ClanBoardAnswer(std::move(done)));
}

// Unlike GetClanLeaderboard, this takes the clan from the caller, so the board can be read around
// a clan other than the player's.
void QRVLeaderboardModule::GetLeaderboardAroundClan(const std::string& clanId, QRVGetClanLeaderboardRequest& request,
                                                    LeaderboardCallback<QRVGetClanLeaderboardResult> done) {
  if (!request.Constraints) request.Constraints = GetDefaultClanConstraints();
  SvcLeaderboard->GetLeaderboardAroundClan(clanId, request, ClanBoardAnswer(std::move(done)));
}

}  // namespace velkor::backend
