// Start-up: where the configuration is looked for, what is taken from it, and
// how the program ends, through the program entry itself.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "app/form1.h"
#include "app/program_main.h"
#include "exchange/exchange_folders.h"
#include "platform/runtime/cp1252.h"
#include "tests/support/received_records.h"
#include "tests/support/system_errors.h"
#include "tests/support/test_database.h"
#include "tests/support/test_machine.h"

namespace {

// These tests call ProgramMain in the test process and then look at its return code, the message
// boxes recorded by Application, the database and the inbox. Startup supplies a database of the
// test's own and a machine whose folders hold the configuration files sys.txt (the host) and
// banco.txt (the database name). StartupOnLumora adds a second connection to the shared database
// "lumora", where a client record marks what the run imported. A test writes its configuration and
// received files first, because ProgramMain reads them while it runs.
const std::string kTitle = "Zibalto - Automático v 1.00.00"_cp1252;

class Startup : public ::testing::Test {
 protected:
  // WINDIR belongs to the process, not to the fixture, so a value set by one test would otherwise
  // still steer the folders of the tests after it.
  void TearDown() override {
#ifndef _WIN32
    unsetenv("WINDIR");
#endif
  }
  const std::vector<TShownMessage>& Shown() const { return Application.ShownMessages(); }
  void ReceiveOneOrder() { machine.Receive("PEDIDO000001.txt", Lines({OrderRecord{}.Line()})); }
  std::string OrdersIn(TestDatabase& target) { return target.Scalar("select count(*) from pedido"); }

  TestDatabase db;
  TestMachine machine;
};

// A client record with a document no other run uses, to find what an import
// against the default database "lumora" wrote.
class StartupOnLumora : public Startup {
 protected:
  // The process number makes the document differ between runs going on at once: process 4711
  // imports and looks for "LUMORA-4711". The client file is received here, so a test only has to
  // write its configuration.
  void SetUp() override {
    document = "LUMORA-" + std::to_string(::getpid());
    lumora = ConnectToTestServer("lumora");
    machine.Receive("CLIENTES0001.txt", Lines({ClientRecord{.document = document}.Line()}));
  }
  // "lumora" outlives the test, unlike the fixture's own database, so the imported row is deleted
  // by its document before the connection closes. The base TearDown must be called by hand, since
  // this override hides it from the framework.
  void TearDown() override {
    mysql_query(lumora, ("DELETE FROM cadcliente WHERE cpf='" + document + "'").c_str());
    mysql_close(lumora);
    Startup::TearDown();
  }
  // Exactly one row counts as imported: none, a second copy or a failed query gives false. The
  // result is null after a failed query, hence the test before it is counted or freed, and it must
  // be freed before this connection can be left.
  bool ImportedIntoLumora() {
    mysql_query(lumora, ("SELECT 1 FROM cadcliente WHERE cpf='" + document + "'").c_str());
    MYSQL_RES* res = mysql_store_result(lumora);
    bool found = res && mysql_num_rows(res) == 1;
    if (res) mysql_free_result(res);
    return found;
  }
  std::string document;
  MYSQL* lumora = nullptr;
};

}  // namespace

TEST_F(Startup, TheConfigurationBesideTheProgramComesFirst) {
  // The second line names a host that cannot be reached, so a successful run shows that only the
  // first line is taken. The two files also differ in their line ends, CRLF here and a bare LF in
  // banco.txt.
  machine.Write(machine.programFolder + "/sys.txt", "localhost\r\nnohost.invalid\r\n");
  machine.Write(machine.programFolder + "/banco.txt", db.Name() + "\nother_database");
  // Both fallback files hold values that would make the run fail, so they cannot have been used
  // when it ends with 0.
  machine.Write("C:\\bkp\\sys.txt", "nohost.invalid");
  machine.Write("C:\\bkp\\banco.txt", "no_such_database");
  ReceiveOneOrder();

  EXPECT_EQ(ProgramMain(), 0);
  EXPECT_EQ(OrdersIn(db), "1");
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_EQ(Shown()[0].Text, "Novos pedidos importados do Quorta! Verifique no retaguarda!");
  EXPECT_EQ(Application.Title, kTitle);
  EXPECT_FALSE(Application.ShowMainForm);
  EXPECT_FALSE(Application.MainFormOnTaskbar);
  EXPECT_FALSE(Form1->Visible);
}

TEST_F(Startup, TheFallbacksAreTheWindowsDriveForSysAndDriveCForBanco) {
#ifdef _WIN32
  GTEST_SKIP() << "Linux only: WINDIR moves the Windows directory to drive D:";
#else
  // With Windows on D:, sys.txt is expected in D:\bkp while banco.txt stays in C:\bkp. The file on
  // the other drive holds a wrong value in both cases, so a mix-up ends the run with 1.
  setenv("WINDIR", "D:\\Windows", 1);
  machine.Write("D:\\bkp\\sys.txt", "localhost");
  machine.Write("C:\\bkp\\sys.txt", "nohost.invalid");
  machine.Write("C:\\bkp\\banco.txt", db.Name());
  machine.Write("D:\\bkp\\banco.txt", "no_such_database");
  ReceiveOneOrder();

  EXPECT_EQ(ProgramMain(), 0);
  EXPECT_EQ(OrdersIn(db), "1");
#endif
}

TEST_F(Startup, TheFirstLineIsTakenAsItStands) {
  // The leading space is part of the host name and comes back inside the quotes of the message;
  // trimming it would let the run connect to localhost.
  machine.WriteConfig(" localhost", db.Name());
  ReceiveOneOrder();

  EXPECT_EQ(ProgramMain(), 1);
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_EQ(Shown()[0].Text, "Unknown server host ' localhost' " + kUnknownHostCode);
  EXPECT_EQ(Shown()[0].Caption, kTitle);
  EXPECT_EQ(Shown()[0].Flags, MB_OK | MB_ICONERROR);
  EXPECT_EQ(machine.Inbox(), std::vector<std::string>{"PEDIDO000001.txt"});  // nothing imported
  EXPECT_FALSE(machine.Exists(kReceivedBackupFolder));
}

TEST_F(Startup, AnEmptyDatabaseNameLeavesTheStatementsWithoutADatabase) {
  machine.WriteConfig("localhost", "");
  ReceiveOneOrder();
  EXPECT_EQ(ProgramMain(), 1);
  ASSERT_EQ(Shown().size(), 1u);
  // The connection itself succeeds without a database name; the server objects only when a
  // statement needs a table.
  EXPECT_EQ(Shown()[0].Text, "No database selected");
}

TEST_F(Startup, AConfigurationFileHeldByAnotherProgramEndsTheRun) {
#ifdef _WIN32
  GTEST_SKIP() << "Linux only: flock; the Windows share modes are tested in tests/win32";
#else
  machine.WriteConfig("localhost", db.Name());
  ReceiveOneOrder();
  // A flock lock belongs to the open file, not to the process, so this second handle conflicts
  // with the program's own even though both live in the test process. It is closed only after
  // ProgramMain returns, because closing releases the lock.
  int holder = ::open((machine.programFolder + "/banco.txt").c_str(), O_RDWR);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);

  EXPECT_EQ(ProgramMain(), 1);
  ::close(holder);
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_EQ(Shown()[0].Text, "Cannot open file \"" + machine.programFolder + "\\banco.txt\". The file is in use by another process.");
  EXPECT_EQ(machine.Inbox().size(), 1u);
  EXPECT_EQ(OrdersIn(db), "0");
#endif
}

TEST_F(Startup, AFailedConnectAtCreationEndsWithTheLastResortBox) {
  // On Linux the MySQL client reaches "localhost" through the socket file, so a socket path that
  // does not exist makes the connection fail whatever the server is doing.
  machine.Write(machine.programFolder + "/zibalto.cnf",
                "[client]\nuser=zibalto\npassword=wrong\nsocket=" + std::string("/nonexistent/socket") + "\n");
  machine.WriteConfig("localhost", db.Name());
  ReceiveOneOrder();

  EXPECT_EQ(ProgramMain(), 1);
  ASSERT_EQ(Shown().size(), 1u);
  // Searching backwards from position 0 can match only at the start, so this checks the beginning
  // of the text and leaves the client library's own wording after it open.
  EXPECT_EQ(Shown()[0].Text.rfind("Exception EmySQLDatabaseError in module " + machine.programFolder + kProgramFile + ". ", 0), 0u)
      << Shown()[0].Text;
  EXPECT_EQ(Shown()[0].Flags, MB_OK | MB_ICONERROR);
  EXPECT_EQ(machine.Inbox().size(), 1u);
}

TEST_F(StartupOnLumora, WithoutSysTxtTheBoxComesFirstThenTheImportRunsOnLumora) {
  // banco.txt is present and names the test's database, yet the record must turn up in "lumora":
  // without sys.txt the name in banco.txt is not used.
  machine.Write(machine.programFolder + "/banco.txt", db.Name());

  // The box carries the error icon, but it does not end the run, so the result is still 0.
  EXPECT_EQ(ProgramMain(), 0);
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_EQ(Shown()[0].Text,
            "Está faltando o arquivo de configuração do sistema procure o responsável pelo sistema."_cp1252);
  EXPECT_EQ(Shown()[0].Caption, "Atenção!"_cp1252);
  EXPECT_EQ(Shown()[0].Flags, MB_OK | MB_ICONERROR);
  EXPECT_TRUE(ImportedIntoLumora());
  EXPECT_EQ(machine.Inbox(), std::vector<std::string>{});
}

TEST_F(StartupOnLumora, SysTxtWithoutBancoTxtUsesLumoraOnTheConfiguredHost) {
  machine.Write(machine.programFolder + "/sys.txt", "localhost");

  EXPECT_EQ(ProgramMain(), 0);
  // A missing banco.txt is passed over in silence, unlike a missing sys.txt. An import of clients
  // alone shows no box for new orders either, so the list stays empty.
  EXPECT_TRUE(Shown().empty());
  EXPECT_TRUE(ImportedIntoLumora());
}
