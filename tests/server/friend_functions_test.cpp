// The friends functions in-process, on the suite's database: a request that only the other's accept turns into a
// friendship, declines, removals, the limits of the title data, and the lists and counts the windows read.

#include <gtest/gtest.h>

#include "server/accounts/account_store.h"
#include "server/store/store.h"
#include "tests/server/support/function_test.h"

namespace velkor::server {
namespace {

// Act sends a call about two players on behalf of the first of them, List reads one list back as
// display names, and Badge reads the count of waiting requests. The tests change state through Act
// and check it through the other two, from both players' sides.
class FriendFunctions : public test::FunctionTest {
 protected:
  Json Act(const Caller& who, std::string_view function, const Caller& other) {
    return Run(who, std::string(function),
               Json::Object({{"ProfileID", who.profileId}, {"FriendProfileID", other.profileId}}));
  }
  // With `of` set, `who` asks for that player's list instead of their own. The names come in the
  // order of the members of "Profiles", an object keyed by profile id, so a comparison with more
  // than one name would depend on that order.
  std::vector<std::string> List(const Caller& who, std::string_view function, const Caller* of = nullptr) {
    const auto answer = Run(who, std::string(function),
                            Json::Object({{"ProfileID", (of ? of : &who)->profileId},
                                          {"Constraints", Json::Object({{"LoadAvatar", true}})}}));
    std::vector<std::string> names;
    for (const auto& [id, profile] : answer["Profiles"].Members()) names.push_back(profile["DisplayName"].StringOr());
    return names;
  }
  // The fallback is -1 and not 0, so an answer without a count cannot pass for an empty badge.
  int Badge(const Caller& who) {
    return Run(who, "GetFriendsBadge", Json::Object({{"ProfileID", who.profileId}}))["Count"].IntOr(-1);
  }
  using Names = std::vector<std::string>;
};

TEST_F(FriendFunctions, ARequestNeedsTheOthersAccept) {
  // Code gives -1 for a call that went through, and the request then shows in the lists below.
  ASSERT_EQ(Code(Act(ace, "SendFriendRequest", bee)), -1);
  EXPECT_EQ(List(ace, "GetFriendsList"), Names{});
  EXPECT_EQ(List(ace, "GetOutgoingRequestsList"), Names{"Bee"});
  EXPECT_EQ(List(bee, "GetRequestedFriendsList"), Names{"Ace"});
  EXPECT_EQ(Badge(bee), 1);
  const auto check = Act(ace, "CheckFriendship", bee);
  // The fallbacks here are the opposite of what is expected, so a missing field fails the check
  // instead of passing it.
  EXPECT_FALSE(check["IsFriend"].BoolOr(true));
  EXPECT_TRUE(check["WaitForProfileAccept"].BoolOr(false));
  EXPECT_TRUE(Act(bee, "CheckFriendship", ace)["IsInRequestList"].BoolOr(false));
  // The sender cannot accept for the receiver.
  EXPECT_EQ(Code(Act(ace, "AcceptFriendRequest", bee)), 22);

  const auto accepted = Act(bee, "AcceptFriendRequest", ace);
  // The answer names the other player, ace, and not bee who accepted.
  EXPECT_EQ(accepted["FriendProfileID"].StringOr(), ace.profileId);
  EXPECT_EQ(List(ace, "GetFriendsList"), Names{"Bee"});
  EXPECT_EQ(List(bee, "GetFriendsList"), Names{"Ace"});
  EXPECT_EQ(List(bee, "GetRequestedFriendsList"), Names{});
  EXPECT_EQ(Badge(bee), 0);
  EXPECT_TRUE(Act(ace, "CheckFriendship", bee)["IsFriend"].BoolOr(false));
  // Asking somebody who is already a friend is refused with the same code as accepting a request
  // that is not there to accept.
  EXPECT_EQ(Code(Act(ace, "SendFriendRequest", bee)), 22);
  // Anybody may see who is friends with whom.
  EXPECT_EQ(List(op, "GetFriendsList", &ace), Names{"Bee"});

  // One side's removal ends the friendship for both: bee removes, and ace's list is empty. A
  // second removal finds nothing and is refused.
  ASSERT_EQ(Code(Act(bee, "RemoveFriend", ace)), -1);
  EXPECT_EQ(List(ace, "GetFriendsList"), Names{});
  EXPECT_EQ(Code(Act(bee, "RemoveFriend", ace)), 22);
}

TEST_F(FriendFunctions, DeclinesAndMutualRequests) {
  Act(ace, "SendFriendRequest", bee);
  ASSERT_EQ(Code(Act(bee, "DeclineFriendRequest", ace)), -1);
  EXPECT_EQ(Badge(bee), 0);
  EXPECT_EQ(List(ace, "GetOutgoingRequestsList"), Names{});
  // The first decline took the request away on both sides, so a second one has nothing left to
  // decline.
  EXPECT_EQ(Code(Act(bee, "DeclineFriendRequest", ace)), 22);
  // Two who both ask are friends.
  Act(ace, "SendFriendRequest", bee);
  Act(bee, "SendFriendRequest", ace);
  // Bee's request met the one already waiting from ace and acted as its accept, so neither badge
  // has anything left to show.
  EXPECT_EQ(List(ace, "GetFriendsList"), Names{"Bee"});
  EXPECT_EQ(Badge(ace) + Badge(bee), 0);
}

TEST_F(FriendFunctions, RefusesWhatNoPlayerMayDo) {
  EXPECT_EQ(Code(Act(ace, "SendFriendRequest", ace)), 22);
  // An unknown player answers 0, unlike the 22 for a request to oneself. The body has no ProfileID
  // here, and the call still runs for its caller.
  EXPECT_EQ(Code(Run(ace, "SendFriendRequest", Json::Object({{"FriendProfileID", "nobody"}}))), 0);
  // A request names the caller, whatever the body says.
  Run(ace, "SendFriendRequest", Json::Object({{"ProfileID", op.profileId}, {"FriendProfileID", bee.profileId}}));
  // The body named the operator as sender, yet bee sees the request as coming from ace.
  EXPECT_EQ(List(bee, "GetRequestedFriendsList"), Names{"Ace"});
  // A friendship without an accept is an operator's to make.
  EXPECT_TRUE(Act(ace, "ForceAddFriend", bee).Has("Refused"));
  // The operator names both players, and the friendship exists at once, with no accept from either
  // of them.
  ASSERT_EQ(
      Code(Run(op, "ForceAddFriend", Json::Object({{"ProfileID", ace.profileId}, {"FriendProfileID", bee.profileId}}))),
      -1);
  EXPECT_EQ(List(bee, "GetFriendsList"), Names{"Ace"});
}

TEST_F(FriendFunctions, LimitsRequestsAndFriends) {
  std::vector<Caller> others;
  test.store.Get().WriteNow([&](Transaction& db) {
    // Twenty-one accounts are one more than the limit of twenty, so others[20] is the one to be
    // refused both times below.
    for (int i = 0; i < 21; ++i) {
      const auto name = fmt::format("P{:02}", i);
      const auto row = CreateAccount(db, {name + "@example.org", name, name, ""});
      others.push_back(Caller{row.profileId, row.entityId, name, false});
    }
  });
  for (int i = 0; i < 20; ++i) ASSERT_EQ(Code(Act(others[i], "SendFriendRequest", ace)), -1) << i;
  EXPECT_EQ(Code(Act(others[20], "SendFriendRequest", ace)), 26);
  // Nor may one player's requests wait on more than twenty others.
  for (int i = 0; i < 20; ++i) ASSERT_EQ(Code(Act(op, "SendFriendRequest", others[i])), -1) << i;
  // Nothing waits on others[20], whose own request went to ace and was refused, so this refusal
  // can come only from the twenty that op has already sent.
  EXPECT_EQ(Code(Act(op, "SendFriendRequest", others[20])), 26);
  // The refused twenty-first request was not stored.
  EXPECT_EQ(Badge(ace), 20);
  const auto requests = Run(ace, "GetRequestedFriendsList", Json::Object({{"ProfileID", ace.profileId}}));
  EXPECT_EQ(requests["Max"].IntOr(0), 20);
  // An empty body reads the caller's own list.
  EXPECT_EQ(Run(ace, "GetFriendsList", Json::Object())["Max"].IntOr(0), 80);
  // Eighty friends are the most.
  test.store.Get().WriteNow([&](Transaction& db) {
    // The rows go straight into the table, for friend ids f0 to f79 that have no accounts. Filling
    // bee's side is enough to reach the limit.
    for (int i = 0; i < 80; ++i) {
      db.Execute("INSERT INTO friendships (profile_id, friend_id, since_ms) VALUES (?, ?, ?)",
                 {bee.profileId, fmt::format("f{}", i), i});
    }
  });
  EXPECT_EQ(Code(Act(bee, "SendFriendRequest", ace)), 26);
  Act(ace, "SendFriendRequest", bee);
  // The limit holds at the accept as well as at the request. Ace has no friends yet, so it is
  // bee's full list that stops it.
  EXPECT_EQ(Code(Act(bee, "AcceptFriendRequest", ace)), 26);
}

TEST_F(FriendFunctions, SharedFriends) {
  Caller cat;
  test.store.Get().WriteNow([&](Transaction& db) {
    const auto row = CreateAccount(db, {"cat@example.org", "cat", "Cat", ""});
    cat = Caller{row.profileId, row.entityId, "Cat", false};
  });
  // Ace and bee each become friends with cat but not with one another, which leaves cat as the one
  // friend they share.
  for (const auto* who : {&ace, &bee}) {
    Act(*who, "SendFriendRequest", cat);
    Act(cat, "AcceptFriendRequest", *who);
  }
  const auto shared = Run(
      ace, "GetSharedFriends",
      Json::Object({{"ProfileID", ace.profileId}, {"WithProfileID", bee.profileId}, {"Constraints", Json::Object()}}));
  ASSERT_EQ(shared["Profiles"].Size(), 1);
  EXPECT_EQ(shared["Profiles"][cat.profileId]["DisplayName"].StringOr(), "Cat");
  // The fallback of -1 shows that the 0 is really in the answer.
  EXPECT_EQ(shared["Max"].IntOr(-1), 0);
}

}  // namespace
}  // namespace velkor::server
