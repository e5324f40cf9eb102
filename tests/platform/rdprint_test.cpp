// The report component's print job and the places of its texts.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "platform/rdprint/rdprint.h"
#include "platform/runtime/exceptions.h"

namespace {

// Drives TRDprint through print jobs and inspects the pages it keeps. Open starts a job with its
// first page, NewPage adds another, the OnNewPage handler runs as a page begins, and Close ends
// printing but leaves Pages() readable. A print call puts its text on the newest page and answers
// false when it placed nothing. The tests compare the stored columns, pitches, widths and colours,
// or the page flattened to plain lines. Errors are read through MessageOf, whose "(nothing
// raised)" makes a missing error fail the comparison.
std::string MessageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const Exception& e) {
    return e.what();
  }
  return "(nothing raised)";
}

}  // namespace

TEST(ReportComponent, AJobCallsOnNewPageAtTheStartOfEachPage) {
  TRDprint report(nullptr);
  report.Name = "RDprint2";
  std::vector<int> pagesBegun;
  report.OnNewPage = [&](TObject* sender, int page) {
    EXPECT_EQ(sender, &report);
    // The new page is already in the list when the handler runs, so the header printed below lands
    // on that page and not on the one before it.
    EXPECT_EQ(report.Pages().size(), static_cast<std::size_t>(page));
    pagesBegun.push_back(page);
    report.PrintAt(1, 1, "header " + std::to_string(page), 0, clNone);
  };

  EXPECT_FALSE(report.PrintAt(1, 1, "no job", 0, clNone));
  EXPECT_EQ(MessageOf([&] { report.NewPage(); }), "RDprint2: Printing not in progress");
  report.Open();
  EXPECT_TRUE(report.PrintAt(20, 1, "body", 0, clNone));
  report.NewPage();
  report.NewPage();
  // A second Open during a job is refused before any page begins: pagesBegun still ends at 3
  // below.
  EXPECT_EQ(MessageOf([&] { report.Open(); }), "RDprint2: Printing in progress");
  report.Close();
  EXPECT_FALSE(report.Printing());
  EXPECT_FALSE(report.PrintAt(1, 1, "after the job", 0, clNone));

  EXPECT_EQ(pagesBegun, (std::vector<int>{1, 2, 3}));
  ASSERT_EQ(report.Pages().size(), 3u);
  // The first page holds "header 1" from the handler and then "body", in the order they were
  // printed.
  EXPECT_EQ(report.Pages()[0].Texts().size(), 2u);
  EXPECT_EQ(report.Pages()[2].Number(), 3);
  EXPECT_EQ(report.Pages()[2].Texts()[0].Text, "header 3");

  // A handler's failure reaches the caller; the page keeps what it had and the job goes on.
  report.OnNewPage = [&](TObject*, int page) {
    report.PrintAt(1, 1, "before", 0, clNone);
    if (page == 2) throw EDatabaseError("lost");
    report.PrintAt(2, 1, "after", 0, clNone);
  };
  report.Open();
  // Opening again drops the three pages of the earlier job and counts from page 1.
  EXPECT_EQ(report.Pages().size(), 1u);
  EXPECT_EQ(MessageOf([&] { report.NewPage(); }), "lost");
  EXPECT_TRUE(report.Printing());
  // Page 2 was added before the handler threw, so it stays in the list with "before" and without
  // "after". The next PrintAt goes onto that same page.
  EXPECT_EQ(report.Pages()[1].Texts().size(), 1u);
  EXPECT_TRUE(report.PrintAt(3, 1, "caller", 0, clNone));
  EXPECT_EQ(report.Pages()[1].Texts().size(), 2u);
}

// Widths are counted in cells of 10 to the inch: characters times 10 over the pitch, rounded up,
// and doubled for expanded text. From the width w and the given column c, centred text starts at c
// - w/2 in whole numbers, and right-aligned text at c - w + 1, so that its last cell is on c. For
// example, 12 characters at pitch 12 are 10 cells, and centred on 48 they start at 43. The 22
// characters ending at column 100 need 19 cells and start at 82; leading spaces and the raw
// "&page&" count too.
TEST(ReportComponent, TextsAreWidthsOfCellsAtTheirPitch) {
  struct Case {
    TRDOperation operation;
    int column;
    const char* text;
    std::uint8_t style;
    int pitch, start, width;
  };
  const Case cases[] = {
      {TRDOperation::PrintAt, 1, "Item", 0x40, 17, 1, 3},               // 40/17 rounded up
      {TRDOperation::PrintAt, 88, "Sub-Total", 0x40, 17, 88, 6},        // past column 80: kept
      {TRDOperation::PrintCentred, 48, "ROMANEIO", 0x09, 10, 40, 16},   // expanded at the default pitch
      {TRDOperation::PrintCentred, 48, "\xD3RCAMENTO", 0x09, 10, 39, 18},
      {TRDOperation::PrintCentred, 48, "abc", 0x10, 10, 47, 3},         // odd width: middle cell on 48
      {TRDOperation::PrintCentred, 48, "Venda Direta", 0x21, 12, 43, 10},
      {TRDOperation::PrintRight, 100, "   P\xE1gina: 3 de &page&", 0x20, 12, 82, 19},
      {TRDOperation::PrintRight, 96, "Digitado por: Ana", 0x80, 20, 88, 9},
      {TRDOperation::PrintRight, 5, "a text longer than five", 0x10, 10, -17, 23},  // before column 1: kept
      {TRDOperation::PrintRight, 10, "", 0x20, 12, 11, 0},
      {TRDOperation::PrintPlain, 86, "|", 0, 10, 86, 1},
  };
  TRDprint report(nullptr);
  report.Open();
  for (const Case& c : cases) {
    bool placed = false;
    switch (c.operation) {
      case TRDOperation::PrintAt: placed = report.PrintAt(14, c.column, c.text, c.style, clNone); break;
      case TRDOperation::PrintCentred: placed = report.PrintCentred(14, c.column, c.text, c.style, clNone); break;
      case TRDOperation::PrintRight: placed = report.PrintRight(14, c.column, c.text, c.style, clNone); break;
      case TRDOperation::PrintPlain: placed = report.PrintPlain(14, c.column, c.text, clNone); break;
    }
    // This must stop the test on failure: with nothing placed, back() would give the previous
    // case's text, or have no element at all in the first case.
    ASSERT_TRUE(placed) << c.text;
    const TRDPlacedText& t = report.Pages()[0].Texts().back();
    EXPECT_EQ(t.Operation, c.operation) << c.text;
    EXPECT_EQ(t.Line, 14) << c.text;
    EXPECT_EQ(t.Column, c.column) << c.text;
    EXPECT_EQ(t.Text, c.text);
    EXPECT_EQ(t.Style, c.style) << c.text;
    EXPECT_EQ(t.Pitch, c.pitch) << c.text;
    EXPECT_EQ(t.StartColumn, c.start) << c.text;
    EXPECT_EQ(t.Width, c.width) << c.text;
    // clNone is not stored as such; with the preview colour left alone it becomes black.
    EXPECT_EQ(t.Colour, clBlack) << c.text;
  }
}

TEST(ReportComponent, DefaultsLinesAndColoursFollowTheSettings) {
  TRDprint report(nullptr);
  report.TamanhoQteLinhas = 10;
  report.FonteTamanhoPadrao = TRDFonteTamanho::S12cpp;
  report.FonteEstiloPadrao = rdBold;
  report.OpcoesPreview.CorLetraPreview = 0x0000FF;
  report.Open();
  EXPECT_FALSE(report.PrintAt(0, 1, "line 0", 0, clNone));
  EXPECT_FALSE(report.PrintAt(11, 1, "line 11", 0, clNone));
  EXPECT_TRUE(report.PrintAt(10, 1, "line 10", 0, clNone));
  EXPECT_TRUE(report.PrintPlain(1, 1, "plain", clNone));
  EXPECT_TRUE(report.PrintRight(2, 60, "abcdef", rdItalic, clWhite));
  EXPECT_TRUE(report.PrintAt(3, 1, "ten", rd10cpp, clNone));

  const auto& texts = report.Pages()[0].Texts();
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[0].Colour, 0x0000FF);
  EXPECT_EQ(texts[1].Style, rdBold);
  EXPECT_EQ(texts[1].Pitch, 12);
  EXPECT_EQ(texts[2].Pitch, 12);
  // Italic names no pitch, so the default 12 applies: 6 characters take 5 cells, and 60 - 5 + 1 is
  // 56.
  EXPECT_EQ(texts[2].StartColumn, 56);
  EXPECT_EQ(texts[2].Colour, clWhite);
  // A pitch given in the style wins over the default of 12.
  EXPECT_EQ(texts[3].Pitch, 10);
}

TEST(ReportComponent, APageReadsAsPlainTextLines) {
  TRDprint report(nullptr);
  report.TamanhoQteLinhas = 4;
  report.Open();
  report.PrintAt(1, 1, "Item", 0x40, clNone);
  report.PrintPlain(1, 5, "|", clNone);
  report.PrintAt(1, 88, "Sub-Total", 0x40, clNone);
  report.PrintAt(3, 3, "abcdef", 0, clNone);
  report.PrintAt(3, 5, "XY", 0, clNone);  // over the earlier text
  report.PrintRight(4, 2, "12345", 0, clNone);  // starts at column -2
  report.PrintPlain(2, 1, "", clNone);

  // Plain lines give each character a column of its own, whatever the pitch: "Item" fills columns
  // 1 to 4 although it is 3 cells wide, and 82 spaces fill columns 6 to 87. Later text replaces
  // earlier text, and characters before column 1 are cut, so "12345" from column -2 leaves "45".
  const std::vector<std::string> expected = {
      "Item|" + std::string(82, ' ') + "Sub-Total", "", "  abXYef", "45"};
  EXPECT_EQ(report.Pages()[0].PlainLines(), expected);
}
