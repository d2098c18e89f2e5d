#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "engine/base/geometry.h"
#include "engine/scene/component.h"

namespace velkor {

class Aircraft;

/// A window over the game with live readings of an aircraft's realistic flight model, and fields that change six of
/// its tuning values while it flies. Showing the window changes nothing: a value is written only once its field is
/// edited.
class AircraftDebugGUI final : public Component {
 public:
  Ref<Aircraft> aircraft;  ///< the one on its own object unless set
  bool showGUI = true;
  Rect windowRect{10, 10, 300, 320};  ///< before scaling; follows the window when it is dragged
  float guiScale = 1.5f;

  void Describe(Fields& fields);

  void Reset();

  /// What an edited field leaves the value at: the number typed, raised to `lowest` unless above it, or `value`
  /// unchanged when the text is no number.
  static float FloatField(std::string_view text, float value, float lowest);

  /// How a field shows its value.
  static std::string FieldText(float value);

 private:
  /// One tuning value of the flight model.
  struct Tunable {
    std::string_view label;
    float Aircraft::* field;
    float lowest;
  };

  static const std::array<Tunable, 6> TUNABLES;

  void Start() override;
  void Draw();
  void DrawWindow();
  void DrawField(const Tunable& tunable);

  /// The alpha handle: the flight model's angle of attack, when there is a model to read it from.
  std::optional<float> Alpha() const;
};

}  // namespace velkor
