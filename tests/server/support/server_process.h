#pragma once

// A real velkor-server for a test: started on a free loopback port with a fresh data folder, stopped and removed at
// the end. With VELKOR_TEST_DATABASE set (./check sets it inside a throwaway PostgreSQL cluster) each server gets a
// fresh PostgreSQL database of its own, or shares one with another server when asked.

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/files.h"
#include "engine/base/json.h"

namespace velkor::server::test {

/// One HTTP exchange, as the test client saw it.
struct HttpResult {
  int status = 0;  ///< 0 when the connection failed or closed without a reply
  std::string body;
  std::map<std::string, std::string> headers;  ///< lowercase names
  Json Parsed() const { return Json::TryParse(body).value_or(Json()); }
  /// The envelope's "data" of a success, null otherwise.
  Json Data() const { return Parsed()["data"]; }
  /// The envelope's "error" name of a failure, empty otherwise.
  std::string Error() const { return Parsed()["error"].StringOr(); }
};

/// A tiny blocking HTTP/1.1 client on one keep-alive connection to 127.0.0.1.
class HttpClient {
 public:
  explicit HttpClient(int port);
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;
  ~HttpClient();

  HttpResult Request(std::string_view method, std::string_view target, std::string_view body = {},
                     const std::vector<std::pair<std::string, std::string>>& headers = {});
  /// POST of a JSON body to "/Client/<call>", with the session header when a token is given.
  HttpResult Call(std::string_view call, const Json& body, std::string_view sessionToken = {});
  /// Sends raw bytes and reads one reply: for malformed requests.
  HttpResult Raw(std::string_view bytes);

 private:
  bool Connect();
  HttpResult ReadReply();
  int _port;
  int _socket = -1;
};

/// A fresh PostgreSQL database on the test cluster, dropped at the end; absent without VELKOR_TEST_DATABASE.
class TestDatabase {
 public:
  TestDatabase();
  TestDatabase(const TestDatabase&) = delete;
  TestDatabase& operator=(const TestDatabase&) = delete;
  ~TestDatabase();

  /// The database's URL, or empty for SQLite.
  const std::string& Url() const { return _url; }
  static bool OnPostgresql();

 private:
  std::string _name;
  std::string _url;
};

struct ServerOptions {
  std::string database;  ///< a URL to share; by default the fixture's own (SQLite, or a fresh PostgreSQL database)
  std::vector<std::string> arguments;               ///< more switches
  Json settings;                                    ///< written to the data folder's server.json when not null
  std::optional<std::filesystem::path> dataFolder;  ///< reuse a folder, to restart on the same data
};

class ServerProcess {
 public:
  explicit ServerProcess(ServerOptions options = {});
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;
  /// SIGTERM, then waits.
  ~ServerProcess();

  /// The program's path: $VELKOR_SERVER, else velkor-server beside the test program.
  static std::filesystem::path Program();

  int Port() const { return _port; }
  bool Running() const { return _pid > 0; }
  const std::filesystem::path& DataFolder() const { return _data; }
  const std::string& Database() const { return _database; }

  HttpResult Get(std::string_view target);
  HttpResult Call(std::string_view call, const Json& body, std::string_view sessionToken = {});
  HttpClient& Client() { return _client.value(); }
  /// Closes the fixture's own connection; the next request opens a new one.
  void Disconnect() { _client.emplace(_port); }

  /// Sends the signal and waits for the exit; returns the exit status (128 + signal for a kill). A server that has
  /// ended already answers its status.
  int Stop(int signal = 15);
  /// Waits up to `seconds` for the server to end by itself; its status, or nothing if it still runs.
  std::optional<int> WaitForExit(double seconds);
  /// All the program wrote on standard output and error so far.
  std::string Output() const;

 private:
  std::optional<TemporaryFolder> _ownData;
  std::optional<TestDatabase> _ownDatabase;
  std::filesystem::path _data;
  std::string _database;
  pid_t _pid = -1;
  std::optional<int> _exitStatus;
  int _port = 0;
  std::filesystem::path _log;
  std::optional<HttpClient> _client;
};

}  // namespace velkor::server::test
