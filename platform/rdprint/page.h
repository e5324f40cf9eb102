#pragma once
// A page of a report as the report component lays it out: the texts placed
// on a grid of character cells, addressed by line and column from 1.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/vcl/graphics.h"

enum class TRDOperation { PrintAt, PrintCentred, PrintRight, PrintPlain };

struct TRDPlacedText {
  TRDOperation Operation;
  int Line;
  int Column;  // as the operation was given it
  std::string Text;
  std::uint8_t Style;  // the flags it prints with; PrintPlain: the component's default emphasis
  int Pitch;           // characters per inch
  TColor Colour;       // the colour it prints in
  int StartColumn;     // the cell of its first character
  int Width;           // the cells it takes
};

class TRDPage {
 public:
  TRDPage(int number, int lines) : number_(number), lines_(lines) {}

  int Number() const { return number_; }
  const std::vector<TRDPlacedText>& Texts() const { return texts_; }
  void Place(TRDPlacedText text) { texts_.push_back(std::move(text)); }

  // The page as plain text, one entry per line of the page: each text written
  // one character per column from its start column, whatever its pitch, a
  // later text over an earlier one where they meet. Columns go on as far as
  // the texts do; characters that would fall before column 1 are not shown.
  std::vector<std::string> PlainLines() const;

 private:
  int number_;
  int lines_;
  std::vector<TRDPlacedText> texts_;
};
