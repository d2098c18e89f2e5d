#pragma once

// The roulette's window: a horizontal strip of the wheel's positions that runs fast, slows and stops on the cell of
// the position the server drew. The strip never makes more cells than its pool: cells leave the front and join the
// back as it runs.

#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "game/backend/core/assets/qrv_scriptable.h"
#include "game/backend/economy/roulette/qrv_roulette_module.h"
#include "game/backend/ui/scrollers.h"

namespace velkor {
class Button;
class Text;
class UiImage;
}  // namespace velkor

namespace velkor::backend {

class RoulettePrefabs final : public QRVScriptable {
 public:
  static constexpr std::string_view RESOURCE_PATH = "Scriptable/RoulettePrefabs";
  std::string_view ResourcePath() const override { return RESOURCE_PATH; }

  Ref<SceneObject> RouletteWindow, RouletteSlot;

  void Describe(Fields& fields);
};

/// The strip's lists, of plain values.
namespace RouletteStrip {
/// The wheel once, and again as often as it takes to fill at least `minPoolCount` cells: the pool's entries.
std::vector<RoulettePosition> GetPoolList(const std::vector<RoulettePosition>& positions, int minPoolCount);
/// The pool's entries once for each turn of the wheel and once more: what the strip runs over.
std::vector<RoulettePosition> AsignCircleCount(const std::vector<RoulettePosition>& pool, int circleCount);
/// The turns a spin makes: at least one, or the strip would stop before it reached the prize.
int TurnsOf(int animationCircleCount);
}  // namespace RouletteStrip

/// One cell of the strip: the position's picture, lit once the wheel stops on it.
class RouletteSlot final : public Component, public IScrollableItem<RoulettePosition> {
 public:
  Ref<UiImage> Icon;
  Ref<UiImage> Background;  ///< shown while the cell is lit
  Ref<Text> Title;
  RoulettePosition Position;

  void Describe(Fields& fields);

  const std::string& ID() const { return Position.ID; }
  void Display(const RoulettePosition& position) override;
  void ToDefault();
  void Activate();
};

class RouletteScroller final : public PreloadScroller<RoulettePosition> {
 public:
  ScrollerSide CacheDirection = ScrollerSide::HORISONTAL;

  float DeltaToPreload() const override { return 0.99f; }

  void SetPosition(float x);
  float GetPositionX();
  float GetContentSpace() const;
  Ref<SceneObject> GetLastViewObject() const;
  void ResetPosition();
  /// Moves `count` cells from the front to the back, as the running strip does.
  void PushForward(int count);
  /// Stops the cells from moving, so that the strip can glide to its stop.
  void PrepareFinishAnimation() { Direction = ScrollerSide::NONE; }
  /// The strip's x at which `cell` stands in the middle of the window.
  float CentredPositionOf(const Ref<SceneObject>& cell);

 private:
  void Start() override { CacheDirection = Direction; }
};

class RouletteWindow final : public Component {
 public:
  Ref<RouletteScroller> Scroller;
  Ref<Button> SpinButton;
  Ref<Button> CloseButton;
  Ref<Text> PrizeLabel;          ///< the name of the prize once the wheel stops
  int AnimationCircleCount = 2;  ///< full turns before the stop
  float AnimationSpeed = 3000;   ///< units a second while it runs fast; also how quick the slow-down is
  int MinPoolCount = 30;
  IRoulette* Roulette = nullptr;
  const RoulettePrefabs* Prefabs = nullptr;
  std::vector<RoulettePosition> CachePositions;
  std::vector<Ref<SceneObject>> CacheSlots;
  int ItemsCount = 0;
  bool IsAnimationNow = false;

  void Describe(Fields& fields);

  void Spin();
  void Close();

 private:
  void Awake() override;
  void OnEnable() override;
  void Clear();
  void OnGetTable(const QRVGetRouletteTableResult& result);
  void FillStrip(const std::vector<RoulettePosition>& positions);
  void OnSpin(const QRVSpinRouletteResult& result);
  Task<> SpinAnimation(std::string droppedId, std::string prizeName);
  void SetSpinInteractable(bool on);
};

}  // namespace velkor::backend
