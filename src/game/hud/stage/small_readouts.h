#pragma once

#include "engine/base/geometry.h"
#include "engine/ui/graphic.h"

namespace velkor {

class CanvasGroup;
class LocalizedText;
class VehicleSeat;

/// Both sides' tickets, while a point is fought over.
class TicketBars final : public Graphic {
 public:
  static constexpr float BAR_HEIGHT = 14;
  static constexpr float BAR_GAP = 5;

  void Paint(Painter& painter) override;
};

/// In a missile defence, the wave, the missiles still in the air and how many of those that may get through have; and,
/// until the player's first interception, where to aim: a round laid on a missile's own mark passes behind it.
class MissileWaveStatus final : public Component {
 public:
  Ref<LocalizedText> label;
  Ref<LocalizedText> hint;

  void Describe(Fields& fields);

 private:
  void Update() override;

  std::vector<std::string> _shown;
};

/// Writes the frame rate into the `Text` on its object.
class FrameRateText final : public Component {
 private:
  void Update() override;

  float _seconds = 0;
  int _frames = 0;
};

/// Writes the wave and the hostiles still alive in it into the `Text` on its object, while waves are sent at the
/// player; in a match that has no waves or script and is won by destroying every enemy, the enemies still alive.
class WaveStatusText final : public Component {
 private:
  void Update() override;
};

/// Names a seat's main keys for a few seconds when the player first takes that kind of seat in a match. The panel rises
/// over the marks that the weapon is aimed with, such as a bomb's ring low on the screen, while one would lie under it.
class KeyHint final : public Component {
 public:
  static constexpr float SIGHT_GAP = 8;      ///< units between the panel and a mark that it has risen over
  static constexpr float GLIDE_SPEED = 800;  ///< units a second at which it follows a moving mark

  Ref<CanvasGroup> group;
  Ref<LocalizedText> text;
  float seconds = 10;

  void Describe(Fields& fields);

  /// The text key of the seat's hint; empty for a seat that has none.
  static std::string_view KeyFor(const VehicleSeat& seat);

  /// How far a panel at `home` must rise to cover none of `marks`, each that it would cover left `gap` below it; in
  /// their units, which grow upwards.
  static float RiseOver(Rect home, std::vector<Rect> marks, float gap);
  /// Where a panel at `home`, risen `rise`, stands after gliding as far as `step` toward the rise that it needs over
  /// `marks`: there at once where the glide would leave it over one of them, as when a mark appears under it or moves
  /// faster than it glides.
  static float GlideOver(Rect home, const std::vector<Rect>& marks, float gap, float rise, float step);

 private:
  void Start() override;
  void Update() override;
  void Offer(Ref<VehicleSeat> seat);
  void KeepOffTheSight();

  std::vector<std::string_view> _shownKeys;
  float _secondsLeft = 0;
  Vec2 _home;            ///< the panel's own place
  float _rise = 0;       ///< units over it
  bool _placed = false;  ///< since it was last offered
};

}  // namespace velkor
