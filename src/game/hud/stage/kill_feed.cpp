#include "game/hud/stage/kill_feed.h"

#include <algorithm>
#include <optional>

#include "engine/base/text.h"
#include "engine/platform/screen.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/ui/localization.h"
#include "engine/ui/text/shaping.h"
#include "engine/ui/ui_rect.h"
#include "game/core/match_events.h"
#include "game/core/velkor.h"
#include "game/hud/common/hud_paint.h"
#include "game/hud/common/hud_text.h"
#include "game/hud/drone/fpv_drone_osd.h"

namespace velkor {
namespace {

const RegisterTypes<KillFeed> registered;

constexpr float LINE_HEIGHT = 34;
constexpr float FADE_SECONDS = 0.5f;
constexpr float READOUT_MARGIN = 8;  ///< kept between the lines and a readout over a drone's video
constexpr TextStyle STYLE{.size = 24, .weight = FontWeight::Bold, .align = Align::TopRight, .outline = 2};

float WidthOf(std::string_view text) {
  float width = 0;
  for (const float advance : ShapeText(text, STYLE).advances) width += advance;
  return width;
}

/// Players choose their own names, which must not open a tag.
std::string Plain(std::string_view name) { return ReplaceAll(name, "<", "‹"); }

}  // namespace

void KillFeed::Awake() {
  Instance = this;
  Listen(MatchEvents::Get().killAnnounced, [this](const KillNotice& kill) {
    AddKillFeedItem(kill.killerName, kill.targetName, kill.distance, kill.delivery);
  });
}

void KillFeed::AddKillFeedItem(std::string_view killerName, std::string_view targetName, float killDistance,
                               bool delivery) {
  std::string text;
  if (delivery) {
    const std::string names[] = {Plain(killerName), Plain(targetName)};
    text = Localization::Format(Localization::Get("Hud-PresentDelivered"), names);
  } else {
    text = Plain(killerName);
    AppendColored(text, "  »  ", HudPaint::CAUTION);
    text += Plain(targetName);
  }
  if (killDistance != 0) AppendColored(text, "  " + FormatFixed(std::trunc(killDistance)) + "m", HudPaint::CAUTION);
  const float width = WidthOf(text);
  _items.push_back({std::move(text), Time::Now() + ITEM_LIFETIME, width, Plain(killerName), Plain(targetName)});
}

void KillFeed::Update() {
  std::erase_if(_items, [](const Item& item) { return Time::Now() >= item.despawnAt; });
}

KillFeed::Room KillFeed::LinesRoom() {
  UiRect& own = GetRect();
  const Rect area = own.LocalRect();
  const std::size_t lines = std::min<std::size_t>(std::max(FloorToInt(area.height / LINE_HEIGHT), 0), _items.size());
  const auto osd = FPVDroneOSD::Current();
  if (!osd || _items.empty()) return {area.Max().y, lines};
  // The room is the whole rectangle, so that the lines do not move as they come and go, nor as a readout's figures grow
  // and shrink beside a short line; only a line wider than the rectangle may take them further down.
  float widest = area.width;
  for (const Item& item : _items) widest = Max(widest, item.width);
  UiRect& video = UiRect::Of(osd->Node());
  // By touch the thumbs' controls take the lower half of the screen at either side: the lines keep above it.
  const float foot = own.ScreenToLocal({0, Velkor::IsMobile() ? static_cast<float>(Screen::Height()) / 2 : 0}).y;
  float top = area.Max().y;
  for (std::size_t pass = 0; pass <= osd->WordAreas().size(); ++pass) {
    // The lowest foot, less the margin, of the readouts that lie across the room under `top`, and the highest head.
    std::optional<float> under;
    float head = -INF;
    for (const Rect& word : osd->WordAreas()) {
      const Vec2 low = own.ScreenToLocal(video.LocalToScreen(word.Min()));
      const Vec2 high = own.ScreenToLocal(video.LocalToScreen(word.Max()));
      const Vec2 from = Min(low, high) - Vec2{READOUT_MARGIN, READOUT_MARGIN};
      const Vec2 to = Max(low, high) + Vec2{READOUT_MARGIN, READOUT_MARGIN};
      const bool across =
          to.x > area.Max().x - widest && from.x < area.Max().x && from.y < top && to.y > top - area.height;
      if (!across) continue;
      under = Min(under.value_or(INF), from.y);
      head = Max(head, to.y);
    }
    if (!under) return {top, lines};
    // Where going under these readouts would take the room off the foot of the screen, or onto the thumbs' controls,
    // the lines stay under those above them, and as many are shown as end above these.
    if (*under - area.height < foot) {
      const int above = std::max(FloorToInt((top - head) / LINE_HEIGHT), 0);
      return {top, std::min(lines, static_cast<std::size_t>(above))};
    }
    top = *under;
  }
  return {top, lines};
}

Rect KillFeed::LinesArea() {
  const Rect area = GetRect().LocalRect();
  const Room room = LinesRoom();
  const float depth = static_cast<float>(room.lines) * LINE_HEIGHT;
  return {area.x, room.top - depth, area.width, depth};
}

void KillFeed::Paint(Painter& painter) {
  const Room room = LinesRoom();
  Vec2 at{GetRect().LocalRect().Max().x, room.top};
  for (const Item& item : std::span(_items).last(room.lines)) {
    painter.Label(item.text, at, STYLE, color.WithAlpha(Clamp01((item.despawnAt - Time::Now()) / FADE_SECONDS)));
    at.y -= LINE_HEIGHT;
  }
}

}  // namespace velkor
