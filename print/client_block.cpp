/*
 * Prints the client's data and the item table's heads at fixed rows and columns of the page
 * header, through RDprint2. The values come straight from the qryPedido fields, so the order's
 * record must be current before PrintClientBlock is called.
 */
#include "app/form1.h"
#include "platform/runtime/cp1252.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/strings.h"
#include "print/header_styles.h"

// Lines 9 to 12 of the page header: the client; line 14: the heads of the item table.

void TForm1::PrintClientBlock() {
  const std::string client = FormatInteger("000", qryPedidocodcli->AsInteger()) + " - " + qryPedidocliente->AsString();
  // The label's 9 characters and at most 44 of the value make 53, which stops short of the field
  // at column 55.
  RDprint2->PrintAt(9, 1, "Raz.Soc.:" + client.substr(0, 44), kTextStyle, clNone);
  RDprint2->PrintAt(10, 55, "Fone....:" + qryPedidotel1->AsString(), kTextStyle, clNone);
  RDprint2->PrintAt(10, 1, "Fatansia:" + qryPedidofantasia->AsString().substr(0, 44), kTextStyle, clNone);
  // A CNPJ left blank, or holding only its mask's punctuation, means the client has a CPF.
  const std::string cnpj = Trim(qryPedidocnpj->AsString());
  // Trim removes the blanks in front of the mask's first point, so testing the first character is
  // enough to tell an unfilled mask.
  if (cnpj.empty() || cnpj[0] == '.')
    RDprint2->PrintAt(9, 55, "CPF.....:" + qryPedidocpf->AsString(), kTextStyle, clNone);
  else
    RDprint2->PrintAt(9, 55, "CNPJ....:" + qryPedidocnpj->AsString(), kTextStyle, clNone);
  RDprint2->PrintAt(11, 1, "Endereço:"_cp1252 + qryPedidoendereco->AsString() + ", " + qryPedidonumero->AsString(),
                    kTextStyle, clNone);
  RDprint2->PrintAt(11, 55, "Cidade..:" + qryPedidocidade->AsString() + " - " + qryPedidouf->AsString(), kTextStyle,
                    clNone);
  RDprint2->PrintAt(12, 1, "Bairro..:" + qryPedidobairro->AsString(), kTextStyle, clNone);
  RDprint2->PrintAt(12, 55, "Cep.....:" + qryPedidocep->AsString(), kTextStyle, clNone);
}

void TForm1::PrintItemHeads() {
  const struct {
    int column;
    std::string text;
  } heads[] = {{1, "Item"},      {7, "Código"_cp1252}, {15, "Referencia"}, {29, "Descrição"_cp1252},
               {66, "UN"},       {70, "Qtde"},         {78, "Vl.Unit."},   {88, "Sub-Total"}};
  for (const auto& head : heads) RDprint2->PrintAt(14, head.column, head.text, kColumnHeadStyle, clNone);
  // Each bar stands one or two columns before a head, from the second head on. The two lists are
  // not linked: a head that moves needs its bar moved too.
  for (int column : {5, 13, 27, 65, 69, 76, 86}) RDprint2->PrintPlain(14, column, "|", clNone);
}
