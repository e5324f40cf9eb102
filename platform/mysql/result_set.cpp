#include "platform/mysql/result_set.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/mysql/database.h"

namespace mysql_detail {
namespace {

// The one table of the server's column types.
ColumnKind KindOf(enum_field_types type) {
  switch (type) {
    case MYSQL_TYPE_NULL: return ColumnKind::Null;
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_LONGLONG:
    case MYSQL_TYPE_YEAR: return ColumnKind::Integer;
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE: return ColumnKind::Real;
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL: return ColumnKind::Decimal;
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_NEWDATE: return ColumnKind::Date;
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP: return ColumnKind::DateTime;
    case MYSQL_TYPE_TIME: return ColumnKind::Time;
    default: return ColumnKind::Text;  // characters, bytes, BIT, ENUM, SET and the rest, read as they come
  }
}

Column ColumnOf(const MYSQL_FIELD& field) { return {field.name, KindOf(field.type)}; }

// The rows of a text-protocol result, read whole as they arrive and packed:
// each row is a table of cell offsets followed by the cells' bytes, so a row
// costs its data and four bytes a cell.
class TextResult : public ResultSet {
 public:
  TextResult(MYSQL* mysql, MYSQL_RES* res) {
    const unsigned count = mysql_num_fields(res);
    MYSQL_FIELD* fields = mysql_fetch_fields(res);
    for (unsigned i = 0; i < count; ++i) columns_.push_back(ColumnOf(fields[i]));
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

// The cells of a prepared statement's rows as text. The client library writes
// every value in the text the text protocol gives for it, so a statement reads
// the same whether or not it has parameters.
class StatementResult : public ResultSet {
 public:
  StatementResult(MYSQL_STMT* stmt, MYSQL_RES* meta) : stmt_(stmt), binds_(mysql_num_fields(meta)), slots_(binds_.size()) {
    MYSQL_FIELD* fields = mysql_fetch_fields(meta);
    for (std::size_t i = 0; i < binds_.size(); ++i) {
      columns_.push_back(ColumnOf(fields[i]));
      MYSQL_BIND& b = binds_[i];
      Slot& s = slots_[i];
      b.buffer_type = MYSQL_TYPE_STRING;
      b.buffer = s.text;
      b.buffer_length = sizeof s.text;
      b.length = &s.length;
      b.is_null = &s.isNull;
      b.error = &s.error;
    }
    if (mysql_stmt_bind_result(stmt_, binds_.data())) throw EmySQLDatabaseError(mysql_stmt_error(stmt_), mysql_stmt_errno(stmt_));
    for (MYSQL_ROWS* row = mysql_stmt_row_tell(stmt_); row; row = row->next) rows_.push_back(row);
  }
  int RowCount() const override { return static_cast<int>(rows_.size()); }
  ~StatementResult() override { mysql_stmt_free_result(stmt_); }

  void Seek(int row) override {
    if (row == current_) return;
    mysql_stmt_row_seek(stmt_, rows_[static_cast<std::size_t>(row)]);
    if (mysql_stmt_fetch(stmt_) == 1) throw EmySQLDatabaseError(mysql_stmt_error(stmt_), mysql_stmt_errno(stmt_));
    for (std::size_t i = 0; i < slots_.size(); ++i)
      if (IsLong(slots_[i])) FetchLong(static_cast<unsigned>(i));
    current_ = row;
  }
  bool IsNull(int column) const override { return slots_[static_cast<std::size_t>(column)].isNull; }
  std::string_view Cell(int column) const override {
    const Slot& s = slots_[static_cast<std::size_t>(column)];
    if (s.isNull) return {};
    return IsLong(s) ? std::string_view(s.longText) : std::string_view(s.text, s.length);
  }

 private:
  // Numbers and dates always fit the slot; a longer text is fetched again whole.
  struct Slot {
    char text[320];
    unsigned long length = 0;
    my_bool isNull = 0;
    my_bool error = 0;
    std::string longText;
  };

  static bool IsLong(const Slot& s) { return !s.isNull && s.length > sizeof s.text; }

  void FetchLong(unsigned i) {
    Slot& s = slots_[i];
    s.longText.resize(s.length);
    MYSQL_BIND column{};
    column.buffer_type = MYSQL_TYPE_STRING;
    column.buffer = s.longText.data();
    column.buffer_length = s.length;
    if (mysql_stmt_fetch_column(stmt_, &column, i, 0)) throw EmySQLDatabaseError(mysql_stmt_error(stmt_), mysql_stmt_errno(stmt_));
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

std::unique_ptr<ResultSet> StoreStatementResult(MYSQL_STMT* stmt) {
  // The columns of this execution, which the server gives anew each time.
  std::unique_ptr<MYSQL_RES, decltype(&mysql_free_result)> meta(mysql_stmt_result_metadata(stmt), mysql_free_result);
  if (!meta) return nullptr;
  if (mysql_stmt_store_result(stmt)) throw EmySQLDatabaseError(mysql_stmt_error(stmt), mysql_stmt_errno(stmt));
  return std::make_unique<StatementResult>(stmt, meta.get());
}

}  // namespace mysql_detail
