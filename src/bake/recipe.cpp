/*
 * Reads a JSON document through small handles, each a pointer to a value and the path that led
 * there, so that errors can name file and field. Looking up a key notes the object and the member
 * in the document that all handles share. `RefuseUnknownFields` compares these notes with what the
 * objects hold, so it belongs after all other reading.
 */
#include "bake/recipe.h"

#include <mutex>

#include "engine/base/text.h"

namespace velkor::bake {

// Lives as long as any handle to it, which keeps their raw pointers valid. The sets know values by
// address, so `root` must stay unchanged.
struct Recipe::Document {
  std::string file;
  Json root;
  std::mutex mutex;
  std::unordered_set<const Json*> opened;  ///< objects that were looked into
  std::unordered_set<const Json*> asked;
};

// `_document` is declared before `_value`, so it exists when the address of its root is taken.
Recipe::Recipe(std::string file, Json json)
    : _document(std::make_shared<Document>(std::move(file), std::move(json))), _value(&_document->root) {}

Recipe Recipe::Child(const Json& value, std::string path) const {
  Recipe child = *this;
  child._value = &value;
  child._path = std::move(path);
  return child;
}

Recipe Recipe::operator[](std::string_view key) const {
  // A missing value passes, so a chain of lookups may run through absent fields; the error comes
  // only when a value is required at its end.
  if (*this) Expect(_value->IsObject(), "an object");
  const Json& member = (*_value)[key];
  const std::lock_guard lock(_document->mutex);
  _document->opened.insert(_value);
  _document->asked.insert(&member);
  return Child(member, _path.empty() ? std::string(key) : fmt::format("{}.{}", _path, key));
}

Recipe Recipe::operator[](int index) const {
  if (*this) Expect(_value->IsArray(), "a list");
  return Child((*_value)[index], fmt::format("{}[{}]", _path, index));
}

std::vector<Recipe> Recipe::Items() const {
  if (*this) Expect(_value->IsArray(), "a list");
  std::vector<Recipe> items;
  for (int i = 0; i < std::ssize(_value->Items()); ++i) items.push_back((*this)[i]);
  return items;
}

std::vector<std::pair<std::string, Recipe>> Recipe::Members() const {
  if (*this) Expect(_value->IsObject(), "an object");
  std::vector<std::pair<std::string, Recipe>> members;
  // Going through the key lookup is what marks each member as asked for.
  for (const auto& member : _value->Members()) members.emplace_back(member.key, (*this)[member.key]);
  return members;
}

bool Recipe::Bool() const {
  Expect(_value->IsBool(), "true or false");
  return _value->AsBool();
}

int Recipe::Int() const {
  // The range test refuses whole numbers that an int cannot hold, such as 3000000000, rather than
  // cutting them short.
  Expect(_value->IsInteger() && std::in_range<int>(_value->AsInt64()), "a whole number");
  return _value->AsInt();
}

float Recipe::Float() const {
  Expect(_value->IsNumber(), "a number");
  return _value->AsFloat();
}

std::string Recipe::String() const {
  Expect(_value->IsString(), "a text");
  return _value->AsString();
}

std::vector<float> Recipe::Floats() const {
  Expect(_value->IsArray(), "a list of numbers");
  std::vector<float> numbers;
  for (const Recipe& item : Items()) numbers.push_back(item.Float());
  return numbers;
}

Vec2 Recipe::Vector2() const {
  Expect(_value->Items().size() == 2, "two numbers");
  const auto numbers = Floats();
  return {numbers[0], numbers[1]};
}

Vec3 Recipe::Vector3() const {
  Expect(_value->Items().size() == 3, "three numbers");
  const auto numbers = Floats();
  return {numbers[0], numbers[1], numbers[2]};
}

Color Recipe::Colour() const {
  // Three channels get an alpha of 1. Anything but a list of three or four is tried as text.
  if (const auto count = _value->Items().size(); count == 3 || count == 4) {
    const auto channels = Floats();
    return {channels[0], channels[1], channels[2], count == 4 ? channels[3] : 1};
  }
  const auto color = Color::Parse(_value->StringOr());
  Expect(color.has_value(), "a colour");
  return *color;
}

int Recipe::Choice(std::span<const std::string_view> names) const {
  const std::string text = String();
  std::vector<std::string> known;
  for (int i = 0; i < std::ssize(names); ++i) {
    // An empty name keeps its number but cannot be chosen: among "", "low" and "high", the text
    // "High" gives 2.
    if (names[i].empty()) continue;
    if (EqualsIgnoreCase(names[i], text)) return i;
    known.emplace_back(names[i]);
  }
  Fail(fmt::format("\"{}\" is not one of {}", text, Join(known, ", ")));
}

void Recipe::Expect(bool isRightKind, std::string_view kind) const {
  // Reads "must be a number" for a wrong value and "is missing; it must be a number" for none.
  if (!isRightKind) Fail(fmt::format("{}must be {}", *this ? "" : "is missing; it ", kind));
}

void Recipe::Fail(std::string_view problem) const {
  throw BakeError(fmt::format("{}: {}{}{}", _document->file, _path, _path.empty() ? "" : ": ", problem));
}

void Recipe::RefuseUnknownFields() const {
  if (_value->IsArray()) {
    for (const Recipe& item : Items()) item.RefuseUnknownFields();
  }
  // Nobody has claimed to know the fields of an object that was never looked into, so they are let
  // through.
  if (!_document->opened.contains(_value)) return;
  for (const auto& member : _value->Members()) {
    // Must be read before the lookup in the next line, which itself marks the member as asked for.
    const bool known = _document->asked.contains(&member.value);
    const Recipe field = (*this)[member.key];
    field.Require(known, "unknown field");
    field.RefuseUnknownFields();
  }
}

}  // namespace velkor::bake
