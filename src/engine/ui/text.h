#pragma once

#include <memory>
#include <string>

#include "engine/ui/graphic.h"
#include "engine/ui/text_style.h"

namespace velkor {

struct TextBlock;

/// A label in any script. Give it text in logical order: joining and right-to-left runs are its own business. It is
/// shaped only when it is drawn or measured, and again only after a change.
class Text final : public Graphic {
 public:
  TextStyle style;        ///< in content its members are the component's own: "size", "font", "align", ...
  bool wrap = true;       ///< at the rectangle's width
  bool ellipsis = false;  ///< cut what does not fit, instead of running over
  float minSize = 0;      ///< above 0, it shrinks as far as this to fit the rectangle

  Text();
  ~Text() override;
  void Describe(Fields& fields);

  const std::string& GetText() const { return _text; }
  void SetText(std::string_view text);

  /// The lines as they are set in the rectangle.
  const TextBlock& Block();

  void Paint(Painter& painter) override;
  float PreferredWidth() override;
  float PreferredHeight(float width) override;

 private:
  struct Cache;
  Cache& Shaped();

  std::string _text;
  std::unique_ptr<Cache> _cache;
};

}  // namespace velkor
