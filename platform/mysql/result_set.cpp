#include "platform/mysql/result_set.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/mysql/database.h"

namespace mysql_detail {
namespace {

// The rows of a text-protocol result, read whole as they arrive and packed:
// each row is a table of cell offsets followed by the cells' bytes, so a row
// costs its data and four bytes a cell.
class TextResult : public ResultSet {
 public:
  TextResult(MYSQL* mysql, MYSQL_RES* res) {
    const unsigned count = mysql_num_fields(res);
    MYSQL_FIELD* fields = mysql_fetch_fields(res);
    for (unsigned i = 0; i < count; ++i) columns_.push_back({fields[i].name, fields[i].type});
    while (MYSQL_ROW row = mysql_fetch_row(res)) Keep(row, mysql_fetch_lengths(res), count);
    const unsigned error = mysql_errno(mysql);
    mysql_free_result(res);
    if (error) throw EmySQLDatabaseError(mysql_error(mysql), error);
  }

  int RowCount() const override { return static_cast<int>(rows_.size()); }
  void Seek(int row) override {
    offsets_ = reinterpret_cast<const std::uint32_t*>(rows_[static_cast<std::size_t>(row)]);
    current_ = row;
  }
  bool IsNull(int column) const override { return (offsets_[column] & kNull) != 0; }
  std::string_view Cell(int column) const override {
    const std::uint32_t begin = offsets_[column] & ~kNull, end = offsets_[column + 1] & ~kNull;
    const char* data = reinterpret_cast<const char*>(offsets_ + columns_.size() + 1);
    return {data + begin, end - begin};
  }

 private:
  static constexpr std::uint32_t kNull = 0x80000000u;
  static constexpr std::size_t kChunk = 1 << 20;

  void Keep(MYSQL_ROW row, const unsigned long* lengths, unsigned count) {
    std::size_t size = (count + 1) * sizeof(std::uint32_t);
    for (unsigned i = 0; i < count; ++i) size += lengths[i];
    char* at = Allocate(size);
    auto* offsets = reinterpret_cast<std::uint32_t*>(at);
    char* data = at + (count + 1) * sizeof(std::uint32_t);
    std::uint32_t position = 0;
    for (unsigned i = 0; i < count; ++i) {
      offsets[i] = row[i] ? position : (position | kNull);
      if (row[i]) std::memcpy(data + position, row[i], lengths[i]);
      position += static_cast<std::uint32_t>(lengths[i]);
    }
    offsets[count] = position;
    rows_.push_back(at);
  }
  // Room in the current chunk, kept 4-byte aligned for the offset tables.
  char* Allocate(std::size_t size) {
    size = (size + 3) & ~std::size_t{3};
    if (chunks_.empty() || used_ + size > capacity_) {
      capacity_ = std::max(kChunk, size);
      chunks_.push_back(std::make_unique<char[]>(capacity_));
      used_ = 0;
    }
    char* at = chunks_.back().get() + used_;
    used_ += size;
    return at;
  }

  std::vector<std::unique_ptr<char[]>> chunks_;
  std::size_t used_ = 0, capacity_ = 0;
  std::vector<const char*> rows_;
  const std::uint32_t* offsets_ = nullptr;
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
    for (MYSQL_ROWS* row = mysql_stmt_row_tell(stmt_); row; row = row->next) rows_.push_back(row);
  }
  int RowCount() const override { return static_cast<int>(rows_.size()); }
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
  std::vector<MYSQL_ROW_OFFSET> rows_;
};

}  // namespace

std::unique_ptr<ResultSet> StoreTextResult(MYSQL* mysql) {
  MYSQL_RES* res = mysql_use_result(mysql);
  if (!res) {
    if (mysql_field_count(mysql) != 0) throw EmySQLDatabaseError(mysql_error(mysql), mysql_errno(mysql));
    return nullptr;
  }
  return std::make_unique<TextResult>(mysql, res);
}

std::unique_ptr<ResultSet> StoreStatementResult(MYSQL_STMT* stmt, MYSQL_RES* meta) {
  if (!meta) return nullptr;
  if (mysql_stmt_store_result(stmt)) throw EmySQLDatabaseError(mysql_stmt_error(stmt), mysql_stmt_errno(stmt));
  return std::make_unique<StatementResult>(stmt, meta);
}

}  // namespace mysql_detail
