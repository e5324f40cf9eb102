// Layout 15: the products the tablets may offer.
#include "app/form1.h"
#include "exchange/export_values.h"
#include "exchange/number_pictures.h"
#include "exchange/text_helpers.h"
#include "platform/runtime/cp1252.h"
#include "platform/runtime/numbers.h"

namespace {

// The lowest wholesale price when set, else the wholesale price, else the unit price.
double SellingPrice(TmySQLQuery* product) {
  // Zero counts as not set: with 0, 7.50 and 9.00 in the three columns the result is 7.50.
  const double lowestWholesale = FieldNumber(product, "MenorPrAtacado");
  if (lowestWholesale != 0) return lowestWholesale;
  const double wholesale = FieldNumber(product, "PrAtacado");
  if (wholesale != 0) return wholesale;
  return FieldNumber(product, "punit");
}

}  // namespace

void TForm1::ExportProducts() {
  // Selects the same products as price layout 13, so a change to this filter belongs there too.
  // The join leaves out products whose section does not exist.
  ExportRows(
      qryProd,
      "select * from cadprod,cadsecao where cadprod.Excluido='N' and length(trim(cadprod.descricao))>5 and "
      "cadprod.ForaDeLinha='N' and cadsecao.codsecao=cadprod.codsecao  and EnviaTablet='S'",
      "descricao", [this] { WriteProductRecord(); }, true);
}

void TForm1::WriteProductRecord() {
  auto text = [this](const char* column) { return FieldText(qryProd, column); };
  auto number = [this](const char* column) { return FieldNumber(qryProd, column); };
  WriteField("15");
  WriteField(CodeText(number("codprod")));
  WriteField(text("codsecao"));
  WriteField(text("CodMarca"));
  // The cut covers the whole text, so a long description pushes out the packing: after 98
  // characters only " 1" of it remains.
  WriteField(FirstChars(CleanText(text("descricao")) + " 1X" + text("MultiploAtacado"), 100));
  WriteField(CommaToPoint(FirstChars(text("qtestoque"), 8)));
  WriteField(FirstChars(CleanText(text("und")), 3));
  WriteField(PriceText(SellingPrice(qryProd)));
  WriteGuardedField([&] {
    const double unitPrice = number("punit");
    return unitPrice != number("vlmenorpreco") ? "1" : "0";
  });
  WriteField("0");
  WriteGuardedField([&] {
    // A unit price of 10 and a vlmenorpreco of 8 give "20.00". A unit price of zero leaves no
    // finite number, and PercentageText then throws inside the guarded field.
    const double unitPrice = number("punit");
    return PercentageText((unitPrice - number("vlmenorpreco")) / unitPrice * 100);
  });
  WriteField("");
  // Five constant fields hold the places between the percentage and the packing text.
  for (int i = 0; i < 5; ++i) WriteField("0");
  WriteField("Embalagem: 1X" + text("MultiploAtacado"));
  // The regional decimal separator stays: this text is shown as it is.
  WriteField("Preço Unitário: "_cp1252 + FormatFloat("0.00", SellingPrice(qryProd)));
  WriteField("0");
  WriteField("1");
  WriteField("0");
  WriteField(text("referencia"));
  EndRecord();
}
