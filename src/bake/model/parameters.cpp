/*
 * Replaces parameters and sums in a tree of JSON parts. FillIn walks the tree and hands texts that
 * begin with "=" to Calculator, a recursive-descent parser in which Sum calls Product, Product
 * calls Factor, and Factor returns to Sum for brackets. All of them eat from the front of the same
 * remaining text.
 */
#include "bake/model/parameters.h"

#include <charconv>

namespace velkor::bake {
namespace {

const Json& Parameter(const Json& parameters, std::string_view name) {
  if (!parameters.Has(name)) throw JsonError(fmt::format("there is no parameter \"{}\"", name));
  return parameters[name];
}

/// Numbers, parameters, + - * / and brackets.
class Calculator {
 public:
  Calculator(std::string_view text, const Json& parameters) : _text(text), _rest(text), _parameters(parameters) {}

  // Text left over fails, as in "2 3", and so does a result that is not finite, as in "1/0".
  double Result() {
    const double value = Sum();
    Expect(_rest.empty() && std::isfinite(value));
    return value;
  }

 private:
  void Expect(bool condition) const {
    if (!condition) throw JsonError(fmt::format("cannot work out \"{}\"", _text));
  }

  // Blanks are dropped even when the symbol is not there; Factor relies on this to find its word
  // at the very front.
  bool Take(char symbol) {
    while (_rest.starts_with(' ')) _rest.remove_prefix(1);
    if (!_rest.starts_with(symbol)) return false;
    _rest.remove_prefix(1);
    return true;
  }

  // Works from left to right, so "8-3-2" is 3.
  double Sum() {
    for (double value = Product();;) {
      if (Take('+')) {
        value += Product();
      } else if (Take('-')) {
        value -= Product();
      } else {
        return value;
      }
    }
  }

  double Product() {
    for (double value = Factor();;) {
      if (Take('*')) {
        value *= Factor();
      } else if (Take('/')) {
        value /= Factor();
      } else {
        return value;
      }
    }
  }

  double Factor() {
    // Binds to the single factor, so "2*-3" works.
    if (Take('-')) return -Factor();
    if (Take('(')) {
      const double value = Sum();
      Expect(Take(')'));
      return value;
    }
    // An operator ends a word, so names cannot contain "-", and "1e-3" breaks into "1e" and is
    // refused.
    const std::string_view word = _rest.substr(0, _rest.find_first_of(" +-*/()"));
    _rest.remove_prefix(word.size());
    Expect(!word.empty());
    if (std::isalpha(static_cast<unsigned char>(word[0]))) return Parameter(_parameters, word).AsDouble();
    double number = 0;
    // The whole word must be a number, so "3m" fails.
    Expect(std::from_chars(word.data(), word.data() + word.size(), number).ptr == word.data() + word.size());
    return number;
  }

  std::string_view _text, _rest;
  const Json& _parameters;
};

// Children come first and a replaced value is not walked again, so a "$" inside a parameter's own
// value stays as it is. Values that are not text read as empty and are left alone.
void FillIn(Json& value, const Json& parameters) {
  for (Json& item : value.Items()) FillIn(item, parameters);
  for (Json::Member& member : value.Members()) FillIn(member.value, parameters);
  const std::string text = value.StringOr();
  if (text.starts_with('=')) {
    value = Calculator(std::string_view(text).substr(1), parameters).Result();
  } else if (const std::size_t sign = text.find('$'); sign != std::string::npos) {
    const Json& parameter = Parameter(parameters, text.substr(sign + 1));
    // A lone "$name" keeps the parameter's type, so a number stays a number. After a prefix the
    // parameter must be text: "Gear$side" with "L" gives "GearL".
    value = sign == 0 ? parameter : Json(text.substr(0, sign) + parameter.AsString());
  }
}

}  // namespace

// Works on a copy, so the same parts can be filled again with other parameters.
Json FillParameters(const Json& parts, const Json& parameters) {
  Json filled = parts;
  FillIn(filled, parameters);
  return filled;
}

}  // namespace velkor::bake
