// Layouts 02 to 09 and 11: the back office's small reference tables. Numbers
// keep the regional decimal separator here.
#include "app/form1.h"
#include "exchange/export_rows.h"
#include "exchange/export_values.h"
#include "exchange/text_helpers.h"

// Layouts 05 to 08 and 11: a code, a name and "1", both cleaned.
void TForm1::WriteCodeAndName(TmySQLQuery* query, const char* layout, const char* code, const char* name) {
  // Reads the query's current row, so the caller must have it open and positioned; ExportRows runs
  // this as its row callback.
  WriteField(layout);
  WriteField(CleanText(FieldText(query, code)));
  WriteField(CleanText(FieldText(query, name)));
  WriteField("1");
  EndRecord();
}

void TForm1::ExportSellers() {
  // Supervisors are included even when they receive no commission.
  ExportRows(qryVendedor, "select * from cadfunc where recebecomissao='S' or supervisor='S'", "nome", [this] {
    WriteField("02");
    WriteField(FieldText(qryVendedor, "codfunc"));
    WriteField(CleanText(FieldText(qryVendedor, "nome")));
    // Written as stored, like the order numbers below; CleanText would turn characters such as "#"
    // into blanks.
    WriteField(FieldText(qryVendedor, "IMEI"));
    WriteField(CleanText(FieldText(qryVendedor, "email")));
    // Any value other than "S" falls to "1".
    WriteField(FieldText(qryVendedor, "supervisor") == "S" ? "2" : "1");
    WriteField(FieldText(qryVendedor, "NumPedAtual"));
    WriteField(FieldText(qryVendedor, "NumPedInicial"));
    WriteField(FieldText(qryVendedor, "NumPedFinal"));
    // The query does not filter on Ativo, so inactive sellers are exported too, marked "0".
    WriteField(FieldText(qryVendedor, "Ativo") == "S" ? "1" : "0");
    WriteField("");
    WriteField("");
    EndRecord();
  });
}

void TForm1::ExportCities() {
  // The cities come from the client table, so one without clients gets no record. Grouping makes a
  // single record of all clients that share a city and state.
  ExportRows(qryCidades,
             "select cidade,uf,codmunicipio from cadcliente where length(trim(cidade))>1   and length(trim(uf))>1 "
             "and codmunicipio>0  group by cidade,uf",
             "cidade", [this] {
               WriteField("03");
               WriteField(FieldText(qryCidades, "codmunicipio"));
               WriteField(CleanText(FieldText(qryCidades, "cidade")));
               WriteField(CleanText(FieldText(qryCidades, "uf")));
               WriteField("1");
               EndRecord();
             });
}

void TForm1::ExportPaymentConditions() {
  ExportRows(qryCondPgto, "select * from cadformapagamento", "descricao", [this] {
    WriteField("04");
    WriteField(CleanText(FieldText(qryCondPgto, "codforma")));
    WriteField(CleanText(FieldText(qryCondPgto, "descricao")));
    WriteField(FieldText(qryCondPgto, "acrescimo"));
    WriteField(FieldText(qryCondPgto, "desconto"));
    WriteField("1");
    WriteField("");
    EndRecord();
  });
}

// qryCidades also serves the cities, brands and visit reasons. Each export gives it a new
// statement, so one has to finish before the next starts.
void TForm1::ExportBranches() {
  // The label shows the branch's city, the record its trade name.
  ExportRows(qryCidades, "select * from cadempresa where codempresa=1", "cidade",
             [this] { WriteCodeAndName(qryCidades, "05", "codempresa", "fantasia"); });
}

// Besides the four listed types, a row with a null tipo is left out, because NOT IN yields null
// for it. The query object is shared with ExportPaymentConditions.
void TForm1::ExportPaymentForms() {
  ExportRows(qryCondPgto, "select * from cadmoeda where  cadmoeda.tipo not in ('CC','VB','CP','PO')", "moeda",
             [this] { WriteCodeAndName(qryCondPgto, "06", "codmoeda", "moeda"); });
}

// The test removes null names only; an empty name still produces a record.
void TForm1::ExportProductGroups() {
  ExportRows(qrySecao, "select * from cadsecao  where  trim(secao) is not null", "secao",
             [this] { WriteCodeAndName(qrySecao, "07", "codsecao", "secao"); });
}

void TForm1::ExportBrands() {
  ExportRows(qryCidades, "select * from cadmarcas", "marca",
             [this] { WriteCodeAndName(qryCidades, "08", "codmarca", "marca"); });
}

void TForm1::ExportPriceLists() {
  // Lists with a null description do not count, so a table holding nothing else also leads to the
  // fallback record.
  OpenStatement(qryTabelas, "select * from CadTabPrecos where trim(Descricao) is not null ");
  if (qryTabelas->RecordCount() == 0) {
    // The tablets need at least one price list.
    WriteField("09");
    WriteField("01");
    WriteField("UNICA");
    WriteField("01");
    EndRecord();
    return;
  }
  // The query is already open for the count above, so its rows are walked directly instead of
  // through ExportRows. Inactive lists are written as well, with Ativo as stored, while layout 13
  // takes only active ones.
  ForEachRow(qryTabelas, [this] {
    WriteField("09");
    WriteField(FieldText(qryTabelas, "CodTab"));
    WriteField(CleanText(FieldText(qryTabelas, "Descricao")));
    WriteField(FieldText(qryTabelas, "Ativo"));
    EndRecord();
  });
}

void TForm1::ExportVisitReasons() {
  ExportRows(qryCidades, "select * from cadmotivos", "motivo",
             [this] { WriteCodeAndName(qryCidades, "11", "codmotivo", "motivo"); });
}
