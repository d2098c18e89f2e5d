#pragma once

#include <memory>
#include <string>
#include <tuple>

#include "engine/scene/component.h"

namespace velkor {

class ArmorHitRecord;
class ArmorXRay;
class TankDamageModel;
class Text;
class UiImage;

/// Two x-ray pictures: the damage panel shows the followed vehicle for a while after it is hit, and the hit camera
/// plays back the player's latest hit on another.
class ArmorPanels final : public Component {
 public:
  static constexpr float DAMAGE_PANEL_SECONDS = 5;

  Ref<UiImage> damagePanel;
  Ref<UiImage> hitCamPanel;
  Ref<Text> hitFeedbackText;  ///< the verdicts
  Ref<Text> hitEffectsText;
  Ref<Text> hitCrewText;

  ArmorPanels();
  ~ArmorPanels() override;
  void Describe(Fields& fields);

 private:
  void Awake() override;
  void LateUpdate() override;
  void OnDestroy() override;

  void UpdateDamagePanel();
  void PlaceDamagePanel() const;
  void UpdateHitCamera();

  std::unique_ptr<ArmorXRay> _damageXRay;
  std::unique_ptr<ArmorXRay> _hitCamXRay;

  Vec2 _damagePanelOffset;
  Ref<TankDamageModel> _damagePanelTank;
  std::pair<int, bool> _damagePanelState;  ///< its hits, and whether it was knocked out
  float _damagePanelUntil = 0;
  float _damagePanelNextDraw = 0;
  std::tuple<Ref<TankDamageModel>, float, float> _captioned;  ///< the target, start and time of showing
};

// The hit camera's captions, in rich text.
std::string HitVerdictsCaption(const ArmorHitRecord& hit);
std::string HitEffectsCaption(const ArmorHitRecord& hit);
std::string HitCrewCaption(const ArmorHitRecord& hit);

}  // namespace velkor
