#pragma once

#include "engine/scene/component.h"

namespace velkor {

class Button;
class CameraBrain;
class IUnit;
class Stage;
class Text;

/// How the match went and what it paid, over the match, which plays on with the AI in the player's seats. It is filled,
/// and its bonus paid, once for a match, however often it is opened.
class ResultUI final : public Component {
 public:
  static constexpr int MULTIPLY = 5;  ///< of the gold
  static constexpr int EXP_MULTIPLY = 2;
  static constexpr float FRAMING_SECONDS = 0.8f;  ///< in which the view turns to stand beside the sheet

  /// How far right of a view's middle, in degrees, lies the middle of the open part of a screen `screenWidth` wide
  /// beside a sheet from `sheetLeft` to `sheetRight`, for a view that sees `halfWidthTangent` of a distance ahead to
  /// either side: negative where the wider open part is on the left. The view turns the other way by as much.
  static float FramingTurn(float sheetLeft, float sheetRight, float screenWidth, float halfWidthTangent);

  /// How far down, in degrees, a view must tilt for what it sees at `seen`, in its own axes, to stand at the middle of
  /// the screen's height: negative where that is above the middle, none where it is not ahead.
  static float FramingTilt(Vec3 seen);

  Ref<SceneObject> sheet;  ///< the panel of figures, which the view keeps its subject clear of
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
  void LabelKills();
  void ShowFigures(const Stage& stage, IUnit& unit);
  void ShowRealisticBonus(bool shown);
  void ApplyMultiply(const Stage& stage);
  void BackClicked();
  void ReplayClicked();
  void FrameBesideSheet(CameraBrain& brain);

  Ref<Stage> _shownMatch;
  float _framed = 0;  ///< how far the view has turned to its place beside the sheet, 0 to 1
};

}  // namespace velkor
