#pragma once

// The matchmaking windows: the backend's queues, each with a button that starts a search; the waiting screen, which
// the module's search status closes; and the preview of who was matched, two players face to face for a duel, a row
// of players for other queues, a block for each team of a team queue.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "game/backend/core/assets/qrv_scriptable.h"
#include "game/backend/social/matchmaking/matchmaking_records.h"
#include "game/backend/ui/scrollers.h"

namespace velkor {
class Text;
}  // namespace velkor

namespace velkor::backend {

class AvatarDrawer;
class IMatchmaking;
class IProfile;

/// The window and row templates of matchmaking.
class MatchmakingPrefabs final : public QRVScriptable {
 public:
  static constexpr std::string_view RESOURCE_PATH = "Scriptable/MatchmakingPrefabs";
  std::string_view ResourcePath() const override { return RESOURCE_PATH; }

  Ref<SceneObject> MatchmakingWindow, MatchmakingQueue, WaitOpponentWindow, DuelPreview, SinglePreview, TeamPreview,
      SinglePlayer, TeamLayer;

  void Describe(Fields& fields);
};

/// What a preview window does with the players the backend matched.
class IMatchmakingPreview {
 public:
  virtual ~IMatchmakingPreview() = default;
  virtual void Draw(const QRVStartMatchResult& result) = 0;
};

/// Opens the preview window that fits a queue.
class IMatchmakingFactory {
 public:
  virtual ~IMatchmakingFactory() = default;
  /// The opened window; none for a mode that has no preview.
  virtual Ref<SceneObject> SpawnMatchmakingResult(const QRVMatchmakingQueue& queue) = 0;
};

class MatchmakingFactory final : public IMatchmakingFactory {
 public:
  MatchmakingFactory();
  Ref<SceneObject> SpawnMatchmakingResult(const QRVMatchmakingQueue& queue) override;

  const MatchmakingPrefabs* Prefabs = nullptr;
};

/// One matched player: the avatar and the name, loaded from the player's profile.
class MatchmakingPreviewPlayer final : public Component {
 public:
  Ref<AvatarDrawer> Avatar;
  Ref<Text> DisplayName;
  IProfile* Profile = nullptr;

  void Describe(Fields& fields);

  void DrawUser(const QRVMatchmakingPlayer& player);

 private:
  void Awake() override;
};

/// A queue of the list: its name, whether it is for players or teams, and how many it matches.
class MatchmakingQueue final : public Component, public IScrollableItem<QRVMatchmakingQueue> {
 public:
  Ref<Text> TeamLabel, CountLabel, NameLabel;
  Ref<SceneObject> StartButton;
  IMatchmaking* Matchmaking = nullptr;
  QRVMatchmakingQueue Queue;
  const MatchmakingPrefabs* Prefabs = nullptr;

  void Describe(Fields& fields);

  void Display(const QRVMatchmakingQueue& queue) override;
  void StartMatchmaking();
  void OnFindMatch(const QRVFindMatchResult& result);

 private:
  void Awake() override;
};

class MatchmakingScroller final : public PreloadScroller<QRVMatchmakingQueue> {
 public:
  float DeltaToPreload() const override { return 0.75f; }
};

/// The list of the backend's queues, asked each time it is shown.
class MatchmakingWindow final : public Component {
 public:
  Ref<MatchmakingScroller> Scroller;
  Ref<SceneObject> CloseButton;
  IMatchmaking* Matchmaking = nullptr;
  const MatchmakingPrefabs* Prefabs = nullptr;

  void Describe(Fields& fields);

  void OnGetQueueList(const QRVGetMatchmakingListResult& result);

 private:
  void Awake() override;
  void OnEnable() override;
};

/// The waiting screen: a cancel button; the module's status and its match close it.
class WaitOpponent final : public Component {
 public:
  Ref<SceneObject> CancelButton;
  Ref<Text> QueueLabel;
  const MatchmakingPrefabs* Prefabs = nullptr;
  IMatchmaking* Matchmaking = nullptr;
  std::unique_ptr<IMatchmakingFactory> Factory;

  void Describe(Fields& fields);

  const QRVMatchmakingQueue& Queue() const { return _queue; }
  void SetQueue(const QRVMatchmakingQueue& queue);
  void OnCancel();
  void OnStatusChanged(MatchmakingStatus status);
  void OnMatchStart(const QRVStartMatchResult& result);

 private:
  void Awake() override;

  QRVMatchmakingQueue _queue;
};

/// Two players face to face.
class DuelPreview final : public Component, public IMatchmakingPreview {
 public:
  std::vector<Ref<MatchmakingPreviewPlayer>> PlayersPreview;
  Ref<SceneObject> StartButton;

  void Describe(Fields& fields);

  void Draw(const QRVStartMatchResult& result) override;
  void StartMatch() { Node().SetActive(false); }

 private:
  void Awake() override;
};

/// A row of the matched players.
class SinglePreview final : public Component, public IMatchmakingPreview {
 public:
  Ref<SceneObject> Root;
  Ref<SceneObject> StartButton;
  const MatchmakingPrefabs* Prefabs = nullptr;

  void Describe(Fields& fields);

  void Draw(const QRVStartMatchResult& result) override;
  void StartMatch() { Node().SetActive(false); }

 private:
  void Awake() override;
};

/// One team of a team preview: its name and its players.
class MatchmakingTeamLayer final : public Component {
 public:
  Ref<Text> TeamLabel;
  Ref<SceneObject> Players;  ///< where the players go; the layer itself when empty
  const MatchmakingPrefabs* Prefabs = nullptr;

  void Describe(Fields& fields);

  void DrawTeam(const std::vector<QRVMatchmakingPlayer>& players, const std::string& teamID);

 private:
  void Awake() override;
};

/// A block for each team, in the order the teams first appear among the players.
class TeamPreview final : public Component, public IMatchmakingPreview {
 public:
  Ref<SceneObject> Root;
  Ref<SceneObject> StartButton;
  const MatchmakingPrefabs* Prefabs = nullptr;
  std::vector<std::pair<std::string, std::vector<QRVMatchmakingPlayer>>> TeamList;

  void Describe(Fields& fields);

  void Draw(const QRVStartMatchResult& result) override;
  void StartMatch() { Node().SetActive(false); }
  /// The players by team: teams in the order they first appear, players in their order.
  static std::vector<std::pair<std::string, std::vector<QRVMatchmakingPlayer>>> GroupByTeam(
      const std::vector<QRVMatchmakingPlayer>& players);

 private:
  void Awake() override;
};

}  // namespace velkor::backend
