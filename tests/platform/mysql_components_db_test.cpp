// The MySQL components against the test server.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <functional>
#include <map>

#include "platform/mysql/database.h"
#include "platform/mysql/query.h"
#include "platform/runtime/cp1252.h"
#include "platform/runtime/format_settings.h"
#include "platform/runtime/numbers.h"
#include "tests/support/test_database.h"
#include "tests/support/test_locale.h"

namespace {

// Each test gets its own database, an open connection and one query called qryTest. The tests fill
// tables through db_, which is separate from the components, and then read them through query_, so
// the setting up does not depend on the code being tested.
class MySQLComponents : public ::testing::Test {
 protected:
  void SetUp() override {
    // FormatSettings is global and several tests change it, so TearDown puts the saved copy back
    // for the next test.
    saved_ = FormatSettings;
    owner_ = std::make_unique<TComponent>(nullptr);
    database_ = new TmySQLDatabase(owner_.get());
    database_->Host = "localhost";
    database_->DatabaseName = db_.Name();
    database_->OptionFile = TestServerOptionFile();
    database_->ConnectOptions = {TmySQLConnectOption::coCompress};
    // On Linux the client library normally reaches localhost through the socket, where the port
    // plays no part. The TCP test below sets a port of its own.
    database_->Params.Add("Port=3306");
    database_->Params.Add("TIMEOUT=30");
    database_->SetConnected(true);
    query_ = NewQuery("qryTest");
  }
  void TearDown() override { FormatSettings = saved_; }

  TmySQLQuery* NewQuery(const char* name) {
    auto* q = new TmySQLQuery(owner_.get());
    // The name matters to the tests, because the component puts it in front of its error texts, as
    // in qryTest: Field 'IMEI' not found.
    q->Name = name;
    q->Database = database_;
    return q;
  }
  void Statement(const std::string& text) {
    // An open query ignores Open, so without this Close the next Open would keep showing the rows
    // of the previous statement.
    query_->Close();
    query_->SQL.Clear();
    query_->SQL.Add(text);
  }

  TestDatabase db_;
  TFormatSettings saved_;
  // The components are created with this owner, and so are not deleted one by one. It is declared
  // after db_ and therefore destroyed before it, while the database is still there.
  std::unique_ptr<TComponent> owner_;
  TmySQLDatabase* database_ = nullptr;
  TmySQLQuery* query_ = nullptr;
};

}  // namespace

TEST_F(MySQLComponents, ValuesReadAsTheDatabaseComponentsGiveThem) {
  FormatSettings.DecimalSeparator = ',';
  FormatSettings.ShortDateFormat = "dd/mm/yyyy";
  FormatSettings.DateSeparator = '/';
  FormatSettings.LongTimeFormat = "hh:nn:ss";
  db_.Exec(
      "CREATE TABLE v (i INT, d DECIMAL(12,2), f DOUBLE, dt DATE, ts DATETIME, t TIME, s VARCHAR(20), n VARCHAR(5));"
      "INSERT INTO v VALUES (42, 150.50, 0.25, '2024-03-05', '2024-03-05 09:07:03', '10:20:30', '8,5', NULL),"
      "(-3, 0, -1.5, NULL, '2024-03-05 00:00:00', NULL, 'x', '')");
  Statement("select * from v");
  query_->Open();
  ASSERT_EQ(query_->RecordCount(), 2);
  EXPECT_EQ(query_->RecNo(), 1);
  // The column is called i, so this also shows that names are found whatever their case.
  EXPECT_EQ(query_->FieldByName("I").AsString(), "42");
  // A DECIMAL(12,2) arrives as 150.50, but the field writes it as a number does, without the
  // closing zero.
  EXPECT_EQ(query_->FieldByName("d").AsString(), "150,5");
  EXPECT_DOUBLE_EQ(query_->FieldByName("d").AsFloat(), 150.5);
  EXPECT_EQ(query_->FieldByName("f").AsString(), "0,25");
  EXPECT_EQ(query_->FieldByName("dt").AsString(), "05/03/2024");
  // A date is the number of days since 30 December 1899, and 5 March 2024 is day 45356.
  EXPECT_DOUBLE_EQ(query_->FieldByName("dt").AsDateTime(), 45356);
  EXPECT_EQ(query_->FieldByName("ts").AsString(), "05/03/2024 09:07:03");
  EXPECT_EQ(query_->FieldByName("t").AsString(), "10:20:30");
  EXPECT_DOUBLE_EQ(query_->FieldByName("s").AsFloat(), 8.5);
  EXPECT_EQ(query_->FieldByName("n").AsString(), "");
  // NULL and the empty text both read as an empty string. Only IsNull tells them apart, as the
  // second row shows with an empty text that is not NULL.
  EXPECT_TRUE(query_->FieldByName("n").IsNull());

  query_->Next();
  EXPECT_FALSE(query_->Eof());
  EXPECT_EQ(query_->RecNo(), 2);
  EXPECT_EQ(query_->FieldByName("d").AsString(), "0");
  EXPECT_EQ(query_->FieldByName("f").AsString(), "-1,5");
  EXPECT_EQ(query_->FieldByName("dt").AsString(), "");
  EXPECT_DOUBLE_EQ(query_->FieldByName("dt").AsDateTime(), 0);
  // A time of exactly midnight is left out, so this DATETIME looks like a plain date.
  EXPECT_EQ(query_->FieldByName("ts").AsString(), "05/03/2024");
  EXPECT_FALSE(query_->FieldByName("n").IsNull());
  query_->Next();
  EXPECT_TRUE(query_->Eof());
  // Moving past the last row sets Eof but leaves RecNo at that row.
  EXPECT_EQ(query_->RecNo(), 2);
  query_->First();
  EXPECT_EQ(query_->FieldByName("i").AsInteger(), 42);

  FormatSettings.DecimalSeparator = '.';
  // The text is made when the field is read and not when the query is opened, so a new separator
  // takes effect on rows already fetched.
  EXPECT_EQ(query_->FieldByName("d").AsString(), "150.5");
  try {
    query_->FieldByName("IMEI");
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "qryTest: Field 'IMEI' not found");
  }
  query_->Close();
  EXPECT_THROW(query_->FieldByName("i"), EDatabaseError);  // a closed query has no fields
}

TEST_F(MySQLComponents, DecimalsReadAsTheTextOfTheirNumber) {
  FormatSettings.DecimalSeparator = ',';
  // The values cover zero, small fractions where the notation may change, and a number of 30
  // digits, far more than a double can hold.
  db_.Exec("CREATE TABLE d (a DECIMAL(30,10)); INSERT INTO d VALUES (0), (-0.5), (150.5), (100), (0.0001), (0.00001),"
           "(-0.000001), (123456789012.345), (12345678901234.5678), (99999999999999999999.9999999999), (1e-10),"
           "(-12.3400), (0.1), (7)");
  Statement("select a from d");
  query_->Open();
  for (; !query_->Eof(); query_->Next()) {
    TField& a = query_->FieldByName("a");
    // The number's own text is the measure here, so a long DECIMAL reads as its rounded double
    // would and not digit for digit.
    EXPECT_EQ(a.AsString(), FloatToStr(a.AsFloat())) << a.AsFloat();
  }
}

TEST_F(MySQLComponents, EveryColumnTypeReadsTheSameWithAndWithoutAParameter) {
  // The id is left out because it only sorts the rows. A column added to the table needs its name
  // here too, or it is not compared.
  const std::vector<std::string> columns = {
      "ti", "tu", "si", "su", "mi", "mu", "i", "iu", "iz", "bi", "bu", "f", "fd", "d", "de", "dt", "dtt", "dtt6",
      "ts", "t", "t3", "y", "c", "vc", "tx", "bl", "b", "e", "st"};
  // The first two rows hold the limits of the integer types, the third only NULL apart from its
  // id. The last three add extreme or overlong numbers: 5e-324 is the smallest double, and
  // 123456789 has more digits than a FLOAT keeps.
  db_.Exec(
      "CREATE TABLE v (id INT, ti TINYINT, tu TINYINT UNSIGNED, si SMALLINT, su SMALLINT UNSIGNED, mi MEDIUMINT,"
      " mu MEDIUMINT UNSIGNED, i INT, iu INT UNSIGNED, iz INT(6) ZEROFILL, bi BIGINT, bu BIGINT UNSIGNED, f FLOAT,"
      " fd FLOAT(7,2), d DOUBLE, de DECIMAL(20,4), dt DATE, dtt DATETIME, dtt6 DATETIME(6), ts TIMESTAMP NULL, t TIME,"
      " t3 TIME(3), y YEAR, c CHAR(5), vc VARCHAR(400), tx TEXT, bl BLOB, b BIT(10), e ENUM('a','b'), st SET('x','y'));"
      "INSERT INTO v VALUES"
      " (1, -128, 255, -32768, 65535, -8388608, 16777215, -2147483648, 4294967295, 42, -9223372036854775808,"
      "  18446744073709551615, 2.3, 2.3, 0.1, -12.3400, '2024-03-05', '2024-03-05 09:07:03',"
      "  '2024-03-05 09:07:03.120000', '2024-03-05 00:00:00', '-838:59:59', '10:20:30.5', 2024, 'ab', 'S\xE3o',"
      "  REPEAT('x', 5000), 'b\\0n', b'1000000001', 'b', 'x,y'),"
      " (2, 127, 0, 32767, 0, 8388607, 0, 2147483647, 0, 0, 9223372036854775807, 0, 9.9, -0.005, 1e300,"
      "  9999999999999999.9999, '0000-00-00', '9999-12-31 23:59:59', NULL, NULL, '00:00:00', NULL, 0, '', '', '', '',"
      "  b'0', 'a', ''),"
      " (3, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,"
      "  NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),"
      " (4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3.4028234e38, 0, -1.7976931348623157e308, 0.0001, '2024-02-29',"
      "  '1970-01-01 00:00:01', NULL, NULL, '838:59:59', NULL, 1901, 'abcde', REPEAT('y', 320), REPEAT('z', 321),"
      "  REPEAT('w', 319), b'1111111111', NULL, NULL),"
      " (5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1.17549435e-38, 0, 5e-324, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL,"
      "  NULL, NULL, NULL, NULL, NULL, NULL, NULL),"
      " (6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 123456789, 0, 123456789012345678, 0, NULL, NULL, NULL, NULL, NULL, NULL,"
      "  NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)");
  // Every row as (null?, text) per column.
  auto readAll = [&] {
    std::vector<std::vector<std::pair<bool, std::string>>> rows;
    // Going back to the first row lets the result be read from the start, wherever the query
    // stood.
    for (query_->First(); !query_->Eof(); query_->Next()) {
      rows.emplace_back();
      for (const std::string& column : columns)
        rows.back().emplace_back(query_->FieldByName(column).IsNull(), query_->FieldByName(column).AsString());
    }
    return rows;
  };
  // In the C locale, and in one with a decimal comma.
  for (const char* name : {"C", "pt_BR.UTF-8"}) {
    // C functions that convert numbers follow the locale, so in pt_BR they would stop at the point
    // in 2.3 and read a 2. Running both locales shows whether such a conversion has slipped in.
    TestLocale locale(name);
    Statement("select * from v order by id");
    query_->Open();
    const auto plain = readAll();
    // The condition holds for all six rows. The parameter is there only to send the statement by
    // the prepared way, in which MySQL delivers numbers and dates in binary form, so the component
    // has to make their text itself.
    Statement("select * from v where id>=:low order by id");
    query_->ParamByName("low").SetNumber("0");
    query_->Open();
    const auto prepared = readAll();
    // Without this check two empty results would agree, and the loops below would compare nothing.
    ASSERT_EQ(plain.size(), 6u);
    for (std::size_t row = 0; row < plain.size(); ++row)
      for (std::size_t column = 0; column < columns.size(); ++column)
        EXPECT_EQ(prepared[row][column], plain[row][column])
            << "row " << row + 1 << ", column " << columns[column] << ", locale " << name;
  }

  // A few of them as the component writes them, after the prepared reading.
  TestLocale locale("pt_BR.UTF-8");
  // The query still holds the last prepared result, so the texts below are checked against fixed
  // values and not just against the other way of reading.
  query_->First();
  auto text = [&](const char* column) { return query_->FieldByName(column).AsString(); };
  // The nearest FLOAT to 2.3 is about 2.29999995. Widening it to a double and printing that would
  // show the extra digits.
  EXPECT_EQ(text("f"), "2,3");
  EXPECT_EQ(text("fd"), "2,3");
  EXPECT_EQ(text("d"), "0,1");
  EXPECT_EQ(text("de"), "-12,34");
  EXPECT_EQ(text("bi"), "-9223372036854775808");
  EXPECT_EQ(text("bu"), "18446744073709551615");
  // ZEROFILL with a width of 6 pads the 42, and the prepared way has to add those zeros as well.
  EXPECT_EQ(text("iz"), "000042");
  EXPECT_EQ(text("dt"), "05/03/2024");
  // The fraction .120000 is dropped from the text.
  EXPECT_EQ(text("dtt6"), "05/03/2024 09:07:03");
  EXPECT_EQ(text("ts"), "05/03/2024");
  EXPECT_EQ(text("y"), "2024");
  EXPECT_EQ(text("vc"), "S\xE3o");
  EXPECT_EQ(text("tx"), std::string(5000, 'x'));
  // The length is given because the value contains a zero byte, at which a plain C string would
  // end.
  EXPECT_EQ(text("bl"), std::string("b\0n", 3));
  // The ten bits 1000000001 are 201 in hex and arrive as two raw bytes, the higher one first.
  EXPECT_EQ(text("b"), "\x02\x01");
  EXPECT_EQ(text("st"), "x,y");
  query_->Next();
  EXPECT_EQ(text("f"), "9,9");
  EXPECT_EQ(text("d"), "1E300");
  EXPECT_TRUE(query_->FieldByName("dt").IsNull());  // the zero date
  EXPECT_EQ(text("c"), "");
  EXPECT_FALSE(query_->FieldByName("c").IsNull());
  query_->Next();
  for (const std::string& column : columns) EXPECT_TRUE(query_->FieldByName(column).IsNull()) << column;
}

TEST_F(MySQLComponents, NumbersReadAsTheColumnHoldsThem) {
  FormatSettings.DecimalSeparator = ',';
  db_.Exec("CREATE TABLE n (bi BIGINT, bu BIGINT UNSIGNED, de DECIMAL(22,2), s VARCHAR(30), dt DATE);"
           "INSERT INTO n VALUES (5000000001, 18446744073709551615, 5000000001.50, '5000000001', '2024-03-05'),"
           " (-9223372036854775808, 9223372036854775807, -2.5, '8,5', NULL), (NULL, NULL, NULL, NULL, NULL)");
  Statement("select * from n");
  query_->Open();
  auto field = [&](const char* name) -> TField& { return query_->FieldByName(name); };
  // The message is compared as well as the type. An exception of another kind is not caught here
  // and fails the test.
  auto fails = [&](const std::function<void()>& read, const std::string& message) {
    try {
      read();
      ADD_FAILURE() << message;
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), message);
    }
  };
  // The value is too large for 32 bits, so AsInteger has to give the full 64.
  EXPECT_EQ(field("bi").AsInteger(), 5000000001);
  // This is the largest unsigned 64-bit number. It must be refused, because squeezed into a signed
  // one it would turn into -1.
  fails([&] { field("bu").AsInteger(); }, "'18446744073709551615' is not a valid integer value");
  EXPECT_EQ(field("de").AsInteger(), 5000000002);
  EXPECT_EQ(field("s").AsInteger(), 5000000001);
  query_->Next();
  EXPECT_EQ(field("bi").AsInteger(), INT64_MIN);
  // Going through a double would round this to 2^63, one more than the type can hold.
  EXPECT_EQ(field("bu").AsInteger(), INT64_MAX);
  // Halves are rounded away from zero: -2.5 gives -3, where rounding to the even neighbour would
  // give -2.
  EXPECT_EQ(field("de").AsInteger(), -3);
  EXPECT_DOUBLE_EQ(field("s").AsFloat(), 8.5);
  // A text is not rounded as a DECIMAL is: 8,5 reads as a float but is no integer.
  fails([&] { field("s").AsInteger(); }, "'8,5' is not a valid integer value");

  // NULL is the number 0, but in a text column it is the empty text, which is no number.
  query_->Next();
  for (const char* name : {"bi", "bu", "de", "dt"}) {
    EXPECT_EQ(field(name).AsInteger(), 0) << name;
    EXPECT_EQ(field(name).AsFloat(), 0) << name;
    EXPECT_EQ(field(name).AsDateTime(), 0) << name;
  }
  EXPECT_EQ(field("s").AsString(), "");
  fails([&] { field("s").AsInteger(); }, "'' is not a valid integer value");
  fails([&] { field("s").AsFloat(); }, "'' is not a valid floating point value");
  fails([&] { field("s").AsDateTime(); }, "'' is not a valid date and time");
}

TEST_F(MySQLComponents, ParametersNeverChangeTheStatement) {
  db_.Exec("CREATE TABLE t (id INT AUTO_INCREMENT PRIMARY KEY, s VARCHAR(200), n DECIMAL(12,2))");
  // The text mixes quotes, a backslash, comment signs and a second statement with bytes above 7F.
  // Pasted into the SQL it would break the statement, so it must travel as a value and come back
  // byte for byte.
  const std::string tricky = "O'Brien \"x\" \\ # ; DROP TABLE t; -- S\xE3o Jo\xE3o \x80 \x81";
  Statement("insert into t (s, n) values (:s, :n)");
  query_->ParamByName("s").SetText(tricky);
  // Blanks around a number are accepted, whereas a text of blanks alone is refused further down.
  query_->ParamByName("n").SetNumber(" -12.5 ");
  query_->ExecSQL();
  EXPECT_EQ(query_->InsertId(), 1u);
  EXPECT_EQ(db_.Scalar("select s from t"), tricky);
  EXPECT_EQ(db_.Scalar("select n from t"), "-12.50");
  // C3A3 is ã in UTF-8. Finding it shows that the server took the byte E3 for that letter, which
  // reading the same bytes back would not prove.
  EXPECT_EQ(db_.Scalar("select hex(convert(s using utf8mb4)) like '%C3A3%' from t"), "1");

  // SetNumber takes any text, and the refusal comes from ExecSQL. A decimal comma is refused as
  // well, since SQL numbers are written with a point.
  for (const char* bad : {"", "  ", "1.2.3", "12a", "1,5", "--1", "."}) {
    query_->ParamByName("n").SetNumber(bad);
    try {
      query_->ExecSQL();
      ADD_FAILURE() << bad;
    } catch (const EmySQLDatabaseError& e) {
      EXPECT_NE(std::string(e.what()).find("is not a valid number"), std::string::npos) << e.what();
    }
  }
  // Still the one row from above: no refused number was stored in some shortened form, such as 12
  // for 12a.
  EXPECT_EQ(db_.Scalar("select count(*) from t"), "1");
}

TEST_F(MySQLComponents, ServerErrorsArriveAsDatabaseErrors) {
  Statement("select * from missing_table");
  try {
    query_->Open();
    FAIL();
  } catch (const EmySQLDatabaseError& e) {
    EXPECT_NE(std::string(e.what()).find("missing_table"), std::string::npos);
    // 1146 is MySQL's own number for a table that does not exist, handed on unchanged.
    EXPECT_EQ(e.ErrorCode, 1146u);
  }
  // A failed Open leaves the query closed, so it does not pass for an empty result.
  EXPECT_FALSE(query_->Active());

  TmySQLDatabase refused(nullptr);
  refused.Host = "localhost";
  refused.DatabaseName = "no_such_database";
  refused.OptionFile = TestServerOptionFile();
  EXPECT_THROW(refused.SetConnected(true), EmySQLDatabaseError);
  EXPECT_FALSE(refused.Connected());
}

TEST_F(MySQLComponents, TheConnectionIsCompressedOverTcp) {
  database_->SetConnected(false);
  // On Linux the client library takes localhost to mean the socket, so the address is given in
  // numbers to get TCP.
  database_->Host = "127.0.0.1";
  database_->Params.Clear();
  database_->Params.Add("Port=" + std::to_string(TestServerPort()));
  database_->SetConnected(true);
  Statement("show session status where Variable_name in ('Compression')");
  query_->Open();
  EXPECT_EQ(query_->FieldByName("Value").AsString(), "ON");
  Statement("select @@session.character_set_client as charset, host from information_schema.processlist where id=connection_id()");
  query_->Open();
  // What MySQL calls latin1 is in fact cp1252, the encoding of the program's texts.
  EXPECT_EQ(query_->FieldByName("charset").AsString(), "latin1");
  EXPECT_NE(query_->FieldByName("host").AsString().find(':'), std::string::npos);  // host:port, not the socket
}

TEST_F(MySQLComponents, EachExecutionReadsTheColumnsTheTableHasThen) {
  db_.Exec("CREATE TABLE f (codfunc INT, nome VARCHAR(50), apelido VARCHAR(50));"
           "INSERT INTO f VALUES (1, 'Maria Aparecida Souza', 'Maria')");
  // The statement text is the same on each call, so whatever is kept from an earlier run could be
  // used again. The table changes in between to show that it is not used wrongly.
  auto seller = [&] {
    Statement("select * from f where codfunc=:codfunc");
    query_->ParamByName("codfunc").SetNumber("1");
    query_->Open();
    return query_->FieldByName("nome").AsString() + "|" + query_->FieldByName("apelido").AsString();
  };
  EXPECT_EQ(seller(), "Maria Aparecida Souza|Maria");
  // FIRST moves the old columns one place on, so a remembered position would give the wrong
  // column.
  db_.Exec("ALTER TABLE f ADD COLUMN ramal INT DEFAULT 7 FIRST");
  EXPECT_EQ(seller(), "Maria Aparecida Souza|Maria");
  EXPECT_EQ(query_->FieldByName("ramal").AsString(), "7");
  db_.Exec("ALTER TABLE f DROP COLUMN ramal");
  EXPECT_EQ(seller(), "Maria Aparecida Souza|Maria");
  EXPECT_THROW(query_->FieldByName("ramal"), EDatabaseError);
  // The number of columns stays the same here, so comparing counts would not reveal the change.
  db_.Exec("ALTER TABLE f MODIFY nome VARCHAR(50) AFTER apelido");  // as many columns, in another order
  EXPECT_EQ(seller(), "Maria Aparecida Souza|Maria");

  // Prepared again only for the changes, and the server is left holding only the last one.
  for (int i = 0; i < 50; ++i) seller();
  // A second query reads the counters, so that query_ keeps its prepared statement while they are
  // taken.
  TmySQLQuery* status = NewQuery("qryStatus");
  status->SQL.Add("show session status where Variable_name in ('Com_stmt_prepare', 'Com_stmt_reprepare', 'Com_stmt_close')");
  status->Open();
  std::map<std::string, std::int64_t> counts;
  for (; !status->Eof(); status->Next())
    counts[status->FieldByName("Variable_name").AsString()] = status->FieldByName("Value").AsInteger();
  // The server counts its own preparations again after a change among them.
  const std::int64_t ours = counts["Com_stmt_prepare"] - counts["Com_stmt_reprepare"];
  // One preparation for the first call and one after each of the three ALTER statements make four,
  // although the statement ran 54 times.
  EXPECT_EQ(ours, 4);
  // Three of the four were closed again. One that is never closed would stay on the server until
  // the connection ends.
  EXPECT_EQ(ours - counts["Com_stmt_close"], 1);
}

TEST_F(MySQLComponents, AStatementWithoutRowsIsPreparedOncePerText) {
  db_.Exec("CREATE TABLE t (n INT)");
  TmySQLQuery* status = NewQuery("qryStatus");
  status->SQL.Add("show session status like 'Com_stmt_prepare'");
  auto prepared = [&] {
    // The status query is closed first because Open does nothing on an open one and would return
    // the old count.
    status->Close();
    status->Open();
    return status->FieldByName("Value").AsInteger();
  };
  const std::int64_t before = prepared();
  for (int i = 0; i < 5; ++i) {
    // The text is cleared and added again on each pass, yet the statement prepared before must be
    // kept, since the text ends up the same.
    Statement("insert into t (n) values (:n)");
    query_->ParamByName("n").SetNumber(std::to_string(i));
    query_->ExecSQL();
  }
  EXPECT_EQ(prepared() - before, 1);
  EXPECT_EQ(db_.Scalar("select sum(n) from t"), "10");
  // A change of the table is the server's to follow.
  db_.Exec("ALTER TABLE t ADD COLUMN m INT DEFAULT 1 FIRST");
  // There is no new Statement here: the one already prepared runs against the changed table. The
  // sums become 10+5=15 for n and, with the default of 1 in six rows, 6 for m.
  query_->ParamByName("n").SetNumber("5");
  query_->ExecSQL();
  EXPECT_EQ(db_.Scalar("select concat(sum(n), '/', sum(m)) from t"), "15/6");
}

TEST_F(MySQLComponents, PersistentFieldsAreTheQuerysFieldsAndReadNullWhileClosed) {
  FormatSettings.ShortDateFormat = "dd/mm/yyyy";
  FormatSettings.DateSeparator = '/';
  db_.Exec("CREATE TABLE p (code INT, name VARCHAR(80), born DATE, other VARCHAR(5));"
           "INSERT INTO p VALUES (7, 'Mercado Central de Abastecimento', '2024-03-05', 'x'), (8, NULL, NULL, 'y')");
  // Once a query has fields created like this, FieldByName finds only those, as the column called
  // other shows below.
  TField* code = new TField(query_, "code");
  TField* name = new TField(query_, "NAME", 14);
  TField* born = new TField(query_, "born");
  Statement("select * from p order by code");

  // A closed query reads as 0 even for the text field, whereas NULL in an open text column is
  // refused as a number.
  auto readsNull = [&] {
    for (TField* field : {code, name, born}) {
      EXPECT_TRUE(field->IsNull()) << field->FieldName();
      EXPECT_EQ(field->AsString(), "") << field->FieldName();
      EXPECT_EQ(field->AsInteger(), 0) << field->FieldName();
    }
  };
  readsNull();
  // The addresses are compared: the lookup must return this very object and not a second field of
  // the same name.
  EXPECT_EQ(&query_->FieldByName("name"), name);

  query_->Open();
  EXPECT_EQ(code->AsInteger(), 7);
  EXPECT_EQ(name->AsString(), "Mercado Centra");  // cut to its declared width
  EXPECT_EQ(born->AsString(), "05/03/2024");
  EXPECT_EQ(&query_->FieldByName("Code"), code);
  try {
    query_->FieldByName("other");  // a result column without a field of its own
    ADD_FAILURE();
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "qryTest: Field 'other' not found");
  }
  query_->Next();
  EXPECT_EQ(code->AsString(), "8");
  EXPECT_TRUE(name->IsNull());

  query_->Close();
  readsNull();

  // This result lacks the column born. A field without its column makes Open fail and leaves the
  // query closed, although the statement itself is valid.
  Statement("select code, name from p");
  try {
    query_->Open();
    ADD_FAILURE();
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "qryTest: Field 'born' not found");
  }
  EXPECT_FALSE(query_->Active());
  readsNull();
}

TEST_F(MySQLComponents, RefreshReadsTheRowsAgainAndStaysOnTheRow) {
  db_.Exec("CREATE TABLE r (n INT, s VARCHAR(10)); INSERT INTO r VALUES (1, 'a'), (2, 'b'), (3, 'c')");
  Statement("select * from r where n>=:low order by n");
  // The parameter is set only once, and the later Refresh calls run the statement with the same
  // value.
  query_->ParamByName("low").SetNumber("1");
  try {
    query_->Refresh();
    ADD_FAILURE();
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "qryTest: Cannot perform this operation on a closed dataset");
  }

  query_->Open();
  query_->Next();
  db_.Exec("UPDATE r SET s='B' WHERE n=2; INSERT INTO r VALUES (4, 'd')");
  query_->Open();  // open already: nothing happens
  EXPECT_EQ(query_->RecNo(), 2);
  // The old value still shows, because the rows were fetched at the first Open and this one did
  // not ask the server again.
  EXPECT_EQ(query_->FieldByName("s").AsString(), "b");
  query_->Refresh();
  EXPECT_EQ(query_->RecordCount(), 4);
  // The place is kept by row number and not by key, so a row inserted before it would move another
  // row into this place.
  EXPECT_EQ(query_->RecNo(), 2);
  EXPECT_EQ(query_->FieldByName("s").AsString(), "B");

  query_->Next();
  query_->Next();
  db_.Exec("DELETE FROM r WHERE n>=3");
  query_->Refresh();
  // The query stood on row 4 and only two rows are left, so it moves to the last one and does not
  // end up past the end.
  EXPECT_EQ(query_->RecNo(), 2);
  EXPECT_FALSE(query_->Eof());
  db_.Exec("DELETE FROM r");
  query_->Refresh();
  // With no rows at all there is no place to keep: RecNo is 0 and Eof is true at once.
  EXPECT_EQ(query_->RecNo(), 0);
  EXPECT_TRUE(query_->Eof());
}
