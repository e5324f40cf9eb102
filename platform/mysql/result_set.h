#pragma once
// A result read whole from the server, walked row by row.
#include <mysql.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/mysql/column.h"

namespace mysql_detail {

class ResultSet {
 public:
  virtual ~ResultSet() = default;
  const std::vector<Column>& Columns() const { return columns_; }
  virtual int RowCount() const = 0;
  // Makes a row current; its cells stay valid until the next Seek.
  virtual void Seek(int row) = 0;
  virtual bool IsNull(int column) const = 0;
  virtual std::string_view Cell(int column) const = 0;

 protected:
  std::vector<Column> columns_;
  int current_ = -1;
};

// The result of the statement just run on the connection (text protocol), or null when it has none.
std::unique_ptr<ResultSet> StoreTextResult(MYSQL* mysql);
// The result of the prepared statement just executed, or null when it has none.
std::unique_ptr<ResultSet> StoreStatementResult(MYSQL_STMT* stmt);

}  // namespace mysql_detail
