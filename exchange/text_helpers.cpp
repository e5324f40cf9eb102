/*
 * Cleans text one byte at a time. CleanText looks bytes up in a table built at compile time, and
 * the other functions test them directly; replacements are one for one, so only DigitsOnly can
 * change a text's length.
 */
#include "exchange/text_helpers.h"

#include <array>

namespace {

constexpr std::array<unsigned char, 256> BuildCleanTable() {
  std::array<unsigned char, 256> table{};
  // Starting from identity lets every byte not listed below pass unchanged.
  for (int i = 0; i < 256; ++i) table[i] = static_cast<unsigned char>(i);
  table['\r'] = table['#'] = table['\''] = table['|'] = ' ';
  auto range = [&table](int from, int to, char letter) {
    for (int i = from; i <= to; ++i) table[i] = static_cast<unsigned char>(letter);
  };
  range(0xC0, 0xC4, 'A');
  range(0xC7, 0xC7, 'C');
  range(0xC8, 0xCB, 'E');
  range(0xCC, 0xCF, 'I');
  range(0xD1, 0xD1, 'N');
  range(0xD2, 0xD6, 'O');
  range(0xD9, 0xDC, 'U');
  range(0xE0, 0xE4, 'a');
  range(0xE7, 0xE7, 'c');
  range(0xE8, 0xEB, 'e');
  range(0xEC, 0xEF, 'i');
  range(0xF1, 0xF1, 'n');
  range(0xF2, 0xF6, 'o');
  range(0xF9, 0xFC, 'u');
  return table;
}

constexpr auto kCleanTable = BuildCleanTable();

}  // namespace

std::string CleanText(std::string text) {
  // Where char is signed, 0xE7 would be a negative index without the unsigned cast.
  for (char& c : text) c = static_cast<char>(kCleanTable[static_cast<unsigned char>(c)]);
  return text;
}

std::string LineBreaksToSpaces(std::string text) {
  for (char& c : text)
    if (c == '\r' || c == '\n') c = ' ';
  return text;
}

std::string DigitsOnly(const std::string& text) {
  std::string digits;
  for (char c : text)
    if (c >= '0' && c <= '9') digits += c;
  return digits.empty() ? "00000000000" : digits;
}

std::string CommaToPoint(std::string text) {
  for (char& c : text)
    if (c == ',') c = '.';
  return text;
}
