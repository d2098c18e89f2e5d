#pragma once

// The leaderboard window: a strip of tabs, each naming one board (of players, of the player's friends or of clans,
// from the top or around the player), the board on a pooled list with the player's own row always in it and in bold,
// badges for the first places, the board's version and a countdown to its next reset.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/color.h"
#include "engine/scene/component.h"
#include "game/backend/core/assets/qrv_scriptable.h"
#include "game/backend/core/utils/date_utils.h"
#include "game/backend/social/leaderboard/leaderboard_records.h"
#include "game/backend/ui/scrollers.h"

namespace velkor {
class Text;
class Toggle;
class UiImage;
}  // namespace velkor

namespace velkor::backend {

class AvatarDrawer;
class ClanAvatarDrawer;
class ILeaderboard;
class IProfile;

enum class LeaderboardTabType { PLAYERS = 0, CLANS = 1, FRIENDS = 2 };
enum class LeaderboardView { TOP = 0, AROUND = 1 };

/// The window and row templates of the leaderboards.
class LeaderboardPrefabs final : public QRVScriptable {
 public:
  static constexpr std::string_view RESOURCE_PATH = "Scriptable/LeaderboardPrefabs";
  std::string_view ResourcePath() const override { return RESOURCE_PATH; }

  Ref<SceneObject> LeaderboardsWindow, LeaderboardUser, LeaderboardClan;

  void Describe(Fields& fields);
};

/// The window's two texts.
namespace LeaderboardTXTHandler {
/// "Version : 3".
std::string GetVersionText(int version);
/// "00:00:00" once the reset is due, else "End in 05:00:00" or "End in 1 Days 02:03:04"; both moments in UTC.
std::string GetNextResetNotification(DateTime resetDate, DateTime now);
std::string GetNextResetNotification(DateTime resetDate);
}  // namespace LeaderboardTXTHandler

/// The first places as badges, every other place as its number counted from 1.
class PlaceDrawer final : public Component {
 public:
  std::vector<Ref<SceneObject>> Places;  ///< element 0 is the first place's badge
  Ref<Text> PlaceText;

  void Describe(Fields& fields);

  void Draw(int place);
  void Clear();
};

/// A tab of the window: which board it shows, and how many rows of it.
class LeaderboardTab final : public Component {
 public:
  LeaderboardTabType TabType = LeaderboardTabType::PLAYERS;
  LeaderboardView TabView = LeaderboardView::TOP;
  std::string StatisticName;
  std::string TitleText;  ///< a key of the strings
  int MaxCount = 100;
  Signal<Ref<LeaderboardTab>> OnTabSelected;
  Ref<Text> TitleLabel;

  void Describe(Fields& fields);

  bool IsActive();
  /// Writes the title into its label again.
  void DrawTab();

 private:
  void Awake() override;
  void Start() override;
  Ref<velkor::Toggle> Toggle();
  void OnToggle(bool on);

  Ref<velkor::Toggle> _toggle;
};

/// The strip of tabs: tells which one the player turned on.
class LeaderboardTabListener final : public Component {
 public:
  std::vector<Ref<LeaderboardTab>> AllTabs;
  Signal<Ref<LeaderboardTab>> OnTabSelected;

  /// The first tab that is on; when none is, the first.
  Ref<LeaderboardTab> ActiveTab();

 private:
  void Awake() override;
  void Start() override;
  void Gather();

  bool _gathered = false;
};

/// A player on a board.
class LeaderboardUser final : public Component, public IScrollableItem<ProfileLeaderboardEntry> {
 public:
  Ref<UiImage> Background;
  Ref<Text> DisplayName;
  Ref<PlaceDrawer> Place;
  Ref<AvatarDrawer> Avatar;
  Ref<Text> Value;
  Color DefaultColor{0.07f, 0.09f, 0.13f, 0.9f};
  Color ActiveColor{1, 0.69f, 0.13f, 0.25f};

  void Describe(Fields& fields);

  void Display(const ProfileLeaderboardEntry& entry) override;
};

/// A clan on a board.
class LeaderboardClan final : public Component, public IScrollableItem<ClanLeaderboardEntry> {
 public:
  Ref<UiImage> Background;
  Ref<Text> DisplayName;
  Ref<PlaceDrawer> Place;
  Ref<ClanAvatarDrawer> Avatar;  ///< the clan's emblem, which opens its info
  Ref<Text> Value;
  Color DefaultColor{0.07f, 0.09f, 0.13f, 0.9f};
  Color ActiveColor{1, 0.69f, 0.13f, 0.25f};
  std::string ClanID;  ///< the clan the row shows

  void Describe(Fields& fields);

  void Display(const ClanLeaderboardEntry& entry) override;
};

class PlayerLeaderboardScroller final : public PreloadScroller<ProfileLeaderboardEntry> {
 public:
  float DeltaToPreload() const override { return 0.75f; }
};

class ClanLeaderboardScroller final : public PreloadScroller<ClanLeaderboardEntry> {
 public:
  float DeltaToPreload() const override { return 0.75f; }
};

class LeaderboardWindow final : public Component {
 public:
  Ref<LeaderboardTabListener> TabListener;
  Ref<PlayerLeaderboardScroller> ProfileScroller;
  Ref<ClanLeaderboardScroller> ClanScroller;
  Ref<Text> VersionTitle;
  Ref<Text> TimerLabel;
  Ref<SceneObject> TimerContainer;
  Ref<SceneObject> CloseButton;
  std::optional<DateTime> ResetDate;
  const LeaderboardPrefabs* Prefabs = nullptr;
  ILeaderboard* Leaderboard = nullptr;
  IProfile* Profile = nullptr;

  void Describe(Fields& fields);

  void LoadTab(const Ref<LeaderboardTab>& tab);
  void OnTabSelected(Ref<LeaderboardTab> tab) { LoadTab(tab); }
  void ResetTimer();
  void OnGetLeaderboard(const QRVGetLeaderboardResult& result);
  void OnGetClanLeaderboard(const QRVGetClanLeaderboardResult& result);

 private:
  void Awake() override;
  void OnEnable() override;
  void LateUpdate() override;

  /// Counts the boards asked for: a reply to any but the last is dropped, so that a slow board of an earlier tab
  /// never stands in the place of the tab the player chose since.
  int _asked = 0;
};

}  // namespace velkor::backend
