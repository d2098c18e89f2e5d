#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

// An HTTP server just able enough to answer the client in tests, on 127.0.0.1 and a port of the system's choosing.
// Each connection has a thread of its own, which reads requests one after the other and lets the test's function say
// what to send back.

namespace velkor {

struct ReceivedRequest {
  std::string head;  ///< the request line and headers, up to the blank line
  std::string body;

  bool HasLine(std::string_view line) const { return head.find(std::string(line) + "\r\n") != std::string::npos; }
};

struct ServerReply {
  enum class Then { KeepOpen, Close, Hang };
  std::string bytes;  ///< sent as they are
  Then then = Then::KeepOpen;
};

inline std::string PlainReply(int status, std::string_view body, std::string_view extraHeaders = "") {
  return "HTTP/1.1 " + std::to_string(status) + " Status\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" +
         std::string(extraHeaders) + "\r\n" + std::string(body);
}

class LoopbackServer {
 public:
  using Answer = std::function<ServerReply(const ReceivedRequest&)>;

  explicit LoopbackServer(Answer answer) : _answer(std::move(answer)) {
    _listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = Loopback(0);
    if (_listener < 0 || bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(_listener, 16) != 0) {
      throw std::runtime_error("cannot listen on the loopback");
    }
    socklen_t length = sizeof address;
    getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length);
    _port = ntohs(address.sin_port);
    _accepting = std::thread([this] { Accept(); });
  }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;
  ~LoopbackServer() {
    _stopping = true;
    _accepting.join();
    for (std::thread& connection : _connections) connection.join();
    close(_listener);
  }

  int Port() const { return _port; }
  std::string Url(std::string_view path = "/") const {
    return "http://127.0.0.1:" + std::to_string(_port) + std::string(path);
  }
  int Connections() const { return _connectionCount; }
  int Requests() const { return _requestCount; }

  /// A port on which nothing listens, so that connecting to it is refused.
  static int RefusingPort() {
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = Loopback(0);
    bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    close(probe);
    return ntohs(address.sin_port);
  }

 private:
  static constexpr int WAKE_MILLISECONDS = 10;  ///< how often a waiting thread looks whether the test is over

  static sockaddr_in Loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
  }

  /// Waits for the socket to be readable; false once the test is over.
  bool AwaitReadable(int socket) const {
    while (!_stopping) {
      pollfd watched{.fd = socket, .events = POLLIN, .revents = 0};
      if (poll(&watched, 1, WAKE_MILLISECONDS) > 0) return true;
    }
    return false;
  }

  void Accept() {
    while (AwaitReadable(_listener)) {
      const int connection = accept(_listener, nullptr, nullptr);
      if (connection < 0) continue;
      ++_connectionCount;
      _connections.emplace_back([this, connection] {
        Serve(connection);
        close(connection);
      });
    }
  }

  /// Reads one request; false if the peer closed first or the test is over.
  bool Read(int socket, std::string& pending, ReceivedRequest& request) const {
    std::size_t headEnd = std::string::npos;
    std::size_t bodyLength = 0;
    for (;;) {
      if (headEnd == std::string::npos && (headEnd = pending.find("\r\n\r\n")) != std::string::npos) {
        request.head = pending.substr(0, headEnd + 2);
        const std::size_t field = request.head.find("Content-Length: ");
        if (field != std::string::npos) bodyLength = std::stoul(request.head.substr(field + 16));
      }
      if (headEnd != std::string::npos && pending.size() >= headEnd + 4 + bodyLength) {
        request.body = pending.substr(headEnd + 4, bodyLength);
        pending.erase(0, headEnd + 4 + bodyLength);
        return true;
      }
      char chunk[4096];
      if (!AwaitReadable(socket)) return false;
      const ssize_t got = recv(socket, chunk, sizeof chunk, 0);
      if (got <= 0) return false;
      pending.append(chunk, static_cast<std::size_t>(got));
    }
  }

  void Serve(int socket) {
    std::string pending;
    ReceivedRequest request;
    while (Read(socket, pending, request)) {
      ++_requestCount;
      const ServerReply reply = _answer(request);
      for (std::size_t sent = 0; sent < reply.bytes.size();) {
        const ssize_t wrote = send(socket, reply.bytes.data() + sent, reply.bytes.size() - sent, MSG_NOSIGNAL);
        if (wrote <= 0) return;
        sent += static_cast<std::size_t>(wrote);
      }
      if (reply.then == ServerReply::Then::Close) return;
      if (reply.then == ServerReply::Then::Hang) {
        while (!_stopping) std::this_thread::sleep_for(std::chrono::milliseconds(WAKE_MILLISECONDS));
        return;
      }
    }
  }

  Answer _answer;
  int _listener = -1;
  int _port = 0;
  std::atomic<bool> _stopping = false;
  std::atomic<int> _connectionCount = 0;
  std::atomic<int> _requestCount = 0;
  std::thread _accepting;
  std::vector<std::thread> _connections;  ///< touched only by the accepting thread until it has ended
};

}  // namespace velkor
