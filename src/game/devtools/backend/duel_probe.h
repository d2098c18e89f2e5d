#pragma once

#include <memory>
#include <string>

#include "engine/base/vector.h"
#include "engine/scene/component.h"
#include "engine/scene/task.h"

namespace velkor {

class IUnit;
class MpAvatar;

/// Two players alone in a room, one the host and one the guest, each in the whole game against the server it was
/// started with (`--server`), logged in from the saved credential. They take turns by the room's chat, print what
/// they saw and end the program: 0 when all went as it should.
///
/// - `checks` "flights,hits", in a `mode` room on Seoul: each jet holds its place while the other flies straight out
///   at 400 m/s, twice past the floating origin's shift distance, and each peer measures the other's ghost against
///   where the poses that came in put it, before and after either peer's origin shifts, and where it rests against
///   where its owner says it rests. Then the guest takes 30 and 25 hit points off the host's ghost within half a
///   second, and the host reads what its own jet lost. In a fighting room the guest then shoots the host down, the
///   host times its way back in a new jet, and of two reports that the guest sends after, the one on the old jet
///   must take nothing and the one on the new jet must take its damage.
/// - `checks` "wreck": a custom mission whose one enemy jet the host runs; the guest shoots its mirror's ghost down
///   by its claims, and both peers watch the wreck fall and time how long it stays.
class DuelProbe final : public Component {
 public:
  std::string script = "host";
  std::string room = "Duel Probe";
  std::string mode = "Dogfight";
  std::string checks = "flights,hits";

  void Describe(Fields& fields);

 private:
  struct Heard;
  struct Sight;

  void Awake() override;
  void Start() override;
  Task<> Run();
  Task<bool> Meet();
  Task<> Hold();
  Task<bool> Flights(Heard& heard, bool hostFlies);
  Task<> FlyOut();
  Task<> Watch(std::shared_ptr<Sight> sight);
  Task<bool> TakeHits(Heard& heard);
  Task<bool> GiveHits(Heard& heard);
  Task<bool> HostWreck(Heard& heard);
  Task<bool> GuestWreck(Heard& heard);
  void Say(const std::string& what) const;

  bool _host = true;
  bool _holding = false;
  Vec3d _heldAt;
};

}  // namespace velkor
