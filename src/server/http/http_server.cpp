// HTTP/1.1 on Boost.Beast. Each event loop has its own acceptor on the shared port (SO_REUSEPORT), so the kernel deals
// new connections out among the loops, and a connection lives on the loop that accepted it. A connection reads one
// request, waits for its answer, writes it, then reads the next: replies leave in the order of their requests.

#include "server/http/http_server.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <atomic>
#include <mutex>
#include <thread>
#include <tuple>
#include <unordered_set>

#include "engine/base/log.h"

namespace velkor::server {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {

class Connection;

/// One event loop: its context, its acceptor and its open connections.
struct Loop {
  net::io_context context{1};
  std::optional<tcp::acceptor> acceptor;
  std::unordered_set<Connection*> connections;  ///< touched only on this loop's thread
  bool stopping = false;
  /// Closes the connections whose deadline has passed: one timer a loop rather than one a read or write.
  std::optional<net::steady_timer> sweeper;
};

}  // namespace

struct HttpServer::State {
  HttpLimits limits;
  HttpHandler& handler;
  tcp::endpoint endpoint;
  std::vector<std::unique_ptr<Loop>> loops;
  std::atomic<int> connections = 0;
  std::atomic<Clock::rep> idleSince = Clock::now().time_since_epoch().count();
  std::atomic<bool> stopping = false;

  State(HttpLimits limits, HttpHandler& handler) : limits(limits), handler(handler) {}

  void Opened() { ++connections; }
  void Closed() {
    if (--connections == 0) idleSince = Clock::now().time_since_epoch().count();
  }
};

namespace {

using Parser = http::request_parser<http::string_body>;

/// The steps that the connections and ReadRequest share, so that both refuse the same requests the same way.
void StartParser(Parser& parser, const HttpLimits& limits) {
  parser.header_limit(static_cast<std::uint32_t>(limits.maxHeaderBytes));
  // The parser would hold a stated length against its limit the moment the header ends, before the target's own
  // limit is known: LimitBody sets that limit then.
  parser.body_limit(std::numeric_limits<std::uint64_t>::max());
}

/// Once the header is in: the body limit of its target, or the refusal of a body that says it is larger.
std::optional<Reply> LimitBody(Parser& parser, const HttpHandler& handler) {
  const auto& header = parser.get();
  const auto method = header.method_string();
  const auto target = header.target();
  const int limit =
      handler.BodyLimit(std::string_view(method.data(), method.size()), std::string_view(target.data(), target.size()));
  if (const auto length = parser.content_length(); length && *length > static_cast<std::uint64_t>(limit)) {
    return Failure(protocol::ServiceError::RequestTooLarge, fmt::format("The body is larger than {} bytes", limit),
                   413);
  }
  parser.body_limit(static_cast<std::uint64_t>(limit));
  return std::nullopt;
}

/// The reply to a request that could not be read, or nothing where the client has gone and gets none.
std::optional<Reply> RefusalOf(beast::error_code error, const HttpLimits& limits) {
  if (error == http::error::header_limit) {
    return Failure(protocol::ServiceError::RequestTooLarge,
                   fmt::format("The header is larger than {} bytes", limits.maxHeaderBytes), 431);
  }
  if (error == http::error::body_limit) {
    return Failure(protocol::ServiceError::RequestTooLarge, "The body is too large", 413);
  }
  if (error == http::error::end_of_stream || error == http::error::partial_message) return std::nullopt;
  if (error.category() == make_error_code(http::error::bad_method).category()) {
    return Failure(protocol::ServiceError::InvalidParams, "The request is not valid HTTP", 400);
  }
  return std::nullopt;
}

HttpRequest RequestOf(http::request<http::string_body>& message, std::string peer) {
  return {std::string(message.method_string()),
          std::string(message.target()),
          std::move(message.body()),
          std::string(message[beast::string_view(protocol::SESSION_HEADER.data(), protocol::SESSION_HEADER.size())]),
          std::move(peer),
          std::string(
              message[beast::string_view(protocol::UPLOAD_TYPE_HEADER.data(), protocol::UPLOAD_TYPE_HEADER.size())]),
          std::string(message["X-Forwarded-For"])};
}

class Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection(tcp::socket socket, HttpServer::State& server, Loop& loop)
      : _socket(std::move(socket)), _server(server), _loop(loop) {
    beast::error_code ignored;
    const auto remote = _socket.remote_endpoint(ignored);
    _peer = ignored ? std::string() : remote.address().to_string();
    std::ignore = _socket.set_option(tcp::no_delay(true), ignored);
  }

  ~Connection() {
    _loop.connections.erase(this);
    _server.Closed();
    // The last connection of a stopping loop takes the sweeps with it, and the loop ends.
    try {
      if (_loop.stopping && _loop.connections.empty() && _loop.sweeper) _loop.sweeper->cancel();
    } catch (...) {
      // A sweep that was not cancelled comes once more, finds the loop stopping and empty, and ends it.
      Log::CurrentException("[Http] cancelling the sweeps");
    }
  }

  void Start(bool full) {
    _loop.connections.insert(this);
    if (!full) return ReadHeader();
    _busy = true;
    Refuse(Failure(protocol::ServiceError::ServiceUnavailable, "The server has too many connections; try again", 503));
  }

  /// Stopping: an idle connection closes now, a busy one after its reply.
  void Stop() {
    if (!_busy) Abandon();
  }

  /// Ends a connection that has had its time: whatever it waits for completes as aborted.
  void Expire(Clock::time_point now) {
    if (now >= _deadline) Abandon();
  }

 private:
  void ReadHeader() {
    if (_loop.stopping) return;
    _parser.emplace();
    StartParser(*_parser, _server.limits);
    Allow(_server.limits.idleSeconds);
    http::async_read_header(
        _socket, _buffer, *_parser,
        [self = shared_from_this()](beast::error_code error, std::size_t) { self->OnHeader(error); });
  }

  void OnHeader(beast::error_code error) {
    if (error) return OnReadError(error);
    if (!_parser) return Close();
    _busy = true;
    if (auto refusal = LimitBody(*_parser, _server.handler)) return Refuse(std::move(*refusal));
    http::async_read(_socket, _buffer, *_parser,
                     [self = shared_from_this()](beast::error_code error, std::size_t) { self->OnBody(error); });
  }

  void OnReadError(beast::error_code error) {
    if (error == http::error::end_of_stream || error == net::error::eof || error == net::error::operation_aborted ||
        error == net::error::connection_reset || error == net::error::bad_descriptor) {
      return Close();
    }
    auto refusal = RefusalOf(error, _server.limits);
    if (!refusal) return Close();
    _busy = true;
    Refuse(std::move(*refusal));
  }

  void OnBody(beast::error_code error) {
    if (error) return OnReadError(error);
    if (!_parser) return Close();
    auto message = _parser->release();
    _keepAlive = message.keep_alive() && !_loop.stopping;
    HttpRequest request = RequestOf(message, _peer);
    // A handler takes what time it takes; the deadline starts again with the reply.
    _deadline = Clock::time_point::max();
    // The answer may come from another thread; it is written on this loop, and the loop keeps running until then.
    auto path = std::make_shared<ReplyPath>(shared_from_this());
    Respond respond = [path](Reply reply) { path->Send(std::move(reply)); };
    try {
      _server.handler.Handle(std::move(request), std::move(respond));
    } catch (...) {
      Log::CurrentException("[Http] handler");
    }
  }

  /// The way back to the connection for a reply from another thread. The thread that lets go of it last may be any:
  /// the connection is let go of on its own loop all the same, as it may end only there, where its loop's set of
  /// connections is touched; and the loop keeps running until then.
  class ReplyPath {
   public:
    explicit ReplyPath(std::shared_ptr<Connection> connection)
        : _connection(std::move(connection)), _work(_connection->_loop.context.get_executor()) {}
    ReplyPath(const ReplyPath&) = delete;
    ReplyPath& operator=(const ReplyPath&) = delete;
    ~ReplyPath() {
      auto& context = _connection->_loop.context;
      net::post(context, [connection = std::move(_connection), work = std::move(_work)] {});
    }

    void Send(Reply reply) {
      net::post(_connection->_loop.context, [connection = _connection, reply = std::move(reply)]() mutable {
        connection->Write(std::move(reply));
      });
    }

   private:
    std::shared_ptr<Connection> _connection;
    net::executor_work_guard<net::io_context::executor_type> _work;
  };

  /// Answers a request that could not be read, then closes: what follows it on the stream cannot be trusted.
  void Refuse(Reply reply) {
    _keepAlive = false;
    _refused = true;
    Write(std::move(reply));
  }

  void Write(Reply reply) {
    auto response = std::make_shared<http::response<http::string_body>>(static_cast<http::status>(reply.httpCode), 11);
    response->set(http::field::server, "velkor-server");
    response->set(http::field::content_type, reply.contentType);
    response->keep_alive(_keepAlive && !_loop.stopping);
    response->body() = std::move(reply.body);
    response->prepare_payload();
    Allow(_server.limits.idleSeconds);
    http::async_write(_socket, *response, [self = shared_from_this(), response](beast::error_code error, std::size_t) {
      self->_busy = false;
      if (error || !response->keep_alive()) return self->Close();
      self->ReadHeader();
    });
  }

  void Close() {
    beast::error_code ignored;
    std::ignore = _socket.shutdown(tcp::socket::shutdown_send, ignored);
    if (!_refused) {
      std::ignore = _socket.close(ignored);
      return;
    }
    // The client may still be sending what was refused. Closing with it unread would reset the connection and could
    // destroy the reply in flight, so what comes is read and dropped for a short while first.
    _refused = false;
    Allow(2);
    Drain();
  }

  void Drain() {
    _buffer.consume(_buffer.size());
    _socket.async_read_some(_buffer.prepare(65536), [self = shared_from_this()](beast::error_code error, std::size_t) {
      if (error) {
        beast::error_code ignored;
        std::ignore = self->_socket.close(ignored);
        return;
      }
      self->Drain();
    });
  }

  void Allow(int seconds) { _deadline = Clock::now() + std::chrono::seconds(seconds); }

  void Abandon() {
    beast::error_code ignored;
    std::ignore = _socket.shutdown(tcp::socket::shutdown_both, ignored);
    std::ignore = _socket.close(ignored);
  }

  tcp::socket _socket;
  HttpServer::State& _server;
  Loop& _loop;
  beast::flat_buffer _buffer;
  std::optional<Parser> _parser;
  std::string _peer;
  bool _keepAlive = true;
  bool _busy = false;
  bool _refused = false;
  Clock::time_point _deadline = Clock::time_point::max();
};

void Sweep(Loop& loop) {
  if (!loop.sweeper) return;
  loop.sweeper->expires_after(std::chrono::seconds(1));
  loop.sweeper->async_wait([&loop](beast::error_code error) {
    if (error) return;
    const auto now = Clock::now();
    for (auto* connection : loop.connections) connection->Expire(now);
    // Once stopping, the sweeps go on only while connections remain, so that the loop can end.
    if (!loop.stopping || !loop.connections.empty()) Sweep(loop);
  });
}

void Accept(HttpServer::State& server, Loop& loop) {
  if (!loop.acceptor) return;
  loop.acceptor->async_accept([&server, &loop](beast::error_code error, tcp::socket socket) {
    if (error) {
      if (error == net::error::operation_aborted || loop.stopping) return;
      Log::Warning("[Http] accept: {}", error.message());
    } else if (server.connections >= server.limits.maxConnections) {
      // Past the limit the connection gets one reply that says so, and is closed.
      server.Opened();
      std::make_shared<Connection>(std::move(socket), server, loop)->Start(true);
    } else {
      server.Opened();
      std::make_shared<Connection>(std::move(socket), server, loop)->Start(false);
    }
    if (!loop.stopping) Accept(server, loop);
  });
}

tcp::acceptor Bind(net::io_context& context, const tcp::endpoint& endpoint) {
  tcp::acceptor acceptor(context);
  acceptor.open(endpoint.protocol());
  acceptor.set_option(net::socket_base::reuse_address(true));
  const int on = 1;
  ::setsockopt(acceptor.native_handle(), SOL_SOCKET, SO_REUSEPORT, &on, sizeof on);
  acceptor.bind(endpoint);
  acceptor.listen(net::socket_base::max_listen_connections);
  return acceptor;
}

}  // namespace

ReadResult ReadRequest(std::string_view bytes, const HttpLimits& limits, const HttpHandler& handler) {
  Parser parser;
  StartParser(parser, limits);
  // Until the header is in, as a connection reads it: then its target's limit holds for the body.
  parser.eager(false);
  bool limited = false;
  while (!parser.is_done()) {
    beast::error_code error;
    const auto used = parser.put(net::buffer(bytes.data(), bytes.size()), error);
    bytes.remove_prefix(used);
    if (error && error != http::error::need_more) return {.refusal = RefusalOf(error, limits)};
    if (used == 0) {
      // The bytes end before the request does: as a client that hangs up mid-request.
      if (!parser.got_some()) return {};
      parser.put_eof(error);
      if (error) return {.refusal = RefusalOf(error, limits)};
      break;
    }
    if (parser.is_header_done() && !limited) {
      limited = true;
      if (auto refusal = LimitBody(parser, handler)) return {.refusal = std::move(refusal)};
      parser.eager(true);
    }
  }
  if (!parser.is_done()) return {};
  auto message = parser.release();
  return {.request = RequestOf(message, "127.0.0.1")};
}

HttpServer::HttpServer(const std::string& address, int port, int threads, HttpLimits limits, HttpHandler& handler)
    : _state(std::make_unique<State>(limits, handler)) {
  beast::error_code error;
  const auto ip = net::ip::make_address(address, error);
  if (error) throw std::runtime_error(fmt::format("\"{}\" is not an address to listen on", address));
  auto& first = *_state->loops.emplace_back(std::make_unique<Loop>());
  try {
    first.acceptor.emplace(Bind(first.context, tcp::endpoint(ip, static_cast<unsigned short>(port))));
  } catch (const std::exception& failure) {
    throw std::runtime_error(fmt::format("cannot listen on {}:{}: {}", address, port, failure.what()));
  }
  _state->endpoint = first.acceptor->local_endpoint();
  for (int i = 1; i < threads; ++i) {
    auto& loop = *_state->loops.emplace_back(std::make_unique<Loop>());
    loop.acceptor.emplace(Bind(loop.context, _state->endpoint));
  }
}

HttpServer::~HttpServer() = default;

int HttpServer::Port() const { return _state->endpoint.port(); }

int HttpServer::Connections() const { return _state->connections; }

Clock::time_point HttpServer::IdleSince() const { return Clock::time_point(Clock::duration(_state->idleSince)); }

void HttpServer::Run() {
  auto& state = *_state;
  for (auto& loop : state.loops) {
    Accept(state, *loop);
    loop->sweeper.emplace(loop->context);
    Sweep(*loop);
  }
  std::vector<std::thread> running;
  for (std::size_t i = 1; i < state.loops.size(); ++i) {
    running.emplace_back([&loop = *state.loops[i]] { loop.context.run(); });
  }
  state.loops.front()->context.run();
  for (auto& thread : running) thread.join();
}

void HttpServer::Stop() {
  _state->stopping = true;
  for (auto& loop : _state->loops) {
    net::post(loop->context, [&loop = *loop] {
      loop.stopping = true;
      beast::error_code ignored;
      if (loop.acceptor) std::ignore = loop.acceptor->close(ignored);
      for (auto* connection : loop.connections) connection->Stop();
      if (loop.connections.empty() && loop.sweeper) loop.sweeper->cancel();
    });
  }
}

}  // namespace velkor::server
