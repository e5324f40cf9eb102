#pragma once
#include <string>
#include <string_view>

namespace mysql_detail {

// A result column: its name and the server's type for it (enum_field_types).
struct Column {
  std::string name;
  int type;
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
