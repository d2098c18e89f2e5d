#pragma once

// The server's storage: one interface over SQLite (the embedded default) and PostgreSQL (for several servers).
//
// All SQL goes through prepared statements, written once for both databases: placeholders are `?`, numbered in the
// order they appear, and the store turns them into what its database speaks. Column types in migrations are BIGINT,
// DOUBLE PRECISION, TEXT and BLOB (a BYTEA on PostgreSQL); booleans are BIGINT 0 or 1, times are BIGINT seconds or
// milliseconds since 1970. `INSERT ... ON CONFLICT`, `RETURNING` and `LIMIT` work on both.
//
// Reads run at once on the calling thread and see what was committed: on SQLite as one snapshot, on PostgreSQL
// statement by statement (its read-committed level, where a transaction would see no more). Writes are queued: the
// writer runs each one in a transaction of its own (a savepoint inside a group commit), and answers `done` only after
// the commit is durable, so a reply that says "done" may follow it. A write that throws changes nothing; the others of
// its group commit all the same.
//
//   store.Write(
//       [=](Transaction& db) { db.Execute("UPDATE wallets SET gold = gold - ? WHERE profile = ?", {price, id}); },
//       [respond](std::exception_ptr failure) { respond(failure ? Failed() : Done()); });

#include <cstdint>
#include <exception>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace velkor::server {

/// Bytes stored as a BLOB, told apart from text.
struct Bytes {
  std::string data;
  bool operator==(const Bytes&) const = default;
};

/// One value bound to a placeholder, or read from a column.
class Value {
 public:
  Value() = default;
  Value(std::nullptr_t) {}
  Value(std::integral auto value) : _value(static_cast<std::int64_t>(value)) {}
  Value(double value) : _value(value) {}
  Value(std::string value) : _value(std::move(value)) {}
  Value(std::string_view value) : _value(std::string(value)) {}
  Value(const char* value) : _value(std::string(value)) {}
  Value(Bytes value) : _value(std::move(value)) {}
  template <class T>
  Value(const std::optional<T>& value) {
    if (value) *this = Value(*value);
  }

  bool IsNull() const { return _value.index() == 0; }
  const std::int64_t* Integer() const { return std::get_if<std::int64_t>(&_value); }
  const double* Real() const { return std::get_if<double>(&_value); }
  const std::string* Text() const { return std::get_if<std::string>(&_value); }
  const Bytes* Blob() const { return std::get_if<Bytes>(&_value); }

  bool operator==(const Value&) const = default;

 private:
  std::variant<std::monostate, std::int64_t, double, std::string, Bytes> _value;
};

/// Why a statement failed. `Conflict` is a unique or primary key that refused a duplicate: the database's own answer
/// to a repeated claim, which callers turn into their "already" error. `Full` and `ReadOnly` are a store that can
/// take no change for now, its disk full or its files read-only, while it still serves reads.
/// `contended` marks a write that the database undid because it met another at once (a deadlock, or a serialization
/// it could not keep): nothing of it is left, and the writer runs it again in a later commit.
struct StoreError : std::runtime_error {
  enum class Kind { Conflict, Unavailable, Full, ReadOnly, Failed };
  StoreError(Kind kind, const std::string& message, bool contended = false)
      : std::runtime_error(message), kind(kind), contended(contended) {}
  Kind kind;
  bool contended;
};

/// What a player is told of a change that a full or read-only store could not take; empty for the other kinds.
std::string_view CannotStoreMessage(StoreError::Kind kind);

/// One row of a result. The typed readers convert where the database's own type differs (an integer read as a real,
/// PostgreSQL's integer types); a null reads as the fallback.
class Row {
 public:
  explicit Row(std::vector<Value> cells) : _cells(std::move(cells)) {}

  int Size() const { return static_cast<int>(_cells.size()); }
  bool IsNull(int column) const;
  std::int64_t Int(int column, std::int64_t fallback = 0) const;
  bool Bool(int column) const { return Int(column) != 0; }
  double Real(int column, double fallback = 0) const;
  std::string Text(int column) const;  ///< also a blob's bytes
  std::string Blob(int column) const;  ///< also a text's bytes
  const Value& Cell(int column) const;

 private:
  std::vector<Value> _cells;
};

enum class Dialect { Sqlite, Postgresql };

/// What a read or write runs its statements in.
class Transaction {
 public:
  virtual ~Transaction() = default;

  std::vector<Row> Query(std::string_view sql, std::initializer_list<Value> parameters = {});
  std::vector<Row> Query(std::string_view sql, std::span<const Value> parameters);
  /// The first row, or nothing.
  std::optional<Row> QueryOne(std::string_view sql, std::initializer_list<Value> parameters = {});
  /// The number of rows the statement changed.
  std::int64_t Execute(std::string_view sql, std::initializer_list<Value> parameters = {});
  std::int64_t Execute(std::string_view sql, std::span<const Value> parameters);

  virtual Dialect GetDialect() const = 0;

 protected:
  /// Runs one prepared statement; fills `rows` if given. Returns the number of rows changed.
  virtual std::int64_t Run(std::string_view sql, std::span<const Value> parameters, std::vector<Row>* rows) = 0;
};

/// A numbered step of the schema. Each module registers its own beside its code; numbers are unique across modules
/// (accounts 100-199, files 200-299, functions/<module> from 1000 in hundreds), and a database runs each one once, in
/// order of number, each in its own transaction. A step never changes once it has shipped: a new one follows it.
struct Migration {
  int number = 0;
  std::string name;
  std::string sql;         ///< statements separated by ";", for both databases
  std::string postgresql;  ///< if set, PostgreSQL runs this in place of `sql`
};

struct RegisterMigration {
  RegisterMigration(int number, std::string name, std::string sql, std::string postgresql = {});
};

/// Every registered migration, in order of number. Two with one number are refused at start.
std::vector<Migration> Migrations();

struct StoreOptions {
  std::string database;     ///< "postgresql://..." or empty for SQLite
  std::string sqliteFile;   ///< the SQLite file, when `database` is empty
  int readConnections = 8;  ///< most connections reads hold at once
  /// SQLite in a folder that cannot be written: reads are served, every write fails as `StoreError::Kind::ReadOnly`.
  /// The file must have every migration already.
  bool readOnly = false;
};

/// Notices that the store's other clients send on one channel: PostgreSQL's LISTEN and NOTIFY, which reach every
/// server on the database. A notice sent in a write arrives once that write commits.
class StoreListener {
 public:
  virtual ~StoreListener() = default;
  /// Waits up to `milliseconds` for notices; true when one or more came. A lost connection is made again.
  virtual bool Wait(int milliseconds) = 0;
};

class Store {
 public:
  using Work = std::function<void(Transaction&)>;
  using Done = std::function<void(std::exception_ptr failure)>;

  /// Opens the database and runs the migrations it lacks. Throws StoreError when it cannot.
  static std::unique_ptr<Store> Open(const StoreOptions& options);

  virtual ~Store() = default;

  /// Runs `work` in a read transaction on this thread. Exceptions pass through. Writes inside it are refused. A read
  /// inside a read on the same thread joins the outer one.
  virtual void Read(const Work& work) = 0;

  /// Queues `work` for the writer. `done` runs once, on the writer's thread, after the commit is durable (with no
  /// failure) or after the work was rolled back (with what it threw). `work` runs on the writer's thread.
  virtual void Write(Work work, Done done) = 0;

  /// Write, then wait for it. For start-up, tools and tests: a request never waits on the writer.
  void WriteNow(const Work& work);

  /// Finishes the queued writes, then refuses new ones.
  virtual void Close() = 0;

  virtual Dialect GetDialect() const = 0;
  /// A listener on `channel` (a plain lowercase name), or null for a store whose clients are all in this process.
  virtual std::unique_ptr<StoreListener> Listen(const std::string& channel) = 0;
  /// Writes committed so far, and commits that carried them: the writer's grouping at work.
  virtual std::int64_t WritesCommitted() const = 0;
  virtual std::int64_t Commits() const = 0;
};

}  // namespace velkor::server
