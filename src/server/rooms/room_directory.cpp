/*
 * Shares this server's rooms with the others through a table, and keeps a picture of theirs in
 * memory. Publish leaves the latest rooms under the mutex and wakes the thread in Run, which
 * writes them and reads the others' rows; Listen, on a second thread, turns a notice from the
 * database into a wake-up of the same loop. The store is used with the mutex released, so the room
 * thread never waits for the database in Publish or Remote. A reader watches Generation and
 * fetches Remote when it has moved.
 */
#include "server/rooms/room_directory.h"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <future>

#include "engine/base/json.h"
#include "engine/base/log.h"
#include "server/store/store.h"

namespace velkor::server {

using namespace protocol::rooms;

namespace {

constexpr std::string_view CHANNEL = "room_directory";

const RegisterMigration roomDirectoryTable{3000, "room_directory", R"(
CREATE TABLE room_directory (
  server TEXT NOT NULL,
  address TEXT NOT NULL,
  region TEXT NOT NULL,
  version TEXT NOT NULL,
  name TEXT NOT NULL,
  members BIGINT NOT NULL,
  max_players BIGINT NOT NULL,
  has_password BIGINT NOT NULL,
  is_open BIGINT NOT NULL,
  is_visible BIGINT NOT NULL,
  properties TEXT NOT NULL,
  seen_ms BIGINT NOT NULL,
  PRIMARY KEY (server, region, version, name)
);
CREATE INDEX room_directory_seen ON room_directory (seen_ms)
)"};

std::int64_t WallMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::string RandomId() {
  // A negative result alone is a failure; libsodium returns 1 when it was started before.
  if (sodium_init() < 0) throw std::runtime_error("libsodium could not start");
  std::array<unsigned char, 16> bytes{};
  randombytes_buf(bytes.data(), bytes.size());
  std::string id;
  // Two digits a byte, zero padded, make 32 characters: 10 becomes "0a".
  for (const auto byte : bytes) id += fmt::format("{:02x}", byte);
  return id;
}

/// Tells every server on the database, once the write commits, that the directory changed.
void Notify(Transaction& db) {
  // Other stores have no notices; there a change is found at the reader's next beat.
  if (db.GetDialect() == Dialect::Postgresql) db.Query("SELECT pg_notify(?, '')", {CHANNEL});
}

std::string PropertiesText(const Properties& properties) {
  auto object = Json::Object();
  for (const auto& [key, value] : properties) object.Set(key, value);
  return object.Dump();
}

/// Another server's row is read as carefully as a packet: what breaks a limit of the wire is left out of the lists.
Properties PropertiesOf(const std::string& text) {
  Properties properties;
  const auto json = Json::TryParse(text);
  if (!json || !json->IsObject()) return properties;
  for (const auto& [key, value] : json->Members()) {
    // Properties past the limit are dropped and the earlier ones kept.
    if (properties.size() >= MAX_PROPERTIES) break;
    if (value.IsString() && IsCleanText(key, MAX_PROPERTY_KEY_BYTES) &&
        value.AsString().size() <= MAX_PROPERTY_VALUE_BYTES) {
      properties[key] = value.AsString();
    }
  }
  return properties;
}

// Compares place by place, so it relies on the fixed order that Read asks of its query. Region and
// version need no check of their own, since the map's key is made of them.
bool SameRooms(const RemoteRooms& a, const RemoteRooms& b) {
  if (a.size() != b.size()) return false;
  for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
    if (i->first != j->first || i->second.size() != j->second.size()) return false;
    for (std::size_t k = 0; k < i->second.size(); ++k) {
      const auto& x = i->second[k];
      const auto& y = j->second[k];
      if (x.address != y.address || x.members != y.members || x.entry.name != y.entry.name ||
          x.entry.playerCount != y.entry.playerCount || x.entry.maxPlayers != y.entry.maxPlayers ||
          x.entry.hasPassword != y.entry.hasPassword || x.entry.isOpen != y.entry.isOpen ||
          x.entry.isVisible != y.entry.isVisible || x.entry.properties != y.entry.properties) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace

RoomDirectory::RoomDirectory(Store& store, std::string address)
    : _store(store), _address(std::move(address)), _serverId(RandomId()) {}

RoomDirectory::~RoomDirectory() { Stop(); }

void RoomDirectory::Start() {
  Log::Info("[Rooms] in the room directory as {} at {}", _serverId.substr(0, 8), _address);
  // The listener must exist before either thread starts, since Listen uses it without a check.
  _listener = _store.Listen(std::string(CHANNEL));
  _thread = std::thread([this] { Run(); });
  if (_listener) _listening = std::thread([this] { Listen(); });
}

void RoomDirectory::Stop() {
  {
    const std::lock_guard lock(_mutex);
    // A second call, such as the destructor's after an explicit Stop, ends here.
    if (_stopping) return;
    _stopping = true;
  }
  _wake.notify_all();
  if (_listening.joinable()) _listening.join();
  if (!_thread.joinable()) return;
  // The writing thread has to end before the rows are deleted, or a last write of its own could
  // put them back.
  _thread.join();
  try {
    _store.WriteNow([&](Transaction& db) {
      db.Execute("DELETE FROM room_directory WHERE server = ?", {_serverId});
      Notify(db);
    });
  } catch (const std::exception& error) {
    Log::Warning("[Rooms] could not take this server's rooms out of the directory: {}", error.what());
  }
}

void RoomDirectory::Publish(std::vector<DirectoryRoom> rooms) {
  {
    const std::lock_guard lock(_mutex);
    // Each picture replaces the one before, so of several published between two writes just the
    // last reaches the table.
    _local = std::move(rooms);
    _localChanged = true;
  }
  _wake.notify_all();
}

std::shared_ptr<const RemoteRooms> RoomDirectory::Remote() const {
  const std::lock_guard lock(_mutex);
  return _remote;
}

void RoomDirectory::Run() {
  // The first beat is due at once, so the first turn both writes and reads.
  auto beat = std::chrono::steady_clock::now();
  std::unique_lock lock(_mutex);
  while (!_stopping) {
    // A change is written at once, and the rooms as they stand at least once a beat, so that others see us alive.
    _wake.wait_until(lock, beat, [&] { return _stopping || _localChanged || _remoteChanged; });
    if (_stopping) break;
    // Copied, and the flags cleared, under the one lock: a Publish during the write below sets the
    // flag again and is served in the next turn.
    const auto rooms = _local;
    const bool changed = _localChanged;
    const bool told = _remoteChanged;
    _localChanged = _remoteChanged = false;
    const auto now = std::chrono::steady_clock::now();
    const bool beating = now >= beat;
    // A change does not move the beat. With a beat due at 1000 ms, a Publish at 400 ms is written
    // then, without a read, and the beat still comes at 1000.
    if (beating) beat = now + std::chrono::milliseconds(HEARTBEAT_MS);
    lock.unlock();
    // After a failed write the change's flag is already cleared, so `_failing` makes the next
    // write a full one; marking the old rows seen would lose the change.
    if (changed || beating) Write(rooms, changed || _failing);
    if (beating || told) Read();
    // Changes that come in a burst are written together, a few a beat at most.
    std::this_thread::sleep_for(std::chrono::milliseconds(HEARTBEAT_MS / 10));
    lock.lock();
  }
}

void RoomDirectory::Listen() {
  while (true) {
    // The wait is bounded, at 200 ms, so that `_stopping` is looked at even when no notice comes.
    const bool told = _listener->Wait(HEARTBEAT_MS / 5);
    const std::lock_guard lock(_mutex);
    if (_stopping) return;
    if (told) {
      _remoteChanged = true;
      _wake.notify_all();
    }
  }
}

void RoomDirectory::Write(const std::vector<DirectoryRoom>& rooms, bool changed) {
  // The store reports through a callback, and this thread waits for it below. That wait also keeps
  // `rooms` and the other locals captured by reference alive until the write is done.
  std::promise<std::exception_ptr> written;
  _store.Write(
      [&](Transaction& db) {
        const auto now = WallMs();
        // A beat with nothing new marks our rows seen, unless another server has taken them for a dead one's.
        if (!changed && db.Execute("UPDATE room_directory SET seen_ms = ? WHERE server = ?", {now, _serverId}) > 0) {
          // Rows leave the lists after 5 seconds unseen but are deleted after 10, so a server that
          // was merely slow can still mark its own.
          db.Execute("DELETE FROM room_directory WHERE seen_ms < ?", {now - 2 * STALE_MS});
          // Leaves before Notify: a beat is no news, and telling of it would have every server
          // read again each second.
          return;
        }
        db.Execute("DELETE FROM room_directory WHERE server = ? OR seen_ms < ?", {_serverId, now - 2 * STALE_MS});
        for (const auto& room : rooms) {
          const auto& entry = room.entry;
          db.Execute(
              "INSERT INTO room_directory (server, address, region, version, name, members, max_players, "
              "has_password, is_open, is_visible, properties, seen_ms) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
              "ON CONFLICT (server, region, version, name) DO NOTHING",
              {_serverId, _address, entry.region, room.version, entry.name, room.members, entry.maxPlayers,
               entry.hasPassword ? 1 : 0, entry.isOpen ? 1 : 0, entry.isVisible ? 1 : 0,
               PropertiesText(entry.properties), now});
        }
        Notify(db);
        // A server with no rooms still beats, so that a row of it says it lives.
        db.Execute(
            "INSERT INTO room_directory (server, address, region, version, name, members, max_players, has_password, "
            "is_open, is_visible, properties, seen_ms) VALUES (?, ?, '', '', '', 0, 0, 0, 0, 0, '{}', ?) "
            "ON CONFLICT (server, region, version, name) DO NOTHING",
            {_serverId, _address, now});
      },
      [&](const std::exception_ptr& failure) { written.set_value(failure); });
  const auto failure = written.get_future().get();
  // Logged when the state turns, once on failing and once on recovering. Only the directory's
  // thread touches `_failing`, so it needs no lock.
  if (failure && !_failing) {
    try {
      std::rethrow_exception(failure);
    } catch (const std::exception& error) {
      Log::Warning("[Rooms] the room directory cannot be written: {}", error.what());
    }
  } else if (!failure && _failing) {
    Log::Info("[Rooms] the room directory is written again");
  }
  _failing = failure != nullptr;
}

void RoomDirectory::Read() {
  auto remote = std::make_shared<RemoteRooms>();
  try {
    _store.Read([&](Transaction& db) {
      // The nameless row that says a server lives is no room and is filtered out here, as are our
      // own rows.
      const auto rows = db.Query(
          "SELECT address, region, version, name, members, max_players, has_password, is_open, is_visible, "
          "properties FROM room_directory WHERE server <> ? AND seen_ms >= ? AND name <> '' "
          "ORDER BY region, version, name, address",
          {_serverId, WallMs() - STALE_MS});
      for (const auto& row : rows) {
        DirectoryRoom room;
        room.address = row.Text(0);
        room.entry.region = row.Text(1);
        room.version = row.Text(2);
        room.entry.name = row.Text(3);
        if (!IsCleanText(room.address, MAX_ADDRESS_BYTES) || !IsCleanText(room.entry.region, MAX_REGION_BYTES) ||
            !IsCleanText(room.version, MAX_VERSION_BYTES) || !IsCleanText(room.entry.name, MAX_NAME_BYTES)) {
          // A row with an unfit text is skipped whole, whereas numbers out of range are clamped
          // below.
          continue;
        }
        // Clamped while still 64 bits wide: 5000000000 becomes MAX_MEMBERS instead of being cut to
        // fit an int.
        room.members = static_cast<int>(std::clamp<std::int64_t>(row.Int(4), 0, MAX_MEMBERS));
        room.entry.playerCount = room.members;
        room.entry.maxPlayers = static_cast<int>(std::clamp<std::int64_t>(row.Int(5), 0, MAX_MEMBERS));
        room.entry.hasPassword = row.Bool(6);
        room.entry.isOpen = row.Bool(7);
        room.entry.isVisible = row.Bool(8);
        room.entry.properties = PropertiesOf(row.Text(9));
        auto& lobby = (*remote)[LobbyKey(room.entry.region, room.version)];
        if (std::ssize(lobby) < MAX_ROOMS_PER_LOBBY) lobby.push_back(std::move(room));
      }
    });
  } catch (const std::exception& error) {
    Log::Warning("[Rooms] the room directory cannot be read: {}", error.what());
    // The last picture stays in place, so a failed read does not empty the lists.
    return;
  }
  const std::lock_guard lock(_mutex);
  if (SameRooms(*_remote, *remote)) return;
  // The pointer is replaced and the old map left untouched, so whoever still holds it from Remote
  // can go on reading without the lock.
  _remote = std::move(remote);
  // Raised after the picture is in place, so a reader that sees the new number gets this picture
  // or a later one.
  ++_generation;
}

}  // namespace velkor::server
