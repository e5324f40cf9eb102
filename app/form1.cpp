/*
 * Builds the window in code and wires its events to the handlers. The constructor sets the form's
 * own properties, creates the visible controls, then the connection with its queries, then the
 * print queries and RDprint2, and opens the connection last. That order is needed: the print
 * queries are handed mySQLDatabase1, and the connection must have its host, options and option
 * file before it opens. The helpers create one object on the form or on a query, name it and
 * return it for the matching member. No query is opened here.
 */
#include "app/form1.h"

#include <vector>

#include "platform/runtime/cp1252.h"
#include "platform/windows/paths.h"

// Null until ProgramMain has Application.CreateForm fill it; a TForm1 built directly leaves it
// untouched.
TForm1* Form1 = nullptr;

namespace {

constexpr int kClientWidth = 955;
constexpr int kClientHeight = 564;
constexpr int kGaugeHeight = 25;
constexpr int kLabel7Height = 13;
// The list starts at 955 - 428 = 527, just right of Memo1, which ends at 8 + 513 = 521; a wider
// list would cover it.
constexpr int kListWidth = 428;

// Creates a control of type T, whose constructor must take the form, and gives it a name and
// bounds in client coordinates. Captions and events are left to the caller.
template <class T>
T* Place(TForm* form, const char* name, int left, int top, int width, int height) {
  T* control = new T(form);
  control->Name = name;
  control->SetBounds(left, top, width, height);
  return control;
}

// A disabled box still carries its tick, but the user cannot change it: cb16 and cb17 stay ticked
// that way and CheckBox19 stays unticked.
TCheckBox* Box(TForm* form, const char* name, int left, int top, int width, const std::string& caption, bool checked,
               bool enabled = true) {
  TCheckBox* box = Place<TCheckBox>(form, name, left, top, width, 17);
  box->Caption = caption;
  box->Checked = checked;
  box->Enabled = enabled;
  return box;
}

// A query of the window with its stored statement, if it has one.
TmySQLQuery* Query(TForm* form, TmySQLDatabase* database, const char* name, const std::vector<std::string>& statement) {
  auto* query = new TmySQLQuery(form);
  query->Name = name;
  query->Database = database;
  // Each element becomes one line of SQL. An empty list leaves the query without a statement, so
  // one has to be set before it is opened.
  for (const std::string& line : statement) query->SQL.Add(line);
  return query;
}

// Binds a field to a column by name, so the name must match one the statement returns. A size of 0
// declares no width.
TField* Field(TmySQLQuery* query, const char* name, const char* column, int size = 0) {
  auto* field = new TField(query, column, size);
  field->Name = name;
  return field;
}

}  // namespace

TForm1::TForm1(TComponent* owner) : TForm(owner) {
  Name = "Form1";
  Caption = "Gerador de Arquivos";
  ClientWidth = kClientWidth;
  ClientHeight = kClientHeight;
  // A single border and no maximise icon keep the client area at the size for which the control
  // positions are written.
  BorderStyle = TFormBorderStyle::bsSingle;
  BorderIcons = biSystemMenu | biMinimize;
  Position = TPosition::poDesktopCenter;
  KeyPreview = false;
  OnCreate = [this](TObject* sender) { FormCreate(sender); };
  OnKeyDown = [this](TObject* sender, WORD& key, TShiftState shift) { FormKeyDown(sender, key, shift); };
  CreateControls();
  CreateDataComponents();
  CreatePrintComponents();
  // Connects with the built-in host and database name first; FormCreate closes the connection and
  // opens it again with the configured ones. An exception here leaves the constructor, and
  // ProgramMain's try block around CreateForm turns it into exit code 1.
  mySQLDatabase1->SetConnected(true);
}

void TForm1::CreateControls() {
  BitBtn1 = Place<TAdvGlowButton>(this, "BitBtn1", 8, 3, 100, 35);
  BitBtn1->Caption = "Exportar";
  BitBtn1->OnClick = [this](TObject* sender) { BitBtn1Click(sender); };
  BitBtn2 = Place<TAdvGlowButton>(this, "BitBtn2", 341, 3, 100, 35);
  BitBtn2->Caption = "Importar";
  BitBtn2->OnClick = [this](TObject* sender) { BitBtn2Click(sender); };

  // In this column the number in a box's name is the layout number in its caption, and the last
  // argument is the tick at start: cb10, cb20, cb21 and cb22 start unticked.
  cb01 = Box(this, "cb01", 8, 39, 97, "01 - Layout", true);
  cb02 = Box(this, "cb02", 8, 58, 97, "02 - Vendedor", true);
  cb03 = Box(this, "cb03", 8, 77, 97, "03 - Cidades", true);
  cb04 = Box(this, "cb04", 8, 96, 169, "04 - Condição de Pagamento"_cp1252, true);
  cb05 = Box(this, "cb05", 8, 115, 145, "05 - Filial / Unidade", true);
  cb06 = Box(this, "cb06", 8, 135, 169, "06 - Forma de Pagamento", true);
  cb07 = Box(this, "cb07", 8, 154, 153, "07 - Grupo de Produto", true);
  cb08 = Box(this, "cb08", 8, 173, 97, "08 - Marca", true);
  cb09 = Box(this, "cb09", 8, 192, 169, "09 - Lista / Tabela de Preço"_cp1252, true);
  cb10 = Box(this, "cb10", 8, 212, 201, "10 - Tipos de Status de Pedido", false);
  cb11 = Box(this, "cb11", 8, 231, 193, "11 - Motivo de Visita Sem Venda", true);
  cb13 = Box(this, "cb13", 8, 250, 265, "13 - Preço dos Produtos por Tabela"_cp1252, true);
  cb15 = Box(this, "cb15", 8, 269, 97, "15 - Produto", true);
  cb18 = Box(this, "cb18", 8, 289, 201, "18 - Clientes", true);
  cb19 = Box(this, "cb19", 8, 308, 201, "19 - Título Financeiro"_cp1252, true);
  cb20 = Box(this, "cb20", 8, 327, 180, "20 - Rota / Roteiro de Visita", false);
  cb21 = Box(this, "cb21", 8, 346, 180, "21 - Clientes da Rota", false);
  cb22 = Box(this, "cb22", 8, 366, 180, "22 - Atualiza Status do Pedido", false);
  cb16 = Box(this, "cb16", 341, 39, 180, "16 - Pedido", true, false);
  cb17 = Box(this, "cb17", 341, 58, 180, "17 - Itens Pedidos", true, false);
  // CheckBox19 is the box for layout 14; layout 19 has cb19.
  CheckBox19 = Box(this, "CheckBox19", 341, 77, 180, "14 - Visita sem Venda", false, false);
  cbImprimir = Box(this, "cbImprimir", 341, 96, 180, "Imprimir Pedido", true);
  cbImprimir->Font.Bold = true;
  // A negative height measures the characters without their internal leading: 12 pixels, or 9
  // points at 96 dpi.
  cbImprimir->Font.Height = -12;
  cbImportaCliente = Box(this, "cbImportaCliente", 341, 117, 97, "Clientes", true);

  // 564 - 25 - 13 = 526: the list ends where Label7 begins, and Label7 ends at 526 + 13 = 539,
  // where the gauge begins.
  const int listHeight = kClientHeight - kGaugeHeight - kLabel7Height;
  memLista = Place<TMemo>(this, "memLista", kClientWidth - kListWidth, 0, kListWidth, listHeight);
  memLista->Align = TAlign::alRight;
  Memo1 = Place<TMemo>(this, "Memo1", 8, 394, 513, 55);
  Memo2 = Place<TMemo>(this, "Memo2", 304, 296, 185, 89);
  Label1 = Place<TLabel>(this, "Label1", 8, 451, 0, 13);
  Label2 = Place<TLabel>(this, "Label2", 8, 463, 0, 13);
  Label5 = Place<TLabel>(this, "Label5", 8, 498, 0, 13);
  Label6 = Place<TLabel>(this, "Label6", 8, 510, 0, 13);
  Label7 = Place<TLabel>(this, "Label7", 0, listHeight, kClientWidth, kLabel7Height);
  Label7->Align = TAlign::alBottom;
  Label7->Caption = "Processo";
  Label7->Font.Bold = true;
  Gauge1 = Place<TGauge>(this, "Gauge1", 0, kClientHeight - kGaugeHeight, kClientWidth, kGaugeHeight);
  Gauge1->Align = TAlign::alBottom;
}

void TForm1::CreateDataComponents() {
  mySQLDatabase1 = new TmySQLDatabase(this);
  mySQLDatabase1->Name = "mySQLDatabase1";
  mySQLDatabase1->Host = "localhost";
  mySQLDatabase1->DatabaseName = "lumora";
  mySQLDatabase1->ConnectOptions = {TmySQLConnectOption::coCompress};
  mySQLDatabase1->Params.Add("Port=3306");
  mySQLDatabase1->Params.Add("TIMEOUT=30");
  // A server that stops answering ends the run instead of holding it (and the
  // runs queued behind it) for ever; long enough for the export's largest
  // statements on a slow server.
  mySQLDatabase1->Params.Add("READ_TIMEOUT=300");
  mySQLDatabase1->Params.Add("WRITE_TIMEOUT=300");
  // No login is asked for, as the program runs with its window hidden; user and password have to
  // come from the option file set next.
  mySQLDatabase1->LoginPrompt = false;
  // The installation's user and password live in an option file beside the program.
  mySQLDatabase1->OptionFile = ExtractFileDir(Application.ExeName()) + "\\zibalto.cnf";
  // The section of the option file to read. The path above is built from the program's own folder
  // and not the current directory, so ExeName must be right before the window is created.
  mySQLDatabase1->OptionGroup = "zibalto";

  // These queries start without a statement and need one before they run; SetStatement replaces
  // the whole text, so one component can serve several statements in turn.
  auto query = [this](const char* name) { return Query(this, mySQLDatabase1, name, {}); };
  qryTeste = query("qryTeste");
  qryEu = query("qryEu");
  qryInserir = query("qryInserir");
  qryProd = query("qryProd");
  qryVendedor = query("qryVendedor");
  qryCidades = query("qryCidades");
  qryCondPgto = query("qryCondPgto");
  qrySecao = query("qrySecao");
  qryTabelas = query("qryTabelas");
  qryCliente = query("qryCliente");
  qryRota = query("qryRota");
  qryClienteRota = query("qryClienteRota");
}

void TForm1::CreatePrintComponents() {
  qryParametros = Query(this, mySQLDatabase1, "qryParametros", {"select * from cadparametos"});
  qryParametrosImprCabecalho = Field(qryParametros, "qryParametrosImprCabecalho", "ImprCabecalho", 1);
  // Read by the price layout as the query stands; no width is declared for it.
  qryParametrosPrecoTablet = Field(qryParametros, "qryParametrosPrecoTablet", "PrecoTablet");

  qryEmpresa = Query(this, mySQLDatabase1, "qryEmpresa", {"select * from cadempresa"});
  qryEmpresacnpj = Field(qryEmpresa, "qryEmpresacnpj", "cnpj", 20);
  qryEmpresafantasia = Field(qryEmpresa, "qryEmpresafantasia", "fantasia", 50);
  qryEmpresaendereco = Field(qryEmpresa, "qryEmpresaendereco", "endereco", 50);
  qryEmpresacep = Field(qryEmpresa, "qryEmpresacep", "cep", 13);
  qryEmpresacidade = Field(qryEmpresa, "qryEmpresacidade", "cidade", 30);
  qryEmpresauf = Field(qryEmpresa, "qryEmpresauf", "uf", 2);
  qryEmpresatelefone = Field(qryEmpresa, "qryEmpresatelefone", "telefone", 15);

  // The items of the orders dated today; the header never runs it.
  qryPedido = Query(this, mySQLDatabase1, "qryPedido",
                    {"SELECT cadprod.referencia,pedido.numped,pedido.dtpedido,cadcliente.codcli,",
                     "cadcliente.cliente,pedido.vlliquido,cadcliente.numero,pedido.codfunc,",
                     "cadcliente.fantasia,Pedido.vldesconto,",
                     "pedidoitens.codprod,pedidoitens.qt,pedidoitens.punit,pedidoitens.vlliq,",
                     "cadprod.descricao,cadcliente.endereco,cadcliente.bairro,cadcliente.cidade,",
                     "cadcliente.uf,pedido.tipopedido,cadcliente.cep,cadprod.und,",
                     "cadcliente.tel1,cadcliente.cpf,cadcliente.cnpj,cadcliente.ie",
                     ",cadprod.ean13",
                     ",pedido.ModFrete,",
                     "pedido.obs2,",
                     "pedido.dtprevisao",
                     "",
                     "FROM pedido,cadcliente,pedidoitens,cadprod",
                     "",
                     "WHERE pedido.codcli=cadcliente.codcli",
                     "AND pedido.dtpedido BETWEEN CURRENT_DATE AND CURRENT_DATE",
                     "AND pedidoitens.numped=pedido.numped",
                     "and pedidoitens.codprod=cadprod.codprod"});
  // The statement joins orders to their items, so an order with three items gives three rows that
  // repeat the order and client columns, and an order without items gives none. The fields here
  // cover only order and client columns; the item columns, such as codprod and qt, have no member.
  qryPedidonumped = Field(qryPedido, "qryPedidonumped", "numped");
  qryPedidodtpedido = Field(qryPedido, "qryPedidodtpedido", "dtpedido");
  qryPedidodtprevisao = Field(qryPedido, "qryPedidodtprevisao", "dtprevisao");
  qryPedidocodfunc = Field(qryPedido, "qryPedidocodfunc", "codfunc");
  qryPedidocodcli = Field(qryPedido, "qryPedidocodcli", "codcli");
  qryPedidocliente = Field(qryPedido, "qryPedidocliente", "cliente", 80);
  qryPedidofantasia = Field(qryPedido, "qryPedidofantasia", "fantasia", 50);
  qryPedidotel1 = Field(qryPedido, "qryPedidotel1", "tel1", 15);
  qryPedidocnpj = Field(qryPedido, "qryPedidocnpj", "cnpj", 20);
  qryPedidocpf = Field(qryPedido, "qryPedidocpf", "cpf", 15);
  qryPedidoendereco = Field(qryPedido, "qryPedidoendereco", "endereco", 50);
  qryPedidonumero = Field(qryPedido, "qryPedidonumero", "numero", 20);
  qryPedidocidade = Field(qryPedido, "qryPedidocidade", "cidade", 30);
  qryPedidouf = Field(qryPedido, "qryPedidouf", "uf", 2);
  qryPedidobairro = Field(qryPedido, "qryPedidobairro", "bairro", 30);
  qryPedidocep = Field(qryPedido, "qryPedidocep", "cep", 15);

  // ifnull takes nome only when apelido is null; an empty apelido is returned as it is. The alias
  // nome is what the field below binds to.
  qryUsuario = Query(this, mySQLDatabase1, "qryUsuario", {"select ifnull(apelido,nome) nome from cadfunc"});
  qryUsuarionome = Field(qryUsuario, "qryUsuarionome", "nome", 50);
  qryFuncionario = Query(this, mySQLDatabase1, "qryFuncionario",
                         {"SELECT * from cadfunc", "where recebecomissao='S'", "order by nome"});
  qryFuncionarionome = Field(qryFuncionario, "qryFuncionarionome", "nome", 50);

  RDprint2 = new TRDprint(this);
  RDprint2->Name = "RDprint2";
  RDprint2->Impressora = TRDImpressora::Epson;
  // 66 lines at six per inch make a page 11 inches long, and 80 columns at ten per inch make 8
  // inches of text, so a change of pitch or font size changes the counts too.
  RDprint2->TamanhoQteLinhas = 66;
  RDprint2->TamanhoQteColunas = 80;
  RDprint2->TamanhoQteLPP = TRDLinhasPorPolegada::Seis;
  RDprint2->FonteTamanhoPadrao = TRDFonteTamanho::S10cpp;
  RDprint2->FonteEstiloPadrao = 0;
  RDprint2->Orientacao = TPrinterOrientation::poPortrait;
  RDprint2->Margens = {10, 10, 10, 10};
  RDprint2->NumerodeCopias = 1;
  RDprint2->OpcoesPreview = {false, "Orçamento"_cp1252, 100, clWhite, clBlack};
  RDprint2->MostrarProgresso = true;
  RDprint2->UsaGerenciadorImpr = true;
  RDprint2->Acentuacao = TRDAcentuacao::Transliterate;
  RDprint2->TitulodoRelatorio = "Orçamento"_cp1252;
  RDprint2->CaptionSetup = "Orçamento"_cp1252;
  // The page header is printed from this event, out of the rows its queries stand on at that
  // moment, so they must be on the right order before a page starts.
  RDprint2->OnNewPage = [this](TObject* sender, int page) { RDprint2NewPage(sender, page); };
}
