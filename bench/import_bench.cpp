// The import's speed: its own cost per line against a plain program that runs
// the same statements straight through libmariadb, and its wall time with the
// real 5 ms pause against a loop of the same pauses and message handling.
#include <mysql.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <stdexcept>

#include "app/form1.h"
#include "bench/bench_support.h"
#include "exchange/exchange_folders.h"
#include "platform/windows/file_services.h"
#include "tests/support/received_records.h"
#include "tests/support/test_database.h"
#include "tests/support/test_machine.h"

namespace {

// Both counts divide evenly by kFiles, so a file holds 100 orders with their 500 items, then 20
// clients: 620 lines.
constexpr int kOrders = 1000, kItemsPerOrder = 5, kClients = 200, kFiles = 10, kKnownClients = 2000;

// Gives 18 characters whose first eight digits hold n, so numbers below 100,000,000 stay distinct.
// The last two digits are n modulo 97: 900001 becomes "00.900.001/0001-35".
std::string Cnpj(int n) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d.%03d.%03d/0001-%02d", n / 1000000 % 100, n / 1000 % 1000, n % 1000, n % 97);
  return text;
}
// Gives 14 characters, four fewer than Cnpj, and RunBaseline tells the two documents apart by that
// length. 900000 becomes "000.900.000-32".
std::string Cpf(int n) {
  char text[32];
  std::snprintf(text, sizeof text, "%03d.%03d.%03d-%02d", n / 1000000 % 1000, n / 1000 % 1000, n % 1000, n % 89);
  return text;
}

// Odd codes get a CNPJ and an empty CPF, even codes the reverse. ReceivedFiles picks an order's
// document by the same parity, so changing one without the other leaves orders whose client cannot
// be found.
void Seed(TestDatabase& db) {
  std::string rows;
  for (int n = 1; n <= kKnownClients; ++n) {
    rows += (rows.empty() ? "" : ",") + std::string("(") + std::to_string(n) + ",'" + (n % 2 ? Cnpj(n) : "") + "','" +
            (n % 2 ? "" : Cpf(n)) + "','Cliente " + std::to_string(n) + "')";
  }
  db.Exec("INSERT INTO cadcliente (codcli, cnpj, cpf, cliente) VALUES " + rows);
}

// 1,000 orders of 5 items and 200 new clients over 10 files: orders by client
// code, by CNPJ and by CPF in turn.
std::vector<std::string> ReceivedFiles() {
  std::vector<std::string> files(kFiles);
  for (int o = 0; o < kOrders; ++o) {
    OrderRecord order{.external = std::to_string(100000 + o), .seller = std::to_string(1 + o % 20)};
    // Steps of 7 share no factor with 2000, so the 1,000 orders name 1,000 different seeded
    // clients. Order 1 gives client 8, sent by CPF; order 2 gives client 15, sent by CNPJ; order 3
    // gives client 22, sent by code.
    int client = 1 + (o * 7) % kKnownClients;
    if (o % 3 == 0) order.client = std::to_string(client);
    else {
      order.client = "0";
      order.document = client % 2 ? Cnpj(client) : Cpf(client);
    }
    // Multiplying before dividing spreads the orders in blocks: 0 to 99 go to file 0 and 999 goes
    // to file 9. The items must follow directly, because an item line does not name its order.
    std::string& file = files[static_cast<std::size_t>(o * kFiles / kOrders)];
    file += order.Line() + "\r\n";
    for (int i = 1; i <= kItemsPerOrder; ++i)
      file += ItemRecord{.code = std::to_string(i), .product = std::to_string(100 + i)}.Line() + "\r\n";
  }
  for (int c = 0; c < kClients; ++c) {
    // Numbers from 900000 up lie far above the seeded codes, so no document matches an existing
    // client and the record leads to an insert.
    ClientRecord client{.document = c % 2 ? Cnpj(900000 + c) : Cpf(900000 + c), .name = "Novo " + std::to_string(c)};
    files[static_cast<std::size_t>(c * kFiles / kClients)] += client.Line() + "\r\n";
  }
  return files;
}

// 1000 * 6 + 200 = 6200 lines, the divisor for the cost per line and the number of pauses in
// RunPauses. It must follow any change to what ReceivedFiles writes.
constexpr int kLines = kOrders * (1 + kItemsPerOrder) + kClients;

// The names PEDIDO000001.txt to PEDIDO000010.txt repeat in every run, so the backup folder is
// emptied first to give each run the same start.
void PlaceInbox(const std::vector<std::string>& files) {
  std::filesystem::remove_all(TestMachine::Host(kReceivedBackupFolder));
  for (std::size_t i = 0; i < files.size(); ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "PEDIDO%06zu.txt", i + 1);
    TestMachine::Receive(name, files[i]);
  }
}

double RunImport(TestDatabase& db) {
  auto window = OpenWindow(db);
  Application.Initialize();
  Application.MessageOutput = nullptr;
  // The clock starts once the window is open, so only the click handler is measured. It runs the
  // whole import before it returns.
  auto start = std::chrono::steady_clock::now();
  window->BitBtn2Click(window->BitBtn2);
  double seconds = Seconds(start);
  // The handler catches standard exceptions itself and shows them, so a failed import would look
  // like a fast one. The exit code and a leftover inbox file reveal it.
  if (Application.ExitCode != 0 || !TestMachine::Inbox().empty()) throw std::runtime_error("the import failed");
  return seconds;
}

// ---- the baseline: the same statements, each prepared once ----

class Statement {
 public:
  Statement(MYSQL* mysql, const char* text) : stmt_(mysql_stmt_init(mysql)) {
    if (mysql_stmt_prepare(stmt_, text, std::strlen(text))) throw std::runtime_error(mysql_stmt_error(stmt_));
  }
  ~Statement() { mysql_stmt_close(stmt_); }
  // Runs with the values (numbers as decimals, texts as strings); returns the
  // first column of the first row, or "" when there is none.
  std::string Run(const std::vector<std::pair<std::string, bool>>& values, bool wantFirst) {
    // The vector zeroes the binds, which leaves the members not set below at their defaults. Both
    // vectors have their full size from the start because the binds keep pointers into lengths,
    // and into the caller's values, until the statement has executed.
    std::vector<MYSQL_BIND> binds(values.size());
    std::vector<unsigned long> lengths(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
      lengths[i] = values[i].first.size();
      binds[i].buffer_type = values[i].second ? MYSQL_TYPE_NEWDECIMAL : MYSQL_TYPE_STRING;
      binds[i].buffer = const_cast<char*>(values[i].first.data());
      binds[i].buffer_length = lengths[i];
      binds[i].length = &lengths[i];
    }
    if (mysql_stmt_bind_param(stmt_, binds.data()) || mysql_stmt_execute(stmt_)) throw std::runtime_error(mysql_stmt_error(stmt_));
    insertId = mysql_stmt_insert_id(stmt_);
    std::string first;
    // Only a statement with a result set gets here, so an insert leaves rows at its earlier value.
    if (mysql_stmt_field_count(stmt_) > 0) {
      // Buffering the whole result makes the row count known before any fetch and frees the
      // connection for the next statement.
      mysql_stmt_store_result(stmt_);
      // A single output bind is supplied, so wantFirst suits only a query with one integer column.
      // The "select *" checks pass false and need just the row count.
      if (wantFirst && mysql_stmt_num_rows(stmt_) > 0) {
        long long value = 0;
        MYSQL_BIND out{};
        out.buffer_type = MYSQL_TYPE_LONGLONG;
        out.buffer = &value;
        mysql_stmt_bind_result(stmt_, &out);
        mysql_stmt_fetch(stmt_);
        first = std::to_string(value);
      }
      rows = mysql_stmt_num_rows(stmt_);
      mysql_stmt_free_result(stmt_);
    }
    return first;
  }
  unsigned long long rows = 0, insertId = 0;

 private:
  MYSQL_STMT* stmt_;
};

// Empty pieces between bars are kept, so positions stay fixed, but nothing is added after a
// closing bar: "17||5|" gives "17", "" and "5". An empty line gives no fields.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (std::size_t bar; (bar = line.find('|', start)) != std::string::npos; start = bar + 1)
    fields.push_back(line.substr(start, bar - start));
  if (start < line.size()) fields.push_back(line.substr(start));
  return fields;
}

// The server expects a point in decimal text, so "12,50" is sent as "12.50".
std::string Point(std::string s) {
  for (char& c : s)
    if (c == ',') c = '.';
  return s;
}

double RunBaseline(TestDatabase& db, const std::vector<std::string>& files) {
  MYSQL* mysql = mysql_init(nullptr);
  mysql_options(mysql, MYSQL_READ_DEFAULT_FILE, TestServerOptionFile().c_str());
  mysql_options(mysql, MYSQL_SET_CHARSET_NAME, "latin1");
  mysql_options(mysql, MYSQL_OPT_COMPRESS, nullptr);
  if (!mysql_real_connect(mysql, "localhost", nullptr, nullptr, db.Name().c_str(), TestServerPort(), nullptr, 0))
    throw std::runtime_error(mysql_error(mysql));
  // Connecting is left out of the time, while preparing, running and closing the statements count.
  auto start = std::chrono::steady_clock::now();
  {
    // The inner block closes the statements before the clock is read and before the connection
    // they belong to is closed.
    std::map<std::string, std::unique_ptr<Statement>> prepared;
    // The SQL text is the key, so a statement is prepared at its first use and reused afterwards.
    // Queries that differ in the cnpj or cpf column get separate entries.
    auto statement = [&](const std::string& text) -> Statement& {
      auto& s = prepared[text];
      if (!s) s = std::make_unique<Statement>(mysql, text.c_str());
      return *s;
    };
    // These carry over from an order line to the item lines below it, which take their order
    // number and client from here.
    std::string seller, client, number;
    for (const std::string& file : files) {
      std::size_t start = 0;
      // Only lines ended by "\r\n" are read, which ReceivedFiles writes after each record.
      for (std::size_t end; (end = file.find("\r\n", start)) != std::string::npos; start = end + 2) {
        std::vector<std::string> f = Fields(file.substr(start, end - start));
        auto column = [](const std::string& doc) { return std::string(doc.size() > 14 ? "cnpj" : "cpf"); };
        if (f[0] == "16") {
          seller = f[10];
          // A client code of "0" means that the order names its client by document, so the code is
          // looked up first.
          client = f[7] != "0" ? f[7]
                               : statement("select codcli from cadcliente where " + column(f[8]) + "=?").Run({{f[8], false}}, true);
          // The order numbers are distinct and the database is fresh, so this finds nothing here.
          // It runs because its cost belongs to the comparison.
          Statement& check = statement("select * from pedido where codfunc=? and NumPedExt=?");
          check.Run({{seller, true}, {f[12], true}}, false);
          if (check.rows) continue;
          Statement& insert = statement(
              "insert into pedido (faturado,Estatistica,codusur,usuariodig,codcli,codfunc,vlcomissao,PercComiss,lote,"
              "CodForma,NumPedExt,vltotal,vlliquido,qtItens,dtpedido,tipopedido,obs2) values ('N','S',?,'TABLET',?,?,0,0,0,"
              "?,?,?,?,?,CURRENT_DATE,'E',?)");
          insert.Run({{Point(f[10]), true}, {client, true}, {Point(f[10]), true}, {Point(f[3]), true}, {Point(f[12]), true},
                      {Point(f[16]), true}, {Point(f[17]), true}, {Point(f[18]), true}, {f[21], false}},
                     false);
          // The key generated by the insert becomes the order number of the items that follow.
          number = std::to_string(insert.insertId);
        } else if (f[0] == "17") {
          Statement& check = statement("select * from pedidoitens where numped=? and codItemExt=?");
          check.Run({{number, true}, {f[1], true}}, false);
          if (check.rows) continue;
          statement("insert into pedidoitens (codItemExt,numped,codprod,punit,qt,vldesc,vlliq,codcli) values (?,?,?,?,?,'0',?,?)")
              .Run({{Point(f[1]), true}, {number, false}, {Point(f[2]), false}, {Point(f[7]), false}, {Point(f[9]), false},
                    {Point(f[6]), false}, {client, true}},
                   false);
        } else if (f[0] == "18") {
          Statement& check = statement("select * from cadcliente where " + column(f[2]) + "=?");
          check.Run({{f[2], false}}, false);
          if (check.rows) continue;
          statement("insert into cadcliente (" + column(f[2]) +
                    ",codfunc,codmunicipio,cliente,fantasia,tel1,tel2,email,contato,endereco,bairro,CEP,uf) values "
                    "(?,?,?,?,?,?,?,?,?,?,?,?,?)")
              .Run({{f[2], false}, {f[6], true}, {f[8], true}, {f[10], false}, {f[11], false}, {f[15], false}, {f[16], false},
                    {f[17], false}, {f[20], false}, {f[21], false}, {f[22], false}, {f[23], false}, {f[24], false}},
                   false);
        }
      }
    }
  }
  double seconds = Seconds(start);
  mysql_close(mysql);
  return seconds;
}

// The pauses and message handling alone: what the real import cannot go below.
double RunPauses() {
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kLines; ++i) {
    Sleep(5);
    Application.ProcessMessages();
  }
  return Seconds(start);
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = RunsFromArguments(argc, argv, 5);
  TestMachine machine;
  const auto files = ReceivedFiles();
  std::printf("Import: %d received lines in %d files (%d orders of %d items, %d clients), %d runs\n", kLines, kFiles,
              kOrders, kItemsPerOrder, kClients, runs);

  std::vector<double> own, baseline, ratio;
  // An empty hook takes the place of the pause, so the first part measures processing alone.
  SetPauseHook([](unsigned) {});
  for (int r = 0; r < runs; ++r) {
    // Both databases are new in every run. With rows from an earlier run, the duplicate checks
    // would skip the inserts and make the work cheaper.
    TestDatabase db("bench_import");
    Seed(db);
    PlaceInbox(files);
    // Seconds become microseconds per line: 6.2 s over 6,200 lines is 1,000.
    own.push_back(RunImport(db) / kLines * 1e6);
    TestDatabase base("bench_import_baseline");
    Seed(base);
    baseline.push_back(RunBaseline(base, files) / kLines * 1e6);
    // Equal item counts show that neither side was faster by skipping items; the contents are not
    // compared.
    if (db.Scalar("select count(*) from pedidoitens") != base.Scalar("select count(*) from pedidoitens"))
      throw std::runtime_error("the import and the baseline wrote different rows");
    // The ratio is taken within a run, so a slow spell of the machine tends to weigh on both
    // sides.
    ratio.push_back(own.back() / baseline.back());
  }
  std::printf("1. Own cost per line, without the pause (target: ratio at most 1.15)\n");
  Report("import (BitBtn2Click)", Summarise(own), "us/line");
  Report("baseline (libmariadb, prepared once)", Summarise(baseline), "us/line");
  Report("ratio", Summarise(ratio), "x");

  std::vector<double> wall, pauses, wallRatio;
  // Clearing the hook brings the real pause back for the second part.
  SetPauseHook(nullptr);
  for (int r = 0; r < runs; ++r) {
    TestDatabase db("bench_import");
    Seed(db);
    PlaceInbox(files);
    wall.push_back(RunImport(db));
    pauses.push_back(RunPauses());
    wallRatio.push_back(wall.back() / pauses.back());
  }
  std::printf("2. Wall time with the real 5 ms pause (target: ratio at most 1.2)\n");
  Report("import (BitBtn2Click)", Summarise(wall), "s");
  Report("lines x (pause + message handling)", Summarise(pauses), "s");
  Report("ratio", Summarise(wallRatio), "x");
  return 0;
}
