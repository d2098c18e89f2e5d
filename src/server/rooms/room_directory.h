#pragma once

// The room directory: every room of every server of this game, in one table of the store that all of them share.
//
// Each room lives on the server whose members made it. That server's room thread hands the directory a picture of
// its rooms whenever it changes; a thread of the directory's own writes it as this server's rows, with the time it
// was seen, at least once every HEARTBEAT_MS, and reads back the rooms of the other servers that were seen within
// STALE_MS. On PostgreSQL a change is also told to every server with NOTIFY, and each reads the directory again at
// once when it hears of one, so that a new room reaches the other lobbies without waiting for the beat. A lobby lists
// its own rooms and theirs, and a member that asks to join a room of another server is sent there
// (protocol::rooms::Moved). A server that dies stops being seen: within STALE_MS its rooms leave every list, and the
// next server to write the directory deletes its rows. With one server, the directory holds its rooms alone.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "protocol/rooms.h"

namespace velkor::server {

class Store;
class StoreListener;

/// One room as the directory holds it.
struct DirectoryRoom {
  std::string version;
  protocol::rooms::RoomEntry entry;  ///< the region is the entry's
  std::string address;               ///< the public HOST:PORT of the server that holds it
  int members = 0;                   ///< hidden rooms count towards a lobby's players too
};

/// The rooms of the other servers, by lobby (region '\n' version).
using RemoteRooms = std::map<std::string, std::vector<DirectoryRoom>>;

class RoomDirectory {
 public:
  static constexpr int HEARTBEAT_MS = 1000;
  /// A server not seen for this long is taken for gone, as a member is (protocol::rooms::TIMEOUT_MS).
  static constexpr int STALE_MS = 5000;

  /// `address` is this server's public HOST:PORT, where others send the members of its rooms.
  RoomDirectory(Store& store, std::string address);
  RoomDirectory(const RoomDirectory&) = delete;
  RoomDirectory& operator=(const RoomDirectory&) = delete;
  /// Stops, when that was not asked for yet.
  ~RoomDirectory();

  void Start();
  /// Ends the thread and deletes this server's rows: its rooms have ended.
  void Stop();

  /// This server's rooms as they stand now; from the room thread.
  void Publish(std::vector<DirectoryRoom> rooms);
  /// The other servers' live rooms as last read; never null.
  std::shared_ptr<const RemoteRooms> Remote() const;
  /// Rises each time the other servers' rooms are read and differ from before.
  std::uint64_t Generation() const { return _generation; }

  const std::string& Address() const { return _address; }
  const std::string& ServerId() const { return _serverId; }

  /// The key of a lobby in `RemoteRooms`.
  static std::string LobbyKey(const std::string& region, const std::string& version) { return region + '\n' + version; }

 private:
  void Run();
  void Listen();
  /// Writes this server's rows: all of them when `changed`, else only the time they were seen.
  void Write(const std::vector<DirectoryRoom>& rooms, bool changed);
  void Read();

  Store& _store;
  std::string _address;
  std::string _serverId;  ///< random, one a run: a restarted server is a new one, its old rows stale
  mutable std::mutex _mutex;
  std::condition_variable _wake;
  std::vector<DirectoryRoom> _local;
  bool _localChanged = true;
  bool _remoteChanged = false;  ///< another server told of a change
  bool _stopping = false;
  bool _failing = false;  ///< whether the last write failed, so that a failure is logged once, not every beat
  std::shared_ptr<const RemoteRooms> _remote = std::make_shared<RemoteRooms>();
  std::atomic<std::uint64_t> _generation = 0;
  std::thread _thread;
  std::unique_ptr<StoreListener> _listener;  ///< null on a store without notices
  std::thread _listening;
};

}  // namespace velkor::server
