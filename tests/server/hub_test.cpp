// The community hub's actions in-process, on the suite's database: uploads and the rules the server holds them to
// whatever the game checked, likes and downloads counted once a player, the four sorts with their paging tokens,
// search, genres, and what an operator's flags do. One test runs a real server, to see the whole trip over HTTP and
// that no ticket reaches its log.

#include <gtest/gtest.h>

#include <future>
#include <set>

#include "engine/base/encoding.h"
#include "protocol/hub.h"
#include "server/accounts/account_store.h"
#include "server/accounts/sessions.h"
#include "server/calls/execute_function.h"
#include "server/hub/hub_store.h"
#include "tests/server/support/dispatch_fixture.h"

namespace velkor::server {
namespace {

namespace wire = protocol::hub;

// The bytes and the text are separate literals because a hex escape takes in every hex digit after
// it: the "a" of "a picture" would become part of the last byte. The upload accepts this as a
// picture although only its beginning is that of a JPEG.
const std::string JPEG = std::string("\xff\xd8\xff\xe0", 4) + "a picture";

// The ticket is what signs a player in to the hub. The profile id is not sent with a request.
struct Player {
  std::string profileId;
  std::string ticket;
};

// Join puts players straight into the store, and Post sends an action through the dispatcher
// without a socket. Upload and List are Post with the usual fields filled in, while Operate takes
// the other way in, through a cloud function.
class Hub : public ::testing::Test {
 protected:
  /// An account with a session; `signedUp` gives it an e-mail address, else it is known by its device only.
  Player Join(std::string_view name, bool signedUp = true) {
    Player player;
    hub.test.store.Get().WriteNow([&](Transaction& db) {
      // An empty address is what makes the account one known by its device only.
      const auto email = signedUp ? fmt::format("{}@example.org", name) : std::string();
      player.profileId = CreateAccount(db, {email, "", std::string(name), ""}).profileId;
      // The session lasts an hour from now, so it cannot run out during a test.
      player.ticket = OpenSession(db, player.profileId, NowMs() + 3'600'000);
    });
    return player;
  }

  /// The reply of an action, which must be a JSON object whatever happened.
  Json Post(std::string_view action, Json body, const Player* player = nullptr) {
    // The ticket travels in the body and not in a header. Without a player the body has none,
    // which is how a signed-out player's request looks.
    if (player) body.Set("ticket", player->ticket);
    body.Set("device", "test-device");
    const auto reply = hub.Send({"POST", fmt::format("/api/ugc/{}", action), body.Dump(), "", "127.0.0.1"});
    auto parsed = Json::TryParse(reply.body);
    EXPECT_TRUE(parsed && parsed->IsObject()) << reply.body;
    // Checked for every action sent through here: "ok" is true exactly when the HTTP code is 200,
    // so a refusal cannot hide behind a 200.
    EXPECT_EQ((*parsed)["ok"].BoolOr(false), reply.httpCode == 200) << reply.body;
    return parsed.value_or(Json::Object());
  }

  // A body that the server accepts as it stands, for tests to change one field at a time. The
  // script contains the name, so uploads with different names have different files, and the author
  // is deliberately not the account's name.
  static Json UploadBody(std::string_view name, std::string_view fileName = "raid.js",
                         const std::vector<std::string>& tags = {}) {
    auto tagList = Json::Array();
    for (const auto& tag : tags) tagList.Push(tag);
    return Json::Object({{"type", "Mission"},
                         {"name", name},
                         {"summary", "Hold the bridge"},
                         {"fileName", fileName},
                         {"file", EncodeBase64(fmt::format("// {}\nmission();", name))},
                         {"thumb", EncodeBase64(JPEG)},
                         {"tags", std::move(tagList)},
                         {"props", Json::Object({{"format_version", 1}})},
                         {"author", "Somebody else"}});
  }

  // For uploads that are meant to succeed; a test that expects a refusal calls Post itself, to
  // read the error.
  Json Upload(const Player& player, Json body) {
    auto reply = Post("upload", std::move(body), &player);
    EXPECT_TRUE(reply["ok"].BoolOr(false)) << reply.Dump();
    return reply["item"];
  }

  // Fills in the count and the type only where the test left them out, so a test can still ask for
  // pages of one or for liveries.
  Json List(Json body) {
    if (!body.Has("count")) body.Set("count", 50);
    if (!body.Has("type")) body.Set("type", "Mission");
    return Post("list", std::move(body));
  }

  static std::vector<std::string> Names(const Json& reply) {
    std::vector<std::string> names;
    for (const auto& item : reply["items"].Items()) names.push_back(item["name"].StringOr());
    return names;
  }

  // Waits for the answer, so the flags are set before the next request goes out. The tests ignore
  // what it returns: a call that failed would show in the checks that follow.
  Json Operate(Json parameter) {
    std::promise<protocol::ExecuteFunctionResult> result;
    const Caller op{"operator", "", "Operator", true};
    RunCloudFunction(hub.test.context, op, {"SetHubItemFlags", std::move(parameter)},
                     [&](protocol::ExecuteFunctionResult answer) { result.set_value(std::move(answer)); });
    return result.get_future().get().functionResult;
  }

  test::DispatchFixture hub;
};

TEST_F(Hub, AnUploadIsListedFetchedAndOwned) {
  const auto ann = Join("Ann");
  const auto item = Upload(ann, UploadBody("Bridge at dawn", "../../x.js", {"Defence"}));
  const std::string id = item["id"].StringOr();
  EXPECT_EQ(id.size(), 32u);
  EXPECT_EQ(item["fileName"].StringOr(), "x.js") << "a file name keeps only its last part";
  EXPECT_EQ(item["creatorName"].StringOr(), "Ann") << "the account's name, not what the body claims";
  const auto tag = Post("me", Json::Object(), &ann)["tag"].StringOr();
  EXPECT_EQ(tag.size(), 16u);
  EXPECT_EQ(item["creatorTag"].StringOr(), tag);
  EXPECT_EQ(Post("me", Json::Object(), &ann)["tag"].StringOr(), tag) << "a creator's tag is stable";

  const auto listed = List(Json::Object());
  ASSERT_EQ(listed["items"].Size(), 1);
  EXPECT_EQ(listed["items"][0]["id"].StringOr(), id);
  // A null "next" marks the last page: one item does not fill the fifty that List asks for.
  EXPECT_TRUE(listed["next"].IsNull());
  EXPECT_EQ(Names(Post("mine", Json::Object(), &ann)), std::vector<std::string>{"Bridge at dawn"});
  // An id that matches nothing is left out of the reply and does not fail it: two ids are asked
  // for and one item comes back.
  EXPECT_EQ(Post("items", Json::Object({{"ids", Json::Array({id, "nothing"})}}))["items"].Size(), 1);

  // Turns an absolute link into the path that Send takes. A link without the expected path gives
  // an empty string, so the test fails on a check and not on an exception from substr.
  const auto address = [](const Json& url) {
    const std::string text = url.StringOr();
    const auto path = text.find("/api/ugc/");
    EXPECT_TRUE(text.starts_with("http://127.0.0.1:7150/")) << text;
    return path == std::string::npos ? std::string() : text.substr(path);
  };
  const auto content = hub.Send({"GET", address(item["fileUrl"]), "", "", "127.0.0.1"});
  EXPECT_EQ(content.httpCode, 200);
  // The file comes back as the decoded text of UploadBody, not as the base64 it was sent in.
  EXPECT_EQ(content.body, "// Bridge at dawn\nmission();");
  const auto thumb = hub.Send({"GET", address(item["thumbUrl"]), "", "", "127.0.0.1"});
  EXPECT_EQ(thumb.body, JPEG);
  EXPECT_EQ(thumb.contentType, "image/jpeg");

  // Publishing the same mission again updates it: the id and counts stay, the file is new.
  const auto again = Upload(ann, UploadBody("Bridge at dusk", "x.js"));
  // The file name makes it the same mission, and the title does not: "../../x.js" was cut to
  // "x.js" at the first upload and matches here, while the name changed from dawn to dusk.
  EXPECT_EQ(again["id"].StringOr(), id);
  EXPECT_NE(again["fileId"].StringOr(), item["fileId"].StringOr());
  // The new file has a new id, and the link to the old one stops working at once.
  EXPECT_EQ(hub.Send({"GET", address(item["fileUrl"]), "", "", "127.0.0.1"}).httpCode, 404);
  EXPECT_EQ(Names(List(Json::Object())), std::vector<std::string>{"Bridge at dusk"});
}

TEST_F(Hub, LinksBeginWithThePublicUrlOfATlsProxy) {
  // The setting is changed after the fixture is built and still applies, so links are made from
  // its current value. It ends in a slash, yet the links below have a single one before their
  // path.
  hub.test.settings.file.Set("PublicUrl", "https://play.example.org/");
  const auto item = Upload(Join("Ann"), UploadBody("Bridge at dawn"));
  EXPECT_EQ(item["fileUrl"].StringOr(), "https://play.example.org/api/ugc/content/" + item["fileId"].StringOr());
  EXPECT_TRUE(item["thumbUrl"].StringOr().starts_with("https://play.example.org/api/ugc/thumb/")) << item.Dump();
}

TEST_F(Hub, TheServerHoldsUploadsAndDeletionsToItsRules) {
  const auto ann = Join("Ann");
  const auto bee = Join("Bee");
  const auto device = Join("Device", false);
  const auto mine = Upload(ann, UploadBody("Ann's raid"));
  // A livery has no file name to be recognised by, so replacing one takes its id in "existing".
  auto livery = UploadBody("Blue", "");
  livery.Set("type", "Livery");
  // No country is set here, which is why adding one in a later case counts as a change.
  livery.Set("props", Json::Object({{"vehicle", "f16"}, {"livery_format", 1}}));
  const auto annsLivery = Upload(ann, livery);

  // The body is taken by value, so the livery shared by several cases stays as it was first
  // uploaded.
  const auto with = [](Json body, std::string_view key, Json value) {
    body.Set(key, std::move(value));
    return body;
  };
  // Bee's profile id is real but the ticket was never issued. Since only the ticket is sent, the
  // server cannot tell whose it was meant to be.
  const Player stale{bee.profileId, std::string(64, 'a')};
  struct Case {
    std::string what;
    Json body;
    const Player* player;
    std::string error;
  };
  // Apart from the sign-in cases, which send a good body, each body is wrong in the way its first
  // field says, and the error is a part of the message to look for. The name of 61 characters is
  // one over the limit. The length given with "a\0b.js" keeps the zero byte, where a plain literal
  // would end at it.
  const std::vector<Case> cases = {
      {"no ticket", UploadBody("Raid"), nullptr, "Sign in to upload"},
      {"an unknown ticket", UploadBody("Raid"), &stale, "Your sign-in has expired"},
      {"a device-only account", UploadBody("Raid"), &device, "Sign up with an email account"},
      {"a name of 61 characters", UploadBody(std::string(61, 'n')), &bee, "at most 60 characters"},
      {"no name", UploadBody("   "), &bee, "Give your upload a name"},
      {"another kind", with(UploadBody("Raid"), "type", "Map"), &bee, "Upload a mission or a livery"},
      {"no file", with(UploadBody("Raid"), "file", ""), &bee, "no file"},
      {"a thumbnail that is no picture", with(UploadBody("Raid"), "thumb", EncodeBase64("<svg>")), &bee, "JPEG"},
      {"a file name that climbs out", UploadBody("Raid", ".."), &bee, "file name is not valid"},
      {"a file name with a control character", UploadBody("Raid", std::string("a\0b.js", 6)), &bee,
       "file name is not valid"},
      {"a genre the hub lacks", UploadBody("Raid", "raid.js", {"Racing"}), &bee, "not a genre"},
      {"a property that is a list", with(UploadBody("Raid"), "props", Json::Object({{"x", Json::Array()}})), &bee,
       "property"},
      {"replacing another's livery", with(livery, "existing", annsLivery["id"]), &bee, "Not your upload"},
      {"another country for a livery",
       with(with(livery, "existing", annsLivery["id"]), "props",
            Json::Object({{"vehicle", "f16"}, {"country", "france"}, {"livery_format", 1}})),
       &ann, "country can't change"},
  };
  for (const auto& c : cases) {
    const auto reply = Post("upload", c.body, c.player);
    // The fallback is true, so a reply without "ok" fails here and does not pass for a refusal.
    EXPECT_FALSE(reply["ok"].BoolOr(true)) << c.what;
    EXPECT_NE(reply["error"].StringOr().find(c.error), std::string::npos) << c.what << ": " << reply.Dump();
  }
  EXPECT_TRUE(Post("upload", UploadBody(std::string(60, 'n')), &bee)["ok"].BoolOr(false)) << "60 characters are fine";
  // A name shows on one line on every other player's card, whatever the body holds.
  EXPECT_EQ(Upload(bee, UploadBody("Night\nraid\t2\r", "night.js"))["name"].StringOr(), "Night raid 2");
  // Nothing is left of this name once its white space is trimmed, so it gets the same answer as a
  // name of spaces.
  EXPECT_EQ(Post("upload", UploadBody("\n\t"), &bee)["error"].StringOr(), "Give your upload a name");

  // One value just below the range, one just above, a string and a fraction: all are refused, and
  // none is clamped or rounded into range.
  for (const Json& count : {Json(0), Json(51), Json("ten"), Json(2.5)}) {
    const auto reply = Post("list", Json::Object({{"type", "Mission"}, {"sort", "newest"}, {"count", count}}));
    EXPECT_EQ(reply["error"].StringOr(), "Ask for 1 to 50 items at a time") << count.Dump();
  }
  // Send is used directly because Post can only send valid JSON. The reply to a body that breaks
  // off is still a JSON object with an error.
  const auto notJson = hub.Send({"POST", "/api/ugc/list", "{\"count\": ", "", "127.0.0.1"});
  EXPECT_EQ(Json::Parse(notJson.body)["error"].StringOr(), "The request is not valid");
  EXPECT_FALSE(Post("rename", Json::Object())["ok"].BoolOr(true));

  // The two refusals come first because they must leave the item in place: the owner's deletion
  // after them succeeds only if it is still there.
  EXPECT_EQ(Post("delete", Json::Object({{"id", mine["id"]}}), &bee)["error"].StringOr(), "Not your upload");
  EXPECT_EQ(Post("delete", Json::Object({{"id", mine["id"]}}))["error"].StringOr(), "Sign in to delete your uploads");
  EXPECT_TRUE(Post("delete", Json::Object({{"id", mine["id"]}}), &ann)["ok"].BoolOr(false));
  EXPECT_EQ(Post("items", Json::Object({{"ids", Json::Array({mine["id"]})}}))["items"].Size(), 0);

  // The owner replaces a livery by its id and keeps it.
  const auto replaced = Upload(ann, with(with(livery, "existing", annsLivery["id"]), "name", "Bluer"));
  // The props are those of the first upload, so the rule that refused another country does not
  // stand in the way.
  EXPECT_EQ(replaced["id"], annsLivery["id"]);
  EXPECT_EQ(replaced["name"].StringOr(), "Bluer");
}

TEST_F(Hub, LikesAndDownloadsCountOnceAPlayer) {
  const auto ann = Join("Ann");
  const auto bee = Join("Bee");
  // The id stays a Json value, so it can go into bodies and be compared with the lists in replies
  // as it is.
  const auto id = Upload(ann, UploadBody("Raid"))["id"];
  // The flag states the wanted result and does not toggle, so sending the same one twice changes
  // nothing. The count below runs 1, 1, 2, 1, 1.
  const auto like = [&](const Player* player, bool flag) {
    return Post("like", Json::Object({{"id", id}, {"like", flag}}), player);
  };
  EXPECT_EQ(like(&bee, true)["likes"].IntOr(-1), 1);
  EXPECT_EQ(like(&bee, true)["likes"].IntOr(-1), 1) << "one like per voter";
  // Ann made this item, and her own like counts like any other.
  EXPECT_EQ(like(&ann, true)["likes"].IntOr(-1), 2);
  EXPECT_EQ(like(&bee, false)["likes"].IntOr(-1), 1);
  EXPECT_EQ(like(&bee, false)["likes"].IntOr(-1), 1);
  EXPECT_EQ(like(nullptr, true)["error"].StringOr(), "Sign in to like items");
  EXPECT_EQ(Post("liked", Json::Object(), &ann)["ids"], Json::Array({id}));
  // Bee has taken the like back, so the item is gone from the list of what bee liked.
  EXPECT_EQ(Post("liked", Json::Object(), &bee)["ids"].Size(), 0);

  const auto download = [&](const Player* player) {
    return Post("download", Json::Object({{"id", id}}), player)["downloads"].IntOr(-1);
  };
  EXPECT_EQ(download(&bee), 1);
  EXPECT_EQ(download(&bee), 1) << "counted once a player";
  // Unlike a like, a download needs no sign-in: the reply gives the count, which stays at 1.
  EXPECT_EQ(download(nullptr), 1) << "a signed-out download is not counted";
  EXPECT_EQ(download(&ann), 2);
  // The item read on its own must show the same totals as the last like and download replies: one
  // like, ann's, and two downloads.
  const auto item = Post("items", Json::Object({{"ids", Json::Array({id})}}))["items"][0];
  EXPECT_EQ(item["likes"].IntOr(-1), 1);
  EXPECT_EQ(item["downloads"].IntOr(-1), 2);
  EXPECT_EQ(Post("like", Json::Object({{"id", "gone"}, {"like", true}}), &ann)["error"].StringOr(),
            "This item is no longer on the hub");
}

TEST_F(Hub, SortsPagesSearchesAndFilters) {
  const auto ann = Join("Ann");
  std::vector<Player> voters;
  voters.reserve(4);
  // A player counts once per item, so the highest number in the seeds, four downloads, needs four
  // players.
  for (int v = 0; v < 4; ++v) voters.push_back(Join(fmt::format("Voter{}", v)));
  // name, genres, likes, downloads
  struct Seed {
    std::string name;
    std::vector<std::string> tags;
    int likes, downloads;
  };
  // By 3 times the likes plus the downloads, these score 4, 6, 4 and 0. Likes put Bravo first and
  // downloads Alpha, so mixing up the two sorts would show, and the tie between Alpha and Charlie
  // tests the order among equals.
  const std::vector<Seed> seeds = {{"Alpha strike", {"Strike"}, 0, 4},
                                   {"Bravo convoy", {"Escort"}, 2, 0},
                                   {"Charlie harbour", {"Naval", "Defence"}, 1, 1},
                                   {"Delta strike", {"Strike"}, 0, 0}};
  std::map<std::string, std::string> ids;
  std::map<std::string, std::int64_t> created;
  for (const auto& seed : seeds) {
    const auto item = Upload(ann, UploadBody(seed.name, seed.name + ".js", seed.tags));
    const auto& id = item["id"];
    ids[seed.name] = id.StringOr();
    // Kept because the order among equals depends on the time the server gave each item.
    created[seed.name] = item["created"].Int64Or(0);
    for (int v = 0; v < seed.likes; ++v) Post("like", Json::Object({{"id", id}, {"like", true}}), &voters[v]);
    for (int v = 0; v < seed.downloads; ++v) Post("download", Json::Object({{"id", id}}), &voters[v]);
  }
  // Among equals the newer comes first, and within one second the order falls to the ids.
  const auto sorted = [&](std::vector<std::string> names, auto key) {
    // The expected order is worked out and not written down, because ties fall to times and ids
    // that are known only after the uploads. The names are a copy, so `all` keeps its order for
    // the next sort.
    std::ranges::sort(names, [&](const auto& a, const auto& b) {
      const auto ka = key(a), kb = key(b);
      if (ka != kb) return ka > kb;
      return created[a] != created[b] ? created[a] > created[b] : ids[a] > ids[b];
    });
    return names;
  };
  std::vector<std::string> all;
  all.reserve(seeds.size());
  for (const auto& seed : seeds) all.push_back(seed.name);
  const auto seedOf = [&](const std::string& name) { return *std::ranges::find(seeds, name, &Seed::name); };
  EXPECT_EQ(Names(List(Json::Object({{"sort", "likes"}}))), sorted(all, [&](auto& n) { return seedOf(n).likes; }));
  EXPECT_EQ(Names(List(Json::Object({{"sort", "downloads"}}))),
            sorted(all, [&](auto& n) { return seedOf(n).downloads; }));
  EXPECT_EQ(Names(List(Json::Object({{"sort", "popular"}}))),
            sorted(all, [&](auto& n) { return 3 * seedOf(n).likes + seedOf(n).downloads; }));
  // Only the first place is checked here; where the others land is left open.
  EXPECT_EQ(Names(List(Json::Object({{"sort", "hot"}}))).front(), "Bravo convoy") << "popular 6 beats 4 and 4";
  // An unknown sort is not an error: the list comes as if "newest" had been asked for.
  EXPECT_EQ(Names(List(Json::Object({{"sort", "shuffled"}}))), Names(List(Json::Object({{"sort", "newest"}}))));

  // Pages of one, with text tokens, give every item once, in order, whatever the sort.
  for (const char* sort : {"newest", "likes", "downloads", "popular", "hot"}) {
    std::vector<std::string> paged;
    Json next;
    // Four items need no more than five requests, even if the end shows only on an empty page. The
    // bound of ten makes a token that never ends fail the comparison below and not loop for ever.
    for (int page = 0; page < 10; ++page) {
      auto body = Json::Object({{"sort", sort}, {"count", 1}});
      // The first request goes without an offset. Later ones hand back the token of the page
      // before, unchanged.
      if (!next.IsNull()) body.Set("offset", next);
      const auto reply = List(body);
      for (auto& name : Names(reply)) paged.push_back(name);
      next = reply["next"];
      if (next.IsNull()) break;
      EXPECT_TRUE(next.IsString());
    }
    // Compared with the same list fetched in one page, so an item that is skipped, repeated or out
    // of place between pages shows up.
    EXPECT_EQ(paged, Names(List(Json::Object({{"sort", sort}})))) << sort;
  }
  // A token the server cannot read is an error the player is told about, not a silent return to
  // the first page.
  EXPECT_EQ(List(Json::Object({{"offset", "not a token"}}))["error"].StringOr(),
            "This list has changed; pull it again");

  const auto search = [&](std::string_view phrase) {
    auto names = Names(List(Json::Object({{"phrase", phrase}})));
    // Sorted by name because these checks are about what matches, not about the order of the list.
    std::ranges::sort(names);
    return names;
  };
  EXPECT_EQ(search("strike"), (std::vector<std::string>{"Alpha strike", "Delta strike"}));
  EXPECT_EQ(search("STR"), (std::vector<std::string>{"Alpha strike", "Delta strike"})) << "by a word's start";
  EXPECT_EQ(search("del str"), std::vector<std::string>{"Delta strike"}) << "every word must match";
  EXPECT_EQ(search("naval"), std::vector<std::string>{"Charlie harbour"}) << "genres are words too";
  EXPECT_EQ(search("ann").size(), 4u) << "and so is the creator's name";
  EXPECT_TRUE(search("trike").empty()) << "not inside a word";
  // The order counts here: Alpha strike has four downloads and Delta strike none.
  EXPECT_EQ(Names(List(Json::Object({{"genre", "Strike"}, {"sort", "downloads"}}))),
            (std::vector<std::string>{"Alpha strike", "Delta strike"}));
  EXPECT_TRUE(Names(List(Json::Object({{"type", "Livery"}}))).empty());

  // What an operator sets: featured and sensitive items reach the configuration, hidden ones leave every list.
  const auto config = [&] { return Post("config", Json::Object()); };
  EXPECT_EQ(config()["featured"].Size(), 0);
  EXPECT_EQ(config()["genres"].Size(), 8);
  Operate(Json::Object({{"ItemId", ids["Bravo convoy"]}, {"Featured", true}}));
  Operate(Json::Object({{"ItemId", ids["Alpha strike"]}, {"Sensitive", true}}));
  EXPECT_EQ(config()["featured"], Json::Array({ids["Bravo convoy"]}));
  EXPECT_EQ(config()["sensitive"], Json::Array({ids["Alpha strike"]}));
  // Marking an item sensitive does not take it out of a search: it goes only when the request asks
  // for that, as the next check does.
  EXPECT_EQ(search("strike").size(), 2u);
  EXPECT_EQ(Names(List(Json::Object({{"phrase", "strike"}, {"excludeSensitive", true}}))),
            std::vector<std::string>{"Delta strike"});
  // Fetched before the item is hidden, because its links are needed afterwards and this action no
  // longer returns it then.
  const auto hiding = Post("items", Json::Object({{"ids", Json::Array({ids["Delta strike"]})}}))["items"][0];
  const auto served = [&](const Json& url) {
    const std::string text = url.StringOr();
    const auto path = text.substr(text.find(wire::HUB_PATH));
    return hub.Send({"GET", std::string(path), "", "", "127.0.0.1"}).httpCode == 200;
  };
  // The links must work first, or the failures after hiding would prove nothing.
  ASSERT_TRUE(served(hiding["fileUrl"]) && served(hiding["thumbUrl"]));
  Operate(Json::Object({{"ItemId", ids["Delta strike"]}, {"Hidden", true}}));
  EXPECT_TRUE(search("delta").empty());
  EXPECT_FALSE(served(hiding["fileUrl"])) << "a hidden item's script is not served";
  EXPECT_FALSE(served(hiding["thumbUrl"])) << "nor its picture";
  EXPECT_EQ(Post("items", Json::Object({{"ids", Json::Array({ids["Delta strike"]})}}))["items"].Size(), 0);
  const auto own = Post("mine", Json::Object(), &ann)["items"];
  EXPECT_TRUE(std::ranges::any_of(own.Items(), [](const Json& item) { return item["hidden"].BoolOr(false); }))
      << "its owner still sees it, marked hidden";
}

// Here the account comes from RegisterUser and not straight from the store, which shows that the
// session token a player gets there is the ticket the hub accepts.
TEST(HubServer, AnswersOverHttpAndLogsNoTicket) {
  test::ServerProcess server;
  const auto data =
      server
          .Call("RegisterUser",
                Json::Object({{"Email", "ann@example.org"}, {"Password", "hunter22"}, {"DisplayName", "Ann"}}))
          .Data();
  const std::string ticket = data["SessionToken"].StringOr();
  ASSERT_FALSE(ticket.empty());
  auto body = Json::Object({{"type", "Mission"},
                            {"name", "Raid"},
                            {"summary", ""},
                            {"fileName", "raid.js"},
                            {"file", EncodeBase64("mission();")},
                            {"thumb", EncodeBase64(JPEG)},
                            {"tags", Json::Array()},
                            {"props", Json::Object()},
                            {"author", "Ann"},
                            {"ticket", ticket}});
  const auto uploaded = server.Client().Request("POST", "/api/ugc/upload", body.Dump());
  ASSERT_EQ(uploaded.status, 200) << uploaded.body;
  const std::string fileUrl = uploaded.Parsed()["item"]["fileUrl"].StringOr();
  // The link is cut to its path because Get sends to the test's own server.
  EXPECT_EQ(server.Get(fileUrl.substr(fileUrl.find("/api/ugc/"))).body, "mission();");

  // As long as the made-up ticket in the rules test and never issued. It must stay out of the log
  // too, although the request that carried it was refused.
  const std::string stale(64, 'f');
  const auto refused = server.Client().Request("POST", "/api/ugc/like",
                                               Json::Object({{"id", "x"}, {"like", true}, {"ticket", stale}}).Dump());
  EXPECT_EQ(refused.status, 401);
  EXPECT_FALSE(refused.Parsed()["ok"].BoolOr(true));
  // A GET of an action that takes POST still gets a JSON reply with "ok" false, which a client can
  // read like any other refusal.
  const auto wrongMethod = server.Get("/api/ugc/list");
  EXPECT_FALSE(wrongMethod.Parsed()["ok"].BoolOr(true));
  // The server is stopped before its output is searched, so lines written late or on the way down
  // are searched as well.
  server.Stop();
  EXPECT_EQ(server.Output().find(ticket), std::string::npos);
  EXPECT_EQ(server.Output().find(stale), std::string::npos);
}

}  // namespace
}  // namespace velkor::server
