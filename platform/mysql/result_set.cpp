#include "platform/mysql/result_set.h"

#include <cstdio>

#include "platform/mysql/database.h"

namespace mysql_detail {
namespace {

void CollectRows(MYSQL_ROW_OFFSET first, std::vector<MYSQL_ROW_OFFSET>& rows) {
  for (MYSQL_ROWS* row = first; row; row = row->next) rows.push_back(row);
}

class TextResult : public ResultSet {
 public:
  explicit TextResult(MYSQL_RES* res) : res_(res) {
    unsigned count = mysql_num_fields(res_);
    MYSQL_FIELD* fields = mysql_fetch_fields(res_);
    for (unsigned i = 0; i < count; ++i) columns_.push_back({fields[i].name, fields[i].type});
    CollectRows(mysql_row_tell(res_), rows_);
  }
  ~TextResult() override { mysql_free_result(res_); }

  void Seek(int row) override {
    if (row == current_) return;
    mysql_row_seek(res_, rows_[static_cast<std::size_t>(row)]);
    data_ = mysql_fetch_row(res_);
    lengths_ = mysql_fetch_lengths(res_);
    current_ = row;
  }
  bool IsNull(int column) const override { return data_[column] == nullptr; }
  std::string_view Cell(int column) const override {
    return data_[column] ? std::string_view(data_[column], lengths_[column]) : std::string_view();
  }

 private:
  MYSQL_RES* res_;
  MYSQL_ROW data_ = nullptr;
  unsigned long* lengths_ = nullptr;
};

bool IsTemporal(int type) {
  return type == MYSQL_TYPE_DATE || type == MYSQL_TYPE_NEWDATE || type == MYSQL_TYPE_DATETIME ||
         type == MYSQL_TYPE_TIMESTAMP || type == MYSQL_TYPE_TIME;
}

bool IsInteger(int type) {
  return type == MYSQL_TYPE_TINY || type == MYSQL_TYPE_SHORT || type == MYSQL_TYPE_LONG ||
         type == MYSQL_TYPE_INT24 || type == MYSQL_TYPE_LONGLONG || type == MYSQL_TYPE_YEAR;
}

// Cells of a prepared statement's row, turned into the texts the text protocol gives.
class StatementResult : public ResultSet {
 public:
  explicit StatementResult(MYSQL_STMT* stmt, MYSQL_RES* meta) : stmt_(stmt) {
    unsigned count = mysql_num_fields(meta);
    MYSQL_FIELD* fields = mysql_fetch_fields(meta);
    binds_.resize(count);
    slots_.resize(count);
    for (unsigned i = 0; i < count; ++i) {
      columns_.push_back({fields[i].name, fields[i].type});
      MYSQL_BIND& b = binds_[i];
      Slot& s = slots_[i];
      b.is_null = &s.isNull;
      b.length = &s.length;
      b.error = &s.error;
      if (IsInteger(fields[i].type)) {
        b.buffer_type = MYSQL_TYPE_LONGLONG;
        b.buffer = &s.integer;
        b.is_unsigned = (fields[i].flags & UNSIGNED_FLAG) != 0;
      } else if (fields[i].type == MYSQL_TYPE_FLOAT || fields[i].type == MYSQL_TYPE_DOUBLE) {
        b.buffer_type = MYSQL_TYPE_DOUBLE;
        b.buffer = &s.real;
      } else if (IsTemporal(fields[i].type)) {
        b.buffer_type = fields[i].type == MYSQL_TYPE_NEWDATE ? MYSQL_TYPE_DATE : static_cast<enum_field_types>(fields[i].type);
        b.buffer = &s.time;
      } else {
        b.buffer_type = MYSQL_TYPE_STRING;  // fetched column by column at its real length
        b.buffer = nullptr;
        b.buffer_length = 0;
      }
    }
    if (mysql_stmt_bind_result(stmt_, binds_.data())) throw EmySQLDatabaseError(mysql_stmt_error(stmt_), mysql_stmt_errno(stmt_));
    CollectRows(mysql_stmt_row_tell(stmt_), rows_);
  }
  ~StatementResult() override { mysql_stmt_free_result(stmt_); }

  void Seek(int row) override {
    if (row == current_) return;
    mysql_stmt_row_seek(stmt_, rows_[static_cast<std::size_t>(row)]);
    int status = mysql_stmt_fetch(stmt_);
    if (status == 1) throw EmySQLDatabaseError(mysql_stmt_error(stmt_), mysql_stmt_errno(stmt_));
    for (std::size_t i = 0; i < slots_.size(); ++i) ToText(static_cast<unsigned>(i));
    current_ = row;
  }
  bool IsNull(int column) const override { return slots_[static_cast<std::size_t>(column)].isNull; }
  std::string_view Cell(int column) const override { return slots_[static_cast<std::size_t>(column)].text; }

 private:
  struct Slot {
    my_bool isNull = 0;
    my_bool error = 0;
    unsigned long length = 0;
    long long integer = 0;
    double real = 0;
    MYSQL_TIME time{};
    std::string text;
  };

  void ToText(unsigned i) {
    Slot& s = slots_[i];
    MYSQL_BIND& b = binds_[i];
    s.text.clear();
    if (s.isNull) return;
    char buffer[64];
    const MYSQL_TIME& t = s.time;
    switch (b.buffer_type) {
      case MYSQL_TYPE_LONGLONG:
        std::snprintf(buffer, sizeof buffer, b.is_unsigned ? "%llu" : "%lld", s.integer);
        s.text = buffer;
        break;
      case MYSQL_TYPE_DOUBLE:
        std::snprintf(buffer, sizeof buffer, "%.17g", s.real);
        s.text = buffer;
        break;
      case MYSQL_TYPE_DATE:
        std::snprintf(buffer, sizeof buffer, "%04u-%02u-%02u", t.year, t.month, t.day);
        s.text = buffer;
        break;
      case MYSQL_TYPE_TIME:
        std::snprintf(buffer, sizeof buffer, "%s%02u:%02u:%02u", t.neg ? "-" : "", t.day * 24 + t.hour, t.minute, t.second);
        s.text = buffer;
        break;
      case MYSQL_TYPE_DATETIME:
      case MYSQL_TYPE_TIMESTAMP:
        std::snprintf(buffer, sizeof buffer, "%04u-%02u-%02u %02u:%02u:%02u", t.year, t.month, t.day, t.hour, t.minute, t.second);
        s.text = buffer;
        break;
      default: {
        s.text.resize(s.length);
        if (s.length == 0) break;
        MYSQL_BIND column{};
        column.buffer_type = MYSQL_TYPE_STRING;
        column.buffer = s.text.data();
        column.buffer_length = s.length;
        if (mysql_stmt_fetch_column(stmt_, &column, i, 0))
          throw EmySQLDatabaseError(mysql_stmt_error(stmt_), mysql_stmt_errno(stmt_));
      }
    }
  }

  MYSQL_STMT* stmt_;
  std::vector<MYSQL_BIND> binds_;
  std::vector<Slot> slots_;
};

}  // namespace

std::unique_ptr<ResultSet> StoreTextResult(MYSQL* mysql) {
  MYSQL_RES* res = mysql_store_result(mysql);
  if (!res) {
    if (mysql_field_count(mysql) != 0) throw EmySQLDatabaseError(mysql_error(mysql), mysql_errno(mysql));
    return nullptr;
  }
  return std::make_unique<TextResult>(res);
}

std::unique_ptr<ResultSet> StoreStatementResult(MYSQL_STMT* stmt, MYSQL_RES* meta) {
  if (!meta) return nullptr;
  if (mysql_stmt_store_result(stmt)) throw EmySQLDatabaseError(mysql_stmt_error(stmt), mysql_stmt_errno(stmt));
  return std::make_unique<StatementResult>(stmt, meta);
}

}  // namespace mysql_detail
