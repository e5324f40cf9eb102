/*
 * Runs SQL for a query component and exposes the rows through a cursor and fields. Open, ExecSQL
 * and Refresh all reach Run, which parses the text for named parameters and then sends it plainly
 * or as a prepared statement. A wanted result goes to TakeResult, which matches fields to columns
 * and moves to the first row. Prepared statements are cached by server text and belong to one
 * connection generation. A statement's result still reads through its handle, so it must be closed
 * before that statement is run again or dropped.
 */
#include "platform/mysql/query.h"

#include <errmsg.h>
#include <mysql.h>

#include <cctype>
#include <charconv>
#include <algorithm>
#include <cmath>

#include "platform/mysql/result_set.h"
#include "platform/runtime/numbers.h"

namespace {

std::string Lower(const std::string& s) {
  // The cast to unsigned char matters: std::tolower is undefined for negative char values.
  std::string out = s;
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// "digits with an optional sign and at most one decimal point, blanks around it allowed"
bool ReadsAsNumber(const std::string& text, std::string& number) {
  // " -12.5 " is accepted and handed back as "-12.5"; "1.2.3", "." and "1e5" are turned down. The
  // output may be written even when the answer is false.
  std::size_t begin = text.find_first_not_of(' '), end = text.find_last_not_of(' ');
  if (begin == std::string::npos) return false;
  number = text.substr(begin, end - begin + 1);
  std::size_t i = number[0] == '+' || number[0] == '-' ? 1 : 0;
  int digits = 0, points = 0;
  for (; i < number.size(); ++i) {
    if (std::isdigit(static_cast<unsigned char>(number[i]))) ++digits;
    else if (number[i] == '.') ++points;
    else return false;
  }
  return digits > 0 && points <= 1;
}

}  // namespace

// A statement text with parameters, prepared on the server.
struct TmySQLQuery::Statement {
  MYSQL_STMT* stmt = nullptr;
  unsigned generation = 0;  // of the connection it belongs to
  ~Statement() {
    if (stmt) mysql_stmt_close(stmt);
  }
};

namespace {

// Whether the columns the server sent with this execution are no longer those
// the statement was prepared with (a table changed since): the client library
// keeps the names of the preparation, so only the connection's copy of what
// the server sent tells.
bool ColumnsChanged(MYSQL* mysql, MYSQL_STMT* stmt) {
  const unsigned count = mysql_stmt_field_count(stmt);
  const MYSQL_FIELD* prepared = mariadb_stmt_fetch_fields(stmt);
  // Without columns, or without a matching field list on the connection, there is nothing to
  // compare and the statement counts as unchanged.
  if (count == 0 || !prepared || !mysql->fields || mysql->field_count != count) return false;
  for (unsigned i = 0; i < count; ++i)
    if (std::string_view(mysql->fields[i].name) != prepared[i].name) return true;
  return false;
}

}  // namespace

// ---- parameters ----

void TmySQLParam::SetNumber(const std::string& value) {
  // The form of the number is not checked here but in RunPrepared, so a bad value is reported when
  // the query runs.
  form_ = Form::Number;
  value_ = value;
}

void TmySQLParam::SetText(const std::string& value) {
  form_ = Form::Text;
  value_ = value;
}

TmySQLQuery::TmySQLQuery(TComponent* owner) : TComponent(owner) {}

// Closing first frees the result while its prepared statement still exists, and unbinds the
// persistent fields before the base class goes.
TmySQLQuery::~TmySQLQuery() { Close(); }

void TmySQLQuery::Fail(const std::string& message) const { throw EmySQLDatabaseError(Name + ": " + message); }

void TmySQLQuery::PrepareParameters() {
  // The change counter avoids building the text on each call. The text comparison below it then
  // spares a new parse when the same SQL was assigned again.
  if (SQL.Changes() == parsedChanges_) return;
  parsedChanges_ = SQL.Changes();
  std::string text = SQL.Text();
  if (text == parsedText_) return;
  parsedText_ = text;
  serverText_.clear();
  paramOrder_.clear();
  paramNames_.clear();
  std::map<std::string, TmySQLParam> kept;
  char quote = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (quote) {
      // A backslash protects the next character in '...' and "..." but is ordinary inside
      // backticks. A doubled quote needs no case of its own: the first closes the string and the
      // second opens it again.
      if (c == '\\' && quote != '`' && i + 1 < text.size()) {
        serverText_ += c;
        c = text[++i];
      } else if (c == quote) {
        quote = 0;
      }
    } else if (c == '\'' || c == '"' || c == '`') {
      quote = c;
    } else if (c == ':' && i + 1 < text.size() && (std::isalpha(static_cast<unsigned char>(text[i + 1])) || text[i + 1] == '_')) {
      // "id = :Id AND t = ':x'" becomes "id = ? AND t = ':x'", with "id" in paramOrder_ and "Id"
      // in paramNames_. A colon before a digit or "=" is left as text.
      std::size_t end = i + 1;
      while (end < text.size() && IsNameChar(text[end])) ++end;
      std::string written = text.substr(i + 1, end - i - 1);
      std::string name = Lower(written);
      paramOrder_.push_back(name);
      paramNames_.push_back(written);
      // Values survive a change of text when the name is still used; a new name starts unset. It
      // is a copy, not a move, because the same name may occur again further on.
      kept[name] = params_[name];
      serverText_ += '?';
      // The loop's own increment then lands on the character after the name.
      i = end - 1;
      continue;
    }
    serverText_ += c;
  }
  params_ = std::move(kept);
  // The pointer stays good as more texts are added, because std::map does not move its elements.
  // The slot may still be empty; RunPrepared fills it.
  statement_ = paramOrder_.empty() ? nullptr : &statements_[serverText_];
}

TmySQLParam& TmySQLQuery::ParamByName(const std::string& name) {
  // Parsing first makes the names match the present SQL. The returned reference lasts until a
  // changed text is parsed, which replaces the map.
  PrepareParameters();
  auto it = params_.find(Lower(name));
  if (it == params_.end()) throw EDatabaseError(Name + ": Parameter '" + name + "' not found");
  return it->second;
}

// ---- running statements ----

void TmySQLQuery::Open() {
  if (Active()) return;
  Run(true);
}

void TmySQLQuery::ExecSQL() {
  Close();
  Run(false);
}

void TmySQLQuery::Close() {
  // Only persistent fields are unbound. Those made at open are kept, so that reopening with the
  // same columns reuses them.
  for (TField* field : persistent_) field->Bind(-1, mysql_detail::ColumnKind::Null);
  result_.reset();
  row_ = 0;
  eof_ = true;
}

void TmySQLQuery::Run(bool wantResult) {
  if (!Database || !Database->Connected()) Fail("Database not connected");
  PrepareParameters();
  if (paramOrder_.empty()) RunText(wantResult);
  else RunPrepared(wantResult);
}

void TmySQLQuery::RunText(bool wantResult) {
  MYSQL* mysql = Database->Handle();
  if (mysql_real_query(mysql, serverText_.data(), serverText_.size())) Database->RaiseError();
  insertId_ = mysql_insert_id(mysql);
  // The rows are read even when unwanted, because the connection cannot take another command while
  // a result is pending.
  auto result = mysql_detail::StoreTextResult(mysql);
  if (wantResult) TakeResult(std::move(result));
}

void TmySQLQuery::RunPrepared(bool wantResult) {
  // Every value is checked before anything goes to the server.
  std::vector<std::string> values;
  std::vector<bool> numbers;
  for (std::size_t i = 0; i < paramOrder_.size(); ++i) {
    const TmySQLParam& param = params_[paramOrder_[i]];
    if (param.form_ == TmySQLParam::Form::Unset) Fail("No value for parameter '" + paramNames_[i] + "'");
    std::string value = param.value_;
    // On success value holds the number without its surrounding blanks, and that is what is sent.
    if (param.form_ == TmySQLParam::Form::Number && !ReadsAsNumber(param.value_, value))
      Fail("'" + param.value_ + "' is not a valid number for parameter '" + paramNames_[i] + "'");
    values.push_back(value);
    numbers.push_back(param.form_ == TmySQLParam::Form::Number);
  }

  // The binds hold pointers into values and lengths, so neither may be resized from here until the
  // statement has executed. Value-initialisation also zeroes the members not set below.
  std::vector<MYSQL_BIND> binds(values.size());
  std::vector<unsigned long> lengths(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    lengths[i] = values[i].size();
    // Numbers travel as decimal text, so they keep all their digits instead of passing through a
    // double.
    binds[i].buffer_type = numbers[i] ? MYSQL_TYPE_NEWDECIMAL : MYSQL_TYPE_STRING;
    binds[i].buffer = values[i].data();
    binds[i].buffer_length = lengths[i];
    binds[i].length = &lengths[i];
  }

  // A statement text is prepared once per connection. When a table changed
  // its columns since, the execution that shows it is not used: the statement
  // is prepared again and run once more, which only statements with rows
  // (selections, which change nothing) can need.
  MYSQL* mysql = Database->Handle();
  std::unique_ptr<Statement>& statement = *statement_;
  for (bool again = false;; again = true) {
    // A new connection generation makes the cached handle useless, so it is replaced before use.
    if (!statement || statement->generation != Database->Generation()) {
      statement.reset();
      // Built aside so that a failed prepare closes the new handle and leaves the cache slot
      // empty.
      auto fresh = std::make_unique<Statement>();
      fresh->stmt = mysql_stmt_init(mysql);
      if (!fresh->stmt) Database->RaiseError();
      if (mysql_stmt_prepare(fresh->stmt, serverText_.data(), serverText_.size()))
        throw EmySQLDatabaseError(mysql_stmt_error(fresh->stmt), mysql_stmt_errno(fresh->stmt));
      fresh->generation = Database->Generation();
      statement = std::move(fresh);
    }
    MYSQL_STMT* stmt = statement->stmt;
    // Binding is repeated for each execution because the buffers are local to this call.
    if (mysql_stmt_bind_param(stmt, binds.data()) || mysql_stmt_execute(stmt)) {
      // The message and code are copied out before the reset closes the handle that holds them.
      // After any failure the next run prepares afresh.
      EmySQLDatabaseError error(mysql_stmt_error(stmt), mysql_stmt_errno(stmt));
      statement.reset();
      if (error.ErrorCode == CR_NEW_STMT_METADATA && !again) continue;  // a column added or dropped
      throw error;
    }
    // At most one retry: on the second pass the result is taken as it comes.
    if (ColumnsChanged(mysql, stmt) && !again) {
      statement.reset();
      continue;
    }
    insertId_ = mysql_stmt_insert_id(stmt);
    auto result = mysql_detail::StoreStatementResult(stmt);
    if (wantResult) TakeResult(std::move(result));
    return;
  }
}

void TmySQLQuery::TakeResult(std::unique_ptr<mysql_detail::ResultSet> result) {
  // A statement without a result set leaves the query closed, even when it was run by Open.
  if (!result) return;
  result_ = std::move(result);
  // The same columns as at the last open keep their fields.
  const auto& columns = result_->Columns();
  if (columns != fieldColumns_) {
    fieldColumns_ = columns;
    fields_.clear();
    fieldIndex_.clear();
    // The remembered names point into fields_, so they must be dropped along with it.
    lookups_.clear();
    for (std::size_t i = 0; i < columns.size(); ++i) {
      // emplace ignores a name already present, so with two columns called "id" the first one is
      // found.
      fieldIndex_.emplace(columns[i].name, static_cast<int>(i));
      if (persistent_.empty())
        fields_.push_back(std::unique_ptr<TField>(new TField(*this, static_cast<int>(i), columns[i].name, columns[i].kind)));
    }
  }
  BindPersistentFields();
  First();
}

void TmySQLQuery::BindPersistentFields() {
  for (TField* field : persistent_) {
    auto it = fieldIndex_.find(field->FieldName());
    if (it == fieldIndex_.end()) {
      // Closing before the throw undoes the fields bound so far, so the query is not left half
      // open.
      Close();
      throw EDatabaseError(Name + ": Field '" + field->FieldName() + "' not found");
    }
    field->Bind(it->second, result_->Columns()[static_cast<std::size_t>(it->second)].kind);
  }
}

void TmySQLQuery::Refresh() {
  if (!Active()) throw EDatabaseError(Name + ": Cannot perform this operation on a closed dataset");
  const int row = row_;
  Close();
  Run(true);
  // Row index 6 with only 5 rows left becomes 4, the last one. An empty result keeps the state set
  // by First.
  if (RecordCount() > 0) row_ = std::min(row, RecordCount() - 1);
}

// ---- navigation ----

int TmySQLQuery::RecordCount() const { return result_ ? result_->RowCount() : 0; }

int TmySQLQuery::RecNo() const { return RecordCount() == 0 ? 0 : row_ + 1; }

bool TmySQLQuery::Eof() const { return eof_; }

void TmySQLQuery::First() {
  row_ = 0;
  eof_ = RecordCount() == 0;
}

void TmySQLQuery::Next() {
  // On the last row the cursor stays put and only eof_ changes, so fields go on reading that row.
  // With 3 rows, the third call sets it.
  if (row_ + 1 < RecordCount()) ++row_;
  else eof_ = true;
}

TField& TmySQLQuery::FieldByName(const std::string& name) {
  const mysql_detail::CaseLess less;
  // Persistent fields are returned even while the query is closed.
  for (TField* field : persistent_)
    if (!less(field->FieldName(), name) && !less(name, field->FieldName())) return *field;
  // Writers ask for the same few names on every row: remember them as asked.
  if (auto hit = lookups_.find(name); hit != lookups_.end() && Active()) return *hit->second;
  auto it = fieldIndex_.find(name);
  // fieldIndex_ outlives Close, so being open has to be tested separately.
  if (!Active() || it == fieldIndex_.end() || !persistent_.empty())
    throw EDatabaseError(Name + ": Field '" + name + "' not found");
  TField& field = *fields_[static_cast<std::size_t>(it->second)];
  lookups_.emplace(name, &field);
  return field;
}

bool TmySQLQuery::CellIsNull(int column) const {
  if (RecordCount() == 0) return true;
  // Field reads share one cursor in the result, so it is set to this query's row before each
  // access.
  result_->Seek(row_);
  return result_->IsNull(column);
}

std::string_view TmySQLQuery::Cell(int column) const {
  if (RecordCount() == 0) return {};
  // The view points into the result's own storage. For a prepared statement, reading another row
  // overwrites it, so copy what must last.
  result_->Seek(row_);
  return result_->Cell(column);
}
