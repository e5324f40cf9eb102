/*
 * Turns the fields of received records into inserted orders, order items and clients, looking each
 * one up first so that a repeat inserts nothing. An order record leaves its number and client in
 * OrderNumber and OrderClient, and the item records after it are stored under those two values, so
 * an order has to be handled before its items. Client records stand alone and touch neither
 * member.
 */
#include "app/form1.h"
#include "app/statements.h"
#include "exchange/text_helpers.h"
#include "platform/runtime/cp1252.h"
#include "platform/runtime/numbers.h"

// Fields are read in the order the record's steps need them, so a record that
// lacks several fields reports the first one its steps reach.

namespace {

// The column of a CNPJ or CPF: a CNPJ is longer than 14 characters.
const char* DocumentColumn(const std::string& document) { return document.size() > 14 ? "cnpj" : "cpf"; }

}  // namespace

bool TForm1::ImportOrder(const TStringList& record) {
  OrderSeller = record[10];
  // A zero in field 7 means the record brings no client code; the client is then looked up by the
  // document in field 8.
  if (StrToInt(record[7]) != 0) {
    OrderClient = record[7];
  } else {
    const std::string& document = record[8];
    SetStatement(qryEu, std::string("select codcli from cadcliente where ") + DocumentColumn(document) + "=:documento");
    qryEu->ParamByName("documento").SetText(document);
    qryEu->Open();
    // The first match wins; without one OrderClient becomes empty rather than keeping the client
    // of an earlier order.
    OrderClient = qryEu->RecordCount() > 0 ? qryEu->FieldByName("codcli").AsString() : "";
  }

  const std::string& externalNumber = record[12];
  // An order counts as a repeat only when seller and external number both match, so two sellers
  // may use the same external number.
  SetStatement(qryTeste, "select * from pedido where codfunc=:codfunc and NumPedExt=:NumPedExt");
  qryTeste->ParamByName("codfunc").SetNumber(OrderSeller);
  qryTeste->ParamByName("NumPedExt").SetNumber(externalNumber);
  qryTeste->Open();
  if (qryTeste->RecordCount() > 0) {
    memLista->Lines.Add("Pedido já importado anteriormente! Código Externo="_cp1252 + externalNumber);
    // The items that follow belong to the order already imported.
    OrderNumber = qryTeste->FieldByName("numped").AsString();
    // The stored order's client replaces the one worked out above, so items added now carry the
    // same client as their order.
    OrderClient = qryTeste->FieldByName("codcli").AsString();
    return false;
  }

  // "1234,50" becomes "1234.50", the decimal form SQL expects.
  const std::string seller = CommaToPoint(record[10]);
  const std::string paymentTerm = CommaToPoint(record[3]);
  const std::string external = CommaToPoint(externalNumber);
  const std::string total = CommaToPoint(record[16]);
  const std::string netTotal = CommaToPoint(record[17]);
  const std::string itemCount = CommaToPoint(record[18]);
  const std::string& note = record[21];
  // The order date is the server's current date; no date is taken from the record. Both commission
  // columns start at 0.
  SetStatement(qryInserir,
               "insert into pedido (faturado,Estatistica,codusur,usuariodig,codcli,codfunc,vlcomissao,PercComiss,lote,"
               "CodForma,NumPedExt,vltotal,vlliquido,qtItens,dtpedido,tipopedido,obs2) values ('N','S',:codusur,"
               "'TABLET',:codcli,:codfunc,0,0,0,:CodForma,:NumPedExt,:vltotal,:vlliquido,:qtItens,CURRENT_DATE,'E',"
               ":obs2)");
  // The seller fills both codusur and codfunc.
  qryInserir->ParamByName("codusur").SetNumber(seller);
  qryInserir->ParamByName("codcli").SetNumber(OrderClient);
  qryInserir->ParamByName("codfunc").SetNumber(seller);
  qryInserir->ParamByName("CodForma").SetNumber(paymentTerm);
  qryInserir->ParamByName("NumPedExt").SetNumber(external);
  qryInserir->ParamByName("vltotal").SetNumber(total);
  qryInserir->ParamByName("vlliquido").SetNumber(netTotal);
  qryInserir->ParamByName("qtItens").SetNumber(itemCount);
  qryInserir->ParamByName("obs2").SetText(note);
  qryInserir->ExecSQL();
  // The items that follow go under the number the server generated for this
  // row; a back office that numbers its orders otherwise gives none.
  if (qryInserir->InsertId() == 0) {
    // Emptied before the throw, so that an earlier order's number cannot stay behind and collect
    // this order's items.
    OrderNumber.clear();
    throw EDatabaseError("O banco de dados não informou o número do pedido gravado; seus itens não foram importados. "
                         "Código Externo="_cp1252 +
                         externalNumber);
  }
  OrderNumber = IntToStr(static_cast<std::int64_t>(qryInserir->InsertId()));
  return true;
}

void TForm1::ImportOrderItem(const TStringList& record) {
  const std::string& itemCode = record[1];
  // The external item code is unique only within its order. Because each item is checked by
  // itself, importing an order again adds just the items it still lacks.
  SetStatement(qryEu, "select * from pedidoitens where numped=:numped and codItemExt=:codItemExt");
  qryEu->ParamByName("numped").SetNumber(OrderNumber);
  qryEu->ParamByName("codItemExt").SetNumber(itemCode);
  qryEu->Open();
  if (qryEu->RecordCount() > 0) {
    memLista->Lines.Add("Item já cadastrado anteriormente!"_cp1252);
    return;
  }

  const std::string externalCode = CommaToPoint(itemCode);
  const std::string product = CommaToPoint(record[2]);
  const std::string unitPrice = CommaToPoint(record[7]);
  const std::string quantity = CommaToPoint(record[9]);
  const std::string netValue = CommaToPoint(record[6]);
  SetStatement(qryInserir,
               "insert into pedidoitens (codItemExt,numped,codprod,punit,qt,vldesc,vlliq,codcli) values "
               "(:codItemExt,:numped,:codprod,:punit,:qt,'0',:vlliq,:codcli)");
  qryInserir->ParamByName("codItemExt").SetNumber(externalCode);
  qryInserir->ParamByName("numped").SetText(OrderNumber);
  qryInserir->ParamByName("codprod").SetText(product);
  qryInserir->ParamByName("punit").SetText(unitPrice);
  qryInserir->ParamByName("qt").SetText(quantity);
  qryInserir->ParamByName("vlliq").SetText(netValue);
  qryInserir->ParamByName("codcli").SetNumber(OrderClient);
  qryInserir->ExecSQL();
}

// A client already on file is left as it is: nothing in the record updates it.
void TForm1::ImportClient(const TStringList& record) {
  const std::string& document = record[2];
  // The same column serves the lookup and the insert, so a stored client is found again. An
  // 18-character document goes to cnpj, a 14-character one to cpf.
  const std::string column = DocumentColumn(document);
  SetStatement(qryEu, "select * from cadcliente where " + column + "=:documento");
  qryEu->ParamByName("documento").SetText(document);
  qryEu->Open();
  if (qryEu->RecordCount() > 0) return;

  // Field number and parameter of each column, in the statement's order.
  static const struct {
    int field;
    const char* column;
    bool number;
  } kColumns[] = {{6, "codfunc", true},   {8, "codmunicipio", true}, {10, "cliente", false},
                  {11, "fantasia", false}, {15, "tel1", false},       {16, "tel2", false},
                  {17, "email", false},    {20, "contato", false},    {21, "endereco", false},
                  {22, "bairro", false},   {23, "CEP", false},        {24, "uf", false}};
  // Names and placeholders grow from the same table, so they cannot fall out of step. After two
  // entries a CPF gives "cpf,codfunc,codmunicipio" and ":documento,:codfunc,:codmunicipio". Only
  // constants enter the statement text; the record's values are bound below.
  std::string columns = column, values = ":documento";
  for (const auto& c : kColumns) {
    columns += std::string(",") + c.column;
    values += std::string(",:") + c.column;
  }
  SetStatement(qryInserir, "insert into cadcliente (" + columns + ") values (" + values + ")");
  qryInserir->ParamByName("documento").SetText(document);
  for (const auto& c : kColumns) {
    TmySQLParam& param = qryInserir->ParamByName(c.column);
    if (c.number) param.SetNumber(record[c.field]);
    else param.SetText(record[c.field]);
  }
  // Shown before execution, so the statement is already on the form if the insert fails.
  Memo2->SetText(qryInserir->SQL.Text());
  qryInserir->ExecSQL();
}

void TForm1::ImportVisitWithoutSale(const TStringList&) {}
