#pragma once
#include <string>

namespace mysql_detail {

// A result column: its name and the server's type for it (enum_field_types).
struct Column {
  std::string name;
  int type;
  bool operator==(const Column&) const = default;
};

}  // namespace mysql_detail
