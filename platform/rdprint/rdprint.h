#pragma once
// The report component: a print job of pages laid out as a grid of character
// cells. Only the layout is kept: no printer is driven, and the preview, the
// print set-up dialog and the progress window are not part of this layer.
//
// How texts are placed:
// - Lines run from 1 to TamanhoQteLinhas. Columns are cells a tenth of an
//   inch wide (the 10 characters per inch of the default pitch), from 1.
// - A text is as many cells wide as its characters take at its pitch,
//   rounded up to whole cells: one cell per character at 10 characters per
//   inch, 5 cells per 6 characters at 12, 10 per 17 at 17, one per 2 at 20;
//   expanded doubles it. Characters are Windows-1252 bytes, one each.
// - PrintAt and PrintPlain put the first character in the given column;
//   PrintRight ends the text in the given column; PrintCentred puts the
//   middle cell of an odd width in the given column, and the halves of an
//   even width on either side of the column's left edge.
// - A place is kept as it comes out, even past TamanhoQteColunas or before
//   column 1: nothing is cut or moved, so every text printed can be read back.
// - "&page&" and any other text are kept as given.
//
// Settings without a use in the layout are stored for the printer output;
// their enumerations hold the values this program sets.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/rdprint/page.h"
#include "platform/vcl/classes.h"
#include "platform/vcl/graphics.h"

// Style flags of the print operations; one of the pitch flags at a time, and
// without one the text prints at FonteTamanhoPadrao.
inline constexpr std::uint8_t rdBold = 0x01;
inline constexpr std::uint8_t rdItalic = 0x02;
inline constexpr std::uint8_t rdUnderline = 0x04;
inline constexpr std::uint8_t rdExpanded = 0x08;  // double width
inline constexpr std::uint8_t rd10cpp = 0x10;
inline constexpr std::uint8_t rd12cpp = 0x20;
inline constexpr std::uint8_t rd17cpp = 0x40;
inline constexpr std::uint8_t rd20cpp = 0x80;

enum class TRDImpressora { Epson };
enum class TRDLinhasPorPolegada { Seis };
enum class TRDFonteTamanho { S10cpp, S12cpp, S17cpp, S20cpp };
enum class TPrinterOrientation { poPortrait };
enum class TRDAcentuacao { Transliterate };

struct TRDMargens {
  int Left = 0, Right = 0, Top = 0, Bottom = 0;
};

struct TRDOpcoesPreview {
  bool Preview = false;
  std::string CaptionPreview;
  int PreviewZoom = 100;
  TColor CorPapelPreview = clWhite;
  TColor CorLetraPreview = clBlack;  // the colour of a text printed with clNone
};

using TRDprintNewPage = std::function<void(TObject* Sender, int Pagina)>;

class TRDprint : public TComponent {
 public:
  explicit TRDprint(TComponent* owner) : TComponent(owner) {}

  TRDImpressora Impressora = TRDImpressora::Epson;
  int TamanhoQteLinhas = 66;
  int TamanhoQteColunas = 80;
  TRDLinhasPorPolegada TamanhoQteLPP = TRDLinhasPorPolegada::Seis;
  TRDFonteTamanho FonteTamanhoPadrao = TRDFonteTamanho::S10cpp;
  std::uint8_t FonteEstiloPadrao = 0;  // emphasis flags of PrintPlain
  TPrinterOrientation Orientacao = TPrinterOrientation::poPortrait;
  TRDMargens Margens;
  int NumerodeCopias = 1;
  TRDOpcoesPreview OpcoesPreview;
  bool MostrarProgresso = false;
  bool UsaGerenciadorImpr = false;
  TRDAcentuacao Acentuacao = TRDAcentuacao::Transliterate;
  std::string TitulodoRelatorio;
  std::string CaptionSetup;
  // Called at the start of each page, before the caller prints on it. What it
  // raises goes to the caller of Open or NewPage; the page keeps what was
  // placed on it and the job stays open.
  TRDprintNewPage OnNewPage;

  // Begins a job and its page 1. The pages of the last job are dropped.
  // Raises Exception "<Name>: Printing in progress" while a job is open.
  void Open();
  // Begins the next page. Raises Exception "<Name>: Printing not in progress"
  // without a job.
  void NewPage();
  // Ends the job; its pages stay readable until the next Open.
  void Close();
  bool Printing() const { return printing_; }

  // Each places the text on the current page and returns true; without a job,
  // or on a line outside 1 to TamanhoQteLinhas, it places nothing and returns
  // false. A text with the colour clNone prints in OpcoesPreview.CorLetraPreview.
  bool PrintAt(int line, int column, const std::string& text, std::uint8_t style, TColor colour);
  bool PrintCentred(int line, int column, const std::string& text, std::uint8_t style, TColor colour);
  bool PrintRight(int line, int column, const std::string& text, std::uint8_t style, TColor colour);
  // PrintAt in the default style: FonteTamanhoPadrao, FonteEstiloPadrao.
  bool PrintPlain(int line, int column, const std::string& text, TColor colour);

  // The pages of the current or last job, from 1.
  const std::vector<TRDPage>& Pages() const { return pages_; }

 private:
  void BeginPage();
  bool Place(TRDOperation operation, int line, int column, const std::string& text, std::uint8_t style,
             TColor colour);
  int PitchOf(std::uint8_t style) const;

  bool printing_ = false;
  std::vector<TRDPage> pages_;
};
