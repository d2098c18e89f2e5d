#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

// The names of a scoped enum's values in 0..63, taken from the compiler so that no list has to be kept by hand.

namespace velkor {
namespace detail {

inline constexpr int NAMED_ENUM_VALUES = 64;

template <auto VALUE>
constexpr std::string_view NameOfEnumValue() {
  constexpr std::string_view SIGNATURE = __PRETTY_FUNCTION__;  // "... [VALUE = velkor::Team::Red]", or "...Team)9]"
  constexpr std::size_t START = SIGNATURE.find_last_of(":) ") + 1;
  return SIGNATURE[START - 1] == ':' ? SIGNATURE.substr(START, SIGNATURE.size() - 1 - START) : std::string_view{};
}

template <class Enum, int... VALUES>
constexpr auto NamesOf(std::integer_sequence<int, VALUES...>) {
  return std::array{NameOfEnumValue<static_cast<Enum>(VALUES)>()...};
}

}  // namespace detail

/// Indexed by value; empty where the enum has no such value.
template <class Enum>
inline constexpr auto ENUM_NAMES = detail::NamesOf<Enum>(std::make_integer_sequence<int, detail::NAMED_ENUM_VALUES>{});

template <class Enum>
constexpr std::string_view EnumName(Enum value) {
  const auto index = static_cast<std::size_t>(value);
  return index < ENUM_NAMES<Enum>.size() ? ENUM_NAMES<Enum>[index] : std::string_view{};
}

template <class Enum>
constexpr std::optional<Enum> ParseEnum(std::string_view name) {
  for (int value = 0; value < detail::NAMED_ENUM_VALUES && !name.empty(); ++value) {
    if (ENUM_NAMES<Enum>[value] == name) return static_cast<Enum>(value);
  }
  return std::nullopt;
}

}  // namespace velkor
