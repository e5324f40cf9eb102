/*
 * Lays a print job out as pages of placed texts. Open starts the job and its first page, NewPage
 * adds pages and Close only ends the job. The print operations all go through Place, which turns
 * text and style into a pitch, a width and a start cell and appends the result to the last page.
 */
#include "platform/rdprint/rdprint.h"

#include "platform/runtime/exceptions.h"

namespace {

constexpr int kCellsPerInch = 10;

int DefaultPitch(TRDFonteTamanho size) {
  switch (size) {
    case TRDFonteTamanho::S12cpp: return 12;
    case TRDFonteTamanho::S17cpp: return 17;
    case TRDFonteTamanho::S20cpp: return 20;
    case TRDFonteTamanho::S10cpp: break;
  }
  return 10;
}

// Cells a text takes, rounded up to whole cells.
int WidthInCells(const std::string& text, int pitch, bool expanded) {
  // In whole numbers: 7 characters at pitch 12 give 70, and (70 + 11) / 12 = 6 cells.
  const int tenths = static_cast<int>(text.size()) * kCellsPerInch * (expanded ? 2 : 1);
  return (tenths + pitch - 1) / pitch;
}

}  // namespace

void TRDprint::Open() {
  if (printing_) throw Exception(Name + ": Printing in progress");
  pages_.clear();
  printing_ = true;
  BeginPage();
}

void TRDprint::NewPage() {
  if (!printing_) throw Exception(Name + ": Printing not in progress");
  BeginPage();
}

void TRDprint::Close() { printing_ = false; }

void TRDprint::BeginPage() {
  pages_.emplace_back(static_cast<int>(pages_.size()) + 1, TamanhoQteLinhas);
  // The page is already in pages_, so the handler can print on it at once.
  if (OnNewPage) OnNewPage(this, pages_.back().Number());
}

int TRDprint::PitchOf(std::uint8_t style) const {
  // If several pitch flags are set, the lowest pitch wins.
  if (style & rd10cpp) return 10;
  if (style & rd12cpp) return 12;
  if (style & rd17cpp) return 17;
  if (style & rd20cpp) return 20;
  return DefaultPitch(FonteTamanhoPadrao);
}

bool TRDprint::Place(TRDOperation operation, int line, int column, const std::string& text, std::uint8_t style,
                     TColor colour) {
  if (!printing_ || line < 1 || line > TamanhoQteLinhas) return false;
  const int pitch = PitchOf(style);
  const int width = WidthInCells(text, pitch, (style & rdExpanded) != 0);
  int start = column;
  // A width of 5 ending in column 10 starts at 10 - 5 + 1 = 6.
  if (operation == TRDOperation::PrintRight) start = column - width + 1;
  // Around column 10, a width of 5 fills 8 to 12 and a width of 4 fills 8 to 11.
  if (operation == TRDOperation::PrintCentred) start = column - width / 2;
  pages_.back().Place({operation, line, column, text, style, pitch,
                       colour == clNone ? OpcoesPreview.CorLetraPreview : colour, start, width});
  return true;
}

bool TRDprint::PrintAt(int line, int column, const std::string& text, std::uint8_t style, TColor colour) {
  return Place(TRDOperation::PrintAt, line, column, text, style, colour);
}

bool TRDprint::PrintCentred(int line, int column, const std::string& text, std::uint8_t style, TColor colour) {
  return Place(TRDOperation::PrintCentred, line, column, text, style, colour);
}

bool TRDprint::PrintRight(int line, int column, const std::string& text, std::uint8_t style, TColor colour) {
  return Place(TRDOperation::PrintRight, line, column, text, style, colour);
}

bool TRDprint::PrintPlain(int line, int column, const std::string& text, TColor colour) {
  return Place(TRDOperation::PrintPlain, line, column, text, FonteEstiloPadrao, colour);
}
