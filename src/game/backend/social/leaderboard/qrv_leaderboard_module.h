/*
 * Two layers split the work. ILeaderboard and its module face the game: they settle who is asking
 * and which row data to load. ISvcLeaderboard and its adapter face the server and take every ID as
 * an argument. Answers arrive through callbacks and no method returns a value, so a caller learns
 * the outcome of an operation only in its callback.
 */
#pragma once

// The client of the leaderboards: reads pages of a statistic's board (from a place, around a profile, among the
// player's friends), the level board and the clan boards, and sets, adds to or resets statistics. Each operation is
// one cloud function; the module keeps no board and raises no event.

#include <functional>
#include <string>

#include "game/backend/core/modules/qrv_module.h"
#include "game/backend/core/modules/svc_executer.h"
#include "game/backend/social/leaderboard/leaderboard_records.h"

namespace velkor::backend {

// Forward declarations are enough, because this header only holds pointers to these types; code
// that uses their members must include the full definitions.
class IProfile;
class ProfileConfigData;

// The result arrives by const reference, so a receiver that needs the rows later should copy them.
template <class Result>
using LeaderboardCallback = std::function<void(const Result& result)>;

/// The adapter of the leaderboards: one cloud-function call for each operation.
class ISvcLeaderboard {
 public:
  // Virtual, so an adapter can be destroyed through a pointer to this interface.
  virtual ~ISvcLeaderboard() = default;
  // The adapter adds no identity of its own: profileId is sent as given, and StartPosition is
  // honoured.
  virtual void GetLeaderboard(const std::string& profileId, const QRVGetLeaderboardRequest& request,
                              FunctionHandlers handlers) = 0;
  // StartPosition is ignored here and in the friends read; their bodies carry 0 in its place.
  virtual void GetLeaderboardAroundProfile(const std::string& profileId, const QRVGetLeaderboardRequest& request,
                                           FunctionHandlers handlers) = 0;
  virtual void GetFriendsLeaderboard(const std::string& profileId, const QRVGetLeaderboardRequest& request,
                                     FunctionHandlers handlers) = 0;
  virtual void UpdateStatisticPoint(const std::string& profileId, const std::string& statisticName, int value,
                                    FunctionHandlers handlers) = 0;
  // Has the same signature as UpdateStatisticPoint but a different meaning for value: with a
  // statistic at 40, a value of 5 asks for 45 here and for 5 there.
  virtual void AddStatisticPoint(const std::string& profileId, const std::string& statisticName, int value,
                                 FunctionHandlers handlers) = 0;
  // Takes no statistic name, as the reset is asked for the whole profile.
  virtual void ResetProfileLeaderboards(const std::string& profileId, FunctionHandlers handlers) = 0;
  // The profile comes before the clan in both clan changes. The compiler cannot catch a swap,
  // since both IDs are strings.
  virtual void AddClanStatisticPoint(const std::string& profileId, const std::string& clanId,
                                     const std::string& statisticName, int value, FunctionHandlers handlers) = 0;
  virtual void UpdateClanStatisticPoint(const std::string& profileId, const std::string& clanId,
                                        const std::string& statisticName, int value, FunctionHandlers handlers) = 0;
  // Clan reads are identified by the clan ID alone and send no profile ID.
  virtual void GetClanLeaderboard(const std::string& clanId, const QRVGetClanLeaderboardRequest& request,
                                  FunctionHandlers handlers) = 0;
  virtual void GetLeaderboardAroundClan(const std::string& clanId, const QRVGetClanLeaderboardRequest& request,
                                        FunctionHandlers handlers) = 0;
};

// Adds no fields of its own: it builds a body, picks the cloud function and leaves the call to
// Execute. The SvcExecuter base is also what lets the module obtain it through SvcExecuter::Get.
class SvcLeaderboard final : public SvcExecuter, public ISvcLeaderboard {
 public:
  SvcLeaderboard() = default;
  void GetLeaderboard(const std::string& profileId, const QRVGetLeaderboardRequest& request,
                      FunctionHandlers handlers) override;
  void GetLeaderboardAroundProfile(const std::string& profileId, const QRVGetLeaderboardRequest& request,
                                   FunctionHandlers handlers) override;
  void GetFriendsLeaderboard(const std::string& profileId, const QRVGetLeaderboardRequest& request,
                             FunctionHandlers handlers) override;
  void UpdateStatisticPoint(const std::string& profileId, const std::string& statisticName, int value,
                            FunctionHandlers handlers) override;
  void AddStatisticPoint(const std::string& profileId, const std::string& statisticName, int value,
                         FunctionHandlers handlers) override;
  void ResetProfileLeaderboards(const std::string& profileId, FunctionHandlers handlers) override;
  void AddClanStatisticPoint(const std::string& profileId, const std::string& clanId, const std::string& statisticName,
                             int value, FunctionHandlers handlers) override;
  void UpdateClanStatisticPoint(const std::string& profileId, const std::string& clanId,
                                const std::string& statisticName, int value, FunctionHandlers handlers) override;
  void GetClanLeaderboard(const std::string& clanId, const QRVGetClanLeaderboardRequest& request,
                          FunctionHandlers handlers) override;
  void GetLeaderboardAroundClan(const std::string& clanId, const QRVGetClanLeaderboardRequest& request,
                                FunctionHandlers handlers) override;
};

// What game code calls. Methods without an ID parameter act for the current profile or its clan.
// Requests are taken by non-const reference, so a temporary cannot be passed.
class ILeaderboard {
 public:
  virtual ~ILeaderboard() = default;

  // A request without constraints comes back with the board's default constraints in it.
  virtual void GetLevelLeadearboard(QRVGetLevelLeaderboardRequest& request,
                                    LeaderboardCallback<QRVGetLeaderboardResult> done) = 0;
  // The request needs a statistic name, unlike the level board, whose name is fixed.
  virtual void GetFriendsLeadearboard(QRVGetLeaderboardRequest& request,
                                      LeaderboardCallback<QRVGetLeaderboardResult> done) = 0;
  virtual void GetLeadearboard(QRVGetLeaderboardRequest& request,
                               LeaderboardCallback<QRVGetLeaderboardResult> done) = 0;
  // Reads the same board as GetLeadearboard but on behalf of the given profile.
  virtual void GetLeadearboardByProfileID(const std::string& profileId, QRVGetLeaderboardRequest& request,
                                          LeaderboardCallback<QRVGetLeaderboardResult> done) = 0;
  // The callback's result holds the value and place reported by the server.
  virtual void UpdateStatisticPoint(const std::string& statisticName, int value,
                                    LeaderboardCallback<QRVUpdateStatisticResult> done) = 0;
  virtual void AddStatisticPoint(const std::string& statisticName, int value,
                                 LeaderboardCallback<QRVUpdateStatisticResult> done) = 0;
  // Answers with the base result only, so no new values or places come back.
  virtual void ResetAllProfileStatistics(LeaderboardCallback<QRVBaseResult> done) = 0;
  // Starts from the level request, which has no statistic name; its StartPosition has no effect
  // here.
  virtual void GetLevelLeadearboardAroundProfile(QRVGetLevelLeaderboardRequest& request,
                                                 LeaderboardCallback<QRVGetLeaderboardResult> done) = 0;
  virtual void GetLeadearboardAround(QRVGetLeaderboardRequest& request,
                                     LeaderboardCallback<QRVGetLeaderboardResult> done) = 0;
  // The profile given here is the one the rows are read around; GetLeadearboardAround is the same
  // read with the current profile.
  virtual void GetLeadearboardAroundByProfileID(const std::string& profileId, QRVGetLeaderboardRequest& request,
                                                LeaderboardCallback<QRVGetLeaderboardResult> done) = 0;
  // Both clan changes act on the current profile's clan and also send the profile's own ID.
  virtual void AddClanStatisticPoint(const std::string& statisticName, int value,
                                     LeaderboardCallback<QRVUpdateClanStatisticResult> done) = 0;
  virtual void UpdateClanStatisticPoint(const std::string& statisticName, int value,
                                        LeaderboardCallback<QRVUpdateClanStatisticResult> done) = 0;
  // Starts at the request's StartPosition, and the asking clan is the current profile's.
  virtual void GetClanLeaderboard(QRVGetClanLeaderboardRequest& request,
                                  LeaderboardCallback<QRVGetClanLeaderboardResult> done) = 0;
  // Takes an explicit clan ID, and there is no shorter form for the player's own clan.
  // StartPosition is sent with this read as well.
  virtual void GetLeaderboardAroundClan(const std::string& clanId, QRVGetClanLeaderboardRequest& request,
                                        LeaderboardCallback<QRVGetClanLeaderboardResult> done) = 0;
};

// Connects the game-facing interface to the adapter. Between calls it keeps only the three
// pointers below, so operations may overlap without mixing their requests or answers.
class QRVLeaderboardModule final : public QRVModule, public ILeaderboard {
 public:
  QRVLeaderboardModule() = default;

  void GetLevelLeadearboard(QRVGetLevelLeaderboardRequest& request,
                            LeaderboardCallback<QRVGetLeaderboardResult> done) override;
  void GetFriendsLeadearboard(QRVGetLeaderboardRequest& request,
                              LeaderboardCallback<QRVGetLeaderboardResult> done) override;
  void GetLeadearboard(QRVGetLeaderboardRequest& request, LeaderboardCallback<QRVGetLeaderboardResult> done) override;
  void GetLeadearboardByProfileID(const std::string& profileId, QRVGetLeaderboardRequest& request,
                                  LeaderboardCallback<QRVGetLeaderboardResult> done) override;
  void UpdateStatisticPoint(const std::string& statisticName, int value,
                            LeaderboardCallback<QRVUpdateStatisticResult> done) override;
  void AddStatisticPoint(const std::string& statisticName, int value,
                         LeaderboardCallback<QRVUpdateStatisticResult> done) override;
  void ResetAllProfileStatistics(LeaderboardCallback<QRVBaseResult> done) override;
  void GetLevelLeadearboardAroundProfile(QRVGetLevelLeaderboardRequest& request,
                                         LeaderboardCallback<QRVGetLeaderboardResult> done) override;
  void GetLeadearboardAround(QRVGetLeaderboardRequest& request,
                             LeaderboardCallback<QRVGetLeaderboardResult> done) override;
  void GetLeadearboardAroundByProfileID(const std::string& profileId, QRVGetLeaderboardRequest& request,
                                        LeaderboardCallback<QRVGetLeaderboardResult> done) override;
  void AddClanStatisticPoint(const std::string& statisticName, int value,
                             LeaderboardCallback<QRVUpdateClanStatisticResult> done) override;
  void UpdateClanStatisticPoint(const std::string& statisticName, int value,
                                LeaderboardCallback<QRVUpdateClanStatisticResult> done) override;
  void GetClanLeaderboard(QRVGetClanLeaderboardRequest& request,
                          LeaderboardCallback<QRVGetClanLeaderboardResult> done) override;
  void GetLeaderboardAroundClan(const std::string& clanId, QRVGetClanLeaderboardRequest& request,
                                LeaderboardCallback<QRVGetClanLeaderboardResult> done) override;

  /// Player boards load the avatar, and the online mark when the profile configuration shows it.
  QRVProfileConstraints GetDefaultProfileConstraints() const;
  /// Clan boards load the avatar.
  static QRVClanConstraints GetDefaultClanConstraints();

  // Null until Init, and the operations use it without a test. Typed as the interface, so the
  // module depends only on the calls and not on how they are sent.
  ISvcLeaderboard* SvcLeaderboard = nullptr;
  // Asked for the IDs on each call and never cached, so a change of profile or clan applies from
  // the next operation.
  IProfile* Profile = nullptr;
  // Used only for the default constraints, where a null pointer is allowed and turns the online
  // mark off.
  const ProfileConfigData* ProfileConfig = nullptr;

 protected:
  // Looks up the adapter, the profile module and the configuration; no operation may be called
  // before it has run.
  void Init() override;

 private:
  // Covers requests that name a statistic; the level and clan requests are other types, and their
  // methods make the same test themselves.
  void WithDefaults(QRVGetLeaderboardRequest& request) const;
};

}  // namespace velkor::backend
