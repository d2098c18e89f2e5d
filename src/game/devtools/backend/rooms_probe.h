#pragma once

#include <string>

#include "engine/scene/component.h"
#include "engine/scene/task.h"

namespace velkor {

/// Plays one side of a room against whatever server the game was started with (`--server`), logged in from the
/// saved credential, prints what the lobby client told it, and ends the program: 0 when all went as it should.
///
/// - "host": creates `room` with `password`, waits for a second member and its chat line, answers with a line that
///   holds markup, stays `holdSeconds`, and leaves.
/// - "guest": waits for `room` in the list, is refused with a wrong password, joins with the right one, says hello,
///   hears the host talk when `talkSeconds` is set, and waits to become the host once the host has left.
/// - "host-mission": opens `room` with a custom mission, hands its script to the guest, refuses the guest's own
///   script, and leaves.
/// - "guest-mission": joins that room, receives the script, sends one of its own to the host, and becomes the host.
class RoomsProbe final : public Component {
 public:
  std::string script = "host";
  std::string room = "Bridge Fight";
  std::string password = "hunter2";
  float holdSeconds = 2;
  /// The host talks this long into its microphone (`--mic FILE`) and then mutes it; the guest waits for that.
  float talkSeconds = 0;

  void Describe(Fields& fields);

 private:
  void Start() override;
  Task<> Run();
  Task<bool> Host();
  Task<bool> Guest();
  Task<bool> HostMission();
  Task<bool> GuestMission();
};

/// Opens the multiplayer screen on the offline lobby client, with a room joined when `joinRoom` is set: to look at the
/// screens without a server.
class RoomsPreview final : public Component {
 public:
  bool joinRoom = false;
  bool createRoom = false;

  void Describe(Fields& fields);

 private:
  void Start() override;
  Task<> Run();
};

}  // namespace velkor
