// Layouts 20 (routes) and 21 (the clients of each route), written as the
// database gives them, nothing cleaned.
#include "app/form1.h"
#include "exchange/export_rows.h"
#include "exchange/export_values.h"

void TForm1::ExportRoutes() {
  auto route = [this](const char* column) { return FieldText(qryRota, column); };
  OpenStatement(qryRota, "select * from CadRotaVenda where Ativo=1");
  ForEachRow(qryRota, [&] {
    WriteField("20");
    WriteField(route("CodRotaVenda"));
    WriteField(route("CodVendedor"));
    WriteField(route("Descricao"));
    WriteField(route("Ativo"));
    EndRecord();
  });
  // The clients come route by route, in the order of the route records.
  ForEachRow(qryRota, [&] {
    SetStatement(qryClienteRota,
                 "select clienterota.CodRota, ifnull(cadcliente.cnpj, cadcliente.cpf) as cnpj, clienterota.CodCli, "
                 "clienterota.PosicaoCliente from clienterota, cadcliente where cadcliente.codcli=clienterota.codcli "
                 "and clienterota.CodRota=:CodRota");
    // A bound number: a route code can never change the statement.
    qryClienteRota->ParamByName("CodRota").SetNumber(route("CodRotaVenda"));
    qryClienteRota->Open();
    ForEachRow(qryClienteRota, [&] {
      WriteField("21");
      WriteField(FieldText(qryClienteRota, "CodRota"));
      WriteField(FieldText(qryClienteRota, "cnpj"));
      WriteField(FieldText(qryClienteRota, "CodCli"));
      WriteField(FieldText(qryClienteRota, "PosicaoCliente"));
      WriteField(route("CodVendedor"));
      WriteField(route("Ativo"));
      EndRecord();
    });
  });
}
