// CleanText, LineBreaksToSpaces, DigitsOnly and CommaToPoint, byte by byte.
#include <gtest/gtest.h>

#include "exchange/text_helpers.h"
#include "platform/runtime/cp1252.h"

// One test walks the whole byte range, so a byte outside the table must come back unchanged just
// as a listed one must be replaced.
TEST(CleanText, ReplacesExactlyTheBytesOfItsTable) {
  // byte -> replacement for the 52 listed bytes
  std::map<int, char> table = {{0x0D, ' '}, {'#', ' '}, {'\'', ' '}, {'|', ' '}, {0xC7, 'C'}, {0xD1, 'N'},
                               {0xE7, 'c'}, {0xF1, 'n'}};
  // Both ends of a range belong to it, so 0xC0 to 0xC4 sets five entries.
  auto range = [&](int from, int to, char letter) {
    for (int b = from; b <= to; ++b) table[b] = letter;
  };
  range(0xC0, 0xC4, 'A');
  range(0xC8, 0xCB, 'E');
  range(0xCC, 0xCF, 'I');
  range(0xD2, 0xD6, 'O');
  range(0xD9, 0xDC, 'U');
  range(0xE0, 0xE4, 'a');
  range(0xE8, 0xEB, 'e');
  range(0xEC, 0xEF, 'i');
  range(0xF2, 0xF6, 'o');
  range(0xF9, 0xFC, 'u');
  // Eight single entries, 22 capitals (5+4+4+5+4) and 22 small letters make 52. An overlapping or
  // mistyped range would change the sum.
  ASSERT_EQ(table.size(), 52u);
  for (int b = 0; b < 256; ++b) {
    std::string in(1, static_cast<char>(b));
    // The count comes first because table[b] would insert an entry for a missing byte.
    std::string expected = table.count(b) ? std::string(1, table[b]) : in;
    EXPECT_EQ(CleanText(in), expected) << "byte " << b;
  }
}

TEST(CleanText, Examples) {
  EXPECT_EQ(CleanText("São João"_cp1252), "Sao Joao");
  EXPECT_EQ(CleanText("AÇÃO"_cp1252), "ACAO");
  EXPECT_EQ(CleanText("d'a#b|c"), "d a b c");
  EXPECT_EQ(CleanText("ßÆØÅý\n"_cp1252), "ßÆØÅý\n"_cp1252);
  // The CR is in the table and the LF is not, so a Windows line end leaves a blank followed by an
  // LF.
  EXPECT_EQ(CleanText("a\r\nb"), "a \nb");
  EXPECT_EQ(CleanText(""), "");
}

TEST(LineBreaksToSpaces, EachBreakByteIsOneBlank) {
  EXPECT_EQ(LineBreaksToSpaces("Entregar\r\npela"), "Entregar  pela");
  EXPECT_EQ(LineBreaksToSpaces("a\nb\rc"), "a b c");
  EXPECT_EQ(LineBreaksToSpaces(CleanText("a\r\nb")), "a  b");
  EXPECT_EQ(LineBreaksToSpaces(""), "");
}

TEST(DigitsOnly, KeepsTheDigitsOrFallsBackToElevenZeros) {
  EXPECT_EQ(DigitsOnly("123.456.789-09"), "12345678909");
  EXPECT_EQ(DigitsOnly("12.345.678/0001-90"), "12345678000190");
  // The zeros stand in only when no digit is left. A single digit, as in x0y, is neither padded
  // nor replaced.
  EXPECT_EQ(DigitsOnly("abc - ./"), "00000000000");
  EXPECT_EQ(DigitsOnly(""), "00000000000");
  EXPECT_EQ(DigitsOnly("x0y"), "0");
}

TEST(CommaToPoint, TurnsEveryCommaIntoAPoint) {
  EXPECT_EQ(CommaToPoint("12,5"), "12.5");
  EXPECT_EQ(CommaToPoint("1.234,56"), "1.234.56");
  EXPECT_EQ(CommaToPoint("42"), "42");
  EXPECT_EQ(CommaToPoint(""), "");
}
