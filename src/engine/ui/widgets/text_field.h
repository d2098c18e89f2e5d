#pragma once

#include <span>
#include <string>

#include "engine/platform/device_event.h"
#include "engine/ui/widgets/selectable.h"

namespace velkor {

enum class Key;
struct Rect;

enum class TextContent { Any, Integer, Decimal, Alphanumeric, Password };

/// Text that the player can type.
class TextField final : public Selectable {
 public:
  Ref<Text> display;
  Ref<Text> placeholder;  ///< shown while it is empty
  int maxLength = 0;      ///< characters; 0 for any
  TextContent content = TextContent::Any;
  bool multiline = false;

  void Describe(Fields& fields);

  const std::string& Value() const { return _value; }
  void SetValue(std::string_view value, Notify notify = Notify::Yes);

  bool IsEditing() const { return _editing; }

  /// Takes the focus and the keyboard, with all of the text selected.
  void BeginEditing();
  void EndEditing();

  /// Puts text at the caret, in place of the selection.
  void Insert(std::string_view text);

  Signal<const std::string&> changed;
  Signal<const std::string&> submitted;  ///< by Enter
  Signal<const std::string&> endedEdit;  ///< in any way

  /// For the event system: the keys and typed text among `events`, which are this frame's in their order.
  void ReadKeyboard(std::span<const DeviceEvent> events);

 private:
  friend class TextCaret;
  void Awake() override;
  void OnDisable() override;
  void OnClick(const PointerEvent& event) override;
  void OnSubmit() override;
  bool OnCancel() override;
  void OnFocusLost() override { EndEditing(); }
  void OnKey(Key key);
  void OnShortcut(Key key);
  Rect CaretRect(int index) const;
  bool Accepts(char32_t character) const;
  void MoveCaret(int to, bool select);
  void Erase(int direction);
  void Show();

  std::string _value;
  std::string _valueBeforeEdit;
  int _caret = 0;   ///< in characters
  int _anchor = 0;  ///< the other end of the selection
  Vec2 _slide;
  bool _editing = false;
};

}  // namespace velkor
