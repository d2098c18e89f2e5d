// velkor-load: many simulated game clients against a velkor-server on this machine. Each client keeps one connection
// open and makes one call at a time, as the game does: first a device login, which makes its account and brings its
// session, then cloud-function calls for the given time. Prints what it measured, one "name value" line each.
//
//   velkor-load --port P [--clients N] [--seconds S] [--rate R]
//               [--function NAME [--parameter JSON]|--logins 1|--purchases 1|--board top|around] [--threads T]
//
// With --logins the clients log in again and again for the given time, in place of calling a function. With
// --purchases each client first adds gold to its account, as much as the server lets a new account's game report
// (enough for 140 purchases), then buys Scrap Metal in the Workshop again and again: each purchase is a write that
// charges, grants and commits. A client whose gold is spent goes on as a new account, between two purchases. With
// --board each client first sends the kills of a match to the weekly kill board, then reads the board's top page as
// the menus do ("top"), or its own place and the rows around it ("around").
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
#include "protocol/wire.h"
#include "protocol/wrapper.h"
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
    _request = {};
    _request.method(http::verb::post);
    _request.target(fmt::format("{}{}", protocol::CLIENT_PATH_PREFIX, call));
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
};

[[noreturn]] void Refuse(std::string_view why) {
  std::fprintf(stderr,
               "velkor-load: %.*s\nusage: velkor-load --port P [--clients N] [--seconds S] [--rate R] "
               "[--function NAME [--parameter JSON]|--logins 1|--purchases 1|--board top|around] [--threads T]\n",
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
  if (!options.port) Refuse("--port is needed");
  return options;
}

int Run(const Options& options) {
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
