// Malformed received files through the program file: every run ends with the
// exit code and message its rules give, writes no row for a failing record,
// keeps the rows before it, and leaves every file it read in the backup folder.
#include <gtest/gtest.h>

#include <random>

#include "exchange/exchange_folders.h"
#include "tests/support/received_records.h"
#include "tests/support/test_database.h"
#include "tests/support/test_machine.h"

namespace {

// A message box reaches standard error as its caption, a colon and its text. The comparison uses
// the bytes of this source, so the text does not go through _cp1252.
const std::string kBox = "Zibalto - Automático v 1.00.00: ";
const std::string kNewOrders = kBox + "Novos pedidos importados do Quorta! Verifique no retaguarda!\n";

struct MalformedCase {
  const char* name;
  std::string bytes;
  int exitCode;
  std::string errors;  // what the run writes to standard error; "{db}" stands for the database's name
  // Rows left after the run, including those stored before a failing record.
  int orders;
  int items;
};

void PrintTo(const MalformedCase& c, std::ostream* os) { *os << c.name; }

// The fixed seed gives the same bytes in each run, as the standard sets the sequence of mt19937.
// Other bytes could form a record by chance and need other counts.
std::string RandomBytes(std::size_t n) {
  std::mt19937 generator(20261218);
  std::string bytes;
  for (std::size_t i = 0; i < n; ++i) bytes += static_cast<char>(generator() & 0xFF);
  return bytes;
}

std::string LinesOfEveryFieldCount() {
  std::vector<std::string> lines;
  for (int n = 0; n <= 40; ++n) {
    std::string visit = "14", other = "99";
    for (int i = 1; i < n; ++i) visit += "|f", other += "|f";
    lines.push_back(n == 0 ? "" : visit);
    lines.push_back(n == 0 ? "" : other);
  }
  std::vector<std::string> shortOrder(21, "1");  // fields 0 to 20: the note is missing
  shortOrder[0] = "16";
  lines.push_back(RecordLine(shortOrder));
  return Lines(lines);
}

class MalformedFile : public ::testing::TestWithParam<MalformedCase> {
 protected:
  TestDatabase db;
  TestMachine machine;
};

}  // namespace

TEST_P(MalformedFile, EndsAsTheRulesSay) {
  const MalformedCase& c = GetParam();
  // The program runs by itself and learns its database from this configuration, so it must be
  // written before RunProgram.
  machine.WriteConfig("localhost", db.Name());
  machine.Receive("PEDIDO000001.txt", c.bytes);
  std::string errors;
  EXPECT_EQ(machine.RunProgram(errors), c.exitCode);
  std::string expected = c.errors;
  if (auto at = expected.find("{db}"); at != std::string::npos) expected.replace(at, 4, db.Name());
  EXPECT_EQ(errors, expected);
  EXPECT_EQ(db.Scalar("select count(*) from pedido"), std::to_string(c.orders));
  EXPECT_EQ(db.Scalar("select count(*) from pedidoitens"), std::to_string(c.items));
  EXPECT_TRUE(machine.Inbox().empty());
  EXPECT_EQ(machine.Read(kReceivedBackupFolder + "\\DO000001.txt"), c.bytes);
}

// TruncatedLastLine keeps its complete order and item; the cut line has fields 0 to 2 and fails on
// field 7. HugeClientCode exceeds the 32-bit limit of 2147483647 and fails in the program, while
// the number in HugeNumbers gets as far as the server. In Utf8Signature the mark hides the first
// order's type, so just the second is stored.
INSTANTIATE_TEST_SUITE_P(
    Received, MalformedFile,
    ::testing::Values(
        MalformedCase{"RandomBytes", RandomBytes(8192), 0, "", 0, 0},
        MalformedCase{"NulBytes", Lines({std::string("\0\0\0", 3), OrderRecord{.note = std::string("a\0b", 3)}.Line()}), 0,
                      kNewOrders, 1, 0},
        MalformedCase{"TruncatedLastLine", Lines({OrderRecord{}.Line(), ItemRecord{}.Line()}) + "17|3|4", 1,
                      kBox + "List index out of bounds (7)\n", 1, 1},
        MalformedCase{"OneMegabyteLine", Lines({OrderRecord{.note = std::string(1 << 20, 'x')}.Line()}), 1,
                      kBox + "Data too long for column 'obs2' at row 1\n", 0, 0},
        MalformedCase{"ZeroToFortyFields", LinesOfEveryFieldCount(), 1, kBox + "List index out of bounds (21)\n", 0, 0},
        MalformedCase{"NumbersWithLetters", Lines({OrderRecord{.total = "12a"}.Line()}), 1,
                      kBox + "qryInserir: '12a' is not a valid number for parameter 'vltotal'\n", 0, 0},
        MalformedCase{"HugeNumbers", Lines({OrderRecord{.external = "99999999999999999999"}.Line()}), 1,
                      kBox + "Out of range value for column 'NumPedExt' at row 1\n", 0, 0},
        MalformedCase{"HugeClientCode", Lines({OrderRecord{.client = "99999999999"}.Line()}), 1,
                      kBox + "'99999999999' is not a valid integer value\n", 0, 0},
        MalformedCase{"Utf8Signature", Lines({"\xEF\xBB\xBF" + OrderRecord{}.Line(), OrderRecord{.external = "2"}.Line()}), 0,
                      kNewOrders, 1, 0},
        MalformedCase{"OnlyLineEnds", "\r\n\r\n\n\r", 0, "", 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The NulBytes case counts rows; this one compares the content. The length 3 must be given, as a
// string built from the literal alone would end at the NUL.
TEST(MalformedNulBytes, ReachTheDatabaseUnchanged) {
  TestDatabase db;
  TestMachine machine;
  machine.WriteConfig("localhost", db.Name());
  machine.Receive("PEDIDO000001.txt", Lines({OrderRecord{.note = std::string("a\0b", 3)}.Line()}));
  std::string errors;
  ASSERT_EQ(machine.RunProgram(errors), 0);
  EXPECT_EQ(db.Scalar("select obs2 from pedido"), std::string("a\0b", 3));
}
