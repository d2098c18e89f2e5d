/*
 * Shows the wheel as a horizontal strip of recycled cells and plays the spin. Enabling the window
 * loads the table, from which FillStrip builds a long repeated list and spawns the cells. Spin
 * asks the module for a prize, and only once the server has answered does OnSpin rebuild the strip
 * and start SpinAnimation, which merely travels to a result already decided. The spin button and
 * IsAnimationNow together keep a second spin from starting before the first has ended.
 */
#include "game/backend/economy/roulette/roulette_window.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/ui/layout.h"
#include "engine/ui/localization.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/widgets/button.h"
#include "game/backend/core/profile/avatar_utils.h"
#include "game/backend/ui/popup_viewer.h"

namespace velkor::backend {
namespace {

const RegisterTypes<RoulettePrefabs, RouletteSlot, RouletteScroller, RouletteWindow> registered;

/// The slow-down ends this close to the stop, in units of the canvas.
constexpr float STOP_DISTANCE = 10;
/// Cells that run on past the prize, so that the strip does not end beside it.
constexpr int CELLS_PAST_THE_PRIZE = 4;
/// Under the strip while it runs.
constexpr std::string_view SPINNING_TEXT = "Backend-GoodLuck";

}  // namespace

void RoulettePrefabs::Describe(Fields& fields) { VELKOR_FIELDS(fields, RouletteWindow, RouletteSlot); }

// ---- the strip's lists ----

std::vector<RoulettePosition> RouletteStrip::GetPoolList(const std::vector<RoulettePosition>& positions,
                                                         int minPoolCount) {
  // Pads a short wheel so that there are enough cells to fill the view. With 3 positions and a
  // minimum of 10 the ratio is 3.33, so 4 copies join the original and the pool has 15 cells. The
  // size stays a multiple of the wheel's, which the stop calculation in SpinAnimation relies on.
  std::vector<RoulettePosition> pool = positions;
  // Keeps the division below from having a divisor of zero.
  if (positions.empty()) return pool;
  const float ratio = static_cast<float>(minPoolCount) / static_cast<float>(positions.size());
  if (ratio > 1) {
    const int copies = static_cast<int>(std::ceil(ratio));
    for (int copy = 0; copy < copies; ++copy) pool.insert(pool.end(), positions.begin(), positions.end());
  }
  return pool;
}

std::vector<RoulettePosition> RouletteStrip::AsignCircleCount(const std::vector<RoulettePosition>& pool,
                                                              int circleCount) {
  std::vector<RoulettePosition> strip;
  // One copy more than the turns, because the run ends inside the extra one. With 8 cells, 3 turns
  // and the prize at index 2 it ends at index 26, while three copies would reach only to 23.
  const int times = TurnsOf(circleCount) + 1;
  strip.reserve(pool.size() * static_cast<std::size_t>(times));
  for (int time = 0; time < times; ++time) strip.insert(strip.end(), pool.begin(), pool.end());
  return strip;
}

// A count of 0 or less still gives one turn. The strip's length and the animation both take the
// number from here, so they cannot disagree.
int RouletteStrip::TurnsOf(int animationCircleCount) { return std::max(1, animationCircleCount); }

// ---- one cell ----

void RouletteSlot::Describe(Fields& fields) { VELKOR_FIELDS(fields, Icon, Background, Title); }

void RouletteSlot::Display(const RoulettePosition& position) {
  Position = position;
  if (Icon) Icon->sprite = AvatarUtils::GetSprite(position);
  if (Title) Title->SetText(position.DisplayName);
  // Cells are reused for other positions, so a highlight left from an earlier prize must go.
  ToDefault();
}

void RouletteSlot::ToDefault() {
  if (Background) Background->Node().SetActive(false);
}

void RouletteSlot::Activate() {
  if (Background) Background->Node().SetActive(true);
}

// ---- the strip ----

void RouletteScroller::SetPosition(float x) {
  // Position and scroll offset have opposite signs: the strip runs left as the position falls and
  // the offset grows.
  if (const auto view = Scroll()) view->SetOffset({-x, 0});
}

float RouletteScroller::GetPositionX() {
  const auto view = Scroll();
  return view ? -view->Offset().x : 0;
}

float RouletteScroller::GetContentSpace() const { return Layout ? Layout->spacing : 0; }

Ref<SceneObject> RouletteScroller::GetLastViewObject() const {
  return PoolItems.empty() ? Ref<SceneObject>() : PoolItems.back();
}

void RouletteScroller::ResetPosition() {
  PoolIndex = 0;
  ResetSroll();
  OnEndDrag();
  Direction = CacheDirection;
}

void RouletteScroller::PushForward(int count) {
  // The moves need the direction that ResetPosition also restores. Afterwards it is left at NONE
  // until the next spin resets it.
  Direction = CacheDirection;
  for (int step = 0; step < count; ++step) MoveNext();
  Direction = ScrollerSide::NONE;
}

float RouletteScroller::CentredPositionOf(const Ref<SceneObject>& cell) {
  const auto view = Scroll();
  // With nothing to measure, the answer is the present position, so the glide in SpinAnimation
  // finds itself at its target and ends at once.
  if (!view || !view->content || !view->content->Parent() || !cell) return GetPositionX();
  // Cells have just been moved, and their rectangles would still be the old ones without this.
  Layout::Flush();
  UiRect& window = UiRect::Of(*view->content->Parent());
  const Rect shown = window.ScreenRect();
  // Turns screen distances into canvas units. A window 800 units wide shown over 1600 pixels has
  // scale 2, so a cell 300 pixels right of the middle is 150 units off, and a position of -1000
  // becomes -1150.
  const float scale = window.Width() > 0 ? shown.width / window.Width() : 1;
  const float off = (UiRect::Of(*cell).ScreenRect().Center().x - shown.Center().x) / scale;
  return GetPositionX() - off;
}

// ---- the window ----

void RouletteWindow::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, Scroller, SpinButton, CloseButton, PrizeLabel, AnimationCircleCount, AnimationSpeed,
                MinPoolCount);
}

void RouletteWindow::Awake() {
  Roulette = &QRVModule::Get<QRVRouletteModule>();
  Prefabs = &QRVScriptable::Get<RoulettePrefabs>();
  if (SpinButton) Listen(SpinButton->clicked, &RouletteWindow::Spin);
  if (CloseButton) Listen(CloseButton->clicked, &RouletteWindow::Close);
}

void RouletteWindow::OnEnable() {
  // Runs at each opening, so a strip or prize text from the last visit is gone and the button
  // stays off until the new table arrives.
  Clear();
  Roulette->GetRouletteTable([self = Ref<RouletteWindow>(this)](const QRVGetRouletteTableResult& result) {
    // The reply can come after the window is gone, hence the check of the captured reference.
    if (self) self->OnGetTable(result);
  });
}

void RouletteWindow::SetSpinInteractable(bool on) {
  if (SpinButton) SpinButton->interactable = on;
}

void RouletteWindow::Clear() {
  IsAnimationNow = false;
  if (Scroller) Scroller->HideAll();
  SetSpinInteractable(false);
  if (PrizeLabel) PrizeLabel->SetText("");
  for (const auto& cell : CacheSlots) {
    if (const auto slot = cell ? cell->GetComponent<RouletteSlot>() : Ref<RouletteSlot>()) slot->ToDefault();
  }
}

void RouletteWindow::OnGetTable(const QRVGetRouletteTableResult& result) {
  // An empty wheel has nothing to win: it shows no cells and cannot be spun.
  SetSpinInteractable(result.IsSuccess && !result.Table.Positions.empty());
  if (!result.IsSuccess) return PopupViewer::ShowSvcError(result.Error);
  ItemsCount = static_cast<int>(result.Table.Positions.size());
  FillStrip(result.Table.Positions);
}

void RouletteWindow::FillStrip(const std::vector<RoulettePosition>& positions) {
  const auto pool = RouletteStrip::GetPoolList(positions, MinPoolCount);
  CachePositions = RouletteStrip::AsignCircleCount(pool, AnimationCircleCount);
  CacheSlots.clear();
  if (!Scroller || pool.empty()) return;
  // The scroller keeps cells for one pool only, while CachePositions repeats that pool several
  // times; the cells are reused as the strip advances.
  Scroller->PoolCount = static_cast<int>(pool.size());
  CacheSlots = Scroller->Spawn(Prefabs->RouletteSlot, CachePositions);
}

void RouletteWindow::Spin() {
  // ItemsCount is 0 until a table with positions has been read, so there is nothing to spin before
  // that.
  if (IsAnimationNow || ItemsCount == 0) return;
  SetSpinInteractable(false);
  if (PrizeLabel) PrizeLabel->SetText("");
  Roulette->Spin([self = Ref<RouletteWindow>(this)](const QRVSpinRouletteResult& result) {
    if (self) self->OnSpin(result);
  });
}

void RouletteWindow::OnSpin(const QRVSpinRouletteResult& result) {
  // After a success the button stays off until the animation ends; after a refusal the player can
  // try again at once.
  SetSpinInteractable(!result.IsSuccess);
  // A refused spin leaves the strip as it is; the line under it says why.
  if (!result.IsSuccess && PrizeLabel) PrizeLabel->SetText(result.Error.Message);
  if (!result.IsSuccess || !Scroller) return;
  Log::Info("dropped item {}", result.Position.ID);
  if (PrizeLabel) PrizeLabel->SetText(Localization::Get(SPINNING_TEXT));
  // The strip starts again from index 0, because SpinAnimation counts its way to the prize from
  // the beginning of CachePositions.
  Scroller->ResetPosition();
  Scroller->HideAll();
  CacheSlots = Scroller->Spawn(Prefabs->RouletteSlot, CachePositions);
  StartTask(SpinAnimation(result.Position.ID, result.Position.DisplayName));
}

// Both strings are taken by value: the coroutine outlives the callback whose result they come
// from, and a reference could dangle after the first wait.
Task<> RouletteWindow::SpinAnimation(std::string droppedId, std::string prizeName) {
  IsAnimationNow = true;
  const auto found = std::ranges::find(CachePositions, droppedId, &RoulettePosition::ID);
  // The first match is taken, so its index lies within the first turn of the wheel. An unknown ID
  // gives -1, with which the loop below still has an end.
  const int first = found == CachePositions.end() ? -1 : static_cast<int>(found - CachePositions.begin());
  // With 8 items, 3 turns and first = 2, the loop below runs while 8 + PoolIndex - 1 < 26 and so
  // ends at PoolIndex 19. A padded pool ends on the same prize, since its extra cells are whole
  // wheels.
  const int turns = RouletteStrip::TurnsOf(AnimationCircleCount);
  co_await NextFrame();

  // Fast: the strip runs left and its cells go round, until the prize's cell is the last of the pool.
  while (ItemsCount + Scroller->PoolIndex - 1 < first + ItemsCount * turns) {
    co_await NextFrame();
    const int before = Scroller->PoolIndex;
    const float was = Scroller->GetPositionX();
    Scroller->SetPosition(was - Time::UnscaledDelta() * AnimationSpeed);
    // A strip that can neither move nor take a cell round would never reach the prize.
    if (Scroller->PoolIndex == before && Scroller->GetPositionX() == was && Time::UnscaledDelta() > 0) break;
  }

  // Slow: a few more cells past it, then glide until the prize's cell stands in the middle.
  const auto prize = Scroller->GetLastViewObject();
  // The prize's cell was fetched before this step because afterwards another cell is the last one.
  Scroller->PushForward(CELLS_PAST_THE_PRIZE);
  Scroller->PrepareFinishAnimation();
  const float target = Scroller->CentredPositionOf(prize);
  float current = Scroller->GetPositionX();
  while (std::abs(current - target) > STOP_DISTANCE) {
    co_await NextFrame();
    // Each frame covers a share of the distance left, so the strip slows as it nears the prize. At
    // speed 2000 and a frame of 0.02 s the share is 0.04; the clamp keeps a long frame from
    // overshooting.
    current += (target - current) * std::clamp(Time::UnscaledDelta() * AnimationSpeed * 0.001f, 0.0f, 1.0f);
    Scroller->SetPosition(current);
    // Read back so that the next step starts from where the view really stands.
    current = Scroller->GetPositionX();
  }

  if (const auto slot = prize ? prize->GetComponent<RouletteSlot>() : Ref<RouletteSlot>()) {
    slot->Activate();
    Log::Info("[RouletteWindow] stopped on {}", slot->ID());
  }
  if (PrizeLabel) PrizeLabel->SetText(prizeName);
  SetSpinInteractable(true);
  IsAnimationNow = false;
}

void RouletteWindow::Close() {
  // The window cannot be closed in mid-spin; the flag is cleared at the end of SpinAnimation or by
  // Clear.
  if (IsAnimationNow) return;
  Node().SetActive(false);
}

}  // namespace velkor::backend
