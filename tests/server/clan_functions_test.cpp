// The clan functions in-process, on the suite's database: founding and joining, the roles and what each may do, the
// member limit, invitations and requests, one wallet and one inventory, and the refusals of players without the
// right, whatever their call's body names.

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <thread>
#include <vector>

#include "tests/server/support/function_test.h"

namespace velkor::server {
namespace {

using protocol::ErrorCode;

// Both codes are cast once because Code gives a plain number to compare with. NOT_MEMBER is
// expected when the caller stands outside the clan, NO_RIGHTS when the caller is a member whose
// role does not cover the call.
constexpr int NOT_MEMBER = static_cast<int>(ErrorCode::PROFILE_IS_NOT_MEMBER_OF_CLAN);
constexpr int NO_RIGHTS = static_cast<int>(ErrorCode::NOT_ENOUGH_RIGHTS);

// The helpers here wrap Run, so a test reads as who does what. They hand back the raw answer or a
// part of it, and a refusal shows up as an error in that answer, not as a failed helper.
class Clans : public test::FunctionTest {
 protected:
  // Returns the whole answer, so a test can take ClanID from it or pass a refusal to Code. A
  // visibility other than "OPEN" is sent as 1, the closed kind. The "wolf" icon is read back by
  // the leaderboard test.
  Json Create(const Caller& founder, std::string name, std::string_view visibility = "OPEN") {
    return Run(founder, "CreateClan",
               Json::Object({{"DisplayName", std::move(name)},
                             {"Description", "Tanks at dawn"},
                             {"Visibility", visibility == "OPEN" ? 0 : 1},
                             {"AvatarInfo", Json::Object({{"SimpleIconID", "wolf"}})}}));
  }

  // Makes a further player by writing the account straight into the store. The lambda fills the
  // local by reference and it is returned right after, so WriteNow has to be done with the lambda
  // by the time it returns.
  Caller Player(std::string_view name) {
    Caller made;
    test.store.Get().WriteNow([&](Transaction& db) {
      const auto row =
          CreateAccount(db, {fmt::format("{}@example.org", name), std::string(name), std::string(name), ""});
      made = Caller{row.profileId, row.entityId, std::string(name), false};
    });
    return made;
  }

  // The list is asked for as the given caller, who must be in the clan: GetClanMembers refuses
  // outsiders.
  Json Members(const Caller& caller, const std::string& clanId) {
    return Run(caller, "GetClanMembers", Json::Object({{"ClanID", clanId}}))["Members"];
  }

  // Gives "Name:Role" strings such as "Bee:Officer". The second half is the role's display name,
  // not its id: the id "officers" shows as "Officer" and "admins" as "Owner". Since the result is
  // sorted, an expected list has to be written in alphabetical order.
  std::vector<std::string> Roles(const Caller& caller, const std::string& clanId) {
    std::vector<std::string> roles;
    // Held in a local so that the list lives through the loop. A temporary inside the range
    // expression could be gone before the first step.
    const auto members = Members(caller, clanId);
    for (const auto& member : members.Items()) {
      roles.push_back(member["ProfileEntity"]["DisplayName"].StringOr() + ":" + member["RoleName"].StringOr());
    }
    // Members who joined in the same millisecond come in either order.
    std::ranges::sort(roles);
    return roles;
  }

  // Granting is done by op, whoever receives. The item test takes the instances in the order of
  // the ids asked for, entry 0 for the first id.
  Json Grant(const Caller& to, std::vector<Json> ids) {
    return Run(
        op, "GrantItemsToProfile",
        Json::Object({{"ProfileID", to.profileId}, {"ItemsIDs", Json::Array(std::move(ids))}}))["GrantedInstances"];
  }

  // Fetches what a player is told after signing in. The tests use it to see the clan and role from
  // the player's own side, apart from what the clan's member list says.
  Json Login(const Caller& caller) { return Run(caller, "GetPostAuthData"); }
};

TEST_F(Clans, TheFounderOwnsTheClanAndJoinersAreMembers) {
  const auto made = Create(ace, "Iron Wolves");
  const auto clanId = made["ClanID"].StringOr();
  // An assertion that ends the test, since the calls below need the id. StringOr turns a missing
  // ClanID into an empty string, so a refused founding stops here with its answer printed.
  ASSERT_FALSE(clanId.empty()) << made.Dump();
  EXPECT_EQ(made["ClanEntity"]["DisplayName"], Json("Iron Wolves"));
  EXPECT_EQ(made["ClanEntity"]["MembersCount"], Json(1));

  // The founder is the session's player, whatever the body names.
  auto joined = Run(bee, "JoinToClan", Json::Object({{"ProfileID", ace.profileId}, {"ClanID", clanId}}));
  // The body names Ace, who is in the clan already. A count of 2 shows that Bee, the caller, was
  // the one added.
  EXPECT_EQ(joined["ClanEntity"]["MembersCount"], Json(2)) << joined.Dump();
  EXPECT_EQ(Roles(ace, clanId), (std::vector<std::string>{"Ace:Owner", "Bee:Member"}));

  const auto login = Login(bee);
  EXPECT_EQ(login["ClanID"], Json(clanId));
  EXPECT_EQ(login["ClanRoleID"], Json("members"));
  EXPECT_EQ(login["ClanEntity"]["DisplayName"], Json("Iron Wolves"));
  // Bee asks about Ace here, so the clan is also found through another player's record when
  // LoadClan is set.
  EXPECT_EQ(
      Run(bee, "GetProfileDetail",
          Json::Object({{"ProfileID", ace.profileId}, {"Constraints", Json::Object({{"LoadClan", true}})}}))["ClanID"],
      Json(clanId));

  // One clan a player: neither the founder nor a member founds or joins another.
  EXPECT_EQ(Code(Create(bee, "Second")), static_cast<int>(ErrorCode::INVALID_INPUT));
  // op has no clan yet, so it is the name that gets refused: "iron wolves" and "Iron Wolves" count
  // as the same one.
  EXPECT_EQ(Code(Create(op, "iron wolves")), static_cast<int>(ErrorCode::DISPLAY_NAME_NOT_AVAILABLE));
  // Empty, blanks alone, and 39 characters. op stays without a clan after each refusal, so the
  // next name is judged on its own.
  for (const auto* bad : {"", "  ", "A name far too long for any clan banner"}) {
    EXPECT_EQ(Code(Create(op, bad)), static_cast<int>(ErrorCode::INVALID_INPUT)) << bad;
  }
  // The ID field takes a clan's name here, again without regard to case.
  EXPECT_EQ(Run(op, "FindClan", Json::Object({{"ID", "IRON WOLVES"}}))["ClanEntity"]["ClanID"], Json(clanId));
  EXPECT_EQ(Code(Run(op, "FindClan", Json::Object({{"ID", "Nobody"}}))), static_cast<int>(ErrorCode::CLAN_NOT_FOUND));
}

TEST_F(Clans, ANameWithAWordOfTheChatsListIsNobodys) {
  const auto offends = Create(ace, "Shit Squad");
  EXPECT_EQ(Code(offends), static_cast<int>(ErrorCode::DISPLAY_NAME_NOT_AVAILABLE)) << offends.Dump();
  // Ace can found this one because the refusal above left no clan behind; otherwise the rule of
  // one clan a player would stop it.
  const auto clanId = Create(ace, "Scunthorpe Wings")["ClanID"].StringOr();
  ASSERT_FALSE(clanId.empty()) << "whole words only, as the chat matches them";
  // Renaming goes through the same word check as founding, or a clan could be founded under an
  // allowed name and changed afterwards.
  const auto renamed = Run(ace, "UpdateClanDisplayName", Json::Object({{"ClanID", clanId}, {"DisplayName", "KURWA"}}));
  EXPECT_EQ(Code(renamed), static_cast<int>(ErrorCode::DISPLAY_NAME_NOT_AVAILABLE)) << renamed.Dump();
}

TEST_F(Clans, APlainMemberCanNeitherKickNorRenameNorReadAnotherClan) {
  const auto clanId = Create(ace, "Iron Wolves")["ClanID"].StringOr();
  Run(bee, "JoinToClan", Json::Object({{"ClanID", clanId}}));

  // The target is the owner, and Bee's role is refused with the same code as in the calls below.
  const auto kick = Json::Object({{"ClanID", clanId}, {"ProfileIDToKick", ace.profileId}});
  EXPECT_EQ(Code(Run(bee, "KickClanMember", kick)), NO_RIGHTS);
  EXPECT_EQ(Code(Run(bee, "UpdateClanDisplayName", Json::Object({{"ClanID", clanId}, {"DisplayName", "Bees"}}))),
            NO_RIGHTS);
  // Bee names her own profile and the owner's role, so a member cannot raise herself either.
  EXPECT_EQ(
      Code(Run(bee, "ChangeClanMemberRole",
               Json::Object({{"ClanID", clanId}, {"ProfileIDToChange", bee.profileId}, {"NewRoleID", "admins"}}))),
      NO_RIGHTS);
  EXPECT_EQ(Code(Run(bee, "DisbandClan", Json::Object({{"ClanID", clanId}}))), NO_RIGHTS);
  // The refusals must also have changed nothing: Ace is still in the clan, Bee still a plain
  // member, and the name below is the old one.
  EXPECT_EQ(Roles(ace, clanId), (std::vector<std::string>{"Ace:Owner", "Bee:Member"}));
  EXPECT_EQ(Run(bee, "GetClanEntity", Json::Object({{"ClanID", clanId}}))["ClanEntity"]["DisplayName"],
            Json("Iron Wolves"));

  // What is the clan's own stays with its members.
  for (const auto* function :
       {"GetClanMembers", "GetClanFullInformation", "GetClanJoinRequestList", "GetClanCustomData"}) {
    EXPECT_EQ(Code(Run(op, function, Json::Object({{"ClanID", clanId}}))), NOT_MEMBER) << function;
  }
  // These two take the clan under "ID" instead of "ClanID", which is why they stand outside the
  // loop.
  EXPECT_EQ(Code(Run(op, "GetClanInventory", Json::Object({{"ID", clanId}}))), NOT_MEMBER);
  EXPECT_EQ(Code(Run(op, "GetClanVirtualCurrency", Json::Object({{"ID", clanId}}))), NOT_MEMBER);
  // GetClanEntity answers players outside the clan as well, so the members' part is held back as a
  // null ClanData even when LoadClanData asks for it.
  EXPECT_TRUE(Run(op, "GetClanEntity",
                  Json::Object({{"ClanID", clanId},
                                {"Constraints", Json::Object({{"LoadClanData", true}})}}))["ClanEntity"]["ClanData"]
                  .IsNull());
}

TEST_F(Clans, RolesRankAndTheOwnerKicksAndPromotes) {
  const auto clanId = Create(ace, "Iron Wolves")["ClanID"].StringOr();
  auto cat = Player("Cat");
  for (const Caller* who : {&bee, &cat}) Run(*who, "JoinToClan", Json::Object({{"ClanID", clanId}}));
  // Who acts and who is changed are separate arguments, so the same call can be tried by the owner
  // and by an officer.
  const auto change = [&](const Caller& by, const Caller& member, std::string role) {
    return Run(
        by, "ChangeClanMemberRole",
        Json::Object({{"ClanID", clanId}, {"ProfileIDToChange", member.profileId}, {"NewRoleID", std::move(role)}}));
  };
  const auto promoted = change(ace, bee, "officers");
  EXPECT_EQ(promoted["NewRole"]["DisplayName"], Json("Officer")) << promoted.Dump();
  // The owner has the right to change roles, so what is refused here is the unknown role id, as
  // bad input.
  EXPECT_EQ(Code(change(ace, bee, "generals")), static_cast<int>(ErrorCode::INVALID_INPUT));
  // An officer may kick a member but not the owner, and changes no role.
  EXPECT_EQ(Code(Run(bee, "KickClanMember", Json::Object({{"ClanID", clanId}, {"ProfileIDToKick", ace.profileId}}))),
            NO_RIGHTS);
  // Cat is still a plain member and below Bee in rank, so rank over the target is not enough:
  // changing roles is a right the officer lacks.
  EXPECT_EQ(Code(change(bee, cat, "officers")), NO_RIGHTS);
  EXPECT_FALSE(
      Run(bee, "KickClanMember", Json::Object({{"ClanID", clanId}, {"ProfileIDToKick", cat.profileId}})).Has("Error"));
  // A kicked player's ClanID is an empty string, not a missing field.
  EXPECT_EQ(Login(cat)["ClanID"], Json(""));
  EXPECT_EQ(Roles(ace, clanId), (std::vector<std::string>{"Ace:Owner", "Bee:Officer"}));

  // The clan never stays without an owner: when the owner leaves, the highest member takes it; the last one out
  // closes it.
  EXPECT_FALSE(Run(ace, "LeaveClan", Json::Object({{"ClanID", clanId}})).Has("Error"));
  // Bee was an officer and the one member left, so she now holds "admins", the owner's role id.
  EXPECT_EQ(Login(bee)["ClanRoleID"], Json("admins"));
  EXPECT_FALSE(Run(bee, "LeaveClan", Json::Object({{"ClanID", clanId}})).Has("Error"));
  // Nobody is left after Bee goes, and the clan is then not found even by the player who founded
  // it.
  EXPECT_EQ(Code(Run(ace, "GetClanEntity", Json::Object({{"ClanID", clanId}}))),
            static_cast<int>(ErrorCode::CLAN_NOT_FOUND));
}

TEST_F(Clans, TheTwentyFirstMemberIsRefused) {
  const auto clanId = Create(ace, "Iron Wolves")["ClanID"].StringOr();
  // Counting starts at 2 because the founder is the first member. Nineteen joins, P2 to P20, fill
  // the clan to 20.
  for (int i = 2; i <= 20; ++i) {
    const auto joined = Run(Player(fmt::format("P{}", i)), "JoinToClan", Json::Object({{"ClanID", clanId}}));
    ASSERT_FALSE(joined.Has("Error")) << i << joined.Dump();
  }
  // Bee comes as the twenty-first. The clan is open and she has no other, so the limit is the
  // reason left to refuse her.
  EXPECT_EQ(Code(Run(bee, "JoinToClan", Json::Object({{"ClanID", clanId}}))),
            static_cast<int>(ErrorCode::MAX_MEMBER_REACHED));
  EXPECT_EQ(Members(ace, clanId).Size(), 20);
}

TEST_F(Clans, AClosedClanTakesMembersByRequestOrInvitation) {
  const auto clanId = Create(ace, "Iron Wolves", "BY_REQUEST")["ClanID"].StringOr();
  EXPECT_EQ(Code(Run(bee, "JoinToClan", Json::Object({{"ClanID", clanId}}))),
            static_cast<int>(ErrorCode::CLAN_IS_CLOSED));
  EXPECT_FALSE(Run(bee, "SendClanJoinRequest", Json::Object({{"ClanID", clanId}})).Has("Error"));
  // GetClanBadge is given no clan id; it answers for the caller's own clan, here with Bee's one
  // request.
  EXPECT_EQ(Run(ace, "GetClanBadge")["RequestsCount"], Json(1));
  const auto requests = Run(ace, "GetClanJoinRequestList", Json::Object({{"ClanID", clanId}}))["RequestList"];
  ASSERT_EQ(requests.Size(), 1);
  EXPECT_EQ(requests[0]["ProfileEntity"]["DisplayName"], Json("Bee"));

  const auto accept = Json::Object({{"ClanID", clanId}, {"ProfileIDToJoin", bee.profileId}});
  // op's refusal must leave the request waiting, since Ace accepts the same one on the next call.
  EXPECT_EQ(Code(Run(op, "AcceptClanJoinRequest", accept)), NOT_MEMBER);
  EXPECT_EQ(Run(ace, "AcceptClanJoinRequest", accept)["ProfileEntity"]["DisplayName"], Json("Bee"));
  EXPECT_EQ(Roles(ace, clanId), (std::vector<std::string>{"Ace:Owner", "Bee:Member"}));
  EXPECT_EQ(Code(Run(ace, "AcceptClanJoinRequest", accept)), static_cast<int>(ErrorCode::INVALID_INPUT))
      << "a request is answered once";

  // A plain member invites nobody; the owner's invitation lets a player in past the closed door, once.
  auto cat = Player("Cat");
  // The ID is the invited player's profile, and no clan is named: the invitation is to the
  // inviter's own clan.
  EXPECT_EQ(Code(Run(bee, "InviteToClan", Json::Object({{"ID", cat.profileId}}))), NO_RIGHTS);
  const auto invited = Run(ace, "InviteToClan", Json::Object({{"ID", cat.profileId}}));
  // The invitation carries the role the player will get, and Cat's login shows the same one after
  // accepting.
  EXPECT_EQ(invited["RoleId"], Json("members"));
  EXPECT_EQ(Run(cat, "GetClanBadge")["InvationsCount"], Json(1));
  EXPECT_EQ(Run(cat, "GetProfileInvations")["Invitations"][0]["ClanEntity"]["DisplayName"], Json("Iron Wolves"));
  EXPECT_EQ(Run(cat, "AcceptClanInvation", Json::Object({{"ClanID", clanId}}))["ClanID"], Json(clanId));
  EXPECT_EQ(Login(cat)["ClanRoleID"], Json("members"));
  // Accepting uses the invitation up, so the badge falls from 1 back to 0.
  EXPECT_EQ(Run(cat, "GetClanBadge")["InvationsCount"], Json(0));
}

TEST_F(Clans, AnItemMovesBetweenOneOwnerAndTheOtherOnce) {
  const auto clanId = Create(ace, "Iron Wolves")["ClanID"].StringOr();
  Run(bee, "JoinToClan", Json::Object({{"ClanID", clanId}}));
  const auto granted = Grant(ace, {"tracer_violet", "tracer_amber"});
  const auto violet = granted[0]["ItemInstanceId"].StringOr();
  const auto amber = granted[1]["ItemInstanceId"].StringOr();
  // With amber equipped and violet not, the two items show both sides of the transfer rule.
  Run(ace, "SetItemEquipState", Json::Object({{"InventoryItemID", amber}, {"State", true}}));

  // The body always names Bee as the player. The answers still follow the caller: Ace can put in
  // his own violet, and Bee is refused by her role.
  const auto put = [&](const Caller& who, const std::string& id) {
    return Run(who, "TransferItemFromProfileToClan",
               Json::Object({{"ClanID", clanId},
                             {"ItemInstanceID", id},
                             {"ProfileAuthContext", Json::Object({{"PlayerId", bee.profileId}})}}));
  };
  EXPECT_EQ(Code(put(ace, amber)), static_cast<int>(ErrorCode::ITEM_INSTANCE_NOT_FOUND)) << "an equipped item stays";
  // Violet is not Bee's either, yet the answer is about rights and not about a missing item, so
  // the role is what decides.
  EXPECT_EQ(Code(put(bee, violet)), NO_RIGHTS) << "a plain member puts nothing in";
  // The instance keeps its id when it changes hands, which lets the clan's inventory and the later
  // take find it by the same one.
  EXPECT_EQ(put(ace, violet)["ItemInstanceID"], Json(violet));
  // What remains is the equipped amber.
  EXPECT_EQ(Run(ace, "GetProfileInventory")["Instances"].Size(), 1);
  EXPECT_EQ(Run(bee, "GetClanInventory", Json::Object({{"ID", clanId}}))["Instances"][0]["ItemInstanceId"],
            Json(violet));

  // Two takers at once: one gets it, the other finds it gone.
  const auto take = Json::Object({{"ClanID", clanId}, {"ItemInstanceID", violet}});
  EXPECT_EQ(Code(Run(bee, "TransferItemFromClanToProfile", take)), NO_RIGHTS);
  // Bee is made an officer so that both takers have the right. Otherwise her role would settle the
  // race before the item did.
  Run(ace, "ChangeClanMemberRole",
      Json::Object({{"ClanID", clanId}, {"ProfileIDToChange", bee.profileId}, {"NewRoleID", "officers"}}));
  // The async policy puts each call on a thread of its own. Without it the calls could be deferred
  // to get() and run one after the other. The lambdas hold references to locals, so both futures
  // are waited for before the test goes on.
  auto first = std::async(std::launch::async, [&] { return Run(ace, "TransferItemFromClanToProfile", take); });
  auto second = std::async(std::launch::async, [&] { return Run(bee, "TransferItemFromClanToProfile", take); });
  const auto answers = std::vector<Json>{first.get(), second.get()};
  // Either caller may win, so the answers without an error are counted instead of naming a winner.
  EXPECT_EQ(std::ranges::count_if(answers, [](const Json& answer) { return !answer.Has("Error"); }), 1);
  EXPECT_EQ(Run(ace, "GetClanInventory", Json::Object({{"ID", clanId}}))["Instances"].Size(), 0);
  // Summed over both players because the winner is not known: Ace holds 2 and Bee 0, or each holds
  // 1. A violet handed out twice would make 3.
  const auto held =
      Run(ace, "GetProfileInventory")["Instances"].Size() + Run(bee, "GetProfileInventory")["Instances"].Size();
  EXPECT_EQ(held, 2) << "the amber and the violet, one copy each";
}

TEST_F(Clans, OneWalletFilledByMembersAndSpentByTheOwner) {
  const auto clanId = Create(ace, "Iron Wolves")["ClanID"].StringOr();
  Run(bee, "JoinToClan", Json::Object({{"ClanID", clanId}}));
  // Bee's purse starts the sums below: 300, of which 200 goes to the clan and 100 stays.
  Run(op, "AddProfileVirtualCurrency", Json::Object({{"ProfileID", bee.profileId}, {"Code", "GD"}, {"Amount", 300}}));
  // The amount is passed as Json so that a fraction or a string can be sent as it is.
  const auto move = [&](const Caller& who, const char* function, Json amount) {
    return Run(who, function, Json::Object({{"ClanID", clanId}, {"Code", "GD"}, {"Amount", std::move(amount)}}));
  };
  // Zero, a negative, a fraction and a number written as a string are all refused; none is rounded
  // or converted.
  for (const Json& bad : {Json(0), Json(-5), Json(1.5), Json("10")}) {
    EXPECT_EQ(Code(move(bee, "AddClanVirtualCurrency", bad)), static_cast<int>(ErrorCode::INVALID_INPUT)) << bad.Dump();
  }
  const auto given = move(bee, "AddClanVirtualCurrency", 200);
  EXPECT_EQ(given["UpdatedCurrency"]["Value"], Json(200)) << given.Dump();
  EXPECT_EQ(Code(move(bee, "AddClanVirtualCurrency", 200)), static_cast<int>(ErrorCode::INVALID_INPUT))
      << "only 100 left to give";
  EXPECT_EQ(Code(move(bee, "SubtractClanVirtualCurrency", 50)), NO_RIGHTS);
  // op is outside the clan but is not refused for that here. The amount is what fails, 500 against
  // the 200 in the wallet.
  EXPECT_EQ(Code(move(op, "SubtractClanVirtualCurrency", 500)), static_cast<int>(ErrorCode::INVALID_INPUT));
  // 200 less 150 leaves 50, and the two refused withdrawals before it took nothing.
  EXPECT_EQ(move(ace, "SubtractClanVirtualCurrency", 150)["UpdatedCurrency"]["Value"], Json(50));
  EXPECT_EQ(Run(bee, "GetClanVirtualCurrency", Json::Object({{"ID", clanId}}))["Currencies"]["GD"]["Value"], Json(50));
  EXPECT_EQ(Run(bee, "GetProfileVirtualCurrency")["Currencies"]["GD"]["Value"], Json(100));

  // Experience is the server's sum of what members add, paying each level into the wallet once.
  const auto level = Run(bee, "AddExperienceToClan", Json::Object({{"ClanID", clanId}, {"ExpToAdd", 600}}));
  EXPECT_TRUE(level["NewLevelReached"].BoolOr(false)) << level.Dump();
  EXPECT_EQ(level["CurrentLevel"], Json(2));
  EXPECT_EQ(Code(Run(op, "AddExperienceToClan", Json::Object({{"ClanID", clanId}, {"ExpToAdd", 10}}))), NOT_MEMBER);
  EXPECT_EQ(Code(Run(bee, "AddExperienceToClan", Json::Object({{"ClanID", clanId}, {"ExpToAdd", 1500}}))),
            static_cast<int>(ErrorCode::INVALID_INPUT))
      << "past a member's hour";
  // Still 600, so the refused 10 and 1500 added nothing. op may read the sum though it may not add
  // to it.
  EXPECT_EQ(Run(op, "GetClanExperience", Json::Object({{"ClanID", clanId}}))["CurrentExp"], Json(600));
  // The wallet held 50 before the experience came in, so reaching level 2 paid 500.
  EXPECT_EQ(Run(ace, "GetClanVirtualCurrency", Json::Object({{"ID", clanId}}))["Currencies"]["GD"]["Value"], Json(550));
}

TEST_F(Clans, SettingsAreCheckedAndKeptForEveryone) {
  const auto clanId = Create(ace, "Iron Wolves")["ClanID"].StringOr();
  // An avatar of three layers in place of the simple icon. The negative colour is sent on purpose
  // and is read back below as 0.
  const auto avatar = Json::Object({{"SimpleIconID", ""},
                                    {"ComplexBackground", Json::Object({{"AvatarID", "shield"}, {"ColorID", -3}})},
                                    {"ComplexForeground", Json::Object({{"AvatarID", "chevron"}, {"ColorID", 2}})},
                                    {"ComplexEmblem", Json::Object({{"AvatarID", "star"}, {"ColorID", 5}})}});
  EXPECT_FALSE(Run(ace, "UpdateClanAvatar", Json::Object({{"ClanID", clanId}, {"AvatarInfo", avatar}})).Has("Error"));
  // Visibility is accepted by name here and as a number in Create; it is read back below as the
  // number 1.
  EXPECT_FALSE(
      Run(ace, "UpdateClanVisibility", Json::Object({{"ClanID", clanId}, {"Visibility", "BY_REQUEST"}})).Has("Error"));
  // A number that stands for no visibility is refused, and the setting made just before must
  // survive it.
  EXPECT_EQ(Code(Run(ace, "UpdateClanVisibility", Json::Object({{"ClanID", clanId}, {"Visibility", 7}}))),
            static_cast<int>(ErrorCode::INVALID_INPUT));
  EXPECT_FALSE(Run(ace, "UpdateClanCustomData",
                   Json::Object({{"ClanID", clanId}, {"UpdateRequest", Json::Object({{"motto", "Forward"}})}}))
                   .Has("Error"));
  // Bee is not in the clan, so this is what anyone sees. The constraints ask for the avatar and
  // the visibility.
  const auto seen =
      Run(bee, "GetClanEntity",
          Json::Object(
              {{"ClanID", clanId}, {"Constraints", Json::Object({{"LoadAvatar", true}, {"LoadVisibility", true}})}}));
  EXPECT_EQ(seen["ClanEntity"]["Avatar"]["ComplexBackground"]["ColorID"], Json(0)) << "a colour below 0 is the first";
  EXPECT_EQ(seen["ClanEntity"]["Avatar"]["ComplexEmblem"]["AvatarID"], Json("star"));
  EXPECT_EQ(seen["ClanEntity"]["Visibility"], Json(1));
  // The custom data is read as Ace, since it is kept from those outside the clan.
  EXPECT_EQ(Run(ace, "GetClanCustomData", Json::Object({{"ClanID", clanId}}))["CustomData"]["motto"], Json("Forward"));
}

TEST_F(Clans, ClanBoardsRankClansApartFromPlayers) {
  const auto wolves = Create(ace, "Iron Wolves")["ClanID"].StringOr();
  const auto hawks = Create(bee, "Red Hawks")["ClanID"].StringOr();
  const auto cat = Player("Cat");
  Run(cat, "JoinToClan", Json::Object({{"ClanID", wolves}}));
  const auto add = [&](const Caller& who, const std::string& clanId, int value) {
    return Run(who, "AddClanStatisticPoint",
               Json::Object({{"ClanID", clanId}, {"StatisticName", "WeeklyKillCount"}, {"StatisticValue", value}}));
  };
  EXPECT_EQ(add(ace, wolves, 30)["StatisticValue"], Json(30));
  EXPECT_EQ(add(ace, wolves, 12)["StatisticValue"], Json(42)) << "the server sums what members add";
  // Positions count from 0, so the Hawks lead with 50 over the Wolves' 42.
  EXPECT_EQ(add(bee, hawks, 50)["StatisticPosition"], Json(0));
  EXPECT_EQ(Code(add(cat, wolves, 5)), NO_RIGHTS) << "a plain member's role may not";
  EXPECT_EQ(Code(add(ace, hawks, 5)), NOT_MEMBER) << "another clan's";
  // Ace's own 90 goes under the same statistic name. On a shared board it would stand above both
  // clans.
  Run(ace, "UpdateStatisticPoint", Json::Object({{"StatisticName", "WeeklyKillCount"}, {"StatisticValue", 90}}));

  const auto board = Run(cat, "GetClansLeaderboard",
                         Json::Object({{"StatisticName", "WeeklyKillCount"},
                                       {"MaxCount", 10},
                                       {"Constraints", Json::Object({{"LoadAvatar", true}})}}));
  ASSERT_EQ(board["Leaderboard"].Size(), 2) << board.Dump();
  EXPECT_EQ(board["Leaderboard"][0]["DisplayName"], Json("Red Hawks"));
  // 42 and not 47: Cat's refused 5 was not added.
  EXPECT_EQ(board["Leaderboard"][1]["StatisticValue"], Json(42));
  EXPECT_EQ(board["Leaderboard"][1]["Avatar"]["SimpleIconID"], Json("wolf"));
  EXPECT_EQ(board["ClanEntry"]["StatisticPosition"], Json(1)) << "the asking member's own clan";
  // The clan's record tells its own standing on the clans' boards.
  const auto entity =
      Run(op, "GetClanEntity",
          Json::Object({{"ClanID", wolves}, {"Constraints", Json::Object({{"LoadStatistics", true}})}}));
  EXPECT_EQ(entity["ClanEntity"]["Statistics"]["WeeklyKillCount"], Json::Object({{"Value", 42}, {"Position", 1}}))
      << entity.Dump();
  const auto players =
      Run(cat, "GetLeaderboard", Json::Object({{"StatisticName", "WeeklyKillCount"}, {"MaxCount", 10}}));
  // Ace alone is listed. His 90 is his own report, and the points Ace and Bee added for their
  // clans count for neither of them as players.
  ASSERT_EQ(players["Leaderboard"].Size(), 1) << "no clan among the players";
  EXPECT_EQ(players["Leaderboard"][0]["DisplayName"], Json("Ace"));
}

TEST_F(Clans, TheClanChatIsForMembersAndTellsOfJoinsAndLeaves) {
  const auto clanId = Create(ace, "Iron Wolves")["ClanID"].StringOr();
  Run(bee, "JoinToClan", Json::Object({{"ClanID", clanId}}));
  // A clan's chat goes by the clan's own id, so clanId serves as the chat id throughout this test.
  const auto send = [&](const Caller& who, std::string_view chatId, std::string_view text) {
    return Run(who, "SendMessageToChat",
               Json::Object({{"ChatID", std::string(chatId)}, {"ContentType", 0}, {"MessageBody", std::string(text)}}));
  };
  const auto read = [&](const Caller& who, std::string_view chatId) {
    return Run(who, "GetMessagesFromChat", Json::Object({{"ChatID", std::string(chatId)}, {"Count", 100}}));
  };
  EXPECT_EQ(send(bee, clanId, "Tanks at dawn")["Message"]["ContentRawData"], Json("Tanks at dawn"));

  // Turns the messages into "sender: text" strings, with "system" for those the server writes. On
  // the way it checks that a message has no sender exactly when its Target is 1.
  const auto lines = [&](const Caller& who) {
    std::vector<std::string> seen;
    const auto messages = read(who, clanId)["Messages"];
    for (const auto& message : messages.Items()) {
      const bool system = message["Target"] == Json(1);
      EXPECT_EQ(system, message["Sender"].IsNull()) << message.Dump();
      seen.push_back((system ? "system: " : message["Sender"]["DisplayName"].StringOr() + ": ") +
                     message["ContentRawData"].StringOr());
    }
    return seen;
  };
  // Lines come oldest first, and founding the clan writes none: the first is Bee's joining, not
  // Ace's.
  EXPECT_EQ(lines(ace), (std::vector<std::string>{"system: Player Bee has joined the clan", "Bee: Tanks at dawn"}));

  // Whoever is not a member neither reads nor writes it, nor a chat under a clan's id that no clan has.
  const auto cat = Player("Cat");
  // A clan's real chat and an id without a clan give the same code, so the answer does not tell an
  // outsider which of them exists.
  for (const auto& chatId : {clanId, std::string("clan-nobody")}) {
    EXPECT_EQ(Code(read(cat, chatId)), static_cast<int>(ErrorCode::INVALID_INPUT)) << chatId;
    EXPECT_EQ(Code(send(cat, chatId, "Let me in")), static_cast<int>(ErrorCode::INVALID_INPUT)) << chatId;
  }
  Run(bee, "LeaveClan", Json::Object({{"ClanID", clanId}}));
  EXPECT_EQ(Code(read(bee, clanId)), static_cast<int>(ErrorCode::INVALID_INPUT)) << "a member no more";
  EXPECT_EQ(lines(ace).back(), "system: Player Bee has left the clan");

  // A disbanded clan's chat goes with it, and what was offered there is its owner's to use again.
  const auto offer = [&](std::string_view chatId, const Json& instance) {
    return Run(ace, "SendMessageToChat",
               Json::Object({{"ChatID", std::string(chatId)}, {"ContentType", 2}, {"ItemInstanceID", instance}}));
  };
  const auto instance = Grant(ace, {Json("tracer_violet")})[0]["ItemInstanceId"];
  ASSERT_TRUE(offer(clanId, instance).Has("Message")) << instance.Dump();
  Run(ace, "DisbandClan", Json::Object({{"ClanID", clanId}}));
  // Read from the database directly, because after the disbanding no member is left who could ask
  // for the messages.
  test.store.Get().WriteNow([&](Transaction& db) {
    EXPECT_FALSE(db.QueryOne("SELECT 1 FROM chat_messages WHERE chat_id = ?", {clanId}).has_value());
  });
  // The same instance as before, not a new grant, so this succeeds only if the offer in the clan's
  // chat no longer holds it.
  EXPECT_TRUE(offer("QRVGlobalChat", instance).Has("Message"));
}

TEST_F(Clans, TasksGrowByTheMembersPointsAndPayOnce) {
  const auto clanId = Create(ace, "Iron Wolves")["ClanID"].StringOr();
  Run(bee, "JoinToClan", Json::Object({{"ClanID", clanId}}));
  const auto tasks = Run(bee, "GetTasksForClan", Json::Object({{"ClanID", clanId}}));
  ASSERT_GE(tasks["Tasks"].Size(), 1) << tasks.Dump();
  EXPECT_FALSE(tasks["NextResetDate"].IsNull());
  // Method 0, the default, adds points; 1 asks to set them and is refused even to the owner.
  const auto point = [&](const Caller& who, Json points, int method = 0) {
    return Run(
        who, "AddClanTaskPoints",
        Json::Object({{"ClanID", clanId}, {"TaskID", "patrols"}, {"Points", std::move(points)}, {"Method", method}}));
  };
  EXPECT_EQ(Code(point(bee, 1)), NO_RIGHTS) << "a plain member's role adds no points";
  // A single call may not bring 11, while the calls of 10 below are accepted.
  EXPECT_EQ(Code(point(ace, 11)), static_cast<int>(ErrorCode::INVALID_INPUT));
  EXPECT_EQ(Code(point(ace, 5, 1)), static_cast<int>(ErrorCode::INVALID_INPUT)) << "nobody sets a task's points";
  Json last;
  // Five calls of 10 bring the task to its target of 50, and last keeps the fifth answer, the one
  // that completes it.
  for (int i = 0; i < 5; ++i) last = point(ace, 10);
  EXPECT_EQ(last["Task"]["TaskState"]["CurrentStep"], Json(50)) << last.Dump();
  EXPECT_EQ(last["Task"]["TaskState"]["IsComplete"], Json(true));
  EXPECT_TRUE(last["CompleteTask"].BoolOr(false));
  EXPECT_EQ(last["RewardResult"]["GrantedCurrencies"]["GD"], Json(100));
  const auto again = point(ace, 10);
  EXPECT_EQ(again["Task"]["TaskState"]["CurrentStep"], Json(50)) << "a task stops at its target";
  // The fallback is true here and false above, so in both places a missing field fails the test
  // instead of passing for the expected answer.
  EXPECT_FALSE(again["CompleteTask"].BoolOr(true)) << "and pays once";
  // The sixth call moved nothing but still counted for Ace's hour: 60 points were accepted, and a
  // seventh 10 would make 70.
  EXPECT_EQ(Code(point(ace, 10)), static_cast<int>(ErrorCode::INVALID_INPUT)) << "past the member's hour";
  EXPECT_EQ(Run(ace, "GetClanVirtualCurrency", Json::Object({{"ID", clanId}}))["Currencies"]["GD"]["Value"],
            Json(1000));
  EXPECT_EQ(Code(Run(bee, "ResetClanTasks", Json::Object({{"ClanID", clanId}}))), NO_RIGHTS);
  EXPECT_EQ(Run(ace, "ResetClanTasks", Json::Object({{"ClanID", clanId}}))["Tasks"][0]["TaskState"]["CurrentStep"],
            Json(0));
}

TEST_F(Clans, TheMembersMatchesMoveTheirClansSortiesWithinTheirHour) {
  const auto clanId = Create(ace, "Iron Wolves")["ClanID"].StringOr();
  Run(bee, "JoinToClan", Json::Object({{"ClanID", clanId}}));
  // Counted up before use and written as 32 hex digits, so no two reports in this test share an
  // id.
  int reports = 0;
  const auto report = [&](const Caller& who, int kills) {
    return Run(who, "GameAchievements",
               Json::Object({{"action", "report"},
                             {"reportId", fmt::format("{:032x}", ++reports)},
                             {"stats", Json::Object({{"kills", kills}})}}));
  };
  // Looks the task up by its id and not by its place in the list; the null at the end makes the
  // expectations fail if it is not there.
  const auto sorties = [&]() -> Json {
    const auto shown = Run(ace, "GetTasksForClan", Json::Object({{"ClanID", clanId}}));
    for (const Json& task : shown["Tasks"].Items()) {
      if (task["ID"] == Json("sorties")) return task;
    }
    return Json();
  };
  EXPECT_EQ(sorties()["CustomDataClassName"], Json("MatchFeed")) << "so that its row offers no point";
  // Ace is the owner and may add points to other tasks, so the block belongs to this task, which
  // match reports alone move.
  const auto byHand =
      Run(ace, "AddClanTaskPoints", Json::Object({{"ClanID", clanId}, {"TaskID", "sorties"}, {"Points", 5}}));
  EXPECT_EQ(Code(byHand), static_cast<int>(ErrorCode::ACTION_BLOCKED)) << byHand.Dump();

  ASSERT_TRUE(report(ace, 4)["ok"].BoolOr(false));
  ASSERT_TRUE(report(bee, 7)["ok"].BoolOr(false)) << "a plain member's matches count too";
  // One point a kill: 4 from Ace and 7 from Bee make 11.
  EXPECT_EQ(sorties()["TaskState"]["CurrentStep"], Json(11));
  // The report itself is accepted. Bee has brought 7 already, so 53 of the 500 still count: 11 and
  // 53 make 64, or Ace's 4 and Bee's full 60.
  ASSERT_TRUE(report(bee, 500)["ok"].BoolOr(false));
  EXPECT_EQ(sorties()["TaskState"]["CurrentStep"], Json(64)) << "a member brings at most 60 points an hour";
  ASSERT_TRUE(report(Player("Cat"), 9)["ok"].BoolOr(false));
  EXPECT_EQ(sorties()["TaskState"]["CurrentStep"], Json(64)) << "one outside the clan brings nothing to it";
}

}  // namespace
}  // namespace velkor::server
