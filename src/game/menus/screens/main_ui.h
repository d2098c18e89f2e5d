#pragma once

#include <chrono>
#include <optional>

#include "engine/scene/component.h"

namespace velkor {

class Button;
class Item;
class Text;
class Toggle;

/// Whether to ask for a review, after so many finished matches and so many visits to the main menu in this run.
bool IsReviewDue(int playCount, int menuVisits, std::optional<std::chrono::seconds> sinceLastPrompt);

/// What a win pays with and without the realistic flight model.
constexpr std::string_view RealisticMultiplierText(bool realistic) { return realistic ? "1.2x" : "1.0x"; }

/// The main menu: quick play with the equipped vehicle, which stands behind it.
class MainUI final : public Component {
 public:
  static inline Ref<MainUI> Instance;

  Ref<Button> play;
  Ref<Text> vehicleText;
  Ref<Text> quickPlayText;  ///< the mode that `play` starts
  Ref<Text> loadoutRoleText;
  Ref<SceneObject> realisticAircraftGroup;
  Ref<Toggle> realisticAircraftToggle;
  Ref<Text> realisticMultiplierText;

  void Describe(Fields& fields);

  bool IsRateUsAvailable() const;
  void RefreshEquippedVehicleUI();

 private:
  void Awake() override;
  void OnEnable() override;
  void ShowRateUs();
  void RefreshRealisticToggle(bool show);
  void RefreshQuickPlayLabels(Ref<Item> vehicle);
  void OnRealisticToggleChanged(bool on);

  int _currentInstancePlayCount = 0;
};

}  // namespace velkor
