#pragma once
// The program's one window. It holds all of the program's logic: its event
// handlers, their helpers and the state they share.
#include <cstdint>
#include <exception>
#include <functional>
#include <set>
#include <string>

#include "platform/advglowbutton/adv_glow_button.h"
#include "platform/gauges/gauge.h"
#include "platform/mysql/database.h"
#include "platform/mysql/query.h"
#include "platform/rdprint/rdprint.h"
#include "platform/runtime/string_list.h"
#include "platform/runtime/text_file.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/stdctrls.h"
#include "platform/windows/file_services.h"

class TForm1 : public TForm {
 public:
  // Creates the window's components with their stored settings; the
  // connection connects as soon as they are set up.
  explicit TForm1(TComponent* owner);

  TAdvGlowButton* BitBtn1;
  TAdvGlowButton* BitBtn2;
  TCheckBox* cb01;
  TCheckBox* cb02;
  TCheckBox* cb03;
  TCheckBox* cb04;
  TCheckBox* cb05;
  TCheckBox* cb06;
  TCheckBox* cb07;
  TCheckBox* cb08;
  TCheckBox* cb09;
  TCheckBox* cb10;
  TCheckBox* cb11;
  TCheckBox* cb13;
  TCheckBox* cb15;
  TCheckBox* cb18;
  TCheckBox* cb19;
  TCheckBox* cb20;
  TCheckBox* cb21;
  TCheckBox* cb22;
  TCheckBox* cb16;
  TCheckBox* cb17;
  TCheckBox* CheckBox19;
  TCheckBox* cbImprimir;
  TCheckBox* cbImportaCliente;
  TMemo* memLista;
  TMemo* Memo1;
  TMemo* Memo2;
  TLabel* Label1;
  TLabel* Label2;
  TLabel* Label5;
  TLabel* Label6;
  TLabel* Label7;
  TGauge* Gauge1;
  TmySQLDatabase* mySQLDatabase1;
  TmySQLQuery* qryTeste;
  TmySQLQuery* qryEu;
  TmySQLQuery* qryInserir;
  TmySQLQuery* qryProd;
  TmySQLQuery* qryVendedor;
  TmySQLQuery* qryCidades;
  TmySQLQuery* qryCondPgto;
  TmySQLQuery* qrySecao;
  TmySQLQuery* qryTabelas;
  TmySQLQuery* qryCliente;
  TmySQLQuery* qryRota;
  TmySQLQuery* qryClienteRota;
  // Printed orders: the queries the page header reads and their fields.
  TmySQLQuery* qryParametros;
  TField* qryParametrosImprCabecalho;
  TField* qryParametrosPrecoTablet;
  TmySQLQuery* qryEmpresa;
  TField* qryEmpresacnpj;
  TField* qryEmpresafantasia;
  TField* qryEmpresaendereco;
  TField* qryEmpresacep;
  TField* qryEmpresacidade;
  TField* qryEmpresauf;
  TField* qryEmpresatelefone;
  // Placed on the order being printed by the code that prints.
  TmySQLQuery* qryPedido;
  TField* qryPedidonumped;
  TField* qryPedidodtpedido;
  TField* qryPedidodtprevisao;
  TField* qryPedidocodfunc;
  TField* qryPedidocodcli;
  TField* qryPedidocliente;
  TField* qryPedidofantasia;
  TField* qryPedidotel1;
  TField* qryPedidocnpj;
  TField* qryPedidocpf;
  TField* qryPedidoendereco;
  TField* qryPedidonumero;
  TField* qryPedidocidade;
  TField* qryPedidouf;
  TField* qryPedidobairro;
  TField* qryPedidocep;
  // Placed on the user who entered the order by the code that prints.
  TmySQLQuery* qryUsuario;
  TField* qryUsuarionome;
  TmySQLQuery* qryFuncionario;
  TField* qryFuncionarionome;
  TRDprint* RDprint2;

  // Start-up: configuration, reconnection, then the import.
  void FormCreate(TObject* Sender);
  // F2 exports, F3 imports, Esc closes the window.
  void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  // The import of the received files.
  void BitBtn2Click(TObject* Sender);
  // The master-data export into the synchronisation tool's outbox.
  void BitBtn1Click(TObject* Sender);
  // Appends "dd/mm/yyyy hh:nn:ss - " and the text to the log.
  void LogLine(const std::string& text);
  // The page header of a printed order, at the start of each page.
  void RDprint2NewPage(TObject* Sender, int Pagina);

 private:
  void CreateControls();
  void CreateDataComponents();
  void CreatePrintComponents();
  // Shows a failure in the error box; the program then exits with code 1.
  void ShowFailure(const std::exception& e);
  std::string ReadConfigLine(const std::string& path);

  // Import.
  void ListReceivedFiles(const std::string& folder, bool recursive);
  bool HasAttribute(int value, int mask);
  void ImportReceivedFile(const std::string& path);
  void LoadReceivedFile(THeldFile& file, const std::string& path, TStringList& LineList);
  void ImportLine(const std::string& line, TStringList& FieldList);
  // Copies the file into the backup folder and, when removal is true, takes it out of the inbox.
  void BackUpReceivedFile(const std::string& path, THeldFile& file, bool removal);
  // A received file left behind, skipped or not backed up: logged and shown,
  // and the run then ends with exit code 1.
  void ReportReceivedFile(const std::string& what, const std::string& path, const std::string& reason);
  bool ImportOrder(const TStringList& record);
  void ImportOrderItem(const TStringList& record);
  void ImportClient(const TStringList& record);
  void ImportVisitWithoutSale(const TStringList& record);

  // Export.
  void DefaultOutOfLineFlags();
  void ExportLayoutVersion();
  void ExportSellers();
  void ExportCities();
  void ExportPaymentConditions();
  void ExportBranches();
  void ExportPaymentForms();
  void ExportProductGroups();
  void ExportBrands();
  void ExportPriceLists();
  void ExportVisitReasons();
  void WriteCodeAndName(TmySQLQuery* query, const char* layout, const char* code, const char* name);
  void ExportProductPrices();
  void WritePriceRecord(bool perTable);
  void ExportProducts();
  void WriteProductRecord();
  void ExportClients();
  void WriteClientRecord();
  void ExportReceivables();
  void ExportRoutes();
  void WriteField(const std::string& text);
  void EndRecord();
  // Writes the field that value() gives, or "0" when any part of it fails.
  void WriteGuardedField(const std::function<std::string()>& value);
  // The export row loop: opens the statement, shows the progress, runs
  // writeRecord once per row and lets the window handle its messages.
  void ExportRows(TmySQLQuery* query, const std::string& statement, const std::string& nameField,
                  const std::function<void()>& writeRecord, bool pauseAtStart = false);
  void StartProgress(const TmySQLQuery* query);
  void PauseAtStart();
  void ExportEachRow(TmySQLQuery* query, const std::string& nameField, const std::function<void()>& writeRecord);

  // Printed-order page header.
  void PrintPackingListHeader();
  void PrintQuotationHeader(const std::string& company);
  void PrintPaymentForm();
  void PrintSeller(bool packingList);
  void PrintClientBlock();
  void PrintItemHeads();

  // State of the window's module.
  std::string SysFilePath;
  std::string ConfigLine;
  TextFile ExchangeFile;
  std::int32_t LinesRead = 0;
  bool newOrders = false;
  std::string BackupName;
  // Entries the lister passed over in this run, reported once each.
  std::set<std::string> SkippedEntries;
  std::string OrderSeller;
  std::string OrderClient;
  std::string OrderNumber;
  // Printed on the blank lines of the page header; nothing sets it.
  std::string PrintSeparator;
  // Set while the import or the export runs, so that a key or click handled
  // inside it cannot start a second one.
  bool CommandRunning = false;
};

extern TForm1* Form1;

// The first three characters of the Windows directory ("C:\").
std::string GetWindowsDriveRoot();
