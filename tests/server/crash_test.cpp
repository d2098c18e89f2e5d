// A real server killed outright while players move items between themselves and their clan, upload to the hub and
// like what is there, then started again on the same data: every item is in one place once, every upload that was
// answered is there once, and every like is counted once. Purchases, registrations and cloud saves under the same
// kill have their own tests beside their modules.

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

#include "engine/base/encoding.h"
#include "protocol/wrapper.h"
#include "tests/server/support/server_process.h"

namespace velkor::server::test {
namespace {

// Runs one scenario over three server processes that share a data folder and a database: the first
// creates the operator's account, the second is put under load and killed, the third is read back.
// The helpers reduce calls, registrations and logins to plain Json or a Player, whose token signs
// later calls. Three client threads share the dead flag and the transfers counter as atomics,
// while each vector of answers has a single writing thread and is read only after the join. What
// the clients saw answered is then compared with what the last server holds.
struct Player {
  std::string token;
  std::string profileId;
};

// Any status but 200 becomes {"Refused": status}, which the transfer thread takes as its sign to
// stop; a function's own error stays in its answer under Error. A result that does not unwrap or
// parse becomes a default Json.
Json Function(HttpClient& http, const Player& player, std::string_view name, Json parameter) {
  const auto reply =
      http.Call("ExecuteFunction", Json::Object({{"FunctionName", name}, {"FunctionParameter", std::move(parameter)}}),
                player.token);
  if (reply.status != 200) return Json::Object({{"Refused", reply.status}});
  return Json::TryParse(protocol::Unwrap(reply.Data()["FunctionResult"].StringOr()).value_or("")).value_or(Json());
}

// The hub reads the token as ticket inside the body, so the body is taken by value and altered
// here. The status is dropped: callers look at ok, and the threads stop at a reply that is not an
// object.
Json Hub(HttpClient& http, const Player& player, std::string_view action, Json body) {
  body.Set("ticket", player.token);
  return http.Request("POST", fmt::format("/api/ugc/{}", action), body.Dump()).Parsed();
}

Player Registered(ServerProcess& server, std::string_view name) {
  const auto reply = server.Call("RegisterUser", Json::Object({{"Email", fmt::format("{}@example.org", name)},
                                                               {"Password", "hunter2222"},
                                                               {"DisplayName", name}}));
  return {reply.Data()["SessionToken"].StringOr(), reply.Data()["ProfileId"].StringOr()};
}

Player LoggedIn(ServerProcess& server, std::string_view name) {
  const auto reply =
      server.Call("LoginWithEmailAddress",
                  Json::Object({{"Email", fmt::format("{}@example.org", name)}, {"Password", "hunter2222"}}));
  return {reply.Data()["SessionToken"].StringOr(), reply.Data()["ProfileId"].StringOr()};
}

std::set<std::string> InstanceIds(const Json& inventory) {
  std::set<std::string> ids;
  for (const auto& instance : inventory["Instances"].Items()) ids.insert(instance["ItemInstanceId"].StringOr());
  return ids;
}

/// A mission of that name; a file of the same name from the same creator would be a new version of it.
Json Upload(std::string_view name) {
  // The name goes into the title, the file name and the script, so "Raid 3" is sent as "Raid 3.js"
  // with "// Raid 3" on its first line.
  return Json::Object({{"type", "Mission"},
                       {"name", name},
                       {"summary", "Hold the bridge"},
                       {"fileName", fmt::format("{}.js", name)},
                       {"file", EncodeBase64(fmt::format("// {}\nmission();", name))},
                       {"tags", Json::Array()},
                       {"props", Json::Object({{"format_version", 1}})}});
}

TEST(Crash, AServerKilledAmidTransfersUploadsAndLikesLosesAndDoublesNothing) {
  constexpr int ITEMS = 12, LIKERS = 40;
  // Operators are named by profile id, which is known only once the account exists, so a first
  // server registers boss and stops before the next one starts with that id in its settings.
  ServerProcess setup;
  const auto op = Registered(setup, "boss");
  ASSERT_FALSE(op.profileId.empty());
  setup.Stop();
  ServerOptions options;
  options.dataFolder = setup.DataFolder();
  options.database = setup.Database();
  options.settings = Json::Object({{"Accounts", Json::Object({{"Operators", Json::Array({Json(op.profileId)})}})}});
  std::optional<ServerProcess> first(std::in_place, options);

  // Ace holds a dozen items and a clan to keep them in; Bee uploads; forty players like Bee's first mission.
  const auto ace = Registered(*first, "ace");
  const auto bee = Registered(*first, "bee");
  const auto boss = LoggedIn(*first, "boss");
  auto& http = first->Client();
  // The same item id a dozen times; the size of the set below shows that the grant made twelve
  // instances with different ids.
  std::vector<Json> ids(ITEMS, Json("tracer_violet"));
  const auto granted = Function(http, boss, "GrantItemsToProfile",
                                Json::Object({{"ProfileID", ace.profileId}, {"ItemsIDs", Json::Array(ids)}}));
  ASSERT_EQ(granted["GrantedInstances"].Size(), ITEMS) << granted.Dump();
  const auto items = InstanceIds(Function(http, ace, "GetProfileInventory", Json::Object()));
  ASSERT_EQ(std::ssize(items), ITEMS);
  const auto clanId = Function(http, ace, "CreateClan",
                               Json::Object({{"DisplayName", "Iron Wolves"},
                                             {"Description", "Tanks at dawn"},
                                             {"Visibility", 0},
                                             {"AvatarInfo", Json::Object({{"SimpleIconID", "wolf"}})}}))["ClanID"]
                          .StringOr();
  ASSERT_FALSE(clanId.empty());
  const auto liked = Hub(http, bee, "upload", Upload("Liked mission"))["item"]["id"].StringOr();
  ASSERT_FALSE(liked.empty());
  std::vector<Player> likers;
  for (int i = 0; i < LIKERS; ++i) {
    const auto login = first->Call("LoginWithDevice", Json::Object({{"DeviceId", fmt::format("liker-{}", i)}}));
    likers.push_back({login.Data()["SessionToken"].StringOr(), login.Data()["ProfileId"].StringOr()});
  }

  std::atomic<bool> dead = false;
  std::atomic<int> transfers = 0;
  std::vector<std::string> answeredUploads;
  std::vector<int> answeredLikes;
  std::vector<std::thread> players;
  players.emplace_back([&] {
    HttpClient own(first->Port());
    // Even rounds take the items into the clan and odd rounds bring them back, so the kill may
    // land in either direction.
    for (int round = 0; !dead; ++round) {
      for (const auto& id : items) {
        const auto name = round % 2 == 0 ? "TransferItemFromProfileToClan" : "TransferItemFromClanToProfile";
        const auto moved = Function(own, ace, name, Json::Object({{"ClanID", clanId}, {"ItemInstanceID", id}}));
        if (moved.Has("Refused")) return;
        transfers += !moved.Has("Error");
      }
    }
  });
  players.emplace_back([&] {
    HttpClient own(first->Port());
    for (int i = 0; !dead; ++i) {
      const auto name = fmt::format("Raid {}", i);
      const auto reply = Hub(own, bee, "upload", Upload(name));
      if (!reply.IsObject()) return;
      // An upload that was stored but whose answer the kill cut off is not recorded, so the checks
      // below let it be present or absent.
      if (reply["ok"].BoolOr(false)) answeredUploads.push_back(name);
    }
  });
  players.emplace_back([&] {
    HttpClient own(first->Port());
    for (int i = 0; i < LIKERS && !dead; ++i) {
      const auto reply = Hub(own, likers[i], "like", Json::Object({{"id", liked}, {"like", true}}));
      if (!reply.IsObject()) return;
      if (reply["ok"].BoolOr(false)) answeredLikes.push_back(i);
      Hub(own, likers[i], "like", Json::Object({{"id", liked}, {"like", true}}));  // a repeat counts for nothing
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // This waits for 36 successful moves, three rounds' worth, so both directions have been used
  // before the kill. The deadline keeps a server that refuses every transfer from hanging the
  // test.
  while (transfers < 3 * ITEMS && std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Signal 9 cannot be caught, so the server has no chance to finish or flush anything. The
  // expected exit code is 137.
  EXPECT_EQ(first->Stop(9), 128 + 9);
  // Set only after the kill, because clients told to stop earlier could leave the server idle when
  // it dies.
  dead = true;
  for (auto& player : players) player.join();

  options.settings = Json();
  ServerProcess second(options);
  auto& again = second.Client();
  const auto held = InstanceIds(Function(again, LoggedIn(second, "ace"), "GetProfileInventory", Json::Object()));
  const auto banked =
      InstanceIds(Function(again, LoggedIn(second, "ace"), "GetClanInventory", Json::Object({{"ID", clanId}})));
  std::set<std::string> everywhere = held;
  everywhere.insert(banked.begin(), banked.end());
  // An item in both places makes this sum 13 while the union stays at 12; a lost item makes both
  // 11.
  EXPECT_EQ(held.size() + banked.size(), items.size()) << "an item was lost or doubled";
  EXPECT_EQ(everywhere, items);

  const auto bee2 = LoggedIn(second, "bee");
  std::multiset<std::string> uploads;
  const auto mine = Hub(again, bee2, "mine", Json::Object());
  for (const auto& item : mine["items"].Items()) {
    uploads.insert(item["name"].StringOr());
  }
  for (const auto& name : answeredUploads) EXPECT_EQ(uploads.count(name), 1u) << name;
  // This also covers missions whose answer never arrived: they may be stored, but not twice.
  for (const auto& name : uploads) EXPECT_EQ(uploads.count(name), 1u) << name << " twice";

  const auto likes = Hub(again, bee2, "items", Json::Object({{"ids", Json::Array({liked})}}))["items"][0]["likes"];
  EXPECT_GE(likes.IntOr(-1), std::ssize(answeredLikes)) << "an answered like was lost";
  // The like thread has one request under way at a time, so the kill can hide the answer of at
  // most one stored like. With 17 answered, 17 and 18 both pass.
  EXPECT_LE(likes.IntOr(-1), std::ssize(answeredLikes) + 1) << "a like was counted twice";
  EXPECT_GT(transfers, 0);
}

}  // namespace
}  // namespace velkor::server::test
