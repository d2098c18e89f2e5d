#include "tests/server/support/server_process.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <random>
#include <stdexcept>
#include <thread>

#include "engine/base/files.h"
#include "protocol/wire.h"

namespace velkor::server::test {
namespace {

using namespace std::chrono_literals;

std::string Lower(std::string_view text) {
  std::string out(text);
  for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool SendAll(int socket, std::string_view bytes) {
  while (!bytes.empty()) {
    const auto sent = ::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

/// Runs SQL on the cluster's own database; throws with the server's message.
void Administer(const std::string& url, const std::string& sql) {
  PGconn* connection = PQconnectdb(url.c_str());
  if (PQstatus(connection) != CONNECTION_OK) {
    const std::string message = PQerrorMessage(connection);
    PQfinish(connection);
    throw std::runtime_error("cannot reach the test database: " + message);
  }
  PGresult* result = PQexec(connection, sql.c_str());
  const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
  const std::string message = PQresultErrorMessage(result);
  PQclear(result);
  PQfinish(connection);
  if (!ok) throw std::runtime_error(sql + ": " + message);
}

/// The URL with its database replaced: postgresql://user:password@host:port/NAME?options.
std::string WithDatabase(const std::string& url, const std::string& name) {
  const auto authority = url.find("://") + 3;
  const auto slash = url.find('/', authority);
  const auto query = url.find('?', authority);
  std::string base = url.substr(0, std::min(slash, query));
  return base + "/" + name + (query == std::string::npos ? "" : url.substr(query));
}

}  // namespace

// HttpClient

HttpClient::HttpClient(int port) : _port(port) {}

HttpClient::~HttpClient() {
  if (_socket >= 0) ::close(_socket);
}

bool HttpClient::Connect() {
  if (_socket >= 0) ::close(_socket);
  _socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(_port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(_socket);
    _socket = -1;
    return false;
  }
  const int on = 1;
  ::setsockopt(_socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  timeval timeout{30, 0};
  ::setsockopt(_socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  return true;
}

HttpResult HttpClient::Request(std::string_view method, std::string_view target, std::string_view body,
                               const std::vector<std::pair<std::string, std::string>>& headers) {
  std::string request =
      fmt::format("{} {} HTTP/1.1\r\nHost: 127.0.0.1:{}\r\nContent-Length: {}\r\n", method, target, _port, body.size());
  if (!body.empty()) request += "Content-Type: application/json\r\n";
  for (const auto& [name, value] : headers) request += fmt::format("{}: {}\r\n", name, value);
  request += "\r\n";
  request += body;
  return Raw(request);
}

HttpResult HttpClient::Call(std::string_view call, const Json& body, std::string_view sessionToken) {
  std::vector<std::pair<std::string, std::string>> headers;
  if (!sessionToken.empty()) headers.emplace_back(protocol::SESSION_HEADER, sessionToken);
  return Request("POST", fmt::format("{}{}", protocol::CLIENT_PATH_PREFIX, call), body.Dump(), headers);
}

HttpResult HttpClient::Raw(std::string_view bytes) {
  // A kept connection that the server has closed since is opened again once.
  for (int attempt = 0; attempt < 2; ++attempt) {
    const bool fresh = _socket < 0;
    if (fresh && !Connect()) return {};
    if (SendAll(_socket, bytes)) {
      auto reply = ReadReply();
      if (reply.status != 0 || fresh) return reply;
    } else if (fresh) {
      return {};
    }
    ::close(_socket);
    _socket = -1;
  }
  return {};
}

HttpResult HttpClient::ReadReply() {
  std::string data;
  char chunk[65536];
  std::size_t headerEnd = std::string::npos;
  auto receive = [&] {
    const auto got = ::recv(_socket, chunk, sizeof chunk, 0);
    if (got <= 0) return false;
    data.append(chunk, static_cast<std::size_t>(got));
    return true;
  };
  while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
    if (!receive()) {
      ::close(_socket);
      _socket = -1;
      return {};
    }
  }
  HttpResult result;
  const std::string_view head(data.data(), headerEnd);
  const auto firstLine = head.substr(0, head.find("\r\n"));
  const auto space = firstLine.find(' ');
  result.status = std::atoi(std::string(firstLine.substr(space + 1, 3)).c_str());
  std::size_t position = firstLine.size() + 2;
  while (position < head.size()) {
    auto end = head.find("\r\n", position);
    if (end == std::string_view::npos) end = head.size();
    const auto line = head.substr(position, end - position);
    if (const auto colon = line.find(':'); colon != std::string_view::npos) {
      auto value = line.substr(colon + 1);
      while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
      result.headers[Lower(line.substr(0, colon))] = std::string(value);
    }
    position = end + 2;
  }
  const std::size_t length = std::strtoull(result.headers["content-length"].c_str(), nullptr, 10);
  const std::size_t bodyStart = headerEnd + 4;
  while (data.size() < bodyStart + length) {
    if (!receive()) break;
  }
  result.body = data.substr(bodyStart, length);
  if (Lower(result.headers["connection"]) == "close") {
    ::close(_socket);
    _socket = -1;
  }
  return result;
}

// TestDatabase

bool TestDatabase::OnPostgresql() {
  const char* url = std::getenv("VELKOR_TEST_DATABASE");
  return url && *url;
}

TestDatabase::TestDatabase() {
  if (!OnPostgresql()) return;
  static std::atomic<int> made = 0;
  std::random_device random;
  _name = fmt::format("velkor_test_{}_{}_{}", ::getpid(), made++, random() % 100000);
  const std::string base = std::getenv("VELKOR_TEST_DATABASE");
  Administer(base, "CREATE DATABASE " + _name);
  _url = WithDatabase(base, _name);
}

TestDatabase::~TestDatabase() {
  if (_name.empty()) return;
  try {
    Administer(std::getenv("VELKOR_TEST_DATABASE"), "DROP DATABASE IF EXISTS " + _name + " WITH (FORCE)");
  } catch (const std::exception&) {
  }
}

// ServerProcess

std::filesystem::path ServerProcess::Program() {
  if (const char* program = std::getenv("VELKOR_SERVER"); program && *program) return program;
  return Files::ProgramFolder() / "velkor-server";
}

ServerProcess::ServerProcess(ServerOptions options) {
  if (options.dataFolder) {
    _data = *options.dataFolder;
  } else {
    _data = _ownData.emplace().Path() / "data";
  }
  if (!options.database.empty()) {
    _database = options.database;
  } else if (TestDatabase::OnPostgresql()) {
    _database = _ownDatabase.emplace().Url();
  }
  std::filesystem::create_directories(_data);
  if (!options.settings.IsNull() && !Files::Write(_data / "server.json", options.settings.Dump())) {
    throw std::runtime_error("cannot write server.json");
  }
  static std::atomic<int> started = 0;
  _log = _data.parent_path() / fmt::format("server-{}-{}.out", ::getpid(), started++);

  std::vector<std::string> arguments = {Program().string(), "--data", _data.string(), "--listen", "127.0.0.1:0"};
  if (!_database.empty()) {
    arguments.push_back("--database");
    arguments.push_back(_database);
  }
  arguments.insert(arguments.end(), options.arguments.begin(), options.arguments.end());
  std::vector<char*> argv;
  for (auto& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  const int output = ::open(_log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  _pid = ::fork();
  if (_pid == 0) {
    ::dup2(output, 1);
    ::dup2(output, 2);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(output);

  // The first line is the port; a server that ends before it has failed to start.
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while (std::chrono::steady_clock::now() < deadline) {
    const auto text = Files::Read(_log).value_or("");
    if (const auto newline = text.find('\n'); newline != std::string::npos) {
      _port = std::atoi(text.substr(0, newline).c_str());
      if (_port > 0) break;
    }
    if (WaitForExit(0)) break;
    std::this_thread::sleep_for(10ms);
  }
  if (_port > 0) _client.emplace(_port);
}

ServerProcess::~ServerProcess() {
  if (_pid <= 0) return;
  ::kill(_pid, SIGTERM);
  for (int i = 0; i < 1000; ++i) {
    if (::waitpid(_pid, nullptr, WNOHANG) == _pid) return;
    std::this_thread::sleep_for(10ms);
  }
  ::kill(_pid, SIGKILL);
  ::waitpid(_pid, nullptr, 0);
}

int ServerProcess::Stop(int signal) {
  _client.reset();
  if (_pid > 0) {
    ::kill(_pid, signal);
    int status = 0;
    ::waitpid(_pid, &status, 0);
    _pid = -1;
    _exitStatus = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
  }
  return _exitStatus.value_or(-1);
}

std::optional<int> ServerProcess::WaitForExit(double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (_pid > 0) {
    int status = 0;
    if (::waitpid(_pid, &status, WNOHANG) == _pid) {
      _pid = -1;
      _exitStatus = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
      break;
    }
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(10ms);
  }
  return _exitStatus;
}

HttpResult ServerProcess::Get(std::string_view target) { return Client().Request("GET", target); }

HttpResult ServerProcess::Call(std::string_view call, const Json& body, std::string_view sessionToken) {
  return Client().Call(call, body, sessionToken);
}

std::string ServerProcess::Output() const { return Files::Read(_log).value_or(""); }

}  // namespace velkor::server::test
