#include "game/hud/stage/kill_feed.h"

#include "engine/base/text.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/ui/localization.h"
#include "engine/ui/ui_rect.h"
#include "game/core/match_events.h"
#include "game/hud/common/hud_paint.h"
#include "game/hud/common/hud_text.h"

namespace velkor {
namespace {

const RegisterTypes<KillFeed> registered;

constexpr float LINE_HEIGHT = 34;
constexpr float FADE_SECONDS = 0.5f;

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
  _items.push_back({std::move(text), Time::Now() + ITEM_LIFETIME});
}

void KillFeed::Update() {
  std::erase_if(_items, [](const Item& item) { return Time::Now() >= item.despawnAt; });
}

Rect KillFeed::LinesArea() {
  const Rect area = GetRect().LocalRect();
  const std::size_t room = std::max(FloorToInt(area.height / LINE_HEIGHT), 0);
  const float depth = static_cast<float>(std::min(room, _items.size())) * LINE_HEIGHT;
  return {area.x, area.Max().y - depth, area.width, depth};
}

void KillFeed::Paint(Painter& painter) {
  constexpr TextStyle STYLE{.size = 24, .weight = FontWeight::Bold, .align = Align::TopRight, .outline = 2};
  const Rect area = GetRect().LocalRect();
  const std::size_t room = std::max(FloorToInt(area.height / LINE_HEIGHT), 0);
  Vec2 at = area.Max();
  for (const Item& item : std::span(_items).last(std::min(room, _items.size()))) {
    painter.Label(item.text, at, STYLE, color.WithAlpha(Clamp01((item.despawnAt - Time::Now()) / FADE_SECONDS)));
    at.y -= LINE_HEIGHT;
  }
}

}  // namespace velkor
