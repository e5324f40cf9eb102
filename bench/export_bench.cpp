// The export's speed and memory: the Exportar command with every box ticked
// against a plain program that runs the same statements through libmariadb
// and writes the same number of fields, each with one write to the file; for
// reference, the mariadb client writing the same statements' results to a
// file. At half and at full size, to show how the time per record grows.
#include <mysql.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "app/form1.h"
#include "bench/bench_support.h"
#include "exchange/exchange_folders.h"
#include "tests/support/test_database.h"
#include "tests/support/test_machine.h"

namespace {

struct Size {
  const char* name;
  int products, clients, receivables, routes;
};
// Each count here is half of its counterpart in kFull, so main can compare the time per record at
// the two sizes: an export whose cost grows in step with its data gives a ratio near 1.
constexpr Size kHalf{"half", 10000, 25000, 50000, 100};
constexpr Size kFull{"full", 20000, 50000, 100000, 200};
constexpr int kClientsPerRoute = 50;

// seq_1_to_N is a virtual table of MariaDB's sequence engine with the numbers 1 to N in its column
// seq, so one INSERT ... SELECT makes N rows.
std::string Seq(int n) { return " FROM seq_1_to_" + std::to_string(n); }

// Fills the tables from formulas on seq, not from random values, so every run measures the same
// data. The INSERTs name no columns, so their values must follow the column order of the tables.
void Populate(TestDatabase& db, const Size& size) {
  const std::string clients = std::to_string(size.clients);
  db.Exec("INSERT INTO cadsecao SELECT seq, CONCAT('Secao ', seq)" + Seq(10));
  db.Exec("INSERT INTO cadmarcas SELECT seq, CONCAT('Marca ', seq)" + Seq(10));
  db.Exec("INSERT INTO cadfunc SELECT seq, CONCAT('Vendedor ', seq), NULL, CONCAT('3567', seq), CONCAT('v', seq, "
          "'@example.com'), IF(seq=1,'S','N'), 'S', 10, 1, 500, 'S'" + Seq(20));
  db.Exec("INSERT INTO cadformapagamento SELECT seq, CONCAT(seq*10, ' dias'), 0, 2.5" + Seq(5));
  db.Exec("INSERT INTO cadempresa VALUES (1,'Distribuidora','11.222.333/0001-44','Rua A','01000-000','Campinas','SP',"
          "'(19) 3000-0000')");
  // Accented letters are written as single Latin-1 bytes. A hex escape swallows every hex digit
  // after it, so the character that follows must not be one.
  db.Exec("INSERT INTO cadmoeda VALUES (1,'Boleto Banc\xE1rio','BO'),(2,'Dinheiro','DI'),(3,'Cart\xE3o','CC')");
  // Tables 1 to 4 are active and Antiga is not, so the price step writes each product four times.
  // The heading in main states this 4 as fixed text and has to change with it.
  db.Exec("INSERT INTO CadTabPrecos VALUES (1,'Tabela 1','1',0),(2,'Tabela 2','1',5),(3,'Tabela 3','1',10),"
          "(4,'Tabela 4','1',-5),(5,'Antiga','0',0)");
  db.Exec("INSERT INTO cadmotivos SELECT seq, CONCAT('Motivo ', seq)" + Seq(5));
  db.Exec("INSERT INTO cadparametos VALUES (1, 'N', 'S')");
  // 1+seq%10 gives codes 1 to 10, which the ten sections and ten brands above cover, so the join
  // with cadsecao loses no product.
  db.Exec("INSERT INTO cadprod SELECT seq, CONCAT('Produto numero ', seq), 1+seq%10, 1+seq%10, CONCAT('REF-', seq), "
          "NULL, 'UN', 1+seq%12, seq%500+0.5, 9.9+seq%7, IF(seq%3=0,0,8.5), IF(seq%5=0,7.25,0), 9, "
          "IF(seq%2,'INTEIRO','UNIDADE'), 'S', 'N', 'N'" + Seq(size.products));
  // Nine clients in ten have a CNPJ or a CPF.
  db.Exec(
      "INSERT INTO cadcliente SELECT seq, "
      "IF(seq%10<5, CONCAT(LPAD(seq DIV 1000000 % 100,2,'0'),'.',LPAD(seq DIV 1000 % 1000,3,'0'),'.',LPAD(seq%1000,3,'0'),"
      "'/0001-',LPAD(seq%97,2,'0')), NULL), "
      "IF(seq%10>=5 AND seq%10<9, CONCAT(LPAD(seq DIV 1000000 % 1000,3,'0'),'.',LPAD(seq DIV 1000 % 1000,3,'0'),'.',"
      "LPAD(seq%1000,3,'0'),'-',LPAD(seq%89,2,'0')), NULL), "
      "CONCAT('IE', LPAD(seq,9,'0')), NULL, 1+seq%20, 3509502, CONCAT('Cliente S\xE3o Jos\xE9 ', seq), "
      "CONCAT('Fantasia ', seq), '(19) 3333-0101', NULL, NULL, 'Ana', CONCAT('Rua das Flores ', seq), seq%900, NULL, "
      "'Centro', IF(seq%3=0,'Campinas','Sumar\xE9'), '13010-000', 'SP', 'S', 'A', "
      "IF(seq%7=0, 'Entregar\r\npela manh\xE3', NULL)" + Seq(size.clients));
  // Each client gets two receivables, as 7 shares no factor with either client count. Those of
  // clients whose number ends in 9 drop out of the export's statement, which wants an 18-character
  // CNPJ or a 14-character CPF; the clients above have documents of those lengths, such as
  // 00.012.343/0001-24 for client 12343.
  db.Exec("INSERT INTO contasreceber SELECT seq, 1+seq%3, 1+(seq*7)%" + clients +
          ", '2024-03-05' + INTERVAL seq%300 DAY, '2024-04-04' + INTERVAL seq%300 DAY, 1+seq%3, 150.5+seq%100, "
          "IF(seq%4=0, '2024-05-01', NULL)" + Seq(size.receivables));
  db.Exec("INSERT INTO CadRotaVenda SELECT seq, 1+seq%20, CONCAT('Rota ', seq), 1" + Seq(size.routes));
  // Consecutive blocks of 50 rows form a route: row 51 is route 2, client 1 + 51*13 = 664,
  // position 1.
  db.Exec("INSERT INTO clienterota SELECT 1+(seq-1) DIV " + std::to_string(kClientsPerRoute) + ", 1+(seq*13)%" + clients +
          ", 1+(seq-1)%" + std::to_string(kClientsPerRoute) + Seq(size.routes * kClientsPerRoute));
}

// ---- the export, in a process of its own ----

int RunExport(const std::string& database, const std::string& programFolder) {
  Application.Initialize();
  Application.MessageOutput = nullptr;
  // Must come before the window is created, because the constructor takes the option file's folder
  // from this name.
  Application.SetExeName(programFolder + "/zibalto");
  TForm1 window(nullptr);
  window.mySQLDatabase1->SetConnected(false);
  window.mySQLDatabase1->DatabaseName = database;
  window.mySQLDatabase1->SetConnected(true);
  window.cb20->Checked = true;
  // The clock starts after the window and its connection are up, as RunBaseline's does, so the
  // times compare only the work on the data.
  auto start = std::chrono::steady_clock::now();
  window.BitBtn1Click(window.BitBtn1);
  std::printf("%.6f\n", Seconds(start));
  // A message shown during the run becomes exit code 1, which makes RunChild throw, so the time of
  // such a run is not used.
  return Application.ShownMessages().empty() ? 0 : 1;
}

// ---- the baseline ----

struct Layout {
  std::string statement;
  // May be larger than the number of columns the statement returns; Write then goes round the
  // columns again.
  int fields;
  bool needsDocument = false;  // layout 18 writes only clients with a CNPJ or a CPF (columns 1 and 2)
};

// The statements of the export, in its order, and the fields of each record.
std::vector<Layout> Layouts() {
  // The first nine entries run before the price step and the rest after it. Run and RunClient both
  // split the list at index 9, so an entry added to the first part has to move that index.
  return {
      {"select * from cadfunc where recebecomissao='S' or supervisor='S'", 12},
      {"select cidade,uf,codmunicipio from cadcliente where length(trim(cidade))>1   and length(trim(uf))>1 and "
       "codmunicipio>0  group by cidade,uf", 5},
      {"select * from cadformapagamento", 7},
      {"select * from cadempresa where codempresa=1", 4},
      {"select * from cadmoeda where  cadmoeda.tipo not in ('CC','VB','CP','PO')", 4},
      {"select * from cadsecao  where  trim(secao) is not null", 4},
      {"select * from cadmarcas", 4},
      {"select * from CadTabPrecos where trim(Descricao) is not null ", 4},
      {"select * from cadmotivos", 4},
      {"select * from cadprod,cadsecao where cadprod.Excluido='N' and length(trim(cadprod.descricao))>5 and "
       "cadprod.ForaDeLinha='N' and cadsecao.codsecao=cadprod.codsecao  and EnviaTablet='S'", 23},
      {"select * from cadcliente where tipovenda='A'", 37, true},
      {"select  contasreceber.codrec,contasreceber.parcela,cadcliente.cnpj, cadcliente.cpf, contasreceber.dtfaturamento , "
       "contasreceber.dtvencimento, cadmoeda.moeda, contasreceber.vlliq, contasreceber.dtquitacao from contasreceber, "
       "cadcliente,cadmoeda,cadparametos where contasreceber.codcli= cadcliente.codcli and cadparametos.CodCliConsumidor<> "
       "cadcliente.codcli and cadmoeda.codmoeda= contasreceber.moeda and cadmoeda.tipo not in ('CC','VB','CP','PO') and "
       "(LENGTH(trim(cadcliente.cnpj))=18 or LENGTH(trim(cadcliente.cpf))=14)", 10},
  };
}
const char* kPriceProducts =
    "select * from cadprod,cadsecao where cadprod.Excluido='N' and cadprod.ForaDeLinha='N' and "
    "length(trim(cadprod.descricao))>5 and cadsecao.codsecao=cadprod.codsecao and cadprod.EnviaTablet='S'";
const char* kPriceTables = "select * from CadTabPrecos where ativo='1'";
const char* kRoutes = "select * from CadRotaVenda where Ativo=1";
// Left open at the end: Baseline adds a parameter mark to prepare it once, RunClient adds each
// route number.
const char* kRouteClients =
    "select clienterota.CodRota, ifnull(cadcliente.cnpj, cadcliente.cpf) as cnpj, clienterota.CodCli, "
    "clienterota.PosicaoCliente from clienterota, cadcliente where cadcliente.codcli=clienterota.codcli and "
    "clienterota.CodRota=";

// The yardstick for the export: the constructor connects and empties the output file, Run goes
// through the statements once, and the destructor closes both. Only the counts of records and
// fields follow the export; the field contents are whatever columns come back.
class Baseline {
 public:
  Baseline(const std::string& database, const std::string& file) {
    mysql_ = mysql_init(nullptr);
    // Options count only when set before the connect. User and password are passed as null below
    // and so come from the option file; compression matches the coCompress of the window's
    // connection.
    mysql_options(mysql_, MYSQL_READ_DEFAULT_FILE, TestServerOptionFile().c_str());
    mysql_options(mysql_, MYSQL_SET_CHARSET_NAME, "latin1");
    mysql_options(mysql_, MYSQL_OPT_COMPRESS, nullptr);
    if (!mysql_real_connect(mysql_, "localhost", nullptr, nullptr, database.c_str(), TestServerPort(), nullptr, 0))
      throw std::runtime_error(mysql_error(mysql_));
    fd_ = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  }
  ~Baseline() {
    ::close(fd_);
    mysql_close(mysql_);
  }

  std::size_t records = 0;

  void Run() {
    // A null foradelinha does not equal 'N', so without this the product filters would drop such
    // rows.
    Query("update cadprod set foradelinha='N' where foradelinha is null", false);
    auto layouts = Layouts();
    // One cell written as two fields gives the record "01|01|" and a line end.
    Write("01", 2, nullptr, 0);
    for (std::size_t i = 0; i < 9; ++i) WriteAll(layouts[i]);
    {
      // The products are fetched once and replayed for each table: 20000 products and 4 tables
      // make 80000 records at full size. The table rows only set the number of rounds.
      MYSQL_RES* products = Query(kPriceProducts, true);
      MYSQL_RES* tables = Query(kPriceTables, true);
      for (my_ulonglong t = 0; t < mysql_num_rows(tables); ++t) {
        // Back to the first row; without it the second table would find no products left.
        mysql_data_seek(products, 0);
        while (MYSQL_ROW row = mysql_fetch_row(products)) Write(row, 11, mysql_fetch_lengths(products), mysql_num_fields(products));
      }
      mysql_free_result(tables);
      mysql_free_result(products);
    }
    for (std::size_t i = 9; i < layouts.size(); ++i) WriteAll(layouts[i]);
    Routes();
  }

 private:
  MYSQL_RES* Query(const std::string& statement, bool result) {
    if (mysql_real_query(mysql_, statement.data(), statement.size())) throw std::runtime_error(mysql_error(mysql_));
    // Reads the whole result into memory, which frees the connection for the next statement while
    // the rows are still in use. A statement without rows gives null here; otherwise the caller
    // has to free the result.
    MYSQL_RES* res = mysql_store_result(mysql_);
    if (!result && res) mysql_free_result(res);
    return res;
  }
  // One write per field: the field's text and "|", the last with the record end.
  void Write(const char* const* row, int fields, const unsigned long* lengths, unsigned columns) {
    for (int f = 0; f < fields; ++f) {
      buffer_.clear();
      if (columns) {
        // Columns repeat when there are fewer of them than fields: a two-column row written as
        // four fields takes columns 0, 1, 0, 1. A null cell becomes an empty field.
        unsigned c = static_cast<unsigned>(f) % columns;
        if (row[c]) buffer_.append(row[c], lengths[c]);
      }
      buffer_ += f + 1 == fields ? "|\r\n" : "|";
      // Each field goes to the file in a system call of its own, with no buffering across fields.
      if (::write(fd_, buffer_.data(), buffer_.size()) < 0) throw std::runtime_error("write failed");
    }
    ++records;
  }
  // Wraps the text in a row of one cell; the last two arguments are ignored and only keep the
  // calls alike.
  void Write(const char* literal, int fields, const unsigned long*, unsigned) {
    const char* row[] = {literal};
    unsigned long length[] = {std::strlen(literal)};
    Write(row, fields, length, 1);
  }
  void WriteAll(const Layout& layout) {
    // For the client layout the filter leaves out the one client in ten without a document, so
    // 50000 clients give 45000 records.
    MYSQL_RES* res = Query(layout.statement, true);
    while (MYSQL_ROW row = mysql_fetch_row(res))
      if (!layout.needsDocument || row[1] || row[2]) Write(row, layout.fields, mysql_fetch_lengths(res), mysql_num_fields(res));
    mysql_free_result(res);
  }
  void Routes() {
    MYSQL_RES* routes = Query(kRoutes, true);
    while (MYSQL_ROW row = mysql_fetch_row(routes)) Write(row, 5, mysql_fetch_lengths(routes), mysql_num_fields(routes));
    MYSQL_STMT* stmt = mysql_stmt_init(mysql_);
    const std::string text = std::string(kRouteClients) + "?";
    // Prepared once and executed for each route, so the server parses the text a single time.
    if (mysql_stmt_prepare(stmt, text.data(), text.size())) throw std::runtime_error(mysql_stmt_error(stmt));
    mysql_data_seek(routes, 0);
    while (MYSQL_ROW route = mysql_fetch_row(routes)) {
      unsigned long length = mysql_fetch_lengths(routes)[0];
      MYSQL_BIND param{};
      // This type is sent as digits in text form, so the route number from the first result can be
      // bound without conversion.
      param.buffer_type = MYSQL_TYPE_NEWDECIMAL;
      param.buffer = route[0];
      param.buffer_length = length;
      param.length = &length;
      // 64 bytes are ample for an 18-character CNPJ. The fetch loop goes on only while the call
      // returns 0, so a value cut short for lack of room can end it early.
      char cells[4][64];
      unsigned long lengths[4];
      my_bool nulls[4];
      MYSQL_BIND out[4]{};
      for (int i = 0; i < 4; ++i) {
        out[i].buffer_type = MYSQL_TYPE_STRING;
        out[i].buffer = cells[i];
        out[i].buffer_length = sizeof cells[i];
        out[i].length = &lengths[i];
        out[i].is_null = &nulls[i];
      }
      mysql_stmt_bind_param(stmt, &param);
      if (mysql_stmt_execute(stmt)) throw std::runtime_error(mysql_stmt_error(stmt));
      mysql_stmt_bind_result(stmt, out);
      mysql_stmt_store_result(stmt);
      while (mysql_stmt_fetch(stmt) == 0) {
        const char* row[] = {cells[0], cells[1], cells[2], cells[3]};
        Write(row, 7, lengths, 4);
      }
      // The rows of one route must be released before the statement is executed for the next.
      mysql_stmt_free_result(stmt);
    }
    mysql_stmt_close(stmt);
    mysql_free_result(routes);
  }

  MYSQL* mysql_;
  int fd_;
  std::string buffer_;
};

int RunBaseline(const std::string& database, const std::string& file) {
  Baseline baseline(database, file);
  auto start = std::chrono::steady_clock::now();
  baseline.Run();
  // RunChild reads these two numbers in this order; RunExport prints only the seconds, which
  // leaves its record count at 0.
  std::printf("%.6f %zu\n", Seconds(start), baseline.records);
  return 0;
}

// ---- the parent: runs each in a child process and reads its time and peak memory ----

struct Measured {
  double seconds;
  double peakMegabytes;
  std::size_t records;  // as the run reports them
};

// Starts the program in a process of its own, so time and peak memory belong to one run, and
// collects what it prints through a pipe. A run that does not exit with 0 throws, as does a failed
// exec, which ends with 127.
Measured RunChild(const std::vector<std::string>& arguments) {
  int out[2];
  if (::pipe(out) != 0) throw std::runtime_error("pipe");
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], 1);
    ::close(out[0]);
    std::vector<char*> argv;
    for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  std::string text;
  char buffer[256];
  // Read to the end before waiting, so a child with much output cannot block on a full pipe. The
  // end comes only because the parent has closed its own copy of the write end.
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
  ::close(out[0]);
  int status = 0;
  struct rusage usage {};
  ::wait4(pid, &status, 0, &usage);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("a measured run failed: " + arguments[1]);
  std::istringstream words(text);
  // Linux gives ru_maxrss in kilobytes: 51200 becomes 50 MB.
  Measured measured{0, usage.ru_maxrss / 1024.0, 0};
  words >> measured.seconds >> measured.records;
  return measured;
}

double RunClient(const std::string& database, const Size& size, const std::string& output) {
  std::ofstream script(output + ".sql");
  script << "update cadprod set foradelinha='N' where foradelinha is null;\n";
  auto layouts = Layouts();
  for (std::size_t i = 0; i < 9; ++i) script << layouts[i].statement << ";\n";
  script << kPriceProducts << ";\n" << kPriceTables << ";\n";
  for (std::size_t i = 9; i < layouts.size(); ++i) script << layouts[i].statement << ";\n";
  script << kRoutes << ";\n";
  // Populate numbers the routes from 1 without gaps, so the numbers can be counted up here instead
  // of being read from the database.
  for (int r = 1; r <= size.routes; ++r) script << kRouteClients << r << ";\n";
  // Flushes the script to disk before the client opens it.
  script.close();
  // --defaults-file has to be the first option. --batch separates columns with tabs and --raw
  // turns off escaping. The time also includes starting the client and connecting.
  const std::string command = "mariadb --defaults-file='" + TestServerOptionFile() + "' --batch --raw --compress " +
                              database + " < '" + output + ".sql' > '" + output + "'";
  auto start = std::chrono::steady_clock::now();
  if (std::system(command.c_str()) != 0) throw std::runtime_error("mariadb failed");
  return Seconds(start);
}

std::size_t Records(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  const std::string text = s.str();
  std::size_t n = 0;
  // Steps over both characters of each line end found. A line end inside a field would count as a
  // record too, and the comparison with the baseline's own counter in main would then fail.
  for (std::size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2) ++n;
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  // RunChild starts this same program again with one of these two modes; they return before a
  // TestMachine is made.
  if (argc >= 4 && std::string(argv[1]) == "--export") return RunExport(argv[2], argv[3]);
  if (argc >= 4 && std::string(argv[1]) == "--baseline") return RunBaseline(argv[2], argv[3]);

  const int runs = RunsFromArguments(argc, argv, 5);
  TestMachine machine;
  const std::string self = "/proc/self/exe";
  char path[4096];
  ssize_t n = ::readlink(self.c_str(), path, sizeof path - 1);
  // readlink writes no terminating zero, so the length it returned has to bound the text.
  const std::string program(path, static_cast<std::size_t>(n));
  double perRecord[2] = {0, 0};
  int index = 0;
  for (const Size& size : {kHalf, kFull}) {
    TestDatabase db(std::string("bench_export_") + size.name);
    Populate(db, size);
    std::vector<double> own, base, client, ratio, ownMemory, baseMemory, memoryRatio, microsPerRecord;
    std::size_t records = 0;
    for (int r = 0; r < runs; ++r) {
      Measured e = RunChild({program, "--export", db.Name(), machine.programFolder});
      records = Records(TestMachine::Host(kExportFile));
      Measured b = RunChild({program, "--baseline", db.Name(), machine.root + "/baseline.txt"});
      // Times are comparable only when both programs wrote equally many records.
      if (b.records != records) throw std::runtime_error("the baseline wrote another count of records");
      own.push_back(e.seconds);
      base.push_back(b.seconds);
      // The ratio is taken within each pair of neighbouring runs, so its median can differ from
      // the quotient of the two medians.
      ratio.push_back(e.seconds / b.seconds);
      ownMemory.push_back(e.peakMegabytes);
      baseMemory.push_back(b.peakMegabytes);
      memoryRatio.push_back(e.peakMegabytes / b.peakMegabytes);
      // Seconds to microseconds: 2 s for 200000 records is 10 us each.
      microsPerRecord.push_back(e.seconds / static_cast<double>(records) * 1e6);
      client.push_back(RunClient(db.Name(), size, machine.root + "/client.txt"));
    }
    std::printf("Export, %s size: %d products x 4 active price tables, %d clients (9 in 10 with a document), %d "
                "receivables, %d routes of %d clients; %zu records; %d runs\n",
                size.name, size.products, size.clients, size.receivables, size.routes, kClientsPerRoute, records, runs);
    Report("export (BitBtn1Click, every box)", Summarise(own), "s");
    Report("baseline (libmariadb, one write a field)", Summarise(base), "s");
    Report("time ratio (target at most 1.3)", Summarise(ratio), "x");
    Report("export peak memory", Summarise(ownMemory), "MB");
    Report("baseline peak memory", Summarise(baseMemory), "MB");
    Report("memory ratio (target at most 1.5)", Summarise(memoryRatio), "x");
    Report("reference: mariadb --batch --raw to a file", Summarise(client), "s");
    Report("export time per record", Summarise(microsPerRecord), "us");
    perRecord[index++] = Summarise(microsPerRecord).median;
    std::printf("\n");
  }
  // A value of 1 means the time grows in step with the records; 11 us at full size against 10 us
  // at half gives 1.1. The targets are only printed and do not affect the exit code.
  std::printf("Growth: time per record at full size / at half size = %.3f (target at most 1.10)\n", perRecord[1] / perRecord[0]);
  return 0;
}
