#pragma once
#include <string>
#include <string_view>

namespace mysql_detail {

// How the component reads a column's text: every server type falls in one kind.
enum class ColumnKind { Null, Integer, Real, Decimal, Date, DateTime, Time, Text };

// A result column: its name and the kind of its server type.
struct Column {
  std::string name;
  ColumnKind kind;
  bool operator==(const Column&) const = default;
};

// Orders names without regard to ASCII case, and finds them by any text type.
struct CaseLess {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const {
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
      const int x = Fold(a[i]), y = Fold(b[i]);
      if (x != y) return x < y;
    }
    return a.size() < b.size();
  }
  static int Fold(char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : static_cast<unsigned char>(c); }
};

}  // namespace mysql_detail
