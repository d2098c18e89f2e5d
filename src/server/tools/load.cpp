// velkor-load: many simulated game clients against a velkor-server on this machine. Each client keeps one connection
// open and makes one call at a time, as the game does: first a device login, which makes its account and brings its
// session, then cloud-function calls for the given time. Prints what it measured, one "name value" line each.
//
//   velkor-load --port P [--clients N] [--seconds S] [--rate R]
//               [--function NAME [--parameter JSON]|--logins 1|--purchases 1|--board top|around|--hub browse|search]
//               [--threads T]
//   velkor-load --seed-hub N (--sqlite FILE|--database URL)
//
// With --logins the clients log in again and again for the given time, in place of calling a function. With
// --purchases each client first adds gold to its account, as much as the server lets a new account's game report
// (enough for 140 purchases), then buys Scrap Metal in the Workshop again and again: each purchase is a write that
// charges, grants and commits. A client whose gold is spent goes on as a new account, between two purchases. With
// --board each client first sends the kills of a match to the weekly kill board, then reads the board's top page as
// the menus do ("top"), or its own place and the rows around it ("around").
//
// With --hub each client pages through the community hub as its screen does: a first page of 30 missions in one of
// the five sorts, and now and then the page after it by its token; "search" adds a phrase of one or two words, or
// the start of one. --seed-hub fills a server's database with N hub items first, named from the same words, with
// likes and downloads spread as a few items gather most of them.
//
// Without a rate each client calls again as soon as it has its answer: the figure is what the server can do. With
// one, the clients together make R calls a second on a fixed schedule, and a call's time runs from when it was due,
// so that a server that falls behind shows it in its latency.

#include <sys/resource.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <atomic>
#include <charconv>
#include <cstdio>
#include <mutex>
#include <thread>

#include "engine/base/json.h"
#include "protocol/accounts.h"
#include "protocol/functions.h"
#include "protocol/hub.h"
#include "protocol/wire.h"
#include "protocol/wrapper.h"
#include "server/hub/hub_store.h"
#include "server/store/store.h"
#include "server/tools/histogram.h"

namespace velkor::server {
namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;

// NOLINTBEGIN(readability-identifier-naming): the names this program has always used
// Bounds that keep a run from turning into something else.
constexpr int MOST_CLIENTS = 25000;
constexpr int MOST_SECONDS = 120;

struct Options {
  int port = 0;
  int clients = 1000;
  int seconds = 10;
  int threads = 4;
  int rate = 0;
  bool logins = false;
  bool purchases = false;
  std::string board;  ///< "top" or "around", or empty
  std::string hub;    ///< "browse" or "search", or empty
  int seedHub = 0;    ///< items to store, in place of a run
  std::string sqlite;
  std::string database;
  std::string function = "CheckHealth";
  Json parameter = Json::Object();  ///< of the function, as --parameter gives it
};

// What --purchases buys, at the store's price, and the gold each client starts with.
constexpr std::string_view PurchasedItem = "scrap_metal";
constexpr std::string_view PurchaseStore = "Workshop";
constexpr int PurchasePrice = 60;
constexpr int PurchaseFunds = 8'400;  // 140 purchases; a new account's game may report no more at once
// The board --board reads, and the rows a page of it holds: the menus' top page and their rows around the player.
constexpr std::string_view BoardStatistic = "WeeklyKillCount";
constexpr int BoardTopRows = 10;
constexpr int BoardAroundRows = 4;
constexpr int MostKillsSent = 50;
// The hub's pages, its sorts, and the words of its items' names: each word names some 1,700 of 100,000 items.
constexpr int HubPageSize = 30;
const std::vector<std::string_view> HubSorts = {"newest", "popular", "hot", "downloads", "likes"};
const std::vector<std::string_view> HubFirstWords = {
    "iron",   "silent", "red",     "black",   "burning", "frozen", "broken",  "last",   "hidden",  "northern",
    "desert", "steel",  "thunder", "night",   "storm",   "hollow", "crimson", "grey",   "rapid",   "shattered",
    "lone",   "open",   "deep",    "high",    "savage",  "golden", "eastern", "ghost",  "swift",   "final",
    "wild",   "bitter", "pale",    "bright",  "cold",    "dark",   "dust",    "ember",  "fallen",  "granite",
    "harsh",  "jagged", "lost",    "mighty",  "outer",   "proud",  "quiet",   "rusted", "shadow",  "sunken",
    "twin",   "upper",  "vast",    "western", "young",   "amber",  "blind",   "copper", "distant", "echo"};
const std::vector<std::string_view> HubSecondWords = {
    "harbour", "ridge",    "convoy", "bridge", "valley",  "strait",  "airfield", "outpost",  "pass",    "canyon",
    "delta",   "fortress", "island", "coast",  "highway", "forest",  "summit",   "refinery", "station", "frontier",
    "depot",   "crossing", "dunes",  "lagoon", "mesa",    "plateau", "quarry",   "reef",     "sector",  "trench",
    "tundra",  "village",  "wall",   "yard",   "zone",    "arsenal", "bay",      "citadel",  "dam",     "estuary",
    "fjord",   "gorge",    "haven",  "inlet",  "jungle",  "keep",    "lowlands", "marsh",    "narrows", "oasis",
    "peak",    "rapids",   "sound",  "tower",  "uplands", "vale",    "watch",    "atoll",    "basin",   "cape"};
const std::vector<std::string> HubGenres = {"Dogfight", "Strike", "Ground war", "Naval",
                                            "Defence",  "Escort", "Survival",   "Co-op"};
// NOLINTEND(readability-identifier-naming)

struct Tally {
  Histogram logins;
  Histogram updates;
  Histogram calls;
  std::atomic<std::int64_t> failures = 0;
  std::string firstFailure;  ///< read once the threads have ended
};

/// When calls end, as the clock's count: the most until every client has its session.
using Deadline = std::atomic<Clock::rep>;
constexpr Clock::rep NOT_YET = std::numeric_limits<Clock::rep>::max();

class Client : public std::enable_shared_from_this<Client> {
 public:
  Client(net::io_context& context, const Options& options, int index, Tally& tally, std::atomic<int>& loggedIn,
         const Deadline& callsUntil)
      : _stream(context),
        _options(options),
        _index(index),
        _tally(tally),
        _loggedIn(loggedIn),
        _callsUntil(callsUntil) {}

  void Start() {
    _stream.async_connect(tcp::endpoint(net::ip::address_v4::loopback(), static_cast<unsigned short>(_options.port)),
                          [self = shared_from_this()](beast::error_code error) {
                            if (error) return self->Fail("connect: " + error.message());
                            self->_stream.socket().set_option(tcp::no_delay(true));
                            self->Login();
                          });
  }

 private:
  Json LoginBody() const {
    protocol::LoginRequest login;
    login.deviceId = fmt::format("velkor-load-{}-{}-{}", ::getpid(), _index, _account);
    return protocol::ToJson(login);
  }

  void Login() {
    Send("LoginWithDevice", LoginBody(), "", [self = shared_from_this()](int status, const Json& reply) {
      self->_token = reply["data"]["SessionToken"].StringOr();
      if (status != 200 || self->_token.empty()) {
        return self->Fail(fmt::format("login: {} {}", status, reply["errorMessage"].StringOr()));
      }
      self->_tally.logins.Add(self->_elapsed);
      if (self->_options.purchases) {
        return self->Fund([self] {
          ++self->_loggedIn;
          self->Call();
        });
      }
      if (!self->_options.board.empty()) return self->SendKills();
      ++self->_loggedIn;
      self->Call();
    });
  }

  /// Gold for the purchases, which the game may add to its own account within what play could have earned.
  void Fund(const std::function<void()>& then) {
    _purchasesLeft = PurchaseFunds / PurchasePrice;
    const auto body = protocol::ToJson(protocol::ExecuteFunctionRequest{
        "AddProfileVirtualCurrency", Json::Object({{"Code", "GD"}, {"Amount", PurchaseFunds}})});
    Send("ExecuteFunction", body, _token, [self = shared_from_this(), then](int status, const Json& reply) {
      if (status != 200 || reply["data"].Has("Error")) return self->Fail(fmt::format("funds: {}", reply.Dump()));
      then();
    });
  }

  /// The gold is spent: the client logs in as a new account, funds it and buys on.
  void Renew() {
    ++_account;
    Send("LoginWithDevice", LoginBody(), "", [self = shared_from_this()](int status, const Json& reply) {
      self->_token = reply["data"]["SessionToken"].StringOr();
      if (status != 200 || self->_token.empty()) {
        return self->Fail(fmt::format("login: {} {}", status, reply["errorMessage"].StringOr()));
      }
      self->Fund([self] { self->Call(); });
    });
  }

  /// Whether a cloud function answered with its result: neither the call nor the function itself failed.
  static bool Answered(int status, const Json& reply) {
    if (status != 200 || reply["data"].Has("Error")) return false;
    const auto result = Json::TryParse(protocol::Unwrap(reply["data"]["FunctionResult"].StringOr()).value_or(""));
    return result && result->IsObject() && !result->Has("Error");
  }

  /// One match's kills, which places the client somewhere on the board.
  void SendKills() {
    const auto body = protocol::ToJson(protocol::ExecuteFunctionRequest{
        "UpdateStatisticPoint", Json::Object({{"StatisticName", std::string(BoardStatistic)},
                                              {"StatisticValue", 1 + _index % MostKillsSent}})});
    Send("ExecuteFunction", body, _token, [self = shared_from_this()](int status, const Json& reply) {
      if (!Answered(status, reply)) return self->Fail(fmt::format("kills: {}", reply.Dump()));
      self->_tally.updates.Add(self->_elapsed);
      ++self->_loggedIn;
      self->Call();
    });
  }

  void ReadBoard() {
    const bool top = _options.board == "top";
    auto parameter = Json::Object({{"StatisticName", std::string(BoardStatistic)},
                                   {"Constraints", Json::Object({{"LoadProfileData", true}})},
                                   {"MaxCount", top ? BoardTopRows : BoardAroundRows},
                                   {"Version", Json()},
                                   {"StartPostion", 0}});
    const auto body = protocol::ToJson(
        protocol::ExecuteFunctionRequest{top ? "GetLeaderboard" : "GetLeaderboardAroundPlayer", std::move(parameter)});
    Send("ExecuteFunction", body, _token, [self = shared_from_this()](int status, const Json& reply) {
      if (!Answered(status, reply)) return self->Fail(fmt::format("board: {}", reply.Dump()));
      self->_tally.calls.Add(self->_elapsed);
      self->Call();
    });
  }

  /// A page of the hub's missions: a first one, or now and then the one after the page before.
  void BrowseHub() {
    const std::uint64_t draw = Draw();
    const bool nextPage = !_hubNext.empty() && draw % 3 == 0;
    if (!nextPage) {
      _hubPage = Json::Object({{"type", "Mission"},
                               {"sort", HubSorts[draw % HubSorts.size()]},
                               {"count", HubPageSize},
                               {"excludeSensitive", draw % 2 == 0}});
    }
    auto body = _hubPage;
    if (nextPage) {
      body.Set("offset", _hubNext);
    } else if (_options.hub == "search") {
      // One word, two, or the start of one, as a player types them.
      const auto first = HubFirstWords[(draw >> 8) % HubFirstWords.size()];
      const auto second = HubSecondWords[(draw >> 20) % HubSecondWords.size()];
      const int form = static_cast<int>((draw >> 32) % 3);
      _hubPage.Set("phrase", form == 0   ? std::string(second)
                             : form == 1 ? fmt::format("{} {}", first, second)
                                         : std::string(first.substr(0, 3)));
      body = _hubPage;
    }
    SendTo(protocol::hub::HUB_PATH, "list", body, "", [self = shared_from_this()](int status, const Json& reply) {
      if (status != 200 || !reply["ok"].BoolOr(false)) {
        return self->Fail(fmt::format("hub: {} {}", status, reply.Dump()));
      }
      self->_hubNext = reply["next"].StringOr();
      self->_tally.calls.Add(self->_elapsed);
      self->Call();
    });
  }

  /// A number of the client's own sequence, the same from run to run.
  std::uint64_t Draw() {
    _draws = _draws * 6364136223846793005ULL + 1442695040888963407ULL + static_cast<std::uint64_t>(_index);
    return _draws ^ (_draws >> 29);
  }

  void Call() {
    const auto until = _callsUntil.load();
    if (Clock::now().time_since_epoch().count() >= until) return Close();
    // Calls start together, once every client has its session.
    if (until == NOT_YET) {
      auto timer = std::make_shared<net::steady_timer>(_stream.get_executor(), std::chrono::milliseconds(10));
      timer->async_wait([self = shared_from_this(), timer](beast::error_code) { self->Call(); });
      return;
    }
    if (_options.rate > 0) {
      const auto interval = std::chrono::duration_cast<Clock::duration>(
          std::chrono::duration<double>(static_cast<double>(_options.clients) / _options.rate));
      if (_due == Clock::time_point()) {
        // Spread over one interval, so that the clients do not call in step.
        _due = Clock::now() + interval * _index / _options.clients;
      } else {
        _due += interval;
      }
      if (_due > Clock::now()) {
        auto timer = std::make_shared<net::steady_timer>(_stream.get_executor(), _due);
        timer->async_wait([self = shared_from_this(), timer](beast::error_code) { self->CallNow(); });
        return;
      }
    }
    CallNow();
  }

  void CallNow() {
    if (_options.logins) {
      Send("LoginWithDevice", LoginBody(), "", [self = shared_from_this()](int status, const Json& reply) {
        if (status != 200 || reply["data"]["SessionToken"].StringOr().empty()) {
          return self->Fail(fmt::format("login: {} {}", status, reply["errorMessage"].StringOr()));
        }
        self->_tally.calls.Add(self->_elapsed);
        self->Call();
      });
      return;
    }
    if (_options.purchases) {
      const auto body = protocol::ToJson(protocol::PurchaseItemRequest{
          "QRVItems", std::string(PurchasedItem), PurchasePrice, std::string(PurchaseStore), "GD"});
      Send("PurchaseItem", body, _token, [self = shared_from_this()](int status, const Json& reply) {
        if (status != 200) return self->Fail(fmt::format("purchase: {} {}", status, reply.Dump()));
        self->_tally.calls.Add(self->_elapsed);
        if (--self->_purchasesLeft < 1) return self->Renew();
        self->Call();
      });
      return;
    }
    if (!_options.board.empty()) return ReadBoard();
    if (!_options.hub.empty()) return BrowseHub();
    const Json body = protocol::ToJson(protocol::ExecuteFunctionRequest{_options.function, _options.parameter});
    Send("ExecuteFunction", body, _token, [self = shared_from_this()](int status, const Json& reply) {
      if (status != 200 || reply["data"].Has("Error")) {
        return self->Fail(fmt::format("{}: {} {}", self->_options.function, status, reply.Dump()));
      }
      self->_tally.calls.Add(self->_elapsed);
      self->Call();
    });
  }

  void Send(std::string_view call, const Json& body, const std::string& token,
            const std::function<void(int, const Json&)>& then) {
    SendTo(protocol::CLIENT_PATH_PREFIX, call, body, token, then);
  }

  void SendTo(std::string_view prefix, std::string_view call, const Json& body, const std::string& token,
              const std::function<void(int, const Json&)>& then) {
    _request = {};
    _request.method(http::verb::post);
    _request.target(fmt::format("{}{}", prefix, call));
    _request.version(11);
    _request.set(http::field::host, "127.0.0.1");
    _request.set(http::field::content_type, "application/json");
    if (!token.empty())
      _request.set(beast::string_view(protocol::SESSION_HEADER.data(), protocol::SESSION_HEADER.size()), token);
    _request.body() = body.Dump();
    _request.prepare_payload();
    _sent = _options.rate > 0 && _due != Clock::time_point() ? _due : Clock::now();
    http::async_write(
        _stream, _request, [self = shared_from_this(), then](beast::error_code error, std::size_t) mutable {
          if (error) return self->Fail("write: " + error.message());
          self->_response = {};
          http::async_read(
              self->_stream, self->_buffer, self->_response, [self, then](beast::error_code error, std::size_t) {
                if (error) return self->Fail("read: " + error.message());
                self->_elapsed =
                    std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - self->_sent).count();
                then(self->_response.result_int(), Json::TryParse(self->_response.body()).value_or(Json()));
              });
        });
  }

  void Fail(std::string why) {
    if (_tally.failures++ == 0) _tally.firstFailure = std::move(why);
    Close();
  }

  void Close() {
    beast::error_code ignored;
    ignored = _stream.socket().shutdown(tcp::socket::shutdown_both, ignored);  // a connection that is gone is closed
    _stream.close();
  }

  beast::tcp_stream _stream;
  const Options& _options;
  int _index;
  Tally& _tally;
  std::atomic<int>& _loggedIn;
  const Deadline& _callsUntil;
  std::string _token;
  int _account = 0;        ///< how many of its accounts the client has spent
  int _purchasesLeft = 0;  ///< that the account's gold pays for
  beast::flat_buffer _buffer;
  http::request<http::string_body> _request;
  http::response<http::string_body> _response;
  Clock::time_point _sent;
  Clock::time_point _due;  ///< when the next call is due, on a schedule
  std::int64_t _elapsed = 0;
  Json _hubPage;         ///< the hub's list as the last first page asked for it
  std::string _hubNext;  ///< the token of its page after the last one read
  std::uint64_t _draws = 0;
};

[[noreturn]] void Refuse(std::string_view why) {
  std::fprintf(stderr,
               "velkor-load: %.*s\nusage: velkor-load --port P [--clients N] [--seconds S] [--rate R] "
               "[--function NAME [--parameter JSON]|--logins 1|--purchases 1|--board top|around|--hub browse|search] "
               "[--threads T]\n       velkor-load --seed-hub N (--sqlite FILE|--database URL)\n",
               static_cast<int>(why.size()), why.data());
  std::exit(2);
}

int Number(std::string_view text, int least, int most, std::string_view name) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < least || value > most) {
    Refuse(fmt::format("{} takes a number from {} to {}", name, least, most));
  }
  return value;
}

Options ReadSwitches(int argc, char** argv) {
  Options options;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string_view name = argv[i];
    const std::string_view value = argv[i + 1];
    if (name == "--port") {
      options.port = Number(value, 1, 65535, name);
    } else if (name == "--clients") {
      options.clients = Number(value, 1, MOST_CLIENTS, name);
    } else if (name == "--seconds") {
      options.seconds = Number(value, 1, MOST_SECONDS, name);
    } else if (name == "--rate") {
      options.rate = Number(value, 0, 1'000'000, name);
    } else if (name == "--threads") {
      options.threads = Number(value, 1, 64, name);
    } else if (name == "--logins") {
      options.logins = Number(value, 0, 1, name) == 1;
    } else if (name == "--purchases") {
      options.purchases = Number(value, 0, 1, name) == 1;
    } else if (name == "--board") {
      if (value != "top" && value != "around") Refuse("--board reads the \"top\" or \"around\" the client");
      options.board = value;
    } else if (name == "--hub") {
      if (value != "browse" && value != "search") Refuse("--hub pages through the hub to \"browse\" or \"search\"");
      options.hub = value;
    } else if (name == "--seed-hub") {
      options.seedHub = Number(value, 1, 1'000'000, name);
    } else if (name == "--sqlite") {
      options.sqlite = value;
    } else if (name == "--database") {
      options.database = value;
    } else if (name == "--function") {
      options.function = value;
    } else if (name == "--parameter") {
      auto parameter = Json::TryParse(value);
      if (!parameter || !parameter->IsObject()) Refuse("--parameter is a JSON object");
      options.parameter = std::move(*parameter);
    } else {
      Refuse(fmt::format("unknown switch {}", name));
    }
  }
  if (argc % 2 == 0) Refuse("every switch takes a value");
  if (options.seedHub) {
    if (options.sqlite.empty() == options.database.empty()) Refuse("--seed-hub takes --sqlite or --database");
    return options;
  }
  if (!options.port) Refuse("--port is needed");
  return options;
}

/// Fills the hub with items as players would have made them over a year: mostly missions, some liveries, names of
/// two words, one or two genres, and likes and downloads that gather on a few.
int SeedHub(const Options& options) {
  const auto store = Store::Open({options.database, options.sqlite});
  std::uint64_t state = 12345;
  const auto draw = [&state] {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return state >> 17;
  };
  const auto now = static_cast<std::int64_t>(std::time(nullptr));
  constexpr int SEED_BATCH = 25000;
  for (int first = 0; first < options.seedHub; first += SEED_BATCH) {
    std::vector<hub::SeedItem> seeds;
    for (int i = first; i < std::min(options.seedHub, first + SEED_BATCH); ++i) {
      hub::SeedItem seed;
      seed.profileId = fmt::format("seeded-creator-{}", draw() % 5000);
      const bool livery = draw() % 10 == 0;
      seed.item.type = livery ? "Livery" : "Mission";
      seed.item.name = fmt::format("{} {}", HubFirstWords[draw() % HubFirstWords.size()],
                                   HubSecondWords[draw() % HubSecondWords.size()]);
      seed.item.name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(seed.item.name[0])));
      seed.item.summary = "A mission of the load program's hub";
      seed.item.fileName = livery ? "" : fmt::format("mission{}.js", i);
      seed.item.content = "// seeded\n";
      seed.item.creatorName = fmt::format("Pilot{}", draw() % 5000);
      if (livery) {
        seed.item.props = {{"vehicle", Json(fmt::format("vehicle{}", draw() % 40))}, {"livery_format", Json(1)}};
      } else {
        seed.item.tags.push_back(HubGenres[draw() % HubGenres.size()]);
        if (draw() % 3 == 0) {
          const auto& second = HubGenres[draw() % HubGenres.size()];
          if (second != seed.item.tags[0]) seed.item.tags.push_back(second);
        }
        seed.item.props = {{"format_version", Json(1)}};
      }
      seed.created = now - static_cast<std::int64_t>(draw() % (365 * 86400));
      // A few items gather most likes: a tenth of a power law.
      const double share = static_cast<double>(draw() % 1'000'000) / 1e6;
      seed.likes = static_cast<std::int64_t>(std::pow(share, 8) * 5000);
      seed.downloads = seed.likes * 4 + static_cast<std::int64_t>(draw() % 20);
      seeds.push_back(std::move(seed));
    }
    store->WriteNow([&](Transaction& db) { hub::SeedItems(db, seeds); });
  }
  store->WriteNow([](Transaction& db) { db.Execute("ANALYZE"); });
  store->Close();
  std::printf("hub_items %d\n", options.seedHub);
  return 0;
}

int Run(const Options& options) {
  if (options.seedHub) return SeedHub(options);
  // One descriptor a client, and some to spare.
  rlimit files{};
  getrlimit(RLIMIT_NOFILE, &files);
  files.rlim_cur = std::max<rlim_t>(files.rlim_cur, std::min<rlim_t>(files.rlim_max, options.clients + 256));
  setrlimit(RLIMIT_NOFILE, &files);

  std::vector<std::unique_ptr<net::io_context>> contexts;
  contexts.reserve(static_cast<std::size_t>(options.threads));
  std::vector<Tally> tallies(static_cast<std::size_t>(options.threads));
  for (int i = 0; i < options.threads; ++i) contexts.push_back(std::make_unique<net::io_context>(1));
  std::atomic<int> loggedIn = 0;
  Deadline callsUntil = NOT_YET;

  const auto loginStart = Clock::now();
  for (int i = 0; i < options.clients; ++i) {
    const int thread = i % options.threads;
    std::make_shared<Client>(*contexts[thread], options, i, tallies[thread], loggedIn, callsUntil)->Start();
  }
  std::vector<std::thread> threads;
  threads.reserve(contexts.size());
  for (auto& context : contexts) threads.emplace_back([&context] { context->run(); });

  // Every client logs in, then all call for the given time. A client that failed stops; the wait ends when the rest
  // are in, or after a minute.
  std::int64_t failures = 0;
  const auto loginDeadline = loginStart + std::chrono::seconds(60);
  while (Clock::now() < loginDeadline) {
    failures = 0;
    for (auto& tally : tallies) failures += tally.failures;
    if (loggedIn + failures >= options.clients) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  const double loginSeconds = std::chrono::duration<double>(Clock::now() - loginStart).count();
  const int loggedInCount = loggedIn;
  const auto callStart = Clock::now();
  callsUntil = (callStart + std::chrono::seconds(options.seconds)).time_since_epoch().count();
  for (auto& thread : threads) thread.join();
  const double callSeconds = std::chrono::duration<double>(Clock::now() - callStart).count();

  Tally all;
  for (auto& tally : tallies) {
    if (all.failures == 0 && tally.failures) all.firstFailure = tally.firstFailure;
    all.logins.Merge(tally.logins);
    all.updates.Merge(tally.updates);
    all.calls.Merge(tally.calls);
    all.failures += tally.failures;
  }
  std::printf("clients %d\n", options.clients);
  std::printf("logged_in %d\n", loggedInCount);
  std::printf("logins_per_second %.0f\n", loggedInCount / loginSeconds);
  std::printf("login_p99_ms %.2f\n", all.logins.PercentileMs(99));
  if (!options.board.empty()) std::printf("update_p99_ms %.2f\n", all.updates.PercentileMs(99));
  std::printf("calls %lld\n", static_cast<long long>(all.calls.Total()));
  std::printf("calls_per_second %.0f\n", static_cast<double>(all.calls.Total()) / callSeconds);
  std::printf("call_p50_ms %.2f\n", all.calls.PercentileMs(50));
  std::printf("call_p99_ms %.2f\n", all.calls.PercentileMs(99));
  std::printf("failures %lld\n", static_cast<long long>(all.failures.load()));
  if (all.failures) std::fprintf(stderr, "velkor-load: first failure: %s\n", all.firstFailure.c_str());
  return all.failures ? 1 : 0;
}

}  // namespace
}  // namespace velkor::server

int main(int argc, char** argv) { return velkor::server::Run(velkor::server::ReadSwitches(argc, argv)); }
