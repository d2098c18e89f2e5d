#pragma once

// A store of the server in this test process, on the suite's database: SQLite in a fresh folder, or a fresh database
// on the test cluster.

#include <memory>

#include "engine/base/files.h"
#include "server/calls/context.h"
#include "server/calls/work_pool.h"
#include "server/content/server_content.h"
#include "server/store/store.h"
#include "tests/server/support/server_process.h"

namespace velkor::server::test {

class TestStore {
 public:
  TestStore() : _store(Open()) {}

  Store& Get() { return *_store; }
  /// Closes the store and opens it again on the same data.
  void Reopen() {
    _store.reset();
    _store = Open();
  }
  StoreOptions Options() const { return {_database.Url(), (_folder.Path() / "velkor.db").string()}; }
  const std::filesystem::path& Folder() const { return _folder.Path(); }

 private:
  std::unique_ptr<Store> Open() { return Store::Open(Options()); }

  TemporaryFolder _folder;
  TestDatabase _database;
  std::unique_ptr<Store> _store;
};

/// The server's own content and settings around a test store.
struct TestContext {
  TestStore store;
  ServerSettings settings{store.Folder(), "127.0.0.1:7150"};
  ServerContent content = ServerContent::Load(ServerContent::DefaultFolder());
  WorkPool slowWork{2};
  ServerContext context{settings, store.Get(), content, slowWork};
};

}  // namespace velkor::server::test
