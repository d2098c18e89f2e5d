// The store's SQLite connections: WAL, every commit flushed (synchronous=FULL), statements prepared once each.

#include <sqlite3.h>

#include <filesystem>
#include <unordered_map>

#include "server/store/connection.h"

namespace velkor::server::detail {
namespace {

// One SQLite connection and its prepared statements. It is opened without SQLite's own mutex, so
// two threads must not use it at once; the store lends it to one at a time. A Reader opens the
// file for writing as well and is held back by query_only, while ReadOnlyFolder opens it
// read-only.
class SqliteConnection final : public Connection {
 public:
  enum class Mode { Writer, Reader, ReadOnlyFolder };

  SqliteConnection(const std::string& file, Mode mode) {
    const bool readOnly = mode == Mode::ReadOnlyFolder;
    // The URI flag is needed for ReadOnlyUri, whose result SQLite would otherwise take as a plain
    // file name.
    const int flags = (readOnly ? SQLITE_OPEN_READONLY | SQLITE_OPEN_URI : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) |
                      SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(readOnly ? ReadOnlyUri(file).c_str() : file.c_str(), &_db, flags, nullptr) != SQLITE_OK) {
      // A failed open usually still leaves a handle, which holds the message and must be closed.
      // Only when memory ran out is there none.
      const std::string message = _db ? sqlite3_errmsg(_db) : "out of memory";
      sqlite3_close(_db);
      _db = nullptr;
      throw StoreError(StoreError::Kind::Unavailable, "cannot open the database: " + message);
    }
    // Fail needs the extended codes to tell a duplicate key from other broken constraints.
    sqlite3_extended_result_codes(_db, 1);
    // A reader waits out the writer's checkpoint rather than failing.
    sqlite3_busy_timeout(_db, 10000);
    // Switching to WAL may have to write to the file, which a read-only folder does not allow.
    if (!readOnly) {
      Exec("PRAGMA journal_mode=WAL");
      Exec("PRAGMA synchronous=FULL");
    }
    Exec("PRAGMA foreign_keys=ON");
    // Reads take the file's pages from the system's cache in place, not through a small copy of their own: a
    // search over the hub's 100,000 items reads thousands of them.
    Exec("PRAGMA mmap_size=268435456");
    // From here on a write through this connection fails, and Fail reports it as
    // StoreError::Kind::ReadOnly.
    if (mode != Mode::Writer) Exec("PRAGMA query_only=1");
  }

  /// A file in a folder that cannot be written. Its log of commits, left beside it by a server that was killed, is
  /// read with it; without one the file is all there is, and SQLite is told that it cannot change.
  static std::string ReadOnlyUri(const std::string& file) {
    std::string uri = "file:";
    for (const char c : file) {
      // These three have a meaning in a URI. Without a log beside it, /srv/a#1.db becomes
      // file:/srv/a%231.db?immutable=1.
      if (c == '?' || c == '#' || c == '%') {
        uri += fmt::format("%{:02X}", static_cast<unsigned char>(c));
      } else {
        uri += c;
      }
    }
    std::error_code error;
    // Both files are needed: SQLite cannot create the missing -shm in such a folder, and without
    // it the log cannot be read. An error while looking counts as not there.
    const bool logged = std::filesystem::exists(file + "-wal", error) && std::filesystem::exists(file + "-shm", error);
    // With immutable SQLite takes no locks and does not look for changes, so it fits only a file
    // that nobody writes.
    return logged ? uri : uri + "?immutable=1";
  }

  ~SqliteConnection() override {
    // Statements go first, because sqlite3_close refuses to close a connection that still has
    // some.
    for (auto& [sql, statement] : _statements) sqlite3_finalize(statement);
    sqlite3_close(_db);
  }

  void Exec(std::string_view sql) override {
    // A transaction's own words come with every request: prepared once, like any statement.
    if (sql.find(';') == std::string_view::npos) {
      Run(sql, {}, nullptr);
      return;
    }
    char* error = nullptr;
    const std::string text(sql);
    const int result = sqlite3_exec(_db, text.c_str(), nullptr, nullptr, &error);
    if (result != SQLITE_OK) {
      // Copied before it is freed, since Fail throws and nothing after it would run.
      const std::string message = error ? error : sqlite3_errstr(result);
      sqlite3_free(error);
      Fail(result, message);
    }
  }

  bool Healthy() const override { return _db != nullptr; }
  std::string_view BeginRead() const override { return "BEGIN"; }
  // Takes the write lock at the start, where the busy timeout can wait for it, rather than at the
  // first write in the middle of the transaction.
  std::string_view BeginWrite() const override { return "BEGIN IMMEDIATE"; }
  Dialect GetDialect() const override { return Dialect::Sqlite; }

 protected:
  std::int64_t Run(std::string_view sql, std::span<const Value> parameters, std::vector<Row>* rows) override {
    sqlite3_stmt* statement = Prepare(sql);
    // Runs on a throw as well. A statement left unreset would hold its read open and could not be
    // bound again, and the cached statement would carry old values into its next use.
    struct Reset {
      sqlite3_stmt* statement;
      ~Reset() {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
      }
    } reset{statement};
    // SQLite reads an unbound placeholder as NULL, so too few parameters would otherwise pass
    // unnoticed.
    if (static_cast<int>(parameters.size()) != sqlite3_bind_parameter_count(statement)) {
      throw StoreError(StoreError::Kind::Failed,
                       fmt::format("{} parameters for {} placeholders in: {}", parameters.size(),
                                   sqlite3_bind_parameter_count(statement), sql));
    }
    // Placeholders count from 1.
    for (int i = 0; i < static_cast<int>(parameters.size()); ++i) Bind(statement, i + 1, parameters[i]);
    while (true) {
      const int result = sqlite3_step(statement);
      if (result == SQLITE_DONE) break;
      if (result != SQLITE_ROW) Fail(result, sqlite3_errmsg(_db));
      // Without a vector the rows are dropped, but the statement is still stepped to its end.
      if (rows) rows->push_back(ReadRow(statement));
    }
    // The count belongs to the latest INSERT, UPDATE or DELETE on this connection; another kind of
    // statement leaves it as it was.
    return sqlite3_changes(_db);
  }

 private:
  // A statement is kept only once it has compiled. The map owns it until the destructor.
  sqlite3_stmt* Prepare(std::string_view sql) {
    std::string key(sql);
    if (auto found = _statements.find(key); found != _statements.end()) return found->second;
    sqlite3_stmt* statement = nullptr;
    const char* tail = nullptr;
    const int result =
        sqlite3_prepare_v3(_db, key.data(), static_cast<int>(key.size()), SQLITE_PREPARE_PERSISTENT, &statement, &tail);
    if (result != SQLITE_OK) Fail(result, fmt::format("{} in: {}", sqlite3_errmsg(_db), sql));
    // Empty text or a lone comment compiles without an error and yields no statement.
    if (!statement) throw StoreError(StoreError::Kind::Failed, fmt::format("no statement in: {}", sql));
    _statements.emplace(std::move(key), statement);
    return statement;
  }

  void Bind(sqlite3_stmt* statement, int index, const Value& value) {
    int result = SQLITE_OK;
    if (const auto* integer = value.Integer()) {
      result = sqlite3_bind_int64(statement, index, *integer);
    } else if (const auto* real = value.Real()) {
      result = sqlite3_bind_double(statement, index, *real);
    } else if (const auto* text = value.Text()) {
      // SQLITE_TRANSIENT makes SQLite take its own copy, so the value need not outlive the call.
      result = sqlite3_bind_text64(statement, index, text->data(), text->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    } else if (const auto* blob = value.Blob()) {
      result = sqlite3_bind_blob64(statement, index, blob->data.data(), blob->data.size(), SQLITE_TRANSIENT);
    } else {
      result = sqlite3_bind_null(statement, index);
    }
    if (result != SQLITE_OK) Fail(result, sqlite3_errmsg(_db));
  }

  // Copies every cell, because SQLite's pointers are good only until the next step or reset.
  static Row ReadRow(sqlite3_stmt* statement) {
    const int columns = sqlite3_column_count(statement);
    std::vector<Value> cells;
    cells.reserve(columns);
    for (int i = 0; i < columns; ++i) {
      switch (sqlite3_column_type(statement, i)) {
        case SQLITE_INTEGER: cells.emplace_back(sqlite3_column_int64(statement, i)); break;
        case SQLITE_FLOAT: cells.emplace_back(sqlite3_column_double(statement, i)); break;
        case SQLITE_TEXT: {
          const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
          cells.emplace_back(std::string(text, sqlite3_column_bytes(statement, i)));
          break;
        }
        case SQLITE_BLOB: {
          const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, i));
          // A blob of no bytes comes back as a null pointer, from which a string must not be made.
          cells.emplace_back(Bytes{std::string(bytes ? bytes : "", sqlite3_column_bytes(statement, i))});
          break;
        }
        default: cells.emplace_back(); break;
      }
    }
    return Row(std::move(cells));
  }

  [[noreturn]] static void Fail(int result, const std::string& message) {
    // The low byte is the general code: SQLITE_IOERR_READ is 266, and 266 & 0xff is 10,
    // SQLITE_IOERR.
    const int primary = result & 0xff;
    // Compared in full, because the general code is shared with foreign keys and NOT NULL, which
    // end as Failed.
    if (result == SQLITE_CONSTRAINT_UNIQUE || result == SQLITE_CONSTRAINT_PRIMARYKEY) {
      throw StoreError(StoreError::Kind::Conflict, message);
    }
    if (primary == SQLITE_FULL) throw StoreError(StoreError::Kind::Full, message);
    if (primary == SQLITE_READONLY) throw StoreError(StoreError::Kind::ReadOnly, message);
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_IOERR) {
      throw StoreError(StoreError::Kind::Unavailable, message);
    }
    throw StoreError(StoreError::Kind::Failed, message);
  }

  sqlite3* _db = nullptr;
  // By the statement's exact text; a difference in spacing makes another entry.
  std::unordered_map<std::string, sqlite3_stmt*> _statements;
};

}  // namespace

std::unique_ptr<Connection> ConnectSqlite(const std::string& file, bool writer) {
  return std::make_unique<SqliteConnection>(file,
                                            writer ? SqliteConnection::Mode::Writer : SqliteConnection::Mode::Reader);
}

// Gets no writer flag, as the mode allows no writes at all.
std::unique_ptr<Connection> ConnectSqliteReadOnly(const std::string& file) {
  return std::make_unique<SqliteConnection>(file, SqliteConnection::Mode::ReadOnlyFolder);
}

}  // namespace velkor::server::detail
