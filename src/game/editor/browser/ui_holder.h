#pragma once

#include "engine/base/color.h"
#include "engine/scene/component.h"

namespace velkor {

class Button;
class Text;
class UiImage;

/// The parts of one button that the object browser paints: any of them may be missing. The colours they had when the
/// button was made are kept, so that a tab can be lit and put back.
class UIHolder final : public Component {
 public:
  Ref<UiImage> bg;
  Ref<UiImage> icon;
  Ref<Text> text;
  Ref<Button> button;

  Color originalBgColor;
  Color originalIconColor;
  Color originalTextColor;

  void Describe(Fields& fields);

  /// Reads the colours of the parts that are present.
  void RememberColors();
};

}  // namespace velkor
