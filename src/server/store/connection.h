#pragma once

// What the store needs of one database connection. Private to the store: the rest of the server sees Transaction.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "server/store/store.h"

namespace velkor::server::detail {

class Connection : public Transaction {
 public:
  /// Runs statements without parameters and without preparing them: transactions' own words and migrations.
  virtual void Exec(std::string_view sql) = 0;
  /// As Exec, for a statement whose answer can wait: it may go to the database with the next statement, which then
  /// fails if it failed and does not run. Saves a round trip where the database is across a network.
  virtual void Send(std::string_view sql) { Exec(sql); }
  /// False once the connection is lost; the store then makes a new one.
  virtual bool Healthy() const = 0;
  /// Whether a read is wrapped in BEGIN and COMMIT. PostgreSQL's readers run each statement by itself, read-only,
  /// which at its read-committed level sees the same as a transaction would.
  virtual bool ReadsInTransaction() const { return true; }

  /// The words that open a transaction of each kind.
  virtual std::string_view BeginRead() const = 0;
  virtual std::string_view BeginWrite() const = 0;
};

using Connect = std::function<std::unique_ptr<Connection>(bool writer)>;
using Listen = std::function<std::unique_ptr<StoreListener>(const std::string& channel)>;

/// A store over connections of one database: a pool for reads, `writers` threads that each group the queued writes
/// into one commit, and the migrations run once at start. `listen` is empty for a database without notices.
std::unique_ptr<Store> MakeStore(Dialect dialect, Connect connect, int writers, int readConnections,
                                 Listen listen = {});

std::unique_ptr<Connection> ConnectSqlite(const std::string& file, bool writer);
/// A reader of a SQLite file in a folder that cannot be written.
std::unique_ptr<Connection> ConnectSqliteReadOnly(const std::string& file);
std::unique_ptr<Connection> ConnectPostgresql(const std::string& url, bool writer);
std::unique_ptr<StoreListener> ListenPostgresql(const std::string& url, const std::string& channel);

/// `?` placeholders as $1, $2, ... outside quotes: PostgreSQL's own.
std::string NumberPlaceholders(std::string_view sql);

}  // namespace velkor::server::detail
