/*
 * Draws the score line, the chat and the name tags over a match. Create puts a copy of the
 * template into Instance and connects it to the lobby client's chat signal; OnDestroy undoes both.
 * From then on Update looks at the score four times a second and places the tags on each frame.
 * Both read the shared list MpAvatar::All, and the score adds the bot tally of MpMatchManager.
 * Score and tag texts are rewritten only on a change, found by a signature for the score and by
 * the avatar that a tag last showed.
 */
#include "game/multiplayer/match/mp_match_hud.h"

#include <fmt/format.h>
#include <algorithm>
#include <cstdint>

#include "engine/base/text.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/scene/asset.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/screen_space.h"
#include "engine/ui/text.h"
#include "engine/ui/text/markup.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets/scroll_view.h"
#include "engine/ui/widgets/text_field.h"
#include "game/multiplayer/lobby/mp_lobby_client.h"
#include "game/multiplayer/lobby/mp_room.h"
#include "game/multiplayer/match/mp_avatar.h"
#include "game/multiplayer/match/mp_match_manager.h"
#include "game/multiplayer/mp_texts.h"

namespace velkor {
namespace {

const RegisterTypes<MpMatchHud> registered;

constexpr std::string_view TEAM_SEPARATOR = "  :  ";
constexpr std::string_view CHAT_GREY = "#9EA0A3";
constexpr Vec2 TOUCH_CHAT_POS{32, -112};  ///< from the upper left corner, under the status strip

/// Kills of each team: its players' and bots' avatars, and the host's tally of its bots.
int KillsOf(int team) {
  int kills = 0;
  for (const auto& avatar : MpAvatar::All) {
    if (avatar->IsValid() && avatar->TeamNumber == team) kills += avatar->Kills;
  }
  for (const auto& [botTeam, botKills] : MpMatchManager::BotKillsPerTeam()) {
    if (botTeam == team) kills += botKills;
  }
  return kills;
}

// Adds up the kills of the other teams. ScoreText takes the sum off the target, so a team's number
// falls when the others score.
int KillsAgainst(int team) {
  int kills = 0;
  for (const auto& avatar : MpAvatar::All) {
    if (avatar->IsValid() && avatar->TeamNumber != team) kills += avatar->Kills;
  }
  for (const auto& [botTeam, botKills] : MpMatchManager::BotKillsPerTeam()) {
    if (botTeam != team) kills += botKills;
  }
  return kills;
}

// Unsigned arithmetic wraps by definition, where int would overflow. From 17, team 1 with 3 kills
// gives (17 * 31 + 1) * 31 + 3 = 16371.
std::uint32_t Mix(std::uint32_t signature, int team, int kills) {
  return (signature * 31 + static_cast<std::uint32_t>(team)) * 31 + static_cast<std::uint32_t>(kills);
}

}  // namespace

void MpMatchHud::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, scoreText, chatText, chatScroll, chatInput, tagTemplate, localTeam, targetKills);
}

Ref<MpMatchHud> MpMatchHud::Create(IMpLobbyClient& client, int localTeam, int targetKills) {
  if (Instance) Destroy(Ref<Object>(&Instance->Node()));
  const auto holder = Instantiate(Assets::LoadTemplate(TEMPLATE));
  holder->SetName("MpMatchHud");
  holder->KeepAcrossScenes();
  auto hud = holder->GetComponent<MpMatchHud>();
  hud->_client = &client;
  hud->localTeam = localTeam;
  hud->targetKills = targetKills;
  // The callback holds a plain pointer to the HUD, so the connection is kept in the HUD itself and
  // dropped in OnDestroy.
  hud->_chatReceived =
      client.ChatReceived.Connect([hud = hud.Get()](const std::string& sender, const std::string& message) {
        hud->OnChatReceived(sender, message);
      });
  if (hud->scoreText) hud->scoreText->Node().SetActive(targetKills > 0);
  Instance = hud;
  return hud;
}

void MpMatchHud::Awake() {
  if (chatText) chatText->SetText("");
  if (chatInput) {
    chatInput->SetValue("", Notify::No);
    Listen(chatInput->submitted, [this](const std::string&) { SendChat(); });
  }
  // On a touch screen the stick holds the lower left, so the chat moves to the upper left.
  if (const auto chat = chatInput ? chatInput->Node().Parent() : Ref<SceneObject>(); chat && Device::IsTouch()) {
    // The input's parent is moved, taking along what hangs under it. Anchor and pivot both go to
    // the upper left corner, so the position counts 32 to the right and 112 down from there.
    auto& rect = UiRect::Of(*chat);
    rect.SetAnchors(Anchors::At({0, 1}));
    rect.SetPivot({0, 1});
    rect.SetAnchoredPosition(TOUCH_CHAT_POS);
  }
}

void MpMatchHud::OnDestroy() {
  _chatReceived = {};
  // When Create has already put a new HUD here, the end of the old one must not clear it.
  if (Instance.Get() == this) Instance = {};
}

// The chat.

void MpMatchHud::OnChatReceived(const std::string& sender, const std::string& message) {
  // Names and lines are typed by players: they show as written, never as markup.
  _chatLines.push_back(
      sender.empty() ? fmt::format("<color={}>· {}</color>", CHAT_GREY, EscapeMarkup(message))
                     : fmt::format("<color={}>{}:</color> {}", CHAT_GREY, EscapeMarkup(sender), EscapeMarkup(message)));
  // One line comes per call, so dropping the oldest is enough: the ninth pushes out the first.
  if (std::ssize(_chatLines) > MAX_CHAT_LINES) _chatLines.erase(_chatLines.begin());
  if (chatText) chatText->SetText(Join(_chatLines, "\n"));
  if (chatScroll) chatScroll->ScrollToBottom();
}

void MpMatchHud::SendChat() {
  if (!chatInput || !_client) return;
  // Taken as a string of its own before the field is emptied. A line of blanks sends nothing and
  // stays in the field.
  const auto text = std::string(Trim(chatInput->Value()));
  if (text.empty()) return;
  chatInput->SetValue("", Notify::No);
  _client->SendChat(text);
}

// The score.

int MpMatchHud::ScoreSignature(const std::vector<int>& teams) {
  std::uint32_t signature = 17;
  for (const int team : teams) signature = Mix(signature, team, KillsOf(team));
  // KillsAgainst also counts bots of teams outside the room's list, so their kills must change the
  // signature too.
  for (const auto& [team, kills] : MpMatchManager::BotKillsPerTeam()) signature = Mix(signature, team, kills);
  return static_cast<int>(signature);
}

std::string MpMatchHud::ScoreText(const std::vector<int>& teams, int targetKills) {
  std::string text;
  for (const int team : teams) {
    if (!text.empty()) text += TEAM_SEPARATOR;
    // With a target of 10, 7 kills for the first of two teams and 5 for the second, the line shows
    // 5 and then 3. A number stops at 0 instead of going negative.
    text += fmt::format("{} {}", MpTexts::Team(team), std::max(targetKills - KillsAgainst(team), 0));
  }
  return text;
}

void MpMatchHud::Update() {
  UpdateScore();
  UpdateNameTags();
}

void MpMatchHud::UpdateScore() {
  if (!scoreText || targetKills <= 0 || !_client) return;
  _scoreTimer -= Time::Delta();
  if (_scoreTimer > 0) return;
  _scoreTimer = SCORE_INTERVAL;
  const auto* room = _client->CurrentRoom();
  if (!room) return;
  const int signature = ScoreSignature(room->selectableTeams);
  if (signature == _lastScoreSig) return;
  _lastScoreSig = signature;
  scoreText->SetText(ScoreText(room->selectableTeams, targetKills));
}

// The name tags.

void MpMatchHud::UpdateNameTags() {
  std::size_t used = 0;
  const auto camera = Camera::Main();
  if (camera && tagTemplate) {
    for (const auto& avatar : MpAvatar::All) {
      if (!avatar->IsValid() || avatar->hasStateAuthority || avatar->TeamNumber != localTeam) continue;
      const auto ghost = avatar->Ghost();
      if (!ghost) continue;
      const Vec3 anchor = ghost->Position() + Vec3::UP * NAME_TAG_HEIGHT;
      if (Distance(anchor, camera->Position()) > NAME_TAG_MAX_DISTANCE) continue;
      const Vec3 screen = camera->WorldToScreenPoint(anchor);
      // Rejects points behind the camera, and NaN as well, for which z > 0 is false.
      if (!(screen.z > 0)) continue;
      if (used == _tags.size()) {
        const auto copy = Instantiate(tagTemplate->Node(), Node())->GetComponent<UiRect>();
        _tags.push_back({copy, nullptr});
      }
      NameTag& tag = _tags[used++];
      if (!tag.rect) continue;
      // Tags go to the visible team-mates in list order, so a tag can change hands. With A, B and
      // C in view they hold tags 0, 1 and 2; once A drops out, B takes 0 and C takes 1, both with
      // new text, and the loop at the end hides tag 2.
      if (tag.avatar != avatar.get()) {
        tag.avatar = avatar.get();
        if (const auto text = tag.rect->GetComponent<Text>()) {
          text->SetText(avatar->IsBot ? avatar->BotName : MpAvatar::PlayerNameOf(avatar->owner));
        }
      }
      tag.rect->Node().SetActive(true);
      const Vec2 local = ScreenSpace{}.ToLocal(Node(), screen.XY());
      tag.rect->Node().SetLocalPosition({local.x, local.y, 0});
    }
  }
  for (std::size_t i = used; i < _tags.size(); ++i) {
    if (_tags[i].rect) _tags[i].rect->Node().SetActive(false);
  }
}

}  // namespace velkor
