// velkor-server: the game's backend. See the usage below.

#include <fcntl.h>
#include <malloc.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <thread>

#include "engine/base/files.h"
#include "engine/base/log.h"
#include "server/calls/dispatcher.h"
#include "server/calls/work_pool.h"
#include "server/content/server_content.h"
#include "server/http/http_server.h"
#include "server/hub/hub_seed.h"
#include "server/rooms/room_directory.h"
#include "server/rooms/room_service.h"
#include "server/store/store.h"

namespace velkor::server {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view USAGE =
    "usage: velkor-server --data DIR [--database URL] [--listen ADDR:PORT] [--public-address HOST:PORT] "
    "[--idle-exit S]";

struct Options {
  fs::path data;
  std::string database;
  std::string address = "127.0.0.1";
  int port = 7150;
  std::string publicAddress;
  int idleExitSeconds = 0;
};

[[noreturn]] void Refuse(std::string_view why) {
  std::fprintf(stderr, "velkor-server: %.*s\n%.*s\n", static_cast<int>(why.size()), why.data(),
               static_cast<int>(USAGE.size()), USAGE.data());
  std::exit(2);
}

std::optional<int> Number(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

Options ReadSwitches(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view name = argv[i];
    if (name == "--help") {
      std::printf("%.*s\n", static_cast<int>(USAGE.size()), USAGE.data());
      std::exit(0);
    }
    if (i + 1 >= argc) Refuse(fmt::format("{} needs a value", name));
    const std::string_view value = argv[++i];
    if (name == "--data") {
      options.data = value;
    } else if (name == "--database") {
      options.database = value;
    } else if (name == "--listen") {
      const auto colon = value.rfind(':');
      const auto port = colon == std::string_view::npos ? std::nullopt : Number(value.substr(colon + 1));
      if (!port || *port > 65535) Refuse(fmt::format("--listen takes ADDR:PORT, not {}", value));
      options.address = value.substr(0, colon);
      options.port = *port;
    } else if (name == "--public-address") {
      options.publicAddress = value;
    } else if (name == "--idle-exit") {
      const auto seconds = Number(value);
      if (!seconds || *seconds == 0) Refuse(fmt::format("--idle-exit takes a number of seconds, not {}", value));
      options.idleExitSeconds = *seconds;
    } else {
      Refuse(fmt::format("unknown switch {}", name));
    }
  }
  if (options.data.empty()) Refuse("--data is needed");
  if (!options.database.empty() && !options.database.starts_with("postgresql://") &&
      !options.database.starts_with("postgres://")) {
    Refuse("--database takes a postgresql:// URL");
  }
  return options;
}

/// The cores this process may run on: one event loop each.
int CoreCount() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return std::max(1u, std::thread::hardware_concurrency());
}

/// Whether the data folder cannot be written: a read-only disk, or one without the rights.
bool ReadOnlyFolder(const fs::path& folder) { return ::access(folder.c_str(), W_OK) != 0; }

/// One server to a data folder: a second would share its SQLite file and its outbox. A read-only folder is locked
/// through the lock file that a server made there before, if there is one: no server can change it anyway.
bool LockDataFolder(const fs::path& folder, bool readOnly) {
  const auto lock = folder / "server.lock";
  const int file =
      readOnly ? ::open(lock.c_str(), O_RDONLY | O_CLOEXEC) : ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (file < 0) return readOnly;
  return ::flock(file, LOCK_EX | LOCK_NB) == 0;  // held until the process ends
}

/// The dispatcher, made once the store is open; the port is bound before.
struct Late final : HttpHandler {
  HttpHandler* handler = nullptr;
  int BodyLimit(std::string_view method, std::string_view target) const override {
    return handler->BodyLimit(method, target);
  }
  void Handle(HttpRequest request, Respond respond) override {
    handler->Handle(std::move(request), std::move(respond));
  }
};

Json ReadSettings(const fs::path& folder) {
  const auto file = folder / "server.json";
  if (!fs::exists(file)) return Json::Object();
  const auto text = Files::Read(file);
  auto parsed = text ? Json::TryParse(*text) : std::nullopt;
  if (!parsed || !parsed->IsObject()) throw std::runtime_error("server.json is not a JSON object");
  return std::move(*parsed);
}

/// Stops the server on a stopping signal, or once no client has been seen for `--idle-exit` seconds.
void WatchForTheEnd(const sigset_t& stopping, const Options& options, HttpServer& http, const RoomService& rooms,
                    const std::atomic<bool>& finished) {
  const timespec tick{0, 200'000'000};
  auto roomsSeen = std::chrono::steady_clock::now();  // the last tick at which a member was in the rooms
  while (!finished) {
    if (rooms.Members() > 0) roomsSeen = std::chrono::steady_clock::now();
    siginfo_t info;
    if (sigtimedwait(&stopping, &info, &tick) > 0) {
      Log::Info("[Server] stopping on signal {}", info.si_signo);
      http.Stop();
      return;
    }
    if (options.idleExitSeconds && http.Connections() == 0 && rooms.Members() == 0 &&
        std::chrono::steady_clock::now() - std::max(http.IdleSince(), roomsSeen) >
            std::chrono::seconds(options.idleExitSeconds)) {
      Log::Info("[Server] stopping: no client for {} s", options.idleExitSeconds);
      http.Stop();
      return;
    }
  }
}

/// The data folder, made if need be and locked for this server; whether it is read-only.
bool TakeDataFolder(const fs::path& folder) {
  std::error_code error;
  fs::create_directories(folder, error);
  if (!fs::is_directory(folder)) Refuse(fmt::format("cannot make the data folder {}", folder.string()));
  const bool readOnly = ReadOnlyFolder(folder);
  if (!LockDataFolder(folder, readOnly)) {
    Refuse(fmt::format("another velkor-server uses the data folder {}", folder.string()));
  }
  return readOnly;
}

/// Stopping signals are taken by one thread of their own, so every other thread runs undisturbed; the set it waits
/// for.
sigset_t BlockStoppingSignals() {
  sigset_t stopping;
  sigemptyset(&stopping);
  sigaddset(&stopping, SIGTERM);
  sigaddset(&stopping, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stopping, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
  return stopping;
}

/// A connection is a descriptor: take all the system allows, so that the connection limit is ours.
void TakeEveryDescriptor() {
  rlimit files{};
  if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
  }
}

/// The rooms take the HTTP port's number over UDP, and with "RoomHosts" as many hosts on the numbers after it. A server
/// asked for any free port takes any free UDP ports when that number is taken over UDP: the room tickets tell the
/// clients which.
std::unique_ptr<RoomService> MakeRoomService(const Options& options, int httpPort, const ServerSettings& settings) {
  RoomServiceOptions roomOptions{.address = options.address,
                                 .port = httpPort,
                                 .defaultRegion = settings.file["DefaultRegion"].StringOr("eu"),
                                 .hosts = std::max(1, settings.file["RoomHosts"].IntOr(1))};
  try {
    return std::make_unique<RoomService>(roomOptions);
  } catch (const std::runtime_error&) {
    if (options.port != 0) throw;
    roomOptions.port = 0;
    return std::make_unique<RoomService>(roomOptions);
  }
}

/// The store on the database of the switches. In a read-only folder the embedded database serves what it holds and
/// refuses every change with a clear error.
std::unique_ptr<Store> OpenStore(const Options& options, const ServerSettings& settings, bool readOnly, int loops) {
  const bool readOnlyStore = readOnly && options.database.empty();
  if (readOnly) {
    Log::Warning("[Server] the data folder {} is read-only: {}", options.data.string(),
                 readOnlyStore ? "reads are served and every change is refused" : "nothing is logged there");
  }
  auto store = Store::Open({options.database, (options.data / "velkor.db").string(), loops + 2, readOnlyStore});
  // A hub that nobody has uploaded to yet offers the game's own missions; "Hub": {"Seed": false} leaves it empty.
  if (!readOnlyStore && settings.file["Hub"]["Seed"].BoolOr(true)) {
    hub::SeedFreshHub(*store, ServerContent::DefaultFolder() / "hub");
  }
  return store;
}

int Serve(const Options& options) {
  const bool readOnly = TakeDataFolder(options.data);
  const sigset_t stopping = BlockStoppingSignals();
  TakeEveryDescriptor();

  // On SQLite a request's reads take only processor time, so a loop a core keeps each busy. On PostgreSQL a loop waits
  // out each round trip to the database, so more loops share each core.
  const int cores = CoreCount();
  const int loops = options.database.empty() ? cores : cores * 8;
  ServerSettings settings{options.data, options.publicAddress, ReadSettings(options.data)};
  const auto content = ServerContent::Load(ServerContent::DefaultFolder());

  // The port is taken and told first, on the first line alone, for whoever started the server to read; requests
  // wait in the queue until the store is open and the loops run.
  Late late;
  HttpLimits limits;
  limits.maxConnections = std::max(1, settings.file["MaxConnections"].IntOr(limits.maxConnections));
  limits.idleSeconds = std::max(1, settings.file["IdleSeconds"].IntOr(limits.idleSeconds));
  HttpServer http(options.address, options.port, loops, limits, late);
  const auto roomService = MakeRoomService(options, http.Port(), settings);
  RoomService& rooms = *roomService;
  std::printf("%d\n", http.Port());
  std::fflush(stdout);
  Log::OpenFile(options.data / "server.log");
  if (settings.publicAddress.empty()) settings.publicAddress = fmt::format("{}:{}", options.address, http.Port());

  auto store = OpenStore(options, settings, readOnly, loops);
  WorkPool slowWork(std::max(2, settings.file["PasswordWorkers"].IntOr(cores)));
  ServerContext context{settings, *store, content, slowWork};
  Dispatcher dispatcher(context);
  late.handler = &dispatcher;
  // The rooms of every server on this store are listed in each of its lobbies.
  RoomDirectory directory(*store, settings.publicAddress);
  directory.Start();
  rooms.Start(&directory);
  Log::Info("[Server] listening on {}:{} with {} event loops, {} storage", options.address, http.Port(), loops,
            store->GetDialect() == Dialect::Sqlite ? "SQLite" : "PostgreSQL");

  std::atomic<bool> finished = false;
  std::thread watcher([&] { WatchForTheEnd(stopping, options, http, rooms, finished); });
  http.Run();
  finished = true;
  watcher.join();
  rooms.Stop();
  directory.Stop();
  slowWork.Join();
  store->Close();
  Log::Info("[Server] stopped; {} writes in {} commits", store->WritesCommitted(), store->Commits());
  return 0;
}

}  // namespace
}  // namespace velkor::server

int main(int argc, char** argv) {
  // Each reply's compressor takes a few hundred kilobytes for a moment. Kept in the heap rather than given back to the
  // system after every call, they cost an allocation instead of page faults.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  const auto options = velkor::server::ReadSwitches(argc, argv);
  try {
    return velkor::server::Serve(options);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "velkor-server: %s\n", error.what());
    return 1;
  }
}
