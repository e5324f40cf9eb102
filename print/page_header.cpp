#include <exception>

#include "app/form1.h"
#include "app/statements.h"
#include "platform/runtime/cp1252.h"
#include "platform/runtime/date_time.h"
#include "platform/runtime/numbers.h"
#include "print/header_styles.h"

// The company numbers are compared exactly, as the company table holds them.

namespace {

// Its orders print as a packing list.
const std::string kPackingListCompany = "71.509.226/0001-83";
// Its quotations go without the expected delivery date.
const std::string kNoDeliveryDateCompany = "64.118.302/0001-55";

// Opens the query, then reads it again, so that every page shows the table as it is now.
void OpenFresh(TmySQLQuery* query) {
  query->Open();
  query->Refresh();
}

std::string OrderNumberPicture(const TField* numped) { return FormatInteger("0000000000", numped->AsInteger()); }

}  // namespace

void TForm1::RDprint2NewPage(TObject* /*Sender*/, int Pagina) {
  OpenFresh(qryEmpresa);
  OpenFresh(qryParametros);
  const std::string company = qryEmpresacnpj->AsString();
  const bool packingList = company == kPackingListCompany;
  if (packingList) PrintPackingListHeader();
  else PrintQuotationHeader(company);

  RDprint2->PrintRight(7, 100, "   Página: "_cp1252 + IntToStr(Pagina) + " de &page&", kTextStyle, clNone);
  const TDateTime now = Now();
  RDprint2->PrintRight(6, 96, "   Impresso em: " + DateToStr(now) + " " + TimeToStr(now), kSmallStyle, clNone);
  PrintSeller(packingList);
  PrintClientBlock();
  PrintItemHeads();
  for (int line : {8, 13, 15}) RDprint2->PrintPlain(line, 1, PrintSeparator, clNone);
}

void TForm1::PrintPackingListHeader() {
  RDprint2->PrintCentred(1, 48, "ROMANEIO", kTitleStyle, clNone);
  RDprint2->PrintAt(7, 1, "Pedido: " + OrderNumberPicture(qryPedidonumped) + "   Prev. Entrega: " +
                              qryPedidodtprevisao->AsString(), kTextStyle, clNone);
  RDprint2->PrintAt(5, 1, "Dt.Pedido: " + qryPedidodtpedido->AsString(), kBoldStyle, clNone);
}

void TForm1::PrintQuotationHeader(const std::string& company) {
  RDprint2->PrintCentred(1, 48, "ORÇAMENTO"_cp1252, kTitleStyle, clNone);
  if (qryParametrosImprCabecalho->AsString() == "S") {
    RDprint2->PrintCentred(2, 48, qryEmpresafantasia->AsString(), kBoldStyle, clNone);
    RDprint2->PrintCentred(3, 48, qryEmpresaendereco->AsString(), kTextStyle, clNone);
    RDprint2->PrintCentred(4, 48, qryEmpresacep->AsString() + " - " + qryEmpresacidade->AsString() + " - " +
                                      qryEmpresauf->AsString(), kTextStyle, clNone);
    RDprint2->PrintCentred(5, 48, "Fone: " + qryEmpresatelefone->AsString(), kTextStyle, clNone);
  }
  RDprint2->PrintRight(5, 96, "Digitado por: " + qryUsuarionome->AsString(), kSmallStyle, clNone);
  PrintPaymentForm();
  RDprint2->PrintAt(7, 1, "Número: "_cp1252 + OrderNumberPicture(qryPedidonumped) + "   Dt.Pedido: " +
                              qryPedidodtpedido->AsString() + "    Impresso por: ZIBALTO", kTextStyle, clNone);
  if (company != kNoDeliveryDateCompany)
    RDprint2->PrintAt(5, 1, "Prev. Entrega: " + qryPedidodtprevisao->AsString(), kBoldStyle, clNone);
}

void TForm1::PrintPaymentForm() {
  // A payment form that cannot be read only stays off the page. The order
  // number goes to the server as a number: an order without one fails here.
  try {
    SetStatement(qryEu,
                 "select descricao from cadformapagamento where CodForma in ( select CodForma from pedido where "
                 "numped=:numped)");
    qryEu->ParamByName("numped").SetNumber(qryPedidonumped->AsString());
    qryEu->Open();
    RDprint2->PrintAt(6, 1, "Forma Pgto...: " + qryEu->FieldByName("descricao").AsString(), kPaymentFormStyle,
                      clNone);
  } catch (const std::exception&) {
  }
}

void TForm1::PrintSeller(bool packingList) {
  if (qryPedidocodfunc->AsInteger() == 0) {
    RDprint2->PrintCentred(6, 48, "Venda Direta", kBoldStyle, clNone);
    return;
  }
  SetStatement(qryFuncionario, "select * from cadfunc where codfunc=:codfunc");
  qryFuncionario->ParamByName("codfunc").SetNumber(qryPedidocodfunc->AsString());
  qryFuncionario->Open();
  RDprint2->PrintCentred(6, 48, "Vendedor(a): " + qryFuncionarionome->AsString(),
                         packingList ? kTitleStyle : kBoldStyle, clNone);
}
