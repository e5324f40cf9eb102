#pragma once
// The names of a copy's temporary beside its target, ".~NAME.UNIQUE.tmp":
// told apart from every other file by the copy that cleans up after
// interrupted ones (and hidden on Linux by its leading dot).
#include <iterator>
#include <string>
#include <string_view>

inline constexpr char kTemporaryPrefix[] = ".~";
inline constexpr char kTemporarySuffix[] = ".tmp";

template <class Char>
std::basic_string<Char> TemporaryName(std::basic_string_view<Char> target, std::basic_string_view<Char> unique) {
  std::basic_string<Char> name(std::begin(kTemporaryPrefix), std::end(kTemporaryPrefix) - 1);
  name += target;
  name += Char('.');
  name += unique;
  name.append(std::begin(kTemporarySuffix), std::end(kTemporarySuffix) - 1);
  return name;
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
