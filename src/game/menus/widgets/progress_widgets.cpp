/*
 * Shows figures from the player's progress as text, as a bar or as both. The base class subscribes
 * while enabled and redraws on every change, and its subclasses supply the number through Figure.
 * The same number goes to the label and to the bar.
 */
#include "engine/base/text.h"
#include "engine/scene/register.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/slider.h"
#include "game/progress/inventory_wrapper.h"
#include "game/progress/player_progress.h"

namespace velkor {

/// A label, a bar or both that keep up with a figure of the player's progress.
class ProgressWidget : public Component {
 public:
  Ref<Text> value;
  Ref<Slider> ratioFill;

  void Describe(Fields& fields) { VELKOR_FIELDS(fields, value, ratioFill); }

 private:
  virtual double Figure(const PlayerProgress& progress) const = 0;

  void OnEnable() override {
    // Without progress at this moment the widget stays unsubscribed until it is enabled again.
    // RefreshValues relies on this test and dereferences the instance unchecked.
    if (!PlayerProgress::Instance) return;
    _changed = PlayerProgress::Instance->changed.Connect([this] { RefreshValues(); });
    RefreshValues();
  }

  // The handler captures this, and must not outlast the enabled state.
  void OnDisable() override { _changed.Disconnect(); }

  void RefreshValues() {
    const double figure = Figure(*PlayerProgress::Instance);
    if (value) value->SetText(FormatFixed(figure));
    if (ratioFill) ratioFill->SetValue(static_cast<float>(figure));
  }

  Connection _changed;
};

class KelCurrencyUI final : public ProgressWidget {
  double Figure(const PlayerProgress& progress) const override { return progress.gold; }
};

enum class PlayerStat { Level, Xp };

class StatUIKel final : public ProgressWidget {
 public:
  PlayerStat stat = PlayerStat::Level;

  void Describe(Fields& fields) {
    ProgressWidget::Describe(fields);
    VELKOR_FIELDS(fields, stat);
  }

 private:
  double Figure(const PlayerProgress& progress) const override {
    return stat == PlayerStat::Level ? progress.LevelAt(progress.xp) : progress.xp;
  }
};

enum class StatFormula { ShareOfLevel, ExpToNextLevel };

class FormulaUIKel final : public ProgressWidget {
 public:
  StatFormula formula = StatFormula::ShareOfLevel;

  void Describe(Fields& fields) {
    ProgressWidget::Describe(fields);
    VELKOR_FIELDS(fields, formula);
  }

 private:
  double Figure(const PlayerProgress& progress) const override {
    const int level = progress.LevelAt(progress.xp);
    const double start = progress.ExpOfLevel(level);
    const double end = progress.ExpOfLevel(level + 1);
    // With 150 xp in a level that runs from 100 to 300, the share is 50 / 200 = 0.25, and 150 are
    // left to the next level.
    return formula == StatFormula::ShareOfLevel ? (progress.xp - start) / (end - start)
                                                : std::max(end - progress.xp, 0.0);
  }
};

namespace {
const RegisterTypes<KelCurrencyUI, StatUIKel, FormulaUIKel> registered;
}  // namespace

}  // namespace velkor
