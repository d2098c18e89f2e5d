/*
 * Turns a level into a picture and a ground colour, and can follow the player: Awake then draws
 * the current level once and redraws on each change of progress.
 */
#include "game/menus/widgets/rank_badge.h"

#include <algorithm>
#include <array>

#include "engine/scene/register.h"
#include "engine/ui/sprite.h"
#include "engine/ui/theme.h"
#include "engine/ui/ui_image.h"
#include "game/progress/inventory_wrapper.h"
#include "game/progress/player_progress.h"

namespace velkor {
namespace {

const RegisterTypes<RankBadge> registered;

using Theme::Rgb;

constexpr int LEVELS_PER_COLOR = 100;
constexpr std::array COLORS{Rgb(0xFFFFFF), Rgb(0xFFEB04), Rgb(0xFF0000), Rgb(0x0000FF), Rgb(0x00FF00)};

}  // namespace

int RankIndex(int level, int count) {
  // Ten pictures give steps of 10: level 19 still takes picture 0, level 35 takes 2, and 100
  // upward the last. The count must not be 0; above 100 the step is 0 and the first picture
  // serves.
  const int step = LEVELS_PER_COLOR / count;
  return step == 0 ? 0 : std::clamp(level / step - 1, 0, count - 1);
}

Color RankColor(int level) {
  if (level < 1) return COLORS.back();
  // Levels 1 to 100 take the first colour, 101 the second, and 401 upward the last.
  return COLORS[std::min<std::size_t>((level - 1) / LEVELS_PER_COLOR, COLORS.size() - 1)];
}

void RankBadge::Describe(Fields& fields) { VELKOR_FIELDS(fields, image, backgroundImage, ranksImages, showsPlayer); }

void RankBadge::Show(int level) {
  if (level == -1) return;
  if (image && !ranksImages.empty())
    image->sprite = ranksImages[RankIndex(level, static_cast<int>(ranksImages.size()))];
  if (backgroundImage) backgroundImage->color = RankColor(level);
}

void RankBadge::Awake() {
  if (!showsPlayer || !PlayerProgress::Instance) return;
  Listen(PlayerProgress::Instance->changed, [this] { Show(StatsWrapper::GetLevel()); });
  Show(StatsWrapper::GetLevel());
}

}  // namespace velkor
