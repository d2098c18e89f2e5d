#pragma once

// A reward drawn as a row of icons: its items and lootboxes, then its currencies with their amounts. Rows are made
// only when more are needed than ever before, and reused after.

#include <string_view>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"
#include "game/backend/core/rewards/reward_object.h"

namespace velkor {
class Text;
class UiImage;
}  // namespace velkor

namespace velkor::backend {

class CommonPrefabs;
class ItemsIcons;
class CurrencyIcons;
class QRVItemsModule;

/// One picture with an optional number under it.
class SimpleIcon : public Component {
 public:
  Ref<UiImage> Icon;
  Ref<Text> Value;
  const ItemsIcons* ItemsIcons = nullptr;
  const CurrencyIcons* CurrencyIcons = nullptr;
  bool IsInited = false;

  void Describe(Fields& fields);

  void Init();
  void DrawItem(std::string_view itemId);
  void DrawCurrency(std::string_view currencyCode);
  void DrawValue(std::string_view text);
  void HideValue();
  void HideIcon();

 private:
  void Awake() override { Init(); }
};

class RewardDrawer : public Component {
 public:
  QRVItemsModule* Items = nullptr;
  const CommonPrefabs* Prefabs = nullptr;
  Ref<SceneObject> BundleRoot;
  std::vector<Ref<SceneObject>> CurrencyPool;
  std::vector<Ref<SceneObject>> LootPool;

  void Describe(Fields& fields);

  /// The row template; none in the base, which then takes `SimpleIcon` of the common templates.
  virtual Ref<SceneObject> RewardPrefab() const { return _rewardPrefab; }
  virtual void SetRewardPrefab(Ref<SceneObject> prefab) { _rewardPrefab = prefab; }
  virtual void Init();

  /// Draws the reward, filling in an empty list or map where it has none; none only clears.
  void Display(RewardObject* reward);
  /// Hides every row.
  void Clear();

 private:
  void Awake() override { Init(); }
  /// The row at `index` of `LootPool`, shown, or a new one appended.
  Ref<SimpleIcon> Row(std::size_t index);

  Ref<SceneObject> _rewardPrefab;
};

}  // namespace velkor::backend
