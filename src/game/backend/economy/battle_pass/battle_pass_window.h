#pragma once

// The battle pass on screen: one frame a pass in the menu, and the pass's window with four tabs. This file holds the
// frames, the window, its tabs and the level tree with its rows; the bank, task and ticket tabs are in
// battle_pass_tabs.h.

#include <map>
#include <optional>
#include <string>

#include "engine/scene/component.h"
#include "game/backend/core/assets/qrv_scriptable.h"
#include "game/backend/economy/battle_pass/qrv_battle_pass_module.h"
#include "game/backend/ui/badges.h"
#include "game/backend/ui/reward_drawer.h"
#include "game/backend/ui/scrollers.h"

namespace velkor {
class Button;
class CanvasGroup;
class Slider;
class Text;
class Toggle;
class ToggleGroup;
class UiImage;
}  // namespace velkor

namespace velkor::backend {

class BattlePassBankDrawer;
class BattlePassTaskDrawer;
class BattlePassTicketsDrawer;

class BattlePassPrefabs final : public QRVScriptable {
 public:
  static constexpr std::string_view RESOURCE_PATH = "Scriptable/BattlePassPrefabs";
  std::string_view ResourcePath() const override { return RESOURCE_PATH; }

  Ref<SceneObject> BattlePassFrame, BattlePassWindow, RewardDrawer, LevelDrawer, TicketSlot, TaskSlot, BankSlot;

  void Describe(Fields& fields);
};

enum class BattlePassTitle { NONE = 0, LEVELS = 1, BANK = 2, TASKS = 3, TICKETS = 4 };

class BattlePassBadge final : public BaseBadge {
 public:
  void UpdatePassBadge(int count) { UpdateCount(count); }
};

/// A pass in the menu: its name, the player's level and experience, the time left and the rewards waiting.
class BattlePassFrame final : public Component {
 public:
  Ref<Text> Title, Time, CurrentLevel, CurrentExp;
  Ref<BattlePassBadge> Badge;
  Ref<SceneObject> LockBlock;
  Ref<Button> OpenButton;
  std::string BattlePassID;
  std::optional<DateTime> EndDate;
  const BattlePassPrefabs* PassPrefabs = nullptr;

  void Describe(Fields& fields);

  void Draw(const BattlePassUserInfo& state);
  void OpenPassWindow();

 private:
  void Awake() override;
  void LateUpdate() override;
};

/// The frames of the player's passes, read again whenever it shows and whenever the module reports a change.
class BattlePassFrameLoader final : public Component {
 public:
  Ref<SceneObject> Root;
  IBattlePass* BattlePass = nullptr;
  const BattlePassPrefabs* PassPrefabs = nullptr;
  std::map<int, Ref<BattlePassFrame>> FramePool;

  void Describe(Fields& fields);

 private:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Reload();
  void OnStates(const QRVGetPlayerBattlePassStatesResult& result);

  std::vector<Connection> _events;
};

/// A tab of the window, on a toggle.
class BattlePassTab final : public Component {
 public:
  BattlePassTitle TabType = BattlePassTitle::NONE;
  Ref<velkor::Toggle> toggle;  // NOLINT(readability-identifier-naming): the name the Part gives it
  Signal<Ref<BattlePassTab>> OnTabSelected;

  void Describe(Fields& fields);

  /// Turns the toggle on without telling.
  void Activate();
  bool IsActive() const;

 private:
  void Awake() override;
  void Start() override;
  void OnToggle(bool on);
};

class BattlePassTabListener final : public Component {
 public:
  Ref<velkor::ToggleGroup> ToggleGroup;
  std::vector<Ref<BattlePassTab>> AllTabs;
  Signal<Ref<BattlePassTab>> OnTabSelected;

  void Describe(Fields& fields);

  void HideAll();
  /// Shows the tabs that fit the pass: the bank and tasks only where it has them.
  void SetActiveTitles(const BattlePassInstance& instance);
  Ref<BattlePassTab> ActiveTab() const;

 private:
  void Awake() override;
  void Start() override;
  void OnDisable() override;
};

/// A reward's icon on a level, marked when collected or locked.
class BattlePassRewardIcon final : public SimpleIcon {
 public:
  Ref<SceneObject> RewardedObject, LockObject;

  void Describe(Fields& fields);

  void MarkAsRewarded(bool rewarded);
  void MarkAsLocked(bool locked);
};

class BattlePassRewardDrawer final : public RewardDrawer {
 public:
  const BattlePassPrefabs* PassPrefabs = nullptr;

  Ref<SceneObject> RewardPrefab() const override;
  void Init() override;

  void MarkAsRewarded(bool rewarded);
  void MarkAsLocked(bool locked);
};

/// A level of the tree: its two rewards, the experience bar, the collect buttons and the daily limit's countdown.
class BattlePassLevelSlot final : public Component, public IScrollableItem<BattlePassLevelInfo> {
 public:
  float DisabledAlpha = 0.2f;  ///< of a side with no reward
  float LockAlpha = 0.6f;
  float DefaultAlpha = 1;
  float ExpandWidthPerReward = 190;  ///< units a reward's icon needs
  Ref<CanvasGroup> PremuimGroup, DefaultGroup;
  Ref<Text> LevelLabel, ExpToNextLevel, TimeLablel;
  Ref<Slider> ExpSlider;
  Ref<BattlePassRewardDrawer> PremiumRewardDrawer, DefaultRewardDrawer;
  Ref<SceneObject> CollectPremiumButton, CollectDefaultButton, ExtraLevelFrame, TimeLocker;
  Ref<UiImage> SliderBackground;
  Color DefaultLineColor{1, 0.69f, 0.13f, 1};
  Color ExtraLineColor{0.45f, 0.75f, 1, 1};
  float DefaultFrameWith = 0;
  std::string BattlePassID;
  int LevelIndex = 0;
  bool IsTimerSlot = false;
  std::optional<DateTime> TimerDate;
  BattlePassLevelInfo LevelInfo;

  void Describe(Fields& fields);

  void Display(const BattlePassLevelInfo& info) override;
  void SetTimerActivity(bool on);
  void GrantPremiumReward() { Grant(true); }
  void GrantDefaultReward() { Grant(false); }

 private:
  void Awake() override;
  void LateUpdate() override;
  void DrawSide(BattlePassRewardType type);
  void Grant(bool premium);
  void OnGranted(const QRVGrantAwardToPlayerResult& result);
};

class BattlePassScroller final : public PreloadScroller<BattlePassLevelInfo> {
 public:
  float DeltaToPreload() const override { return 0.7f; }

  /// Scrolls to a share of the list, once the frame has laid it out; only while the list is shown.
  void SetScrollPosition(float position);
  void SetPoolCount(int count) { PoolCount = count; }

 private:
  Task<> ScrollAtEndOfFrame(float position);
};

/// The level tab: the pass's name and text, the countdown to its end, the player's level and the tree.
class BattlePassLevelTreeDrawer final : public Component {
 public:
  Ref<Text> DisplayName, Timer, Level, Description;
  Ref<BattlePassScroller> Scroller;
  Ref<Button> Add10Button, Add150Button;
  Signal<> ReloadRequest;
  std::string BattlePassID;
  IBattlePass* BattlePass = nullptr;
  bool IsActive = false;
  std::optional<DateTime> EndDate;
  const BattlePassPrefabs* PassPrefabs = nullptr;
  std::optional<BattlePassInstance> PassInstance;

  void Describe(Fields& fields);

  void Draw(const BattlePassInstance& instance, const std::vector<BattlePassLevelInfo>& levels,
            const BattlePassUserInfo& state);
  void Add10Exp() { AddExp(10); }
  void Add150Exp() { AddExp(150); }

  /// The share of the list at which the current level stands; 0 for a tree of one level.
  static float ScrollShare(int levelIndex, int maxIndex);

 private:
  void Awake() override;
  void LateUpdate() override;
  void AddExp(int amount);
};

/// The pass's window, which loads the pass and hands it to its tabs.
class BattlePassWindow final : public Component {
 public:
  Ref<BattlePassTabListener> TabListener;
  Ref<BattlePassLevelTreeDrawer> LevelDrawer;
  Ref<BattlePassBankDrawer> BankDrawer;
  Ref<BattlePassTaskDrawer> TasksDrawer;
  Ref<BattlePassTicketsDrawer> TicketsDrawer;
  Ref<Button> CloseButton;
  std::string BattlePassID;
  IBattlePass* BattlePass = nullptr;
  bool IsLoaded = false;
  std::optional<BattlePassInstance> PassInstance;

  void Describe(Fields& fields);

  void Load(const std::string& battlePassID);
  void CloseWindow() { Node().SetActive(false); }
  void OnReload() { Load(BattlePassID); }
  void ShowTitle(BattlePassTitle title);

 private:
  void Awake() override;
  void OnDisable() override;
  void OnLoaded(const QRVGetBattlePassFullInformationResult& result);
  void OnTab(Ref<BattlePassTab> tab);
};

}  // namespace velkor::backend
