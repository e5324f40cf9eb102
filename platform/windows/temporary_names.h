#pragma once
// The names of a copy's temporary beside its target, ".~NAME.UNIQUE.tmp":
// hidden, and told apart from every other file by the copy that cleans up
// after interrupted ones.
#include <string>
#include <string_view>

inline constexpr char kTemporaryPrefix[] = ".~";
inline constexpr char kTemporarySuffix[] = ".tmp";

inline std::string TemporaryName(const std::string& target, std::string_view unique) {
  return kTemporaryPrefix + target + "." + std::string(unique) + kTemporarySuffix;
}

template <class Char>
bool IsTemporaryName(std::basic_string_view<Char> name) {
  constexpr std::size_t prefix = sizeof kTemporaryPrefix - 1, suffix = sizeof kTemporarySuffix - 1;
  if (name.size() <= prefix + suffix) return false;
  for (std::size_t i = 0; i < prefix; ++i)
    if (name[i] != static_cast<Char>(kTemporaryPrefix[i])) return false;
  for (std::size_t i = 0; i < suffix; ++i)
    if (name[name.size() - suffix + i] != static_cast<Char>(kTemporarySuffix[i])) return false;
  return true;
}
