// Layout 13: the price of every product in every active price table, or in
// table "1" when no table is active.
#include "app/form1.h"
#include "exchange/export_rows.h"
#include "exchange/export_values.h"
#include "exchange/number_pictures.h"
#include "exchange/text_helpers.h"

namespace {

// A: no active table; B: per active table. 1: price variant on; 2: variant off
// with a lowest wholesale price; 3 and 4: without one, by wholesale or by unit price.
enum class PriceCase { A1, A2, A3, B1, B2, B3, B4 };

PriceCase ChooseCase(bool perTable, bool variant, TmySQLQuery* product) {
  if (variant) return perTable ? PriceCase::B1 : PriceCase::A1;
  if (FieldNumber(product, "MenorPrAtacado") > 0) return perTable ? PriceCase::B2 : PriceCase::A2;
  if (!perTable) return PriceCase::A3;
  return FieldNumber(product, "PrAtacado") != 0 ? PriceCase::B3 : PriceCase::B4;
}

bool WithMultiple(PriceCase c) {
  return c == PriceCase::A1 || c == PriceCase::A2 || c == PriceCase::B1 || c == PriceCase::B2;
}

// The table's variation as a fraction.
double Variation(TmySQLQuery* table) { return FieldNumber(table, "PercVariacao") / 100; }

double CasePrice(PriceCase c, TmySQLQuery* product, TmySQLQuery* table) {
  auto number = [product](const char* column) { return FieldNumber(product, column); };
  switch (c) {
    case PriceCase::A1:
    case PriceCase::A3:
      return number("MenorPrAtacado");
    case PriceCase::A2:
      return number("MultiploAtacado") * number("MenorPrAtacado");
    case PriceCase::B1: {
      const double m = number("MenorPrAtacado");
      return m * Variation(table) + m;
    }
    case PriceCase::B2: {
      const double m = number("MenorPrAtacado");
      return (m * Variation(table) + m) * number("MultiploAtacado");
    }
    case PriceCase::B3: {
      const double r = number("PrAtacado");
      return (r * Variation(table) + r) * number("MultiploAtacado");
    }
    case PriceCase::B4:
      break;
  }
  const double u = number("punit");
  return (u * Variation(table) + u) * number("MultiploAtacado");
}

// The percentage against the price the case divides by; may fail in any step.
std::string CasePercentage(PriceCase c, TmySQLQuery* product, TmySQLQuery* table) {
  auto number = [product](const char* column) { return FieldNumber(product, column); };
  auto percent = [](double value) { return PercentageText(value * 100); };
  switch (c) {
    case PriceCase::B1:
      return FieldText(table, "PercVariacao");
    case PriceCase::A1:
    case PriceCase::A3: {
      const double m = number("MenorPrAtacado");
      return percent((m - number("vlmenorpreco")) / m);
    }
    case PriceCase::A2: {
      const double r = number("PrAtacado");
      return percent((r - number("vlmenorpreco")) / r);
    }
    case PriceCase::B2: {
      const double varied = number("MenorPrAtacado") * Variation(table);
      return percent((varied - number("vlmenorpreco")) / varied);
    }
    case PriceCase::B3: {
      const double r = number("PrAtacado");
      return percent((r - number("vlmenorpreco")) / r + r * Variation(table));
    }
    case PriceCase::B4:
      break;
  }
  const double u = number("punit");
  return percent((u - number("vlmenorpreco")) / u + u * Variation(table));
}

}  // namespace

void TForm1::ExportProductPrices() {
  OpenStatement(qryProd,
                "select * from cadprod,cadsecao where cadprod.Excluido='N' and cadprod.ForaDeLinha='N' and "
                "length(trim(cadprod.descricao))>5 and cadsecao.codsecao=cadprod.codsecao and cadprod.EnviaTablet='S'");
  StartProgress(qryProd);
  PauseAtStart();
  OpenStatement(qryTabelas, "select * from CadTabPrecos where ativo='1'");
  if (qryTabelas->RecordCount() == 0) {
    ExportEachRow(qryProd, "descricao", [this] { WritePriceRecord(false); });
  } else {
    // The progress runs over the products once per table.
    ForEachRow(qryTabelas, [this] { ExportEachRow(qryProd, "descricao", [this] { WritePriceRecord(true); }); });
  }
  Label7->Caption = "Processo";
}

void TForm1::WritePriceRecord(bool perTable) {
  WriteField("13");
  WriteField(CodeText(FieldNumber(qryProd, "codprod")));
  WriteField(perTable ? FieldText(qryTabelas, "codtab") : "1");
  WriteField(FirstChars(CleanText(FieldText(qryProd, "und")), 3));
  // Read for every record: the variant follows the parameters query as it stands.
  const bool variant = qryParametrosPrecoTablet->AsString() == "V";
  const PriceCase priceCase = ChooseCase(perTable, variant, qryProd);
  WriteField(WithMultiple(priceCase) ? FieldText(qryProd, "MultiploAtacado") : "");
  WriteField(PriceText(CasePrice(priceCase, qryProd, qryTabelas)));
  WriteGuardedField([&] { return CasePercentage(priceCase, qryProd, qryTabelas); });
  WriteField(FieldText(qryProd, "TipoFracionamento") == "INTEIRO" ? "0" : "1");
  WriteField("");
  WriteField("");
  WriteField("");
  EndRecord();
}
