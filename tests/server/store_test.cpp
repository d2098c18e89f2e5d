/*
 * Runs the store against a fresh test database in each test that touches one, through its two
 * doors: writes that are queued, grouped into commits and answered by callback, and reads that see
 * only what was committed. Most tests write, wait for the answer, then read back what was kept,
 * since a callback's success and the rows on disk must agree. The later tests reopen, close or
 * kill the store to check that the same holds across its lifetime. Only the placeholder test needs
 * no database.
 */
#include "server/store/store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <future>
#include <latch>
#include <thread>

#include "server/store/connection.h"
#include "tests/server/support/test_store.h"

namespace velkor::server {
namespace {

using test::TestStore;

// Registered during static initialization, before any test opens a store, so the table is there
// from the start. UNIQUE on label provokes the conflicts below, while rows without a label never
// collide, as SQL lets NULLs repeat in a unique column.
const RegisterMigration notes{9000, "test notes", R"(
  CREATE TABLE test_notes (id BIGINT PRIMARY KEY, grp BIGINT, label TEXT UNIQUE, weight DOUBLE PRECISION, data BLOB);
  CREATE INDEX test_notes_grp ON test_notes (grp))"};

TEST(Store, ValuesRoundTripByType) {
  TestStore store;
  // The length is spelled out because the literal starts with a NUL: without it the string would
  // be empty. The six bytes are NUL, 1, 255, a question mark and both kinds of quote.
  const Bytes bytes{std::string("\0\x01\xff?'\"", 6)};
  store.Get().WriteNow([&](Transaction& db) {
    db.Execute("INSERT INTO test_notes (id, grp, label, weight, data) VALUES (?, ?, ?, ?, ?)",
               {std::int64_t{1} << 40, -3, "it's a '?'", 2.5, bytes});
    db.Execute("INSERT INTO test_notes (id, label) VALUES (?, ?)", {2, std::optional<std::string>()});
  });
  store.Get().Read([&](Transaction& db) {
    // The id is 1099511627776, too large for 32 bits, so a narrowing anywhere on the way in or out
    // would miss the row.
    const auto row = db.QueryOne("SELECT id, grp, label, weight, data FROM test_notes WHERE id = ?", {1LL << 40});
    ASSERT_TRUE(row);
    EXPECT_EQ(row->Int(0), std::int64_t{1} << 40);
    EXPECT_EQ(row->Int(1), -3);
    EXPECT_EQ(row->Text(2), "it's a '?'");
    EXPECT_DOUBLE_EQ(row->Real(3), 2.5);
    EXPECT_EQ(row->Blob(4), bytes.data) << "bytes keep their NULs and high bytes";
    // A literal question mark is not a placeholder.
    EXPECT_EQ(db.Query("SELECT id FROM test_notes WHERE label = 'it''s a ''?''' AND grp = ?", {-3}).size(), 1u);

    // Row 2 holds two kinds of null: grp was left out of the insert, label was bound as an empty
    // optional.
    const auto empty = db.QueryOne("SELECT grp, label, weight FROM test_notes WHERE id = 2");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->IsNull(0));
    EXPECT_TRUE(empty->IsNull(1));
    EXPECT_EQ(empty->Int(0, 7), 7) << "a null reads as the fallback";
    EXPECT_FALSE(db.QueryOne("SELECT id FROM test_notes WHERE id = ?", {99}));
    EXPECT_EQ(db.QueryOne("SELECT COUNT(*) FROM test_notes")->Int(0), 2);
  });
}

TEST(Store, PlaceholdersAreNumberedOutsideQuotes) {
  EXPECT_EQ(detail::NumberPlaceholders("SELECT ? , '?', \"a?\" WHERE x = ? AND y = ?"),
            "SELECT $1 , '?', \"a?\" WHERE x = $2 AND y = $3");
  // The doubled quote is an escape within the literal, so the question mark after it is still
  // quoted and the first number goes to the one after the comma.
  EXPECT_EQ(detail::NumberPlaceholders("SELECT 'it''s ?' , ?"), "SELECT 'it''s ?' , $1");
}

TEST(Store, ADuplicateIsAConflictAndUndoesOnlyItsOwnWrite) {
  TestStore store;
  store.Get().WriteNow([](Transaction& db) { db.Execute("INSERT INTO test_notes (id, label) VALUES (1, 'a')"); });
  try {
    store.Get().WriteNow([](Transaction& db) {
      db.Execute("INSERT INTO test_notes (id, label) VALUES (2, 'b')");
      // Row 2 is valid by itself but shares a transaction with this duplicate label, so the final
      // count of 1 shows that the whole callback is undone, not just the failing statement.
      db.Execute("INSERT INTO test_notes (id, label) VALUES (3, 'a')");
    });
    FAIL() << "the second 'a' was taken";
  } catch (const StoreError& error) {
    EXPECT_EQ(error.kind, StoreError::Kind::Conflict) << error.what();
  }
  store.Get().Read([](Transaction& db) {
    EXPECT_EQ(db.QueryOne("SELECT COUNT(*) FROM test_notes")->Int(0), 1) << "the failed write left nothing behind";
  });
}

// Writers commit side by side, so two groups can meet on the same rows in opposite orders and the database undoes
// one of the writes. That write runs again in a later group, nothing of its first try kept, a few times at the most.
TEST(Store, AWriteUndoneForMeetingAnotherRunsAgainAndIsKeptOnce) {
  TestStore store;
  int tries = 0;
  store.Get().WriteNow([&](Transaction& db) {
    db.Execute("INSERT INTO test_notes (id, label) VALUES (1, 'a')");
    // Thrown after the insert on tries 1 and 2; try 3 returns normally. Had an earlier insert been
    // kept, the next try would hit the primary key. The counter lives outside the database and
    // isn't rolled back, so a write callback must tolerate being run more than once.
    if (++tries < 3) throw StoreError(StoreError::Kind::Unavailable, "deadlock detected", /*contended=*/true);
  });
  EXPECT_EQ(tries, 3);
  int always = 0;
  try {
    store.Get().WriteNow([&](Transaction& db) {
      db.Execute("INSERT INTO test_notes (id, label) VALUES (2, 'b')");
      ++always;
      throw StoreError(StoreError::Kind::Unavailable, "deadlock detected", /*contended=*/true);
    });
    FAIL() << "a write that meets another every time is answered in the end";
  } catch (const StoreError& error) {
    EXPECT_TRUE(error.contended);
  }
  // One first try and three reruns, after which the caller gets the last error.
  EXPECT_EQ(always, 4);
  store.Get().Read([](Transaction& db) {
    EXPECT_EQ(db.QueryOne("SELECT COUNT(*) FROM test_notes")->Int(0), 1) << "the first write once, the second not";
  });
}

TEST(Store, ReadsRefuseToWrite) {
  TestStore store;
  EXPECT_THROW(store.Get().Read([](Transaction& db) { db.Execute("INSERT INTO test_notes (id) VALUES (1)"); }),
               StoreError);
  // A statement the database itself rejects surfaces as the same exception type as a refused
  // write.
  EXPECT_THROW(store.Get().Read([](Transaction& db) { db.Query("SELECT nothing FROM nowhere"); }), StoreError);
}

TEST(Store, ConcurrentWritesShareACommitAndFailAlone) {
  TestStore store;
  // The first write holds the writer while the others queue behind it; they then go in one commit.
  std::latch queued(1);
  std::promise<void> first;
  store.Get().Write(
      [&](Transaction& db) {
        queued.wait();
        db.Execute("INSERT INTO test_notes (id, grp) VALUES (0, 0)");
      },
      [&](std::exception_ptr) { first.set_value(); });
  // Read while the first write is still held at the latch, so its commit is counted too: one for
  // it and one for the group behind it give the limit of 2 below.
  const auto commitsBefore = store.Get().Commits();

  constexpr int Writes = 100;
  std::vector<std::promise<bool>> done(Writes);
  for (int i = 1; i <= Writes; ++i) {
    store.Get().Write(
        [i](Transaction& db) {
          db.Execute("INSERT INTO test_notes (id, grp) VALUES (?, 1)", {i});
          // Thrown after the insert, so there is a row to undo. It hits i = 10, 20 up to 100, ten
          // writes of the hundred, and must not take down the others in the same commit.
          if (i % 10 == 0) throw std::runtime_error("a write that fails");
        },
        [&done, i](std::exception_ptr failure) { done[i - 1].set_value(failure == nullptr); });
  }
  queued.count_down();
  first.get_future().get();
  int succeeded = 0;
  // Each get blocks until that write is answered, so the commit count and the read below come
  // after the last of them.
  for (auto& each : done) succeeded += each.get_future().get();
  EXPECT_EQ(succeeded, 90);
  if (store.Get().GetDialect() == Dialect::Sqlite) {
    // One writer: what queued behind the first write commits together. PostgreSQL's several writers share it out.
    EXPECT_LE(store.Get().Commits() - commitsBefore, 2) << "the queued writes were grouped";
  }
  store.Get().Read([](Transaction& db) {
    EXPECT_EQ(db.QueryOne("SELECT COUNT(*) FROM test_notes WHERE grp = 1")->Int(0), 90);
    EXPECT_FALSE(db.QueryOne("SELECT id FROM test_notes WHERE id = 10")) << "a failed write is undone";
  });
}

TEST(Store, MigrationsRunOnceAndSurviveReopening) {
  TestStore store;
  store.Get().WriteNow([](Transaction& db) { db.Execute("INSERT INTO test_notes (id) VALUES (5)"); });
  store.Reopen();
  store.Get().Read([](Transaction& db) {
    // The migration's CREATE TABLE has no IF NOT EXISTS, so running it again on reopening would
    // fail; one row here shows it was also recorded once.
    EXPECT_EQ(db.QueryOne("SELECT COUNT(*) FROM schema_migrations WHERE number = 9000")->Int(0), 1);
    EXPECT_EQ(db.QueryOne("SELECT COUNT(*) FROM test_notes")->Int(0), 1);
  });
  for (const auto& migration : Migrations()) EXPECT_GT(migration.number, 0) << migration.name;
}

TEST(Store, StopsCleanlyWithWritesQueued) {
  TestStore store;
  std::atomic<int> answered = 0;
  for (int i = 0; i < 50; ++i) {
    store.Get().Write([i](Transaction& db) { db.Execute("INSERT INTO test_notes (id) VALUES (?)", {i}); },
                      [&](std::exception_ptr failure) { answered += failure == nullptr; });
  }
  store.Get().Close();
  // Read with no further waiting, so Close must not return before the last callback has run.
  EXPECT_EQ(answered, 50) << "closing finishes what was queued";
  std::promise<bool> refused;
  // A write after closing must still be answered, with a failure; if its callback were dropped,
  // the get below would wait forever.
  store.Get().Write([](Transaction&) {}, [&](std::exception_ptr failure) { refused.set_value(failure != nullptr); });
  EXPECT_TRUE(refused.get_future().get());
}

// A process killed in the middle of writes leaves each write whole or absent, and every write it was told was done.
TEST(Store, AKilledWriterLeavesWholeWritesAndKeepsWhatItConfirmed) {
  TestStore store;
  const auto options = store.Options();
  int confirmations[2];
  ASSERT_EQ(::pipe(confirmations), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(confirmations[0]);
    std::unique_ptr<Store> writer;
    try {
      // The child opens its own store from the same options, because fork copies only the calling
      // thread and none of the parent store's others.
      writer = Store::Open(options);
    } catch (...) {
      ::_exit(1);
    }
    // Endless on purpose: only the parent's SIGKILL stops it, at whatever point the writes have
    // reached.
    for (std::int64_t group = 1;; ++group) {
      writer->Write(
          [group](Transaction& db) {
            for (int i = 0; i < 10; ++i) {
              // Ids can't overlap between groups, as i stays below 100: group 3 takes 300 to 309.
              db.Execute("INSERT INTO test_notes (id, grp, data) VALUES (?, ?, ?)",
                         {group * 100 + i, group, Bytes{std::string(2000, 'x')}});
            }
          },
          [group, out = confirmations[1]](std::exception_ptr failure) {
            // Sent only once the store has reported success, so a group number in the pipe is a
            // promise that must outlive the kill. Eight bytes are far below PIPE_BUF, so a number
            // is never split.
            if (!failure) (void)!::write(out, &group, sizeof group);
          });
      if (group % 8 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  ::close(confirmations[1]);
  std::vector<std::int64_t> confirmed;
  std::int64_t group = 0;
  // The parent closed its own writing end first, so if the child dies early read returns 0 and the
  // size check fails instead of the test hanging.
  while (confirmed.size() < 200 && ::read(confirmations[0], &group, sizeof group) == sizeof group) {
    confirmed.push_back(group);
  }
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  ::close(confirmations[0]);
  ASSERT_EQ(confirmed.size(), 200u);

  store.Reopen();
  store.Get().Read([&](Transaction& db) {
    // A group that is wholly absent gives no row here, which is allowed; the loop below catches
    // those that were confirmed and then lost.
    for (const auto& row : db.Query("SELECT grp, COUNT(*) FROM test_notes GROUP BY grp")) {
      EXPECT_EQ(row.Int(1), 10) << "group " << row.Int(0) << " is torn";
    }
    for (const auto each : confirmed) {
      EXPECT_TRUE(db.QueryOne("SELECT 1 FROM test_notes WHERE grp = ?", {each})) << "confirmed group " << each;
    }
  });
}

}  // namespace
}  // namespace velkor::server
