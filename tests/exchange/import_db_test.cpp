// The received-file import end to end: the window's own import command over
// received files in a test machine's inbox, against the test server.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>

#include "app/form1.h"
#include "exchange/exchange_folders.h"
#include "platform/runtime/cp1252.h"
#include "platform/windows/file_services.h"
#include "tests/support/received_records.h"
#include "tests/support/system_errors.h"
#include "tests/support/test_database.h"
#include "tests/support/test_machine.h"

namespace {

using Strings = std::vector<std::string>;

// A null pointer becomes SQL NULL while "" stays an empty string, so R({"a", nullptr, ""}) expects
// a text, a NULL and an empty text, and comparing rows tells the last two apart.
Row R(std::initializer_list<const char*> values) {
  Row row;
  for (const char* v : values) row.push_back(v ? std::optional<std::string>(v) : std::nullopt);
  return row;
}

// Gives each test its own database, machine and open window. A test puts files in the inbox, calls
// RunImport, then reads the outcome from the tables, the folders, the window's controls and the
// messages Application keeps. A second run in the same test calls Application.Initialize first,
// which drops the messages of the run before.
class Import : public ::testing::Test {
 protected:
  // Copies taken at one pause. The list loses files and gains notes while a run goes on, so what
  // it held at a given line cannot be read from the window afterwards.
  struct Snapshot {
    std::string lineLabel;
    Strings list;
  };

  // Three clients for the lookups by document: 500 is found by cnpj, 501 by cpf, and 502 has 14
  // bare digits in cpf. They take the numbers up to 502, so tests pick out the clients a run added
  // with codcli>502.
  void SetUp() override {
    db.Exec(
        "INSERT INTO cadcliente (codcli, cnpj, cpf, cliente) VALUES (500, '12.345.678/0001-90', NULL, 'Mercado'),"
        "(501, NULL, '123.456.789-09', 'Joana'), (502, NULL, '12345678000190', 'Bare digits')");
    // Each line's pause is where the window lets other things happen; tests look in there.
    SetPauseHook([this](unsigned) {
      atPause.push_back({window->Label2->Caption, Strings(window->memLista->Lines.begin(), window->memLista->Lines.end())});
      if (onPause) onPause(atPause.size());
    });
  }
  // The hook captures this fixture, so it must be gone before the fixture is destroyed.
  void TearDown() override { SetPauseHook(nullptr); }

  void RunImport() { window->BitBtn2Click(window->BitBtn2); }
  const std::vector<TShownMessage>& Shown() const { return Application.ShownMessages(); }
  std::string Inbox(const std::string& name) const { return kInboxFolder + "\\" + name; }
  // The server compares the date, so expected rows hold "1" for today instead of a value that
  // changes daily. Column 6 is codfunc, the seller, which one test reads by its position.
  std::vector<Row> Orders() {
    return db.Rows(
        "select numped,faturado,Estatistica,codusur,usuariodig,codcli,codfunc,vlcomissao,PercComiss,lote,CodForma,"
        "NumPedExt,vltotal,vlliquido,qtItens,dtpedido=current_date,tipopedido,obs2 from pedido order by numped");
  }
  // Sorted by codigo so that rows stand in the order of their insertion and back() is the latest.
  // codItemExt could not serve for this, as two orders can both hold an item 1.
  std::vector<Row> Items() {
    return db.Rows("select codItemExt,numped,codprod,punit,qt,vldesc,vlliq,codcli from pedidoitens order by codigo");
  }
  // Looks at the last message, so a test that expects just one must check the count itself. A
  // failed ASSERT leaves this helper but not the test that called it.
  void ExpectFailure(const std::string& message) {
    ASSERT_FALSE(Shown().empty());
    EXPECT_EQ(Shown().back().Text, message);
    EXPECT_EQ(Shown().back().Caption, "Zibalto - Automático v 1.00.00"_cp1252);
    EXPECT_EQ(Shown().back().Flags, MB_OK | MB_ICONERROR);
    EXPECT_EQ(Application.ExitCode, 1);
    EXPECT_TRUE(Application.Terminated());
  }

  TestDatabase db;
  TestMachine machine;
  // Opened on db, so it must be declared after it. Members are destroyed in reverse order, which
  // closes the window before the machine and the database go.
  std::unique_ptr<TForm1> window = OpenWindow(db);
  std::vector<Snapshot> atPause;
  std::function<void(std::size_t line)> onPause;
};

}  // namespace

TEST_F(Import, OrdersItemsAndClientsOfSeveralFilesLandInTheBackOffice) {
  OrderRecord byCode;
  // Client code 0 makes the import look the client up by the document: this one leads to 500, the
  // next two to 501 and 502. Another code, such as the 152 of byCode, goes into the order as it
  // stands.
  OrderRecord byCnpj{.external = "1002", .client = "0", .document = "12.345.678/0001-90", .seller = "8",
                     .total = "99,9", .net = "90", .items = "1", .note = ""};
  OrderRecord byCpf{.external = "1003", .client = "0", .document = "123.456.789-09", .note = "cpf"};
  OrderRecord byBareDigits{.external = "1004", .client = "0", .document = "12345678000190"};
  ClientRecord client;
  machine.Receive("PEDIDO000001.txt", Lines({byCode.Line(), ItemRecord{}.Line(),
                                              ItemRecord{.code = "2", .product = "43", .net = "3", .unitPrice = "1,5"}.Line(),
                                              "14|visit|", "15|not handled|"}));
  machine.Receive("PEDIDO000002.txt", Lines({byCnpj.Line(), ItemRecord{.code = "1", .product = "44"}.Line(), client.Line()}));
  // No item follows byCpf, so order 3 stays without items; item 9 belongs to the order just before
  // it, number 4.
  machine.Receive("PEDIDO000003.txt", Lines({byCpf.Line(), byBareDigits.Line(), ItemRecord{.code = "9"}.Line()}));

  RunImport();

  // Amounts arrive with a decimal comma, and "99,9" is stored as 99.90. The item count is the one
  // the order record states: order 3 shows 2 although no item came for it.
  EXPECT_EQ(Orders(), (std::vector<Row>{
                          R({"1", "N", "S", "7", "TABLET", "152", "7", "0.00", "0.00", "0", "3", "1001", "1234.50", "1200.00", "2", "1", "E", "Entregar cedo"}),
                          R({"2", "N", "S", "8", "TABLET", "500", "8", "0.00", "0.00", "0", "3", "1002", "99.90", "90.00", "1", "1", "E", ""}),
                          R({"3", "N", "S", "7", "TABLET", "501", "7", "0.00", "0.00", "0", "3", "1003", "1234.50", "1200.00", "2", "1", "E", "cpf"}),
                          R({"4", "N", "S", "7", "TABLET", "502", "7", "0.00", "0.00", "0", "3", "1004", "1234.50", "1200.00", "2", "1", "E", "Entregar cedo"}),
                      }));
  // An item takes its client from its order: item records that differ just in code or product get
  // 152, 500 or 502.
  EXPECT_EQ(Items(), (std::vector<Row>{
                         R({"1", "1", "42", "5.25", "2.000", "0.00", "10.50", "152"}),
                         R({"2", "1", "43", "1.50", "2.000", "0.00", "3.00", "152"}),
                         R({"1", "2", "44", "5.25", "2.000", "0.00", "10.50", "500"}),
                         R({"9", "4", "42", "5.25", "2.000", "0.00", "10.50", "502"}),
                     }));
  // The document has 18 characters and so went to cnpj, leaving cpf NULL. The empty second phone
  // is stored as an empty text, not as NULL.
  EXPECT_EQ(db.Rows("select cnpj,cpf,codfunc,codmunicipio,cliente,fantasia,tel1,tel2,email,contato,endereco,bairro,CEP,uf "
                    "from cadcliente where codcli>502"),
            (std::vector<Row>{R({"98.765.432/0001-10", nullptr, "7", "310", "Padaria Central", "Pao Quente",
                                 "(11) 5555-0101", "", "padaria@example.com", "Ana", "Rua das Flores", "Centro",
                                 "01001-000", "SP"})}));
  EXPECT_NE(window->Memo2->Text().find("insert into cadcliente (cnpj,codfunc"), std::string::npos);

  // One closing message for the whole run, not one per file.
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_EQ(Shown()[0].Text, "Novos pedidos importados do Quorta! Verifique no retaguarda!");
  EXPECT_EQ(Shown()[0].Caption, "Zibalto - Automático v 1.00.00"_cp1252);
  EXPECT_EQ(Shown()[0].Flags, MB_OK);
  EXPECT_TRUE(Application.Terminated());
  EXPECT_EQ(Application.ExitCode, 0);

  EXPECT_EQ(machine.Inbox(), Strings{});
  // A copy is named by the last 12 characters: PEDIDO000001.txt has 16, so the first four fall
  // away.
  EXPECT_EQ(machine.Backups(), (Strings{"DO000001.txt", "DO000002.txt", "DO000003.txt"}));
  EXPECT_EQ(machine.Read(kReceivedBackupFolder + "\\DO000002.txt"),
            Lines({byCnpj.Line(), ItemRecord{.code = "1", .product = "44"}.Line(), client.Line()}));
  ASSERT_EQ(window->Memo1->Lines.Count(), 3);
  // The first 19 characters of the line are cut off, so the check does not depend on them.
  EXPECT_EQ(window->Memo1->Lines[2].substr(19), " - Importando Arquivo " + Inbox("PEDIDO000003.txt"));
  // 5 + 3 + 3 lines. Those of types 14 and 15 are counted too, though they write no row.
  EXPECT_EQ(window->Label2->Caption, "Lendo Linha..: 11");
  EXPECT_EQ(window->Label5->Caption, "DO000003.txt");
  EXPECT_EQ(window->Label6->Caption, Inbox("PEDIDO000003.txt"));
}

TEST_F(Import, FilesAreTakenOnceInListOrderAndTheListShowsWhatIsLeft) {
  machine.Receive("c.TXT", Lines({"99|"}));
  machine.Receive("A.txt", Lines({"99|", "99|", "99|"}));
  machine.Receive("b.txt", Lines({"99|"}));
  // A folder is entered when its own name ends in .txt: other is passed over together with its
  // file, while sub.txt below is searched and gives up inner.txt but not notes.doc.
  std::filesystem::create_directories(machine.Host(Inbox("other")));
  machine.Receive("other\\skipped.txt", Lines({"99|"}));
  machine.Receive("sub.txt\\inner.txt", Lines({"99|"}));
  machine.Receive("sub.txt\\notes.doc", Lines({"99|"}));
  machine.Receive(".hidden.txt", Lines({"99|"}));

  RunImport();

  // One pause per line, 1 + 3 + 1 + 1 + 1. Index 0 is the hidden file, 1 to 3 are A.txt, 4 is
  // b.txt, 5 is c.TXT and 6 is inner.txt.
  ASSERT_EQ(atPause.size(), 7u);
  // Sorting and the match on .txt both disregard case, which puts A, b and c in this order and
  // lets c.TXT in.
  const Strings order = {Inbox(".hidden.txt"), Inbox("A.txt"), Inbox("b.txt"), Inbox("c.TXT"), Inbox("sub.txt\\inner.txt")};
  EXPECT_EQ(atPause[0].list, order);  // while the first file is read
  EXPECT_EQ(atPause[0].lineLabel, "Lendo Linha..: 1");
  // An entry leaves the list once its file is finished, so the file being read stands first.
  EXPECT_EQ(atPause[1].list, Strings(order.begin() + 1, order.end()));
  EXPECT_EQ(atPause[4].lineLabel, "Lendo Linha..: 5");  // the count goes on over files
  EXPECT_EQ(atPause[4].list, Strings(order.begin() + 2, order.end()));
  EXPECT_EQ(atPause[6].list, Strings{Inbox("sub.txt\\inner.txt")});
  EXPECT_EQ(window->memLista->Lines.Count(), 0);
  EXPECT_EQ(machine.Inbox(), (Strings{"other", "sub.txt"}));
  EXPECT_EQ(machine.List(Inbox("sub.txt")), Strings{"notes.doc"});
  // Copies go straight into the one backup folder: inner.txt does not keep its sub.txt folder.
  EXPECT_EQ(machine.Backups(), (Strings{".hidden.txt", "A.txt", "b.txt", "c.TXT", "inner.txt"}));
  EXPECT_TRUE(Shown().empty());  // no order, no closing message
}

TEST_F(Import, AnEmptyOrMissingInboxGivesTheWarningAndTouchesNothing) {
  for (bool folderExists : {false, true}) {
    if (folderExists) std::filesystem::create_directories(machine.Host(kInboxFolder));
    // Without this the second pass would still hold the message of the first and count two.
    Application.Initialize();
    RunImport();
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0].Text, "Não há itens a serem importados..."_cp1252);
    EXPECT_EQ(Shown()[0].Caption, "Atenção"_cp1252);
    EXPECT_EQ(Shown()[0].Flags, MB_OK | MB_ICONWARNING);
    EXPECT_TRUE(Application.Terminated());
    EXPECT_EQ(Application.ExitCode, 0);
    // A run without files has nothing to copy and must not create the backup folder.
    EXPECT_FALSE(machine.Exists(kReceivedBackupFolder));
  }
}

// An order is known by its external number together with its seller, an item by its order and
// code, a client by its document.
TEST_F(Import, RecordsAlreadyImportedAreNotedAndNotInsertedAgain) {
  const std::string file = Lines({OrderRecord{}.Line(), ItemRecord{}.Line(), ItemRecord{.code = "2"}.Line()});
  machine.Receive("PEDIDO000001.txt", file);
  RunImport();
  ASSERT_EQ(Orders().size(), 1u);
  ASSERT_EQ(Items().size(), 2u);

  // The same order comes again with one item more, after an order of another seller.
  Application.Initialize();
  atPause.clear();
  // In turn: a new order of seller 9, the known order 1, its known item 1, a new item 3, item 3
  // again and by now known, and a known client. The closing "99|" matches no record type; its
  // pause gives a snapshot taken after the client was handled.
  machine.Receive("PEDIDO000002.txt",
                  Lines({OrderRecord{.seller = "9"}.Line(), OrderRecord{}.Line(), ItemRecord{}.Line(),
                         ItemRecord{.code = "3", .product = "77"}.Line(), ItemRecord{.code = "3"}.Line(),
                         ClientRecord{.document = "123.456.789-09"}.Line(), "99|"}));
  RunImport();

  // Four entries: the file still being read, one note for the order, and one for each repeated
  // item, 1 and 3. The repeated client leaves no note.
  EXPECT_EQ(atPause.back().list,
            (Strings{Inbox("PEDIDO000002.txt"), "Pedido já importado anteriormente! Código Externo=1001"_cp1252, "Item já cadastrado anteriormente!"_cp1252,
                     "Item já cadastrado anteriormente!"_cp1252}));
  ASSERT_EQ(Orders().size(), 2u);  // seller 9's order is new
  EXPECT_EQ(Orders()[1][6], "9");
  // The missing item lands on the order found, never on another one.
  EXPECT_EQ(Items().back(), R({"3", "1", "77", "5.25", "2.000", "0.00", "10.50", "152"}));
  EXPECT_EQ(Items().size(), 3u);
  EXPECT_EQ(db.Scalar("select count(*) from cadcliente where cpf='123.456.789-09'"), "1");
  EXPECT_TRUE(window->Memo2->Text().empty());  // no client insertion ran

  // Only duplicates: no closing message.
  Application.Initialize();
  machine.Receive("PEDIDO000003.txt", Lines({OrderRecord{}.Line()}));
  RunImport();
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(Application.ExitCode, 0);
}

TEST_F(Import, TheExternalNumberIsField12) {
  // Fields 0 to 21. Those not set below hold "x", so a value read from a wrong position would show
  // up in the row or be refused as a number.
  std::vector<std::string> order(22, "x");
  order[0] = "16";
  order[2] = "111";
  order[3] = "3";
  order[7] = "152";
  order[10] = "7";
  order[12] = "1001";
  order[16] = order[17] = order[18] = "1";
  machine.Receive("PEDIDO000001.txt", Lines({RecordLine(order)}));
  RunImport();
  EXPECT_EQ(db.Scalar("select NumPedExt from pedido"), "1001");

  Application.Initialize();
  // Field 2 changes while field 12 stays, so the order must count as known. If field 2 were part
  // of the key, the table would hold two orders.
  order[2] = "222";
  machine.Receive("PEDIDO000002.txt", Lines({RecordLine(order), "99|"}));
  RunImport();
  EXPECT_EQ(db.Scalar("select count(*) from pedido"), "1");
  EXPECT_EQ(atPause.back().list.back(), "Pedido já importado anteriormente! Código Externo=1001"_cp1252);
}

TEST_F(Import, ValuesReachTheDatabaseByteForByte) {
  // Quotes, backslashes, comment signs and SQL text must arrive as plain data. The escapes are
  // single cp1252 bytes. A hex escape swallows every hex digit after it, so none of these may
  // stand directly before a digit or a letter from a to f.
  const std::string note = "d'\xE1gua \"x\" \\ # ; DROP TABLE pedido; -- \xC7\xE3o \x80";
  ClientRecord client{.document = "111.222.333-44", .name = "O'Brien \\ \"#1\"", .tradeName = "S\xE3o Jo\xE3o",
                      .contact = "a'); delete from cadcliente; --", .address = "Rua 7, fundos"};
  machine.Receive("PEDIDO000001.txt", Lines({OrderRecord{.note = note}.Line(), client.Line()}));
  RunImport();
  EXPECT_EQ(db.Scalar("select obs2 from pedido"), note);
  EXPECT_EQ(db.Rows("select cliente, fantasia, contato from cadcliente where cpf='111.222.333-44'"),
            (std::vector<Row>{R({"O'Brien \\ \"#1\"", "S\xE3o Jo\xE3o", "a'); delete from cadcliente; --"})}));
  // The three clients of SetUp and the new one: the delete inside the contact was stored, not run.
  EXPECT_EQ(db.Scalar("select count(*) from cadcliente"), "4");
  // The server converts the text to UTF-8, where C3A3 is "ã", which proves that it takes the byte
  // E3 for that letter. Reading the bytes back could succeed even with a wrong character set on
  // the column.
  EXPECT_EQ(db.Scalar("select hex(convert(fantasia using utf8mb4)) from cadcliente where cpf='111.222.333-44'"),
            "53C3A36F204A6FC3A36F");
}

TEST_F(Import, AClientDocumentChoosesItsColumnByLength) {
  // Both are bare digits, so length alone decides: 14 characters, as many as 123.456.789-09 has,
  // go to cpf, and 15 go to cnpj. A CNPJ of 14 bare digits therefore lands in cpf, where client
  // 502 of SetUp has it.
  machine.Receive("CLIENTES0001.txt", Lines({ClientRecord{.document = "12345678901234"}.Line(),
                                              ClientRecord{.document = "123456789012345"}.Line()}));
  RunImport();
  EXPECT_EQ(db.Rows("select cnpj, cpf from cadcliente where codcli>502 order by codcli"),
            (std::vector<Row>{R({nullptr, "12345678901234"}), R({"123456789012345", nullptr})}));
}

TEST_F(Import, AnEmptyLineCarriesNoRecord) {
  machine.Receive("PEDIDO000001.txt", OrderRecord{}.Line() + "\r\n\r\n" + ItemRecord{}.Line() + "\r\n\r\n");
  RunImport();
  EXPECT_EQ(Orders().size(), 1u);
  EXPECT_EQ(Items().size(), 1u);
  EXPECT_EQ(window->Label2->Caption, "Lendo Linha..: 4");
  EXPECT_EQ(Application.ExitCode, 0);
}

TEST_F(Import, LinesThatMatchNoTypeArePassedOver) {
  // The type must be exactly 16. A space on either side or a byte order mark in front makes it a
  // different text, so even the complete order behind the mark is not imported.
  machine.Receive("PEDIDO000001.txt", Lines({" 16|x|", "16 |x|", "   ", "\xEF\xBB\xBF" + OrderRecord{}.Line(), "|||",
                                              "17|A||B", OrderRecord{}.Line()}));
  RunImport();
  // "17|A||B" reaches the item handling with four fields and fails there: no order before it in this run.
  ExpectFailure("qryEu: '' is not a valid number for parameter 'numped'");
  // Speaks for both orders: the marked one was passed over, and the last one stands after the line
  // that ended the run.
  EXPECT_TRUE(Orders().empty());
  // A record that fails does not hold its file back; the copy is made all the same.
  EXPECT_EQ(machine.Backups(), Strings{"DO000001.txt"});
}

// One bad line and the message the run must end with. The name becomes part of the test's name, so
// it must be unique and hold no spaces or signs. In the message, "{db}" stands for the database's
// name, which is known only once the test has its database.
struct FailureCase {
  const char* name;
  std::string line;
  std::string message;
};

// gtest finds this through the argument's namespace and prints the case name instead of the bytes
// of the struct.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class ImportFailure : public Import, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ImportFailure, EndsTheRunAfterTheFilesCleanUp) {
  const FailureCase& c = GetParam();
  // The bad line is the third, between item 1 and item 5. One item in the table thus proves two
  // things: rows stored before the failure stay, and nothing after it is read. The third and last
  // pause is that of the bad line.
  machine.Receive("A0000001.txt", Lines({OrderRecord{}.Line(), ItemRecord{}.Line(), c.line, ItemRecord{.code = "5"}.Line()}));
  machine.Receive("B0000002.txt", Lines({OrderRecord{.external = "2002"}.Line()}));
  RunImport();

  std::string message = c.message;
  if (auto at = message.find("{db}"); at != std::string::npos) message.replace(at, 4, db.Name());
  ExpectFailure(message);
  EXPECT_EQ(Shown().size(), 1u);  // no closing message although an order was inserted
  EXPECT_EQ(Orders().size(), 1u);
  EXPECT_EQ(Items().size(), 1u);
  EXPECT_EQ(machine.Backups(), Strings{"A0000001.txt"});
  EXPECT_EQ(machine.Inbox(), Strings{"B0000002.txt"});  // waits for the next run
  EXPECT_EQ(atPause.size(), 3u);
}

// Failures arise in the program's own conversions, in setting a query parameter, or on the server.
// The bad orders carry external number 3, since a repeat of 1001 would be noted as known before
// its insertion is tried. "1.234,50" becomes 1.234.50: the comma turns into a point and the
// thousands point stays. "17|" has field 0 alone, as the closing bar adds no empty field, so
// reading field 1 fails.
INSTANTIATE_TEST_SUITE_P(
    Records, ImportFailure,
    ::testing::Values(
        FailureCase{"ClientCodeNotANumber", OrderRecord{.external = "3", .client = "abc"}.Line(),
                    "'abc' is not a valid integer value"},
        FailureCase{"EmptyClientCode", OrderRecord{.external = "3", .client = ""}.Line(), "'' is not a valid integer value"},
        FailureCase{"DocumentOfNoClient", OrderRecord{.external = "3", .client = "0", .document = "00.000.000/0000-00"}.Line(),
                    "qryInserir: '' is not a valid number for parameter 'codcli'"},
        FailureCase{"MissingField", "16|a|b|c|d|e|f|152|h|i|7|", "List index out of bounds (12)"},
        FailureCase{"TotalWithThousands", OrderRecord{.external = "3", .total = "1.234,50"}.Line(),
                    "qryInserir: '1.234.50' is not a valid number for parameter 'vltotal'"},
        FailureCase{"EmptySeller", OrderRecord{.external = "3", .seller = ""}.Line(),
                    "qryTeste: '' is not a valid number for parameter 'codfunc'"},
        FailureCase{"ItemCodeWithLetters", ItemRecord{.code = "1a"}.Line(),
                    "qryEu: '1a' is not a valid number for parameter 'codItemExt'"},
        FailureCase{"QuantityTheServerRefuses", ItemRecord{.code = "4", .quantity = "abc"}.Line(),
                    "Incorrect decimal value: 'abc' for column `{db}`.`pedidoitens`.`qt` at row 1"},
        FailureCase{"ClientNameTooLong", ClientRecord{.name = std::string(81, 'n')}.Line(),
                    "Data too long for column 'cliente' at row 1"},
        FailureCase{"ClientWithoutMunicipality", ClientRecord{.municipality = ""}.Line(),
                    "qryInserir: '' is not a valid number for parameter 'codmunicipio'"},
        FailureCase{"EmptyLineOfFieldsAfterType", "17|", "List index out of bounds (1)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Import, ALostConnectionKeepsTheFileForTheNextRunWhichCompletesIt) {
  const std::string file = Lines({OrderRecord{}.Line(), ItemRecord{}.Line(), ItemRecord{.code = "2"}.Line(),
                                  ItemRecord{.code = "3"}.Line(), ClientRecord{}.Line()});
  machine.Receive("PEDIDO000001.txt", file);
  // The id must be asked for through one of the window's own queries: db works over another
  // connection, and it is the window's that has to break.
  TmySQLQuery* probe = window->qryEu;
  probe->SQL.Add("select connection_id() as id");
  probe->Open();
  const std::string connection = probe->FieldByName("id").AsString();
  onPause = [&](std::size_t line) {
    if (line == 3) db.Exec("KILL " + connection);
  };
  RunImport();

  ASSERT_FALSE(Shown().empty());
  const std::string named = "Importação interrompida, o arquivo fica para a próxima execução: "_cp1252 +
                            Inbox("PEDIDO000001.txt") + " - ";
  EXPECT_EQ(Shown().back().Text.substr(0, named.size()), named);
  EXPECT_EQ(Shown().back().Flags, MB_OK | MB_ICONERROR);
  EXPECT_EQ(Application.ExitCode, 1);
  EXPECT_EQ(Orders().size(), 1u);
  EXPECT_EQ(Items().size(), 1u);
  // Unlike a bad record, a lost connection leaves the file in the inbox, although its copy is
  // already written.
  EXPECT_EQ(machine.Read(kReceivedBackupFolder + "\\DO000001.txt"), file);
  EXPECT_EQ(machine.Inbox(), Strings{"PEDIDO000001.txt"});

  // The next run completes it without doubling anything, nor its backup copy.
  Application.Initialize();
  onPause = nullptr;
  // A new window brings a connection of its own, as the first one's was killed. The snapshots of
  // the pause hook still look at the first window.
  auto again = OpenWindow(db);
  again->BitBtn2Click(again->BitBtn2);
  EXPECT_EQ(Application.ExitCode, 0);
  EXPECT_EQ(Orders().size(), 1u);
  EXPECT_EQ(db.Scalar("select group_concat(codItemExt order by codItemExt) from pedidoitens"), "1,2,3");
  EXPECT_EQ(db.Scalar("select count(*) from cadcliente where cnpj='98.765.432/0001-10'"), "1");
  EXPECT_EQ(machine.Inbox(), Strings{});
  // The copy already there has the same bytes, so no DO000001_1.txt joins it.
  EXPECT_EQ(machine.Backups(), Strings{"DO000001.txt"});
}

TEST_F(Import, TheOrderNumberIsThisInsertionsRowWhileOthersInsert) {
  machine.Receive("PEDIDO000001.txt", Lines({OrderRecord{}.Line(), ItemRecord{}.Line(), ItemRecord{.code = "2"}.Line()}));
  onPause = [&](std::size_t line) {
    // This pause lies between the insertion of the order and that of its first item. The other
    // order takes the next number here, so looking up the highest numped would put the items on
    // the wrong order.
    if (line == 2) db.Exec("INSERT INTO pedido (codfunc, NumPedExt) VALUES (99, 42)");
  };
  RunImport();
  EXPECT_EQ(db.Scalar("select count(*) from pedido"), "2");
  EXPECT_EQ(db.Scalar("select group_concat(distinct numped) from pedidoitens"),
            db.Scalar("select numped from pedido where NumPedExt=1001"));
}

TEST_F(Import, AnOrderTheBackOfficeNumbersItselfFailsBeforeAnyOfItsItems) {
  // Its trigger numbers the row, so the server generates no number for the insertion.
  db.Exec("ALTER TABLE pedido MODIFY numped INT NOT NULL;"
          "CREATE TRIGGER pedido_numero BEFORE INSERT ON pedido FOR EACH ROW"
          " SET NEW.numped = (SELECT COALESCE(MAX(numped), 0) + 1 FROM pedido);"
          "INSERT INTO pedido (codfunc, NumPedExt) VALUES (99, 42)");
  machine.Receive("PEDIDO000001.txt", Lines({OrderRecord{}.Line(), ItemRecord{}.Line(),
                                             OrderRecord{.external = "1002"}.Line(), ItemRecord{}.Line()}));
  RunImport();
  ExpectFailure("O banco de dados não informou o número do pedido gravado; seus itens não foram importados. "
                "Código Externo=1001"_cp1252);
  // Order 42 got number 1 and order 1001 number 2. The row of 1001 stays although the run failed
  // on it, and 1002 is not reached.
  EXPECT_EQ(db.Scalar("select group_concat(NumPedExt order by numped) from pedido"), "42,1001");
  EXPECT_TRUE(Items().empty());
  EXPECT_EQ(machine.Inbox(), Strings{});
}

TEST_F(Import, BackupCopiesNeverOverwriteAndNeverStrandAFile) {
  // With the plain name and _1 both taken by other contents, the new copy must go on to _2.
  machine.Write(kReceivedBackupFolder + "\\DO000012.txt", "older copy");
  machine.Write(kReceivedBackupFolder + "\\DO000012_1.txt", "older copy 1");
  machine.Receive("PEDIDO000012.txt", Lines({"99|new"}));
  machine.Receive("x12345678901.txt", Lines({"99|eleven"}));  // name of 16: last 12 characters
  machine.Receive("short.txt", Lines({"99|short"}));          // shorter than 12: the whole name
  RunImport();
  EXPECT_EQ(machine.Inbox(), Strings{});
  EXPECT_EQ(machine.Backups(), (Strings{"45678901.txt", "DO000012.txt", "DO000012_1.txt", "DO000012_2.txt", "short.txt"}));
  EXPECT_EQ(machine.Read(kReceivedBackupFolder + "\\DO000012.txt"), "older copy");
  EXPECT_EQ(machine.Read(kReceivedBackupFolder + "\\DO000012_2.txt"), Lines({"99|new"}));
}

TEST_F(Import, AFileWhoseCopyCannotBeWrittenStaysInTheInboxAndIsReported) {
  // A file in this place keeps the backup folder from being created, so the copy of each file
  // fails.
  machine.Write("C:\\bkp", "a file where the backup folder should be");
  machine.Receive("PEDIDO000001.txt", Lines({"99|"}));
  machine.Receive("PEDIDO000002.txt", Lines({"99|"}));
  RunImport();
  // Without a written copy, a file is not taken out of the inbox.
  EXPECT_EQ(machine.Inbox(), (Strings{"PEDIDO000001.txt", "PEDIDO000002.txt"}));
  const std::string reason = SysErrorMessage(kNotAFolder);
  const std::string report = "Cópia de segurança não gravada: "_cp1252 + Inbox("PEDIDO000001.txt") + " - " + reason;
  // Two lines per file, the start of its import and the report; index 1 is the report on the first
  // file.
  ASSERT_EQ(window->Memo1->Lines.Count(), 4);
  EXPECT_EQ(window->Memo1->Lines[1].substr(19), " - " + report);
  ASSERT_EQ(Shown().size(), 2u);  // each file, and the run goes on
  EXPECT_EQ(Shown()[0].Text, report);
  EXPECT_EQ(Shown()[0].Caption, "Zibalto - Automático v 1.00.00"_cp1252);
  EXPECT_EQ(Shown()[0].Flags, MB_OK | MB_ICONERROR);
  EXPECT_EQ(Application.ExitCode, 1);
}

TEST_F(Import, AFileHeldByItsWriterWaitsForTheNextRun) {
#ifdef _WIN32
  GTEST_SKIP() << "Linux only: flock; the Windows share modes are tested in tests/win32";
#else
  machine.Receive("PEDIDO000001.txt", Lines({OrderRecord{}.Line()}));
  int writer = ::open(machine.Host(Inbox("PEDIDO000001.txt")).c_str(), O_RDWR);
  // flock belongs to the open file and not to the process, so the import meets this lock although
  // it runs in the same process. A classic fcntl record lock would not stop it.
  ASSERT_EQ(::flock(writer, LOCK_EX), 0);
  RunImport();
  ExpectFailure("Cannot open file \"" + Inbox("PEDIDO000001.txt") + "\". The file is in use by another process.");
  EXPECT_EQ(machine.Inbox(), Strings{"PEDIDO000001.txt"});
  // A file that cannot be opened is not copied either.
  EXPECT_EQ(machine.Backups(), Strings{});
  EXPECT_TRUE(Orders().empty());

  ::close(writer);
  Application.Initialize();
  auto next = OpenWindow(db);
  next->BitBtn2Click(next->BitBtn2);
  EXPECT_EQ(Orders().size(), 1u);
  EXPECT_EQ(machine.Inbox(), Strings{});
#endif
}
