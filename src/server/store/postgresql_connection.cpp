// The store's PostgreSQL connections through libpq: synchronous commit, statements prepared once per connection,
// parameters sent as text (bytes as binary), results read as text and typed by their column's type.

#include <libpq-fe.h>
#include <poll.h>

#include <chrono>
#include <thread>
#include <unordered_map>

#include "server/store/connection.h"

namespace velkor::server::detail {
namespace {

// Type numbers of the catalogue's built-in types.
constexpr Oid BOOL_OID = 16;
constexpr Oid BYTEA_OID = 17;
constexpr Oid INT8_OID = 20;
constexpr Oid INT2_OID = 21;
constexpr Oid INT4_OID = 23;
constexpr Oid FLOAT4_OID = 700;
constexpr Oid FLOAT8_OID = 701;
constexpr Oid NUMERIC_OID = 1700;

// A character that is no hex digit counts as 0.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

/// bytea's text output: "\x" and two hex digits a byte.
std::string DecodeBytea(const char* text, int length) {
  std::string bytes;
  // Text without the prefix is passed on as it came.
  if (length < 2 || text[0] != '\\' || text[1] != 'x') return std::string(text, length);
  bytes.reserve((length - 2) / 2);
  // The text \x4a6f has length 6 and gives two bytes: 4 << 4 | 10 is 74, "J", and 6 << 4 | 15 is
  // 111, "o". A lone digit at the end is left out.
  for (int i = 2; i + 1 < length; i += 2) {
    bytes.push_back(static_cast<char>(HexDigit(text[i]) << 4 | HexDigit(text[i + 1])));
  }
  return bytes;
}

// One libpq connection with the statements prepared on it. Send only queues, and the next Exec or
// Run carries the queue to the server ahead of its own statement. It has no lock, so one thread at
// a time may use it; the store sees to that by lending a reader to one caller and keeping a writer
// inside its own thread.
class PostgresqlConnection final : public Connection {
 public:
  PostgresqlConnection(const std::string& url, bool writer) : _writer(writer) {
    _db = PQconnectdb(url.c_str());
    if (PQstatus(_db) != CONNECTION_OK) {
      // The URL may hold a password: the message names only the library's reason.
      const std::string message = PQerrorMessage(_db);
      // The library hands out a connection object even when connecting fails, and it must still be
      // finished. The message was copied first because the object owns it.
      PQfinish(_db);
      _db = nullptr;
      throw StoreError(StoreError::Kind::Unavailable, "cannot connect to the database: " + message);
    }
    Exec("SET synchronous_commit = on");
    Exec("SET client_min_messages = warning");
    // Readers run without a BEGIN READ ONLY around them, so the session itself has to refuse
    // writes. Such a write comes back as StoreError::Kind::ReadOnly.
    if (!writer) Exec("SET default_transaction_read_only = on");
  }

  ~PostgresqlConnection() override { PQfinish(_db); }

  /// With statements queued, they go first in the same query string: one round trip for all.
  void Exec(std::string_view sql) override {
    // With RELEASE SAVEPOINT w queued, a COMMIT goes out as "RELEASE SAVEPOINT w; COMMIT". The
    // server stops at the first statement that fails, and PQexec then returns that failure.
    std::string text;
    for (auto& queued : _queued) text += queued + "; ";
    // Emptied before the call that may throw, so a failed statement is not sent a second time.
    _queued.clear();
    text += sql;
    Check(PQexec(_db, text.c_str()), text);
  }

  void Send(std::string_view sql) override { _queued.emplace_back(sql); }

  // Goes by what the library last saw of the connection and sends nothing, so a loss shows only
  // after a call has met it.
  bool Healthy() const override { return _db && PQstatus(_db) == CONNECTION_OK; }
  bool ReadsInTransaction() const override { return _writer; }
  std::string_view BeginRead() const override { return "BEGIN READ ONLY"; }
  std::string_view BeginWrite() const override { return "BEGIN"; }
  Dialect GetDialect() const override { return Dialect::Postgresql; }

 protected:
  std::int64_t Run(std::string_view sql, std::span<const Value> parameters, std::vector<Row>* rows) override {
    // The reference stays good through the call, since an unordered_map does not move its
    // elements.
    const std::string& name = Prepare(sql);
    const int count = static_cast<int>(parameters.size());
    // These strings own what the pointers in values refer to. The vector gets its full size here
    // and does not grow, so the pointers hold until the statement is sent.
    std::vector<std::string> texts(count);
    std::vector<const char*> values(count);
    std::vector<int> lengths(count);
    std::vector<int> formats(count);
    for (int i = 0; i < count; ++i) {
      const auto& parameter = parameters[i];
      if (const auto* integer = parameter.Integer()) {
        texts[i] = std::to_string(*integer);
      } else if (const auto* real = parameter.Real()) {
        texts[i] = fmt::format("{}", *real);
      } else if (const auto* text = parameter.Text()) {
        texts[i] = *text;
      } else if (const auto* blob = parameter.Blob()) {
        texts[i] = blob->data;
        // Binary, because a text parameter ends at its first zero byte while a binary one goes by
        // its length.
        formats[i] = 1;
      }
      // SQL NULL is a null pointer; an empty string keeps a real pointer and so stays an empty
      // string.
      values[i] = parameter.IsNull() ? nullptr : texts[i].c_str();
      lengths[i] = static_cast<int>(texts[i].size());
    }
    if (_queued.empty()) {
      PGresult* result = PQexecPrepared(_db, name.c_str(), count, values.data(), lengths.data(), formats.data(), 0);
      Check(result, sql, [&](PGresult* ok) {
        if (rows) ReadRows(ok, *rows);
      });
      return _changed;
    }
    RunPipelined(sql, name, count, values.data(), lengths.data(), formats.data(), rows);
    return _changed;
  }

 private:
  /// Sends the queued statements and then the prepared one in one pipeline, and reads every answer: a round trip for
  /// them all. The first that fails is thrown once the rest are read, and what followed it did not run.
  void RunPipelined(std::string_view sql, const std::string& name, int count, const char* const* values,
                    const int* lengths, const int* formats, std::vector<Row>* rows) {
    // Taken out of the member first, so that a throw on the way does not leave them to be sent
    // again.
    std::vector<std::string> queued = std::move(_queued);
    _queued.clear();
    // Must be called before PQfinish, because it reads the message out of the connection.
    const auto lost = [&] {
      return StoreError(StoreError::Kind::Unavailable, fmt::format("{} in: {}", PQerrorMessage(_db), sql));
    };
    if (!PQenterPipelineMode(_db)) throw lost();
    bool sent = true;
    for (const auto& statement : queued) {
      // A pipeline does not accept PQsendQuery, so even a statement without parameters goes
      // through the call that takes them.
      sent = sent && PQsendQueryParams(_db, statement.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0);
    }
    // The sync marks the end of the batch. After an error the server skips what follows up to this
    // mark, which is why a failed SAVEPOINT keeps the prepared statement from running.
    sent = sent && PQsendQueryPrepared(_db, name.c_str(), count, values, lengths, formats, 0) && PQpipelineSync(_db);
    if (!sent) {
      const auto error = lost();
      PQfinish(_db);  // its pipeline is in an unknown state: the store makes a new connection
      _db = nullptr;
      throw error;
    }
    // The first error waits here, since every answer has to be read before the connection can
    // leave pipeline mode.
    std::optional<StoreError> failure;
    // Reads all results of one statement, up to the null that ends them. Only the last statement's
    // rows are the caller's.
    const auto take = [&](std::string_view statement, bool last) {
      PGresult* result = PQgetResult(_db);
      if (!result) return;
      if (failure || PQresultStatus(result) == PGRES_PIPELINE_ABORTED) {
        PQclear(result);
      } else {
        try {
          Check(result, statement, [&](PGresult* ok) {
            if (last && rows) ReadRows(ok, *rows);
          });
        } catch (const StoreError& error) {
          // Check has already cleared the result by the time it throws.
          failure = error;
        }
      }
      while (PGresult* rest = PQgetResult(_db)) PQclear(rest);  // the end of this statement's results
    };
    // Answers come in the order the statements were sent.
    for (const auto& statement : queued) take(statement, false);
    take(sql, true);
    PGresult* sync = PQgetResult(_db);
    const bool synced = sync && PQresultStatus(sync) == PGRES_PIPELINE_SYNC;
    PQclear(sync);
    // Without the sync mark it is unknown which answers are still on their way, so the connection
    // is given up and Healthy turns false.
    if (!synced || !PQexitPipelineMode(_db)) {
      const auto error = lost();
      PQfinish(_db);
      _db = nullptr;
      throw error;
    }
    // Thrown with the connection back in its normal mode, so the caller can go on to roll back to
    // its savepoint.
    if (failure) throw *failure;
  }

  // Statements are kept by their text as the caller wrote it, with the question marks. The names
  // run s0, s1, s2 by the size of the map, which stays unique because nothing is taken out of it.
  // A statement that fails to prepare is not kept, so its name is free for the next.
  const std::string& Prepare(std::string_view sql) {
    std::string key(sql);
    if (auto found = _statements.find(key); found != _statements.end()) return found->second;
    auto name = fmt::format("s{}", _statements.size());
    Check(PQprepare(_db, name.c_str(), NumberPlaceholders(sql).c_str(), 0, nullptr), sql);
    return _statements.emplace(std::move(key), std::move(name)).first->second;
  }

  // Takes over the result: it is cleared after the read or before the StoreError is thrown, so
  // callers must not touch it afterwards. A null result counts as a failure.
  template <class Read = void (*)(PGresult*)>
  void Check(PGresult* result, std::string_view sql, Read read = [](PGresult*) {}) {
    const auto status = PQresultStatus(result);
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
      // The count is text: "3" after an update of three rows, and empty for a statement such as
      // BEGIN, which becomes 0.
      const char* changed = PQcmdTuples(result);
      _changed = changed && *changed ? std::atoll(changed) : 0;
      read(result);
      PQclear(result);
      return;
    }
    // An error that the library itself raised, such as a broken connection, carries no SQLSTATE;
    // the code is then empty and Healthy decides.
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const std::string code = state ? state : "";
    const std::string message =
        fmt::format("{} in: {}", result ? PQresultErrorMessage(result) : PQerrorMessage(_db), sql);
    PQclear(result);
    // Callers act on the kind and not on the code: 23505 is a unique key that exists already,
    // 53100 a full disk, 25006 a write in a read-only transaction.
    if (code == "23505") throw StoreError(StoreError::Kind::Conflict, message);
    if (code == "53100") throw StoreError(StoreError::Kind::Full, message);
    if (code == "25006") throw StoreError(StoreError::Kind::ReadOnly, message);
    // A serialization failure or a deadlock: the statement may succeed when run again. The flag is
    // passed on only while the connection lives, and CommitGroup reruns the write because of it.
    const bool contended = code == "40001" || code == "40P01";
    if (!Healthy() || code.starts_with("08") || contended || code.starts_with("57")) {
      throw StoreError(StoreError::Kind::Unavailable, message, contended && Healthy());
    }
    throw StoreError(StoreError::Kind::Failed, message);
  }

  static void ReadRows(PGresult* result, std::vector<Row>& rows) {
    const int count = PQntuples(result);
    const int columns = PQnfields(result);
    // Rows are added to what the vector already holds.
    rows.reserve(rows.size() + count);
    for (int r = 0; r < count; ++r) {
      std::vector<Value> cells;
      cells.reserve(columns);
      for (int c = 0; c < columns; ++c) {
        // Asked before the value, which for a NULL reads as an empty string.
        if (PQgetisnull(result, r, c)) {
          cells.emplace_back();
          continue;
        }
        const char* text = PQgetvalue(result, r, c);
        const int length = PQgetlength(result, r, c);
        // Whole numbers of any width become 64-bit integers and booleans 1 or 0. A numeric becomes
        // a double, so digits beyond a double's precision are rounded. Types not named here arrive
        // as their text.
        switch (PQftype(result, c)) {
          case INT2_OID:
          case INT4_OID:
          case INT8_OID: cells.emplace_back(std::int64_t{std::atoll(text)}); break;
          case FLOAT4_OID:
          case FLOAT8_OID:
          case NUMERIC_OID: cells.emplace_back(std::strtod(text, nullptr)); break;
          case BOOL_OID: cells.emplace_back(std::int64_t{text[0] == 't' ? 1 : 0}); break;
          case BYTEA_OID: cells.emplace_back(Bytes{DecodeBytea(text, length)}); break;
          default: cells.emplace_back(std::string(text, length)); break;
        }
      }
      rows.emplace_back(std::move(cells));
    }
  }

  PGconn* _db = nullptr;
  bool _writer;
  std::vector<std::string> _queued;  ///< statements sent with the next one, whose answers come with its own
  // From a statement's text to its name on the server. The names belong to this session, so the
  // map must not outlive the connection.
  std::unordered_map<std::string, std::string> _statements;
  // The row count of the last statement that Check passed, which Run returns.
  std::int64_t _changed = 0;
};

}  // namespace

std::unique_ptr<Connection> ConnectPostgresql(const std::string& url, bool writer) {
  return std::make_unique<PostgresqlConnection>(url, writer);
}

namespace {

/// A connection of its own that does nothing but LISTEN, and waits on its socket for what arrives.
class PostgresqlListener final : public StoreListener {
 public:
  // A first connection that fails does not throw: Wait finds it unhealthy and tries again.
  PostgresqlListener(std::string url, std::string channel) : _url(std::move(url)), _channel(std::move(channel)) {
    Connect();
  }
  PostgresqlListener(const PostgresqlListener&) = delete;
  PostgresqlListener& operator=(const PostgresqlListener&) = delete;
  ~PostgresqlListener() override { PQfinish(_db); }

  // True means that something may have come, not what or how much. The caller has to look at the
  // data itself.
  bool Wait(int milliseconds) override {
    if (!Healthy()) {
      // Notices sent while the connection was down are lost: the caller is told that something may have come.
      std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
      return Connect();
    }
    // Notices the library has already read off the socket would not wake poll, so they are taken
    // first.
    if (Drain()) return true;
    pollfd socket{PQsocket(_db), POLLIN, 0};
    // Both a timeout and an interrupted wait count as nothing having come.
    if (::poll(&socket, 1, milliseconds) <= 0) return false;
    if (PQconsumeInput(_db) == 0) return false;
    return Drain();
  }

 private:
  bool Healthy() const { return _db && PQstatus(_db) == CONNECTION_OK; }

  /// Opens the connection and listens; whether it now listens.
  bool Connect() {
    PQfinish(_db);
    _db = PQconnectdb(_url.c_str());
    if (!Healthy()) return false;
    // LISTEN takes no parameters, so the name becomes part of the statement's text;
    // ListenPostgresql limits what it may hold.
    PGresult* result = PQexec(_db, fmt::format("LISTEN {}", _channel).c_str());
    const bool listening = PQresultStatus(result) == PGRES_COMMAND_OK;
    PQclear(result);
    return listening;
  }

  bool Drain() {
    bool any = false;
    // Several waiting notices are taken together and make a single true. Each is the caller's to
    // free.
    while (PGnotify* notice = PQnotifies(_db)) {
      any = true;
      PQfreemem(notice);
    }
    return any;
  }

  std::string _url;
  std::string _channel;
  PGconn* _db = nullptr;
};

}  // namespace

std::unique_ptr<StoreListener> ListenPostgresql(const std::string& url, const std::string& channel) {
  // Underscores pass too. The name is put into SQL as it stands, so room_lists is accepted, while
  // Rooms and an empty name are refused.
  if (channel.empty() || channel.find_first_not_of("abcdefghijklmnopqrstuvwxyz_") != std::string::npos) {
    throw StoreError(StoreError::Kind::Failed, "a channel's name is plain lowercase letters");
  }
  return std::make_unique<PostgresqlListener>(url, channel);
}

}  // namespace velkor::server::detail
