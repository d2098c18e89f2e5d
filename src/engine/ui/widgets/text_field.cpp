/*
 * Edits a UTF-8 string with a caret and selection counted in characters, so edits decode it,
 * change it and encode it again. `BeginEditing` takes the focus and text entry; `ReadKeyboard`
 * then hands typed text and keys to `Insert`, `OnKey` and `OnShortcut`. Edits end in `SetValue`,
 * which limits the length, redraws and signals. Enter, cancel, loss of focus and disabling all
 * close the session through `EndEditing`.
 */
#include "engine/ui/widgets/text_field.h"

#include "engine/base/text.h"
#include "engine/input/input.h"
#include "engine/platform/clipboard.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/ui/painter.h"
#include "engine/ui/text.h"
#include "engine/ui/text/text_block.h"
#include "engine/ui/theme.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_rect.h"

namespace velkor {

/// Draws a field's caret and selection over its text.
class TextCaret final : public Graphic {
 public:
  Ref<TextField> field;

  void Paint(Painter& painter) override {
    if (!field || !field->_editing) return;
    const auto [first, last] = std::minmax(field->_caret, field->_anchor);
    for (int i = first; i < last; ++i) {
      const Rect from = field->CaretRect(i), to = field->CaretRect(i + 1);
      // The step from one line to the next has no box of its own, so a selection over several
      // lines is drawn line by line.
      if (from.y != to.y) continue;
      painter.Box({Min(from.x, to.x), from.y, std::abs(to.x - from.x), from.height}, Theme::ACCENT.WithAlpha(0.3f));
    }
    const Rect caret = field->CaretRect(field->_caret);
    // Lit for 0.6 of each second, in unscaled time so that it blinks at the same pace when the
    // game's time is slowed.
    if (Repeat(Time::UnscaledNow(), 1) < 0.6f) painter.Line(caret.Min(), caret.Max(), {Theme::ACCENT, 2.5f});
  }
};

namespace {

const RegisterTypes<TextField, TextCaret> registered;

constexpr float CARET_ROOM = 4;

int Length(std::string_view text) { return static_cast<int>(DecodeUtf8(text).size()); }

}  // namespace

void TextField::Describe(Fields& fields) {
  Selectable::Describe(fields);
  VELKOR_FIELDS(fields, display, placeholder, maxLength, content, multiline, _value);
}

void TextField::Awake() {
  Selectable::Awake();
  Show();
}

void TextField::OnDisable() {
  Selectable::OnDisable();
  EndEditing();
}

void TextField::SetValue(std::string_view value, Notify notify) {
  std::u32string characters = DecodeUtf8(value);
  // Cut by characters, not bytes, so a multi-byte character is not split.
  if (maxLength > 0 && std::ssize(characters) > maxLength) characters.resize(maxLength);
  const std::string previous = std::exchange(_value, EncodeUtf8(characters));
  // Drops the selection and keeps the caret where it was, or at the new end if the text got
  // shorter. `Insert` relies on this by setting `_caret` beforehand.
  _anchor = _caret = std::min(_caret, static_cast<int>(characters.size()));
  Show();
  if (_value != previous && notify == Notify::Yes) changed(_value);
}

void TextField::BeginEditing() {
  if (_editing || !IsActiveAndEnabled() || !IsInteractable()) return;
  // A field that loses the focus runs `EndEditing`, which turns text entry off; so the focus moves
  // before this field turns it on.
  Ui::SetFocus(this);
  if (display) display->Node().GetOrAddComponent<TextCaret>()->field = this;
  _editing = true;
  _valueBeforeEdit = _value;
  // With the anchor at 0 and the caret sent to the end, the whole text is selected and the first
  // typed character replaces it.
  _anchor = 0;
  Input::SetTextEntry(true);
  MoveCaret(Length(_value), true);
}

void TextField::EndEditing() {
  // Clearing the flag first makes further calls do nothing, for instance when a listener of
  // `submitted` has already ended the edit.
  if (!std::exchange(_editing, false)) return;
  Input::SetTextEntry(false);
  Show();
  // Signals a copy, which stays the same if a listener sets a new value.
  endedEdit(std::string(_value));
}

void TextField::OnClick(const PointerEvent& event) {
  // The first click starts editing with everything selected; later ones place the caret, and with
  // Shift extend the selection.
  if (!_editing || !display) return BeginEditing();
  const Vec2 point = display->GetRect().ScreenToLocal(event.position);
  const auto distance = [&](int index) { return Distance(CaretRect(index).Center(), point); };
  int nearest = 0;
  for (int i = Length(_value); i > 0; --i) {
    if (distance(i) < distance(nearest)) nearest = i;
  }
  MoveCaret(nearest, Input::IsShiftDown());
}

void TextField::OnSubmit() {
  if (!_editing) return BeginEditing();
  submitted(std::string(_value));
  EndEditing();
}

bool TextField::OnCancel() {
  if (!_editing) return false;
  // Raises `changed` if the typing had altered the value, so listeners that followed it are taken
  // back too.
  SetValue(_valueBeforeEdit);
  EndEditing();
  return true;
}

void TextField::ReadKeyboard(std::span<const DeviceEvent> events) {
  for (const DeviceEvent& event : events) {
    // Checked for each event, since Enter or a listener may end the edit midway; the events left
    // over are then not typed.
    if (!_editing) return;
    if (const auto* typed = std::get_if<TextEvent>(&event)) Insert(typed->text);
    if (const auto* key = std::get_if<KeyEvent>(&event); key && key->down) {
      Input::IsCtrlDown() ? OnShortcut(key->key) : OnKey(key->key);
    }
  }
}

void TextField::OnKey(Key key) {
  switch (key) {
    case Key::LeftArrow: return MoveCaret(_caret - 1, Input::IsShiftDown());
    case Key::RightArrow: return MoveCaret(_caret + 1, Input::IsShiftDown());
    case Key::Home: return MoveCaret(0, Input::IsShiftDown());
    case Key::End: return MoveCaret(Length(_value), Input::IsShiftDown());
    case Key::Backspace: return Erase(-1);
    case Key::Delete: return Erase(1);
    case Key::Enter: return multiline ? Insert("\n") : OnSubmit();
    default: return;
  }
}

void TextField::OnShortcut(Key key) {
  const int first = std::min(_caret, _anchor), count = std::abs(_caret - _anchor);
  if (key == Key::A) {
    _anchor = 0;
    MoveCaret(Length(_value), true);
  } else if (key == Key::V) {
    Insert(Clipboard::Text());
  } else if ((key == Key::C || key == Key::X) && count > 0 && content != TextContent::Password) {
    Clipboard::SetText(EncodeUtf8(DecodeUtf8(_value).substr(first, count)));
    if (key == Key::X) Insert({});
  }
}

// Filters what `Insert` adds; `SetValue` does not apply it, so text set by code may hold other
// characters.
bool TextField::Accepts(char32_t c) const {
  if (c < ' ' || c == 0x7F) return c == '\n' && multiline;
  const bool digit = c >= '0' && c <= '9';
  switch (content) {
    case TextContent::Integer: return digit || c == '-';
    case TextContent::Decimal: return digit || c == '-' || c == '.';
    // The test for ASCII comes first because `std::isalnum` is defined only for values of an
    // unsigned char and EOF.
    case TextContent::Alphanumeric: return c < 0x80 && std::isalnum(static_cast<int>(c));
    default: return true;
  }
}

void TextField::Insert(std::string_view text) {
  std::u32string characters = DecodeUtf8(_value), added = DecodeUtf8(text);
  std::erase_if(added, [this](char32_t c) { return !Accepts(c); });
  // Text with no acceptable character leaves the selection alone, whereas empty text is a request
  // to delete it.
  if (added.empty() && !text.empty()) return;
  const int first = std::min(_caret, _anchor);
  characters.erase(first, std::abs(_caret - _anchor));
  // The room is counted after the selection has gone: with `maxLength` 10, eight characters and
  // three of them selected, five may go in.
  if (maxLength > 0) added = added.substr(0, std::max<std::ptrdiff_t>(0, maxLength - std::ssize(characters)));
  _caret = first + static_cast<int>(added.size());
  SetValue(EncodeUtf8(characters.insert(first, added)));
}

void TextField::Erase(int direction) {
  // Without a selection, one character is selected and then removed. At either end of the text
  // `MoveCaret` clamps, so nothing is erased.
  if (_caret == _anchor) MoveCaret(_caret + direction, true);
  Insert({});
}

void TextField::MoveCaret(int to, bool select) {
  _caret = std::clamp(to, 0, Length(_value));
  if (!select) _anchor = _caret;
  Show();
}

// Uses `display` unchecked; `OnClick` and `Show` test it before they call.
Rect TextField::CaretRect(int index) const {
  return display->Block().Caret(index, display->GetRect().LocalRect(), display->style.align);
}

void TextField::Show() {
  if (placeholder) placeholder->SetEnabled(_value.empty());
  if (!display) return;
  // Typed markup is shown as it stands. A password shows one mark for each character, so caret
  // indices fit the shown text as well.
  display->style.rich = false;
  display->wrap = multiline;
  display->SetText(content == TextContent::Password ? EncodeUtf8(std::u32string(Length(_value), U'•')) : _value);

  // The text slides to keep the caret in sight.
  UiRect& rect = display->GetRect();
  Vec2 slide;
  if (_editing) {
    const Rect caret = CaretRect(_caret);
    // With the right edge at 200 and the caret at 230, x becomes 200 - 4 - 230 = -34. A caret
    // below the bottom edge pushes the text up likewise.
    slide = {Min(0, rect.LocalRect().Max().x - CARET_ROOM - caret.x), Max(0, rect.LocalRect().y - caret.y)};
  }
  // Replaces the old slide with the new one and keeps the rect's own position; when editing ends
  // the slide is zero and the text returns.
  rect.SetAnchoredPosition(rect.AnchoredPosition() + slide - _slide);
  _slide = slide;
}

}  // namespace velkor
