/*
 * Runs reads and writes against one database, SQLite or PostgreSQL alike. Opening a store brings
 * its schema up to date or, when it is read-only, checks that it is. Reads borrow a connection
 * from a bounded pool on the caller's thread. Writes wait in a queue that writer threads empty in
 * groups, with one commit for the group and a savepoint around each write, so that one failing
 * write need not undo its neighbours. The outcome goes to the write's callback after the commit.
 * Closing refuses new writes but finishes those already queued.
 */
#include "server/store/store.h"

#include <algorithm>
#include <charconv>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <ranges>
#include <regex>
#include <set>
#include <thread>

#include "engine/base/log.h"
#include "engine/base/scope_exit.h"
#include "server/store/connection.h"

namespace velkor::server {
namespace {

// A static inside a function, so that the list exists whenever the first RegisterMigration object
// is constructed, whatever the order of static initialization.
std::vector<Migration>& Registered() {
  static std::vector<Migration> migrations;
  return migrations;
}

// Gives Cell something to return by reference for a column that is not there.
const Value& NullValue() {
  static const Value null;
  return null;
}

}  // namespace

// Row

const Value& Row::Cell(int column) const { return column >= 0 && column < Size() ? _cells[column] : NullValue(); }

bool Row::IsNull(int column) const { return Cell(column).IsNull(); }

// A real is cut towards zero, 2.9 to 2, and text gives its leading digits, "12abc" to 12. Text
// that does not begin with a number, or holds one too large for 64 bits, gives the fallback, since
// from_chars leaves the value alone when it fails.
std::int64_t Row::Int(int column, std::int64_t fallback) const {
  const auto& cell = Cell(column);
  if (const auto* integer = cell.Integer()) return *integer;
  if (const auto* real = cell.Real()) return static_cast<std::int64_t>(*real);
  if (const auto* text = cell.Text()) {
    std::int64_t value = fallback;
    std::from_chars(text->data(), text->data() + text->size(), value);
    return value;
  }
  return fallback;
}

double Row::Real(int column, double fallback) const {
  const auto& cell = Cell(column);
  if (const auto* real = cell.Real()) return *real;
  if (const auto* integer = cell.Integer()) return static_cast<double>(*integer);
  if (const auto* text = cell.Text()) {
    double value = fallback;
    // Here too a leading number is enough: "1.5x" gives 1.5.
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    return error == std::errc() ? value : fallback;
  }
  return fallback;
}

// NULL and a column out of range both give an empty string; a caller that must tell them from
// empty text asks IsNull. A real is written with the fewest digits that read back as the same
// double.
std::string Row::Text(int column) const {
  const auto& cell = Cell(column);
  if (const auto* text = cell.Text()) return *text;
  if (const auto* blob = cell.Blob()) return blob->data;
  if (const auto* integer = cell.Integer()) return std::to_string(*integer);
  if (const auto* real = cell.Real()) return fmt::format("{}", *real);
  return {};
}

// Text already returns a blob's bytes unchanged.
std::string Row::Blob(int column) const { return Text(column); }

// Transaction

std::vector<Row> Transaction::Query(std::string_view sql, std::initializer_list<Value> parameters) {
  return Query(sql, std::span<const Value>(parameters.begin(), parameters.size()));
}

std::vector<Row> Transaction::Query(std::string_view sql, std::span<const Value> parameters) {
  std::vector<Row> rows;
  Run(sql, parameters, &rows);
  return rows;
}

std::optional<Row> Transaction::QueryOne(std::string_view sql, std::initializer_list<Value> parameters) {
  auto rows = Query(sql, parameters);
  if (rows.empty()) return std::nullopt;
  // All rows have been fetched by now and the others are dropped, so a query that can match many
  // should limit itself.
  return std::move(rows.front());
}

std::int64_t Transaction::Execute(std::string_view sql, std::initializer_list<Value> parameters) {
  return Execute(sql, std::span<const Value>(parameters.begin(), parameters.size()));
}

std::int64_t Transaction::Execute(std::string_view sql, std::span<const Value> parameters) {
  // Without a vector, Run discards any rows and only its count is used.
  return Run(sql, parameters, nullptr);
}

// Migrations

RegisterMigration::RegisterMigration(int number, std::string name, std::string sql, std::string postgresql) {
  Registered().push_back({number, std::move(name), std::move(sql), std::move(postgresql)});
}

std::vector<Migration> Migrations() {
  auto migrations = Registered();
  std::ranges::sort(migrations, {}, &Migration::number);
  // After the sort, equal numbers stand side by side, so comparing neighbours finds every
  // duplicate.
  for (std::size_t i = 1; i < migrations.size(); ++i) {
    if (migrations[i].number == migrations[i - 1].number) {
      throw StoreError(StoreError::Kind::Failed,
                       fmt::format("migrations \"{}\" and \"{}\" share the number {}", migrations[i - 1].name,
                                   migrations[i].name, migrations[i].number));
    }
  }
  return migrations;
}

// Only these two kinds have a message; for the others the view is empty, and the caller has to
// allow for that.
std::string_view CannotStoreMessage(StoreError::Kind kind) {
  switch (kind) {
    case StoreError::Kind::Full: return "The server's disk is full, so nothing was saved. Try again later.";
    case StoreError::Kind::ReadOnly: return "The server is read-only for now, so nothing was saved.";
    default: return {};
  }
}

// Store

std::unique_ptr<Store> Store::Open(const StoreOptions& options) {
  if (options.database.empty()) {
    // Copied for the lambdas, which make connections long after the options may be gone.
    const auto file = options.sqliteFile;
    if (options.readOnly) {
      // The 0 writers are what makes the store read-only.
      return detail::MakeStore(
          Dialect::Sqlite, [file](bool) { return detail::ConnectSqliteReadOnly(file); }, 0, options.readConnections);
    }
    // SQLite has one writer: a second would only wait on the first's lock.
    return detail::MakeStore(
        Dialect::Sqlite, [file](bool writer) { return detail::ConnectSqlite(file, writer); }, 1,
        options.readConnections);
  }
  if (options.database.starts_with("postgresql://") || options.database.starts_with("postgres://")) {
    const auto url = options.database;
    // Several writers, each grouping its own commits: PostgreSQL overlaps their flushes, and a write's round trips
    // to the database, which four writers left it waiting on.
    return detail::MakeStore(
        Dialect::Postgresql, [url](bool writer) { return detail::ConnectPostgresql(url, writer); }, 8,
        options.readConnections, [url](const std::string& channel) { return detail::ListenPostgresql(url, channel); });
  }
  throw StoreError(StoreError::Kind::Failed, "the database must be a postgresql:// URL");
}

// Blocks until the write is committed or has failed, and throws its failure here. The callback may
// refer to this frame because the function does not return before it has run. It must not be
// called from work or a callback on a writer thread: SQLite's single writer would wait for itself.
void Store::WriteNow(const Work& work) {
  std::promise<void> finished;
  Write(work, [&](const std::exception_ptr& failure) {
    if (failure) {
      finished.set_exception(failure);
    } else {
      finished.set_value();
    }
  });
  finished.get_future().get();
}

namespace detail {

// The text "a = ? AND b = '?' AND c = ?" becomes "a = $1 AND b = '?' AND c = $2". A doubled quote
// inside a string closes and reopens it at once, so the scan stays in step.
std::string NumberPlaceholders(std::string_view sql) {
  std::string out;
  out.reserve(sql.size() + 16);
  int number = 0;
  char quote = 0;
  for (const char c : sql) {
    if (quote) {
      if (c == quote) quote = 0;
      out += c;
    } else if (c == '\'' || c == '"') {
      quote = c;
      out += c;
    } else if (c == '?') {
      out += fmt::format("${}", ++number);
    } else {
      out += c;
    }
  }
  return out;
}

namespace {

/// The read transaction this thread has open, if any.
struct OpenRead {
  const Store* store;
  Connection* connection;
  OpenRead* outer;
};
thread_local OpenRead* currentRead = nullptr;

// A write in the queue, with the number of times it has been undone for contention. Its work can
// run more than once, so it should have no effects outside the transaction that must not be
// repeated.
struct PendingWrite {
  Store::Work work;
  Store::Done done;
  int attempts = 0;
};

/// How often a write that the database undid for meeting another (writers commit side by side, and two groups can
/// lock the same rows in opposite orders) is run: again in a later group, once the one it met has committed.
constexpr int MAX_WRITE_ATTEMPTS = 4;

// An exception_ptr can be looked into only by throwing it again. Anything but a StoreError counts
// as not contended.
bool Contended(const std::exception_ptr& failure) {
  if (!failure) return false;
  try {
    std::rethrow_exception(failure);
  } catch (const StoreError& error) {
    return error.contended;
  } catch (...) {
    return false;
  }
}

/// The largest group of writes in one commit: big enough that a burst commits in a few flushes, small enough that
/// the first of them does not wait long on the last.
constexpr std::size_t MAX_GROUP = 512;

// Two mutexes guard separate things, one the pool of readers and one the queue of writes. Neither
// is held while a connection is opened, work runs or a callback is called, so these may take their
// time or use the store themselves.
class ConnectionStore final : public Store {
 public:
  /// With no writers the store is read-only: it checks that its schema is whole, and refuses every write.
  ConnectionStore(Dialect dialect, Connect connect, int writers, int readConnections, detail::Listen listen)
      : _dialect(dialect),
        _connect(std::move(connect)),
        _listen(std::move(listen)),
        _readLimit(std::max(1, readConnections)),
        _readOnly(writers == 0) {
    if (_readOnly) {
      CheckMigrated();
      return;
    }
    // Finished before the first writer starts, so no queued write meets an old schema. A failure
    // here leaves the constructor with no thread running.
    Migrate();
    for (int i = 0; i < writers; ++i) {
      _writers.emplace_back([this] { WriterLoop(); });
    }
  }

  ~ConnectionStore() override { Close(); }

  void Read(const Work& work) override {
    // A read inside a read on this thread joins it: one request's session and its call share one snapshot.
    if (currentRead && currentRead->store == this) return work(*currentRead->connection);
    // Waits while all readers are out.
    auto connection = TakeReader();
    OpenRead open{this, connection.get(), currentRead};
    currentRead = &open;
    const ScopeExit close([&] { currentRead = open.outer; });
    const bool wrapped = connection->ReadsInTransaction();
    try {
      if (wrapped) connection->Exec(connection->BeginRead());
      work(*connection);
      if (wrapped) connection->Exec("COMMIT");
    } catch (...) {
      try {
        // A failing rollback is only logged, so that the caller gets the error that ended the
        // read.
        if (wrapped && connection->Healthy()) connection->Exec("ROLLBACK");
      } catch (...) {
        Log::CurrentException("[Store] the end of a read");
      }
      // Also needed on failure, or the reader's place in the pool would stay taken.
      GiveBack(std::move(connection));
      throw;
    }
    GiveBack(std::move(connection));
  }

  // The callback runs on the calling thread when the write is refused, and on a writer thread
  // otherwise.
  void Write(Work work, Done done) override {
    if (_readOnly) {
      return done(std::make_exception_ptr(StoreError(StoreError::Kind::ReadOnly, "the data folder is read-only")));
    }
    {
      std::lock_guard lock(_queueMutex);
      if (!_closing) {
        _queue.push_back({std::move(work), std::move(done)});
        _queueChanged.notify_one();
        return;
      }
    }
    // Called after the lock is released, so the callback may itself call Write without a deadlock.
    done(std::make_exception_ptr(StoreError(StoreError::Kind::Unavailable, "the server is stopping")));
  }

  // Waits for the writers, which leave only when the queue is empty. A second call returns at
  // once, which lets the destructor follow an explicit Close.
  void Close() override {
    {
      std::lock_guard lock(_queueMutex);
      if (_closing) return;
      _closing = true;
      _queueChanged.notify_all();
    }
    for (auto& writer : _writers) writer.join();
    _writers.clear();
  }

  Dialect GetDialect() const override { return _dialect; }
  std::unique_ptr<StoreListener> Listen(const std::string& channel) override {
    // Null for a database without notices, such as SQLite; the caller has to check.
    return _listen ? _listen(channel) : nullptr;
  }
  std::int64_t WritesCommitted() const override { return _writesCommitted; }
  std::int64_t Commits() const override { return _commits; }

 private:
  std::unique_ptr<Connection> TakeReader() {
    std::unique_lock lock(_poolMutex);
    // A new connection is made only when none is idle and fewer than the limit are out, so idle
    // and lent ones together stay within the limit.
    _poolChanged.wait(lock, [&] { return !_idleReaders.empty() || _readersOut < _readLimit; });
    ++_readersOut;
    if (!_idleReaders.empty()) {
      auto connection = std::move(_idleReaders.back());
      _idleReaders.pop_back();
      return connection;
    }
    // Connecting can be slow, so others may use the pool meanwhile. The place was counted above,
    // which keeps them from going over the limit.
    lock.unlock();
    try {
      return _connect(false);
    } catch (...) {
      lock.lock();
      // Gives the place back and wakes a waiter, who may have better luck connecting.
      --_readersOut;
      _poolChanged.notify_one();
      throw;
    }
  }

  void GiveBack(std::unique_ptr<Connection> connection) {
    std::lock_guard lock(_poolMutex);
    --_readersOut;
    // A lost connection is destroyed instead, and its place is free for a new one.
    if (connection->Healthy()) _idleReaders.push_back(std::move(connection));
    _poolChanged.notify_one();
  }

  /// A store that cannot be written must already have every step of the schema this program knows.
  void CheckMigrated() {
    auto connection = _connect(false);
    std::set<std::int64_t> applied;
    try {
      // Any failure of this query, a missing table among them, is reported as a missing schema
      // with the database's own message.
      for (const auto& row : connection->Query("SELECT number FROM schema_migrations", {})) applied.insert(row.Int(0));
    } catch (const StoreError& error) {
      throw StoreError(StoreError::Kind::Failed, fmt::format("the read-only database has no schema: {}", error.what()));
    }
    for (const auto& migration : Migrations()) {
      if (!applied.contains(migration.number)) {
        throw StoreError(StoreError::Kind::Failed,
                         fmt::format("the read-only database lacks migration {} {}", migration.number, migration.name));
      }
    }
  }

  void Migrate() {
    auto connection = _connect(true);
    const bool postgresql = _dialect == Dialect::Postgresql;
    // Servers that start together on one PostgreSQL take turns; the lock ends with each transaction.
    const std::string_view lock = postgresql ? "SELECT pg_advisory_xact_lock(7150)" : "";
    // The lock is taken anew for each transaction. SQLite needs none, as BEGIN IMMEDIATE already
    // lets in one writer at a time.
    auto begin = [&] {
      connection->Exec(connection->BeginWrite());
      if (!lock.empty()) connection->Exec(lock);
    };
    begin();
    connection->Exec(
        "CREATE TABLE IF NOT EXISTS schema_migrations (number BIGINT PRIMARY KEY, name TEXT NOT NULL, "
        "applied BIGINT NOT NULL)");
    connection->Exec("COMMIT");
    // Matches the whole word in capitals: "data BLOB NOT NULL" becomes "data BYTEA NOT NULL",
    // while a name such as BLOBS is left alone.
    static const std::regex blob(R"(\bBLOB\b)");
    for (const auto& migration : Migrations()) {
      begin();
      try {
        // Asked under the lock, because another server may have applied this step while this one
        // waited.
        if (!connection->QueryOne("SELECT 1 FROM schema_migrations WHERE number = ?", {migration.number})) {
          Log::Info("[Store] migration {} {}", migration.number, migration.name);
          const auto sql = !postgresql                     ? migration.sql
                           : !migration.postgresql.empty() ? migration.postgresql
                                                           : std::regex_replace(migration.sql, blob, "BYTEA");
          // Through Exec, since a migration may hold several statements.
          connection->Exec(sql);
          // Recorded in the same transaction as the step itself, so that a crash keeps both or
          // neither.
          connection->Execute(
              "INSERT INTO schema_migrations (number, name, applied) VALUES (?, ?, ?)",
              {migration.number, migration.name,
               std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
                   .count()});
        }
        connection->Exec("COMMIT");
      } catch (const std::exception& error) {
        if (connection->Healthy()) connection->Exec("ROLLBACK");
        throw StoreError(StoreError::Kind::Failed,
                         fmt::format("migration {} {}: {}", migration.number, migration.name, error.what()));
      }
    }
  }

  void WriterLoop() {
    // Opened by the first group and then kept. CommitGroup replaces it when it is lost.
    std::unique_ptr<Connection> connection;
    std::vector<PendingWrite> group;
    while (true) {
      {
        std::unique_lock lock(_queueMutex);
        _queueChanged.wait(lock, [&] { return _closing || !_queue.empty(); });
        if (_queue.empty()) return;  // closing, and every queued write is done
        // Takes what is there without waiting for more: a lone write commits alone, and of 600
        // waiting writes 512 go now and 88 stay for another group.
        while (!_queue.empty() && group.size() < MAX_GROUP) {
          group.push_back(std::move(_queue.front()));
          _queue.pop_front();
        }
      }
      CommitGroup(connection, group);
      group.clear();
    }
  }

  // Runs a group in one transaction and then answers each write. A write that throws is undone
  // alone and gets its own error; if the connection is lost or the commit fails, every write of
  // the group gets that error, even those whose work went well.
  void CommitGroup(std::unique_ptr<Connection>& connection, std::vector<PendingWrite>& group) {
    std::vector<std::exception_ptr> failures(group.size());
    std::exception_ptr groupFailure;
    try {
      if (!connection || !connection->Healthy()) connection = _connect(true);
      connection->Exec(connection->BeginWrite());
      for (std::size_t i = 0; i < group.size(); ++i) {
        // Sent without waiting: on PostgreSQL it travels with the work's first statement, and the
        // release with whatever comes next.
        connection->Send("SAVEPOINT w");
        try {
          group[i].work(*connection);
          connection->Send("RELEASE SAVEPOINT w");
        } catch (...) {
          failures[i] = std::current_exception();
          // Without a connection there is no savepoint to return to, so the whole group fails.
          if (!connection->Healthy()) throw;
          connection->Exec("ROLLBACK TO SAVEPOINT w");
          // Rolling back to a savepoint leaves it in place, so it is released as well before the
          // next write uses the name.
          connection->Exec("RELEASE SAVEPOINT w");
        }
      }
      connection->Exec("COMMIT");
      // Counts the writes without a failure, and only once the commit has succeeded.
      _writesCommitted += static_cast<std::int64_t>(std::ranges::count(failures, nullptr));
      ++_commits;
    } catch (...) {
      groupFailure = std::current_exception();
      try {
        if (connection && connection->Healthy()) connection->Exec("ROLLBACK");
      } catch (...) {
        Log::CurrentException("[Store] the rollback of a group");
      }
      Log::Warning("[Store] a group of {} writes failed to commit", group.size());
    }
    std::vector<PendingWrite> again;
    for (std::size_t i = 0; i < group.size(); ++i) {
      // The count goes up first, so the first three contended failures lead to another run and the
      // fourth is given to the caller. After a failed group nothing is run again.
      if (!groupFailure && Contended(failures[i]) && ++group[i].attempts < MAX_WRITE_ATTEMPTS) {
        again.push_back(std::move(group[i]));  // rolled back to its savepoint: nothing of it was kept
        continue;
      }
      try {
        // An exception from one callback is logged, so that the remaining writes still get their
        // answers.
        group[i].done(groupFailure ? groupFailure : failures[i]);
      } catch (...) {
        Log::CurrentException("[Store] the answer to a write");
      }
    }
    if (again.empty()) return;
    {
      std::lock_guard lock(_queueMutex);
      // Pushed to the front from last to first, which keeps their order: A and B go in as B, then
      // A, and stand as A, B before the newer writes. This works during Close too, as this thread
      // looks at the queue again before it leaves.
      for (auto& write : std::views::reverse(again)) _queue.push_front(std::move(write));
    }
    _queueChanged.notify_one();
  }

  Dialect _dialect;
  Connect _connect;
  detail::Listen _listen;

  std::mutex _poolMutex;
  std::condition_variable _poolChanged;
  std::vector<std::unique_ptr<Connection>> _idleReaders;
  // Readers lent out, including any still being connected.
  int _readersOut = 0;
  int _readLimit;

  std::mutex _queueMutex;
  std::condition_variable _queueChanged;
  std::deque<PendingWrite> _queue;
  // Set once under the queue's mutex and not cleared; from then on Write refuses.
  bool _closing = false;
  std::vector<std::thread> _writers;

  std::atomic<std::int64_t> _writesCommitted = 0;
  std::atomic<std::int64_t> _commits = 0;
  bool _readOnly = false;
};

}  // namespace

std::unique_ptr<Store> MakeStore(Dialect dialect, Connect connect, int writers, int readConnections, Listen listen) {
  return std::make_unique<ConnectionStore>(dialect, std::move(connect), writers, readConnections, std::move(listen));
}

}  // namespace detail
}  // namespace velkor::server
