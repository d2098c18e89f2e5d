#pragma once

// The one networked object of a match that carries its short-lived news between peers: projectile hits, bomb blasts
// and flares that a peer's own game produced, and the host's kill-feed lines. Each peer queues its records, the relay
// sends them in small batches four times a second, and the other peers play them as replay playback does. The host
// spawns it at the start; in a match without combat between players the room's master brings a new one whenever none
// exists. It tells the other peers how the host's match ended, and that the host is gone when it vanishes.
//
// A record is fields joined by "|", its kind letter first; a batch is records joined by ";". Numbers have one digit
// after a point, positions are absolute, rotations are Euler angles from 0 to 360, templates go by their names:
//   H|1520.4,87.0,-3310.9|effect|sounds|1|0.0,270.0,0.0   a hit: position, effect, sounds, explosion, rotation
//   B|position|explosion|lightning                         a blast
//   F|position|rotation|velocity|flare                     a flare
//   K|killer|victim|812.3                                  a kill-feed line, with its distance

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/quat.h"
#include "engine/base/signal.h"
#include "engine/scene/ref.h"
#include "game/multiplayer/service/mp_session_runner.h"

namespace velkor {

class SceneObject;
class SoundSet;

class MpEventRelay final : public MpNetworkObject {
 public:
  static constexpr std::uint16_t OBJECT_KIND = 4;
  enum Call : std::uint8_t { RpcEvents = 1, RpcMatchEnd = 2 };
  static constexpr float FLUSH_INTERVAL = 0.25f;  ///< s, unscaled
  static constexpr int MAX_EVENTS_PER_RPC = 6;
  static constexpr int MAX_RPCS_PER_FLUSH = 2;
  static constexpr std::size_t MAX_PAYLOAD_BYTES = 512;  ///< with the service's 8 bytes and the text's padding

  /// The relay of the current match, or none.
  static inline std::shared_ptr<MpEventRelay> Instance;
  static inline int PlayedCount = 0;  ///< records played here since the start
  static inline Signal<bool /*hostWon*/, int /*winningTeam*/> MatchEndedEvent;
  static inline Signal<> HostGoneEvent;

  static bool CanRelay() { return Instance && Instance->IsValid(); }
  static bool CanRelayAsHost() { return CanRelay() && Instance->hasStateAuthority; }

  // Positions are scene positions; the records carry them absolute.
  static void RelayProjectileHit(Vec3 position, Quat rotation, Ref<SceneObject> effect, Ref<SoundSet> sounds,
                                 bool isExplosion);
  static void RelayBombExplode(Ref<SceneObject> explosion, Ref<SceneObject> lightning, Vec3 position);
  static void RelayFlare(Ref<SceneObject> flare, Vec3 position, Quat rotation, Vec3 velocity);
  /// On the host alone, and ahead of the effects.
  static void RelayKillFeed(std::string_view killer, std::string_view victim, float distance);
  /// From the host: every other peer ends its match with this result.
  static void RelayMatchEnd(bool hostWon, int winningTeam);

  // The text of the records.
  static std::string F(float value);
  static float PF(std::string_view text);
  static std::string Enc(Vec3 value);
  static Vec3 Dec(std::string_view text);
  static std::string EncPos(Vec3 scenePosition);
  static std::string NameOf(const SceneObject* asset);
  static std::string NameOf(const SoundSet* asset);
  static std::string Clean(std::string_view label);

  /// Plays one record of another peer; one that does not read is skipped.
  static void Play(std::string_view record);

  const std::vector<std::string>& Queue() const { return _queue; }

  std::uint16_t Kind() const override { return OBJECT_KIND; }
  void Spawned(MpSessionRunner& runner) override;
  void Despawned() override;
  void Received(std::uint8_t call, int sender, std::string_view payload) override;
  void FrameUpdate(double now, float delta) override;

  /// Sends what is queued: at most two batches of six records; the rest of the queue is dropped.
  void Flush();

 private:
  static void Enqueue(std::string record, bool first = false);

  MpSessionRunner* _runner = nullptr;
  std::vector<std::string> _queue;
  std::string _sb;
  double _lastFrame = -1;
  float _flushTimer = 0;
};

/// The templates of hits, blasts and flares by their names, so that the records of other peers can name them: what
/// this peer's own game has produced or pooled, else the content's effects, sounds and decoys of that name.
namespace MpFxRegistry {

void Register(Ref<SceneObject> effect);
void RegisterSound(Ref<SoundSet> sounds);
void RegisterFlare(Ref<SceneObject> flare);
Ref<SceneObject> ResolveFx(std::string_view name);
Ref<SoundSet> ResolveSound(std::string_view name);
Ref<SceneObject> ResolveFlare(std::string_view name);
void Clear();

}  // namespace MpFxRegistry
}  // namespace velkor
