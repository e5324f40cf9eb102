/*
 * Renders a page's placed texts into strings that grow on demand, so a line with no text comes out
 * empty.
 */
#include "platform/rdprint/page.h"

std::vector<std::string> TRDPage::PlainLines() const {
  std::vector<std::string> lines(static_cast<std::size_t>(lines_));
  for (const TRDPlacedText& text : texts_) {
    std::string& line = lines[static_cast<std::size_t>(text.Line - 1)];
    for (std::size_t i = 0; i < text.Text.size(); ++i) {
      const long column = text.StartColumn + static_cast<long>(i);
      // A right-aligned or centred text can start before column 1; its later characters still
      // show.
      if (column < 1) continue;
      const auto cell = static_cast<std::size_t>(column - 1);
      if (line.size() <= cell) line.resize(cell + 1, ' ');
      line[cell] = text.Text[i];
    }
  }
  return lines;
}
