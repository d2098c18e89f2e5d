#pragma once

// What a player sees of a multiplayer match above the single-player instruments: each team's score left to win
// against the room's target, the room's chat with a line to type in, and the name tags over team-mates' vehicles.
// The match flow creates it when the local player's avatar is spawned and destroys it when the match ends.

#include <string>
#include <vector>

#include "engine/base/signal.h"
#include "engine/scene/component.h"

namespace velkor {

class IMpLobbyClient;
class MpAvatar;
class NetworkLobbyClient;
class ScrollView;
class Text;
class TextField;
class UiRect;

class MpMatchHud final : public Component {
 public:
  static inline Ref<MpMatchHud> Instance;
  static constexpr std::string_view TEMPLATE = "multiplayer/match-hud";
  static constexpr int MAX_CHAT_LINES = 8;
  static constexpr float NAME_TAG_HEIGHT = 6;           ///< m above the ghost
  static constexpr float NAME_TAG_MAX_DISTANCE = 2500;  ///< m from the camera
  static constexpr float SCORE_INTERVAL = 0.25f;        ///< s between two looks at the score

  Ref<Text> scoreText;
  Ref<Text> chatText;
  Ref<ScrollView> chatScroll;
  Ref<TextField> chatInput;
  Ref<UiRect> tagTemplate;

  int localTeam = 0;
  int targetKills = 0;  ///< 0: no kill target, and no score line

  void Describe(Fields& fields);

  /// The HUD of the match that has just begun, on an object that outlives scene loads until the match ends. One that
  /// exists is replaced.
  static Ref<MpMatchHud> Create(IMpLobbyClient& client, int localTeam, int targetKills);

  /// "RED 3  :  BLUE 5": what each team still needs, in the order of the room's teams.
  static std::string ScoreText(const std::vector<int>& teams, int targetKills);
  /// Changes when any count that the score shows does.
  static int ScoreSignature(const std::vector<int>& teams);

  void SendChat();
  void OnChatReceived(const std::string& sender, const std::string& message);
  const std::vector<std::string>& ChatLines() const { return _chatLines; }

  struct NameTag {
    Ref<UiRect> rect;
    const MpAvatar* avatar = nullptr;
  };
  const std::vector<NameTag>& Tags() const { return _tags; }

 private:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;
  void UpdateScore();
  void UpdateNameTags();

  IMpLobbyClient* _client = nullptr;
  Connection _chatReceived;
  std::vector<std::string> _chatLines;
  std::vector<NameTag> _tags;
  float _scoreTimer = 0;
  int _lastScoreSig = 0;
};

}  // namespace velkor
