// Layouts 18 (clients) and 19 (receivables). Received record 18 has the same
// fields as the one written here.
#include "app/form1.h"
#include "exchange/export_values.h"
#include "exchange/text_helpers.h"
#include "platform/runtime/date_time.h"
#include "platform/runtime/strings.h"

void TForm1::ExportClients() {
  // A client without a CNPJ or CPF gets no record but still counts in the progress.
  ExportRows(qryCliente, "select * from cadcliente where tipovenda='A'", "cliente", [this] {
    // A document of zeros, or one worth 10 or less such as "000.000.000-10", counts as missing.
    // One usable document is enough.
    if (DigitValueAbove(FieldText(qryCliente, "cnpj"), 10) || DigitValueAbove(FieldText(qryCliente, "cpf"), 10))
      WriteClientRecord();
  });
}

// Writes the current row of qryCliente. A field is known only by its position, so the empty and
// constant ones must stay: the document is field 2, the name field 10 and the state field 24,
// counted from 0, as in the received record.
void TForm1::WriteClientRecord() {
  auto text = [this](const char* column) { return FieldText(qryCliente, column); };
  auto clean = [&](const char* column) { return CleanText(text(column)); };
  // When both documents are usable the CNPJ is written.
  const bool hasCnpj = DigitValueAbove(text("cnpj"), 10);
  WriteField("18");
  WriteField(text("codcli"));
  WriteField(hasCnpj ? text("cnpj") : text("cpf"));
  WriteField("");
  WriteField("");
  WriteField("");
  WriteField(text("CodFunc"));
  WriteField("1");
  WriteField(text("codmunicipio"));
  WriteField("1");
  WriteField(clean("cliente"));
  WriteField(clean("fantasia"));
  // Unlike the document test, any digit other than 0 makes a company.
  WriteField(DigitValueAbove(text("cnpj"), 0) ? "J" : "F");
  WriteField(clean("periodicidade"));
  const std::string ie = text("ie");
  // Only the length test ignores outer spaces; the value goes out as stored. "ISENTO" has six
  // characters and is kept, while "12345" gives way to rg.
  WriteField(Trim(ie).size() >= 6 ? ie : text("rg"));
  WriteField(text("tel1"));
  WriteField(text("tel2"));
  WriteField("");
  WriteField("");
  WriteField("");
  WriteField(clean("contato"));
  WriteField(clean("endereco"));
  WriteField(clean("bairro"));
  WriteField(text("cep"));
  WriteField(clean("uf"));
  // A line break inside the notes would end the record early, since EndRecord marks the end with
  // one.
  WriteField(LineBreaksToSpaces(clean("obs")));
  WriteField("1");
  WriteField("0");
  WriteField(clean("numero"));
  WriteField(clean("complemento"));
  WriteField("");
  WriteField("");
  WriteField("1");
  WriteField("1");
  WriteField("0");
  WriteField("0");
  WriteField("");
  EndRecord();
}

void TForm1::ExportReceivables() {
  // The length conditions admit only clients with a formatted document, 18 characters for a CNPJ
  // or 14 for a CPF. cadparametos is joined only by the inequality that leaves out its
  // CodCliConsumidor, so a receivable appears once per parameter row naming another client.
  ExportRows(qryCondPgto,
             "select  contasreceber.codrec,contasreceber.parcela,cadcliente.cnpj, cadcliente.cpf, "
             "contasreceber.dtfaturamento , contasreceber.dtvencimento, cadmoeda.moeda, contasreceber.vlliq, "
             "contasreceber.dtquitacao from contasreceber, cadcliente,cadmoeda,cadparametos where "
             "contasreceber.codcli= cadcliente.codcli and cadparametos.CodCliConsumidor<> cadcliente.codcli and "
             "cadmoeda.codmoeda= contasreceber.moeda and cadmoeda.tipo not in ('CC','VB','CP','PO') and "
             "(LENGTH(trim(cadcliente.cnpj))=18 or LENGTH(trim(cadcliente.cpf))=14)",
             "moeda", [this] {
               auto text = [this](const char* column) { return FieldText(qryCondPgto, column); };
               auto date = [this](const char* column) {
                 return FormatDateTime("yyyy-mm-dd", qryCondPgto->FieldByName(column).AsDateTime());
               };
               WriteField("19");
               WriteField(text("codrec"));
               WriteField(text("parcela"));
               WriteField(DigitValueAbove(text("cnpj"), 0) ? text("cnpj") : text("cpf"));
               WriteField(date("dtfaturamento"));
               WriteField(date("dtvencimento"));
               WriteField(CleanText(text("moeda")));
               // The bar separates fields and the amount needs a decimal point: "150,75" is
               // written as "150.75".
               WriteField(CommaToPoint(text("vlliq")));
               // Only the presence of a settlement date matters: NULL reads as "" and gives "0", a
               // date gives "1".
               WriteField(text("dtquitacao").empty() ? "0" : "1");
               WriteField("1");
               EndRecord();
             });
}
