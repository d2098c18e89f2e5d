// The clan module against a fake adapter: the player's clan state after founding, joining and leaving, the order of
// events and callbacks, and the bodies it sends; and the clan configuration's role list, which keeps the owner first
// and the plain member last whatever is edited.

#include <gtest/gtest.h>

#include <deque>

#include "game/backend/core/format/compressor.h"
#include "game/backend/core/profile/qrv_profile_module.h"
#include "game/backend/social/clan/clan_meta_data.h"
#include "game/backend/social/clan/qrv_clan_module.h"
#include "tests/support/test_world.h"

namespace velkor::backend {
namespace {

/// Keeps each call's function, its chief arguments and handlers, and answers when told.
class FakeClans final : public ISvcClan {
 public:
  // One record per adapter call. Arguments are flattened to strings in the order given to Keep, so
  // a test can compare a whole request with one vector.
  struct Call {
    std::string Function;
    std::vector<std::string> Arguments;
    FunctionHandlers Handlers;
  };
  // Answering a call does not remove it from the list. Answer and the tests look at the last
  // entry, so a request has to be answered before the next one is made.
  std::vector<Call> Calls;

  // Plays the server's reply to the latest call. The handler runs inside this function, so a test
  // can check the module's state on the very next line without stepping the world.
  void Answer(const Json& body) {
    ASSERT_FALSE(Calls.empty());
    protocol::ExecuteFunctionResult reply;
    reply.functionName = Calls.back().Function;
    // The result is a JSON string holding the compressed text of the body, not the body as an
    // object. The module has to unpack it before it can read a field.
    reply.functionResult = Json(Compressor::Compress(body.Dump()));
    Calls.back().Handlers.onSuccess(reply);
  }
  // A refusal travels through onSuccess like any other reply: the call itself worked, and the
  // body's Error object says no. Only QRVCode varies, so a test can recognise its own number in
  // the result.
  void Refuse(int code) {
    Answer(Json::Object({{"Error", Json::Object({{"SvcCode", 1}, {"QRVCode", code}, {"Message", "No"}})}}));
  }

  using S = const std::string&;
  // Takes its arguments by value and moves them into the list, which then owns the handlers.
  // Nothing is answered here, so a request stays open until the test calls Answer or Refuse.
  void Keep(std::string function, std::vector<std::string> arguments, FunctionHandlers handlers) {
    Calls.push_back({std::move(function), std::move(arguments), std::move(handlers)});
  }
  // Of the request only the two ids and the name are kept. Description and visibility are dropped,
  // so a test that wants to check them must add them here.
  void CreateClan(const FunctionCreateClanRequest& r, FunctionHandlers h) override {
    Keep("CreateClan", {r.ProfileID, r.EntityID, r.DisplayName}, std::move(h));
  }
  void GetClanFullInfo(S clan, FunctionHandlers h) override { Keep("GetClanFullInformation", {clan}, std::move(h)); }
  void DisbandClan(S p, S clan, FunctionHandlers h) override { Keep("DisbandClan", {p, clan}, std::move(h)); }
  void AcceptInvite(S p, S clan, FunctionHandlers h) override { Keep("AcceptClanInvation", {p, clan}, std::move(h)); }
  void DeclineInvite(S p, S clan, FunctionHandlers h) override { Keep("DeclineClanInvation", {p, clan}, std::move(h)); }
  void JoinToClan(S p, S clan, FunctionHandlers h) override { Keep("JoinToClan", {p, clan}, std::move(h)); }
  void GetClanMembers(S clan, const QRVProfileConstraints&, FunctionHandlers h) override {
    Keep("GetClanMembers", {clan}, std::move(h));
  }
  void SearchClan(S name, FunctionHandlers h) override { Keep("FindClan", {name}, std::move(h)); }
  void GetClanEntity(S clan, const QRVClanConstraints&, FunctionHandlers h) override {
    Keep("GetClanEntity", {clan}, std::move(h));
  }
  void GetClanOfProfile(S p, const QRVClanConstraints&, FunctionHandlers h) override {
    Keep("GetClanOfProfile", {p}, std::move(h));
  }
  void InviteToClan(S p, S invited, FunctionHandlers h) override { Keep("InviteToClan", {p, invited}, std::move(h)); }
  void GetProfileInvations(S p, const QRVClanConstraints&, FunctionHandlers h) override {
    Keep("GetProfileInvations", {p}, std::move(h));
  }
  void SendJoinRequest(S p, S clan, FunctionHandlers h) override {
    Keep("SendClanJoinRequest", {p, clan}, std::move(h));
  }
  void GetJoinRequestList(S clan, const QRVProfileConstraints&, FunctionHandlers h) override {
    Keep("GetClanJoinRequestList", {clan}, std::move(h));
  }
  void AcceptJoinRequest(S p, S who, S clan, FunctionHandlers h) override {
    Keep("AcceptClanJoinRequest", {p, who, clan}, std::move(h));
  }
  void DeclineJoinRequest(S p, S who, S clan, FunctionHandlers h) override {
    Keep("DeclineClanJoinRequest", {p, who, clan}, std::move(h));
  }
  void LeaveClan(S p, S clan, FunctionHandlers h) override { Keep("LeaveClan", {p, clan}, std::move(h)); }
  void UpdateDisplayName(S p, S clan, S name, FunctionHandlers h) override {
    Keep("UpdateClanDisplayName", {p, clan, name}, std::move(h));
  }
  void UpdateDescription(S p, S clan, S text, FunctionHandlers h) override {
    Keep("UpdateClanDescription", {p, clan, text}, std::move(h));
  }
  // The new visibility is left unnamed and unrecorded. As with the avatar and the custom data
  // below, the record shows whose clan is changed but not to what.
  void UpdateVisibility(S p, S clan, ClanVisibility, FunctionHandlers h) override {
    Keep("UpdateClanVisibility", {p, clan}, std::move(h));
  }
  void UpdateAvatar(S p, S clan, const ClanAvatarInfo&, FunctionHandlers h) override {
    Keep("UpdateClanAvatar", {p, clan}, std::move(h));
  }
  void UpdateCustomData(S p, S clan, const std::map<std::string, std::string>&, FunctionHandlers h) override {
    Keep("UpdateClanCustomData", {p, clan}, std::move(h));
  }
  void GetCustomData(S p, S clan, FunctionHandlers h) override { Keep("GetClanCustomData", {p, clan}, std::move(h)); }
  void GetBadge(S p, FunctionHandlers h) override { Keep("GetClanBadge", {p}, std::move(h)); }
  void KickMember(S p, S who, S clan, FunctionHandlers h) override {
    Keep("KickClanMember", {p, who, clan}, std::move(h));
  }
  void ChangeMemberRole(S p, S who, S clan, S role, FunctionHandlers h) override {
    Keep("ChangeClanMemberRole", {p, who, clan, role}, std::move(h));
  }
  void AddExpirience(S p, S clan, int amount, FunctionHandlers h) override {
    Keep("AddExperienceToClan", {p, clan, std::to_string(amount)}, std::move(h));
  }
  void GetLevelInfo(S p, S clan, FunctionHandlers h) override { Keep("GetClanExperience", {p, clan}, std::move(h)); }
  void GetInventory(S p, S clan, FunctionHandlers h) override { Keep("GetClanInventory", {p, clan}, std::move(h)); }
  // The ids are reduced to their number and the flag to a word: three ids with pack set are kept
  // as {p, clan, "3", "pack"}.
  void GrantItems(S p, S clan, const std::vector<std::string>& ids, bool pack, FunctionHandlers h) override {
    Keep("GrantItemsToClan", {p, clan, std::to_string(ids.size()), pack ? "pack" : "items"}, std::move(h));
  }
  void GetCurrency(S p, S clan, FunctionHandlers h) override {
    Keep("GetClanVirtualCurrency", {p, clan}, std::move(h));
  }
  void AddCurrency(S p, S clan, S code, int amount, FunctionHandlers h) override {
    Keep("AddClanVirtualCurrency", {p, clan, code, std::to_string(amount)}, std::move(h));
  }
  void SubtractCurrency(S p, S clan, S code, int amount, FunctionHandlers h) override {
    Keep("SubtractClanVirtualCurrency", {p, clan, code, std::to_string(amount)}, std::move(h));
  }
  void TransferItemFromProfileToClan(S p, S clan, const std::optional<AuthenticationContext>&, S item,
                                     FunctionHandlers h) override {
    Keep("TransferItemFromProfileToClan", {p, clan, item}, std::move(h));
  }
  void TransferItemFromClanToProfile(S p, S clan, const std::optional<AuthenticationContext>&, S item,
                                     FunctionHandlers h) override {
    Keep("TransferItemFromClanToProfile", {p, clan, item}, std::move(h));
  }
  void GetTasksForClan(S p, S clan, FunctionHandlers h) override { Keep("GetTasksForClan", {p, clan}, std::move(h)); }
  // Points and method are both written as decimal numbers, the method by its enumerator's value.
  // An expectation therefore reads "1", "0" and depends on the order of ModifyMethod.
  void ModifyTasksPoint(S p, S clan, S task, int points, ModifyMethod method, FunctionHandlers h) override {
    Keep("AddClanTaskPoints", {p, clan, task, std::to_string(points), std::to_string(static_cast<int>(method))},
         std::move(h));
  }
  void ResetTasksForClan(S p, S clan, FunctionHandlers h) override { Keep("ResetClanTasks", {p, clan}, std::move(h)); }
};

// Puts the shared clan and profile modules on the fake adapter, logged in as "me" and outside a
// clan. Both modules live longer than one test, so whatever a test changes in them has to be
// undone in the destructor.
class ClanModuleTest : public testing::Test {
 protected:
  ClanModuleTest() {
    clan.SvcClan = &fake;
    QRVLoginResult login;
    login.Result.profileId = "me";
    profile.ParseLoginResult(login);
    // An empty id without an entity means no clan. The profile and the clan module each keep their
    // own copy of this state, so both are reset.
    profile.ParseClanInfo("", std::nullopt);
    clan.ParseClanInfo("", "", std::nullopt);
    // These two signals carry no argument and can share one slot. The name is chosen by comparing
    // addresses and captured as a pointer to a literal, which stays valid after the loop.
    for (auto* signal : {&clan.OnLeaveClan, &clan.OnDisbandClan}) {
      const auto name = signal == &clan.OnLeaveClan ? "left" : "disbanded";
      connections.push_back(signal->Connect([this, name] { order.emplace_back(name); }));
    }
    // The remaining signals hand over a result, so each needs a lambda with the matching
    // parameter. The result is ignored, since only the moment of the event matters.
    connections.push_back(
        clan.OnCreateClan.Connect([this](const QRVCreateClanResult&) { order.emplace_back("created"); }));
    connections.push_back(
        clan.OnJoinClan.Connect([this](const QRVJoinToClanResult&) { order.emplace_back("joined"); }));
    connections.push_back(clan.OnProfileAcceptInvation.Connect(
        [this](const QRVJoinToClanResult&) { order.emplace_back("accepted invitation"); }));
  }
  // The module would otherwise keep a pointer to the fake, which is destroyed with this fixture.
  // The real adapter is put back first, then both modules are taken out of the clan for the next
  // test.
  ~ClanModuleTest() override {
    clan.SvcClan = &SvcExecuter::Get<SvcClan>();
    clan.ParseClanInfo("", "", std::nullopt);
    profile.ParseClanInfo("", std::nullopt);
  }

  TestWorld world;
  FakeClans fake;
  QRVClanModule& clan = QRVModule::Get<QRVClanModule>();
  QRVProfileModule& profile = QRVModule::Get<QRVProfileModule>();
  // Signals and the tests' own callbacks write to this one list, which is what makes their
  // relative order comparable.
  std::vector<std::string> order;
  // Declared after order and therefore destroyed before it, because the connected slots write to
  // order through this.
  std::vector<Connection> connections;
};

// The reply names the clan but no role. That the founder holds "admins" must come from the module
// itself.
TEST_F(ClanModuleTest, FoundingMakesTheFounderOwnerAndTellsTheCallerFirst) {
  clan.CreateClan({"Iron Wolves", "Tanks at dawn", ClanVisibility::OPEN, {}, {}}, [&](const QRVCreateClanResult& r) {
    EXPECT_TRUE(r.IsSuccess);
    order.emplace_back("callback");
  });
  // The login result set only the profile id, so the entity id is taken from the profile instead
  // of being written out.
  EXPECT_EQ(fake.Calls.back().Arguments, (std::vector<std::string>{"me", profile.EntityID(), "Iron Wolves"}));
  fake.Answer(Json::Object(
      {{"ClanID", "clan-1"}, {"GroupID", "g"}, {"ClanEntity", Json::Object({{"DisplayName", "Iron Wolves"}})}}));
  // The caller's callback runs before the signal is raised, so a caller has its result before
  // other listeners react.
  EXPECT_EQ(order, (std::vector<std::string>{"callback", "created"}));
  EXPECT_EQ(clan.CurrentRoleID(), "admins");
  // One reply has to update both modules; a screen that asks either of them must get the same
  // answer.
  EXPECT_TRUE(clan.ExistInClan() && profile.ExistInClan());
  EXPECT_EQ(profile.ClanID(), "clan-1");
  EXPECT_EQ(profile.ClanEntity()->DisplayName, "Iron Wolves");

  // Whatever the clan's own operations send names the profile's clan.
  clan.KickClanMember("bee", nullptr);
  EXPECT_EQ(fake.Calls.back().Arguments, (std::vector<std::string>{"me", "bee", "clan-1"}));
  clan.AddTaskPoint("patrols", nullptr);
  // The caller names only the task. The module adds one point and the method with value 0.
  EXPECT_EQ(fake.Calls.back().Arguments, (std::vector<std::string>{"me", "clan-1", "patrols", "1", "0"}));
}

// The callback must still run on a refusal, with IsSuccess false and the same code that went into
// Refuse. No signal follows and the role stays empty.
TEST_F(ClanModuleTest, ARefusalChangesNothingAndRaisesNothing) {
  bool answered = false;
  clan.CreateClan({"Iron Wolves", "", ClanVisibility::OPEN, {}, {}}, [&](const QRVCreateClanResult& r) {
    answered = true;
    EXPECT_FALSE(r.IsSuccess);
    EXPECT_EQ(static_cast<int>(r.Error.QRVCode), 57);
  });
  fake.Refuse(57);
  EXPECT_TRUE(answered);
  EXPECT_TRUE(order.empty());
  EXPECT_FALSE(clan.ExistInClan());
  EXPECT_EQ(clan.CurrentRoleID(), "");
}

// Covers joining and disbanding in one run, because disbanding needs a clan to leave. Null
// callbacks are passed throughout, so the module must accept a caller that wants no answer.
TEST_F(ClanModuleTest, AnAcceptedInvitationJoinsAsAPlainMemberAndDisbandingClearsBothStates) {
  clan.AcceptInvite("clan-7", nullptr);
  // The reply deliberately names another clan than the request. The module must store "clan-7",
  // the id it asked for, and take only the entity from the reply.
  fake.Answer(Json::Object({{"ClanID", "other"}, {"ClanEntity", Json::Object({{"DisplayName", "Red Hawks"}})}}));
  // The specific event comes before the general one: a listener to OnJoinClan also hears of joins
  // by invitation.
  EXPECT_EQ(order, (std::vector<std::string>{"accepted invitation", "joined"}));
  EXPECT_EQ(clan.CurrentClanID(), "clan-7") << "the id asked for";
  EXPECT_EQ(clan.CurrentRoleID(), "members");

  // Emptied so that the next comparison sees only the events of disbanding.
  order.clear();
  clan.DisbandClan(nullptr);
  EXPECT_EQ(fake.Calls.back().Arguments, (std::vector<std::string>{"me", "clan-7"}));
  // A body without Error counts as success, even when it is empty.
  fake.Answer(Json::Object());
  // Disbanding also raises the leave event, and raises it first, so code that tidies up in
  // OnLeaveClan covers both cases.
  EXPECT_EQ(order, (std::vector<std::string>{"left", "disbanded"}));
  EXPECT_EQ(clan.CurrentClanID(), "");
  EXPECT_EQ(clan.CurrentRoleID(), "");
  EXPECT_FALSE(clan.CurrentClanEntity().has_value());
  EXPECT_FALSE(clan.ExistInClan() || profile.ExistInClan());
}

// The flag starts false and is set only by a successful result without a profile, so a callback
// that is not run fails the test too.
TEST_F(ClanModuleTest, ADeclinedRequestCarriesNoProfile) {
  bool declined = false;
  clan.DeclineProfileJoinRequest(
      "bee", [&](const QRVAcceptDeclineClanRequestResult& r) { declined = r.IsSuccess && !r.ProfileEntity; });
  EXPECT_EQ(fake.Calls.back().Function, "DeclineClanJoinRequest");
  fake.Answer(Json::Object());
  EXPECT_TRUE(declined);
}

TEST(ClanMetaDataTest, TheMemberLimitAndTheRolesKeepTheirBounds) {
  // Zero and negative counts fall back to 20, 150 is cut to 100, and 40 is kept. The first element
  // names the pair type for the bare braces after it.
  for (const auto& [configured, limit] : {std::pair{0, 20}, {-4, 20}, {150, 100}, {40, 40}}) {
    ClanMetaData data;
    data.ClanMemberCount = configured;
    EXPECT_EQ(data.GetClanMemberCount(), limit) << configured;
  }
  ClanMetaData data;
  // Fresh data already lists the two default roles, though none was added.
  EXPECT_EQ(data.GetRoleList().size(), 2u);
  data.AddNewRole("B");
  data.AddNewRole("A");
  // A second role with the same id is ignored: the list below holds one "A".
  data.AddNewRole("A");
  // Asks for the role list anew at each call, so every comparison sees the edits made just before
  // it.
  const auto ids = [&] {
    std::vector<std::string> list;
    for (const auto& role : data.GetRoleList()) list.push_back(role.RoleID);
    return list;
  };
  EXPECT_EQ(ids(), (std::vector<std::string>{"admins", "A", "B", "members"}));
  // Five moves that must do nothing: "A" is already right below the owner, "B" right above the
  // plain member, the two defaults do not move, and "nobody" does not exist.
  data.MoveRoleUp("A");
  data.MoveRoleDown("B");
  data.MoveRoleDown("admins");
  data.MoveRoleUp("members");
  data.MoveRoleUp("nobody");
  EXPECT_EQ(ids(), (std::vector<std::string>{"admins", "A", "B", "members"})) << "nothing passes the default roles";
  data.MoveRoleUp("B");
  EXPECT_EQ(ids(), (std::vector<std::string>{"admins", "B", "A", "members"}));
  // Removing a default role is ignored, while "A" really goes.
  data.RemoveRole("admins");
  data.RemoveRole("A");
  EXPECT_EQ(ids(), (std::vector<std::string>{"admins", "B", "members"}));

  // The owner may disband without any permission having been added to the role; the plain member
  // has no such standing right.
  EXPECT_TRUE(data.HasPermissionForAction("admins", ClanRolePermission::DISBAND_CLAN));
  EXPECT_FALSE(data.HasPermissionForAction("members", ClanRolePermission::KICK_MEMBER));
  // Granting twice must leave one entry. Otherwise the single removal below would leave the right
  // in place.
  data.AddPermissionForAction("B", ClanRolePermission::KICK_MEMBER);
  data.AddPermissionForAction("B", ClanRolePermission::KICK_MEMBER);
  // Index 1 is "B", directly after "admins".
  EXPECT_EQ(data.GetRoleList()[1].RolePermissions->size(), 1u);
  EXPECT_TRUE(data.HasPermissionForAction("B", ClanRolePermission::KICK_MEMBER));
  data.RemovePermissionForAction("B", ClanRolePermission::KICK_MEMBER);
  EXPECT_FALSE(data.HasPermissionForAction("B", ClanRolePermission::KICK_MEMBER));

  // Taken by reference, so the edits reach the table inside data. The three levels get 0, 100 and
  // 200 experience.
  auto& table = data.GetLevelTable();
  for (int i = 0; i < 3; ++i) table.AddLevelDetail({i * 100, {}});
  // Levels and their events are parallel lists, so a removal must shorten both. With the 100 gone,
  // index 1 holds 200.
  table.RemoveLevelDetailAt(1);
  EXPECT_EQ(table.Table->size(), 2u);
  EXPECT_EQ(table.LevelEvents->size(), 2u);
  EXPECT_EQ((*table.Table)[1].Expirience, 200);
}

}  // namespace
}  // namespace velkor::backend
