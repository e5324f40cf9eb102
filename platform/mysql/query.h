#pragma once
// The MySQL query component. Results are read whole when the query opens.
// A statement with parameters (":name" in its text) runs as a server-side
// prepared statement, so values never enter the statement text: prepared at
// every execution when it returns rows, so that it reads the columns of the
// tables as they are then, and once per text when it returns none.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/mysql/column.h"
#include "platform/mysql/database.h"
#include "platform/runtime/date_time.h"
#include "platform/runtime/string_list.h"

class TmySQLQuery;
namespace mysql_detail {
class ResultSet;
}

// A result column, read on the query's current row.
//
// A query's fields are either made at each open, one per result column, or
// declared for it beforehand (persistent fields, as a window declares them at
// design time). A persistent field is owned by its query and outlives its
// opens and closes: while the query is closed it reads as NULL. Once a query
// has persistent fields, they are all the fields it has: every one must find
// its column when the query opens, and the other result columns are not read.
class TField : public TComponent {
 public:
  // A persistent field of the query for its column fieldName. A size above 0
  // is the declared width of a text field: a longer value reads cut to it.
  TField(TmySQLQuery* query, std::string fieldName, int size = 0);

  const std::string& FieldName() const { return name_; }
  int Size() const { return size_; }
  bool IsNull() const;
  // NULL gives an empty text; numbers with the FormatSettings decimal separator;
  // DATE in the short date form, DATETIME with the long time (none at midnight).
  std::string AsString() const;
  // The value as a number. NULL gives 0, except in a text column: its NULL is
  // an empty text, which is no number. A text is read with the decimal separator.
  double AsFloat() const;
  // The column's own whole number; a value out of the 64-bit range fails.
  std::int64_t AsInteger() const;
  // NULL gives 0, 30 December 1899, except in a text column, as AsFloat.
  TDateTime AsDateTime() const;

 private:
  friend class TmySQLQuery;
  using Kind = mysql_detail::ColumnKind;
  // A field made at open for the result column index.
  TField(const TmySQLQuery& query, int index, std::string name, Kind kind);
  // Points the field at a result column, or at none (index -1).
  void Bind(int index, Kind kind);
  std::string_view Raw() const;
  bool IsTemporal() const;
  TDateTime ParseTemporal(std::string_view raw) const;
  // NULL reads as the number 0, but in a text column it is the empty text.
  bool IsNullNumber() const;

  const TmySQLQuery& query_;
  int index_;
  std::string name_;
  Kind kind_;
  int size_ = 0;
};

// A parameter value, in one of two forms: a number (digits with an optional sign
// and at most one decimal point, blanks around it allowed) or a text sent byte
// for byte.
class TmySQLParam {
 public:
  void SetNumber(const std::string& value);
  void SetText(const std::string& value);

 private:
  friend class TmySQLQuery;
  enum class Form { Unset, Number, Text } form_ = Form::Unset;
  std::string value_;
};

class TmySQLQuery : public TComponent {
 public:
  explicit TmySQLQuery(TComponent* owner);
  ~TmySQLQuery() override;

  TmySQLDatabase* Database = nullptr;
  TStringList SQL;

  // The parameter of that name in the current statement text.
  TmySQLParam& ParamByName(const std::string& name);

  // Runs the statement and reads its rows; nothing happens when the query is open already.
  void Open();
  void Close();
  // Runs a statement that returns no rows.
  void ExecSQL();
  bool Active() const { return result_ != nullptr; }

  int RecordCount() const;
  int RecNo() const;  // from 1; 0 when there is no row
  bool Eof() const;
  void First();
  void Next();
  // Runs the statement again and reads its rows anew, staying on the row of
  // the same number (the last one when there are fewer now). A closed query
  // raises EDatabaseError "<Name>: Cannot perform this operation on a closed dataset".
  void Refresh();
  // The field of that column name, without regard to case: the persistent
  // field, or else the first result column of that name. An unknown name
  // raises EDatabaseError "<Name>: Field '<name>' not found".
  TField& FieldByName(const std::string& name);
  // The number the server generated for this connection's last insertion.
  std::uint64_t InsertId() const { return insertId_; }

  // For TField.
  bool CellIsNull(int column) const;
  std::string_view Cell(int column) const;

 private:
  friend class TField;  // a persistent field joins its query's list
  struct Statement;
  void PrepareParameters();
  void Run(bool wantResult);
  void RunText(bool wantResult);
  void RunPrepared(bool wantResult);
  void TakeResult(std::unique_ptr<mysql_detail::ResultSet> result);
  void BindPersistentFields();
  [[noreturn]] void Fail(const std::string& message) const;

  // Parameters parsed from this statement text.
  unsigned parsedChanges_ = ~0u;  // SQL.Changes() when it was last parsed
  std::string parsedText_;
  std::string serverText_;  // the text with "?" in place of the names
  std::vector<std::string> paramOrder_;  // lower-case names, one per placeholder
  std::vector<std::string> paramNames_;  // the same, as written
  std::map<std::string, TmySQLParam> params_;

  std::map<std::string, std::unique_ptr<Statement>> statements_;  // by statement text
  std::unique_ptr<Statement>* statement_ = nullptr;  // the current text's, when it has parameters
  std::unique_ptr<mysql_detail::ResultSet> result_;
  std::vector<TField*> persistent_;  // owned as components
  std::vector<std::unique_ptr<TField>> fields_;  // made at open when there are no persistent fields
  std::vector<mysql_detail::Column> fieldColumns_;  // the columns they were made for
  std::map<std::string, int, mysql_detail::CaseLess> fieldIndex_;  // name to first column
  std::unordered_map<std::string, TField*> lookups_;  // names as FieldByName was given them
  int row_ = 0;
  bool eof_ = true;
  std::uint64_t insertId_ = 0;
};
