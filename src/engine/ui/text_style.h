#pragma once

#include "engine/base/color.h"
#include "engine/base/vector.h"

namespace velkor {

/// Inter, B612 and B612 Mono. What a font lacks comes from Noto.
enum class Font { Menu, Instrument, Mono };
enum class FontWeight { Regular, Medium, Bold };

enum class Align { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

/// The point of a box that `align` names, in 0..1 from the lower left.
constexpr Vec2 AlignPoint(Align align) {
  const int index = static_cast<int>(align), column = index % 3, row = index / 3;
  return {static_cast<float>(column) / 2, 1 - static_cast<float>(row) / 2};
}

/// How text is set.
struct TextStyle {
  float size = 28;  ///< units to the em
  Font font = Font::Menu;
  FontWeight weight = FontWeight::Regular;
  Align align = Align::Left;
  bool italic = false;
  bool rich = true;        ///< obey <b>, <i>, <size=32>, <size=80%> and <color=#FFB020>; off for what players type
  bool uppercase = false;  ///< of Latin and Cyrillic letters
  float tracking = 0;      ///< ems added between letters
  float lineSpacing = 1;
  float outline = 0;  ///< units
  Color outlineColor{0, 0, 0, 0.7f};

  constexpr bool operator==(const TextStyle&) const = default;
};

}  // namespace velkor
