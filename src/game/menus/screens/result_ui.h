#pragma once

#include "engine/scene/component.h"

namespace velkor {

class Button;
class IUnit;
class Stage;
class Text;

/// How the match went and what it paid, over the match, which plays on with the AI in the player's seats. It is filled,
/// and its bonus paid, once for a match, however often it is opened.
class ResultUI final : public Component {
 public:
  static constexpr int MULTIPLY = 5;  ///< of the gold
  static constexpr int EXP_MULTIPLY = 2;

  Ref<SceneObject> victory;
  Ref<SceneObject> defeat;
  Ref<Text> modeText;
  Ref<Text> causeText;  ///< under a defeat: what destroyed the player's unit
  Ref<Text> killText;
  Ref<Text> missileOrBombKillText;
  Ref<Text> equipmentText;
  Ref<Text> timeText;
  Ref<Text> longestKillRangeText;
  Ref<Text> hitRateText;
  Ref<Text> rewardText;
  Ref<Text> expRewardText;
  Ref<Text> realisticBonusText;
  Ref<SceneObject> multiplyApplied;
  Ref<Button> closeButton;
  Ref<Button> replayButton;

  void Describe(Fields& fields);

 private:
  void Awake() override;
  void OnEnable() override;
  void ShowOutcome(const Stage& stage);
  void ShowFigures(const Stage& stage, IUnit& unit);
  void ShowRealisticBonus(bool shown);
  void ApplyMultiply(const Stage& stage);
  void BackClicked();
  void ReplayClicked();

  Ref<Stage> _shownMatch;
};

}  // namespace velkor
