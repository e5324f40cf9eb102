// The import when the server, not the received file, fails: the file keeps
// its backup copy but stays in the inbox, the message names it, and the next
// run completes it without doubles. A server that stops answering ends the
// run in bounded time.
#include <gtest/gtest.h>

#include <chrono>

#include "app/form1.h"
#include "exchange/exchange_folders.h"
#include "platform/runtime/cp1252.h"
#include "platform/windows/file_services.h"
#include "tests/support/fault_server.h"
#include "tests/support/received_records.h"
#include "tests/support/test_database.h"
#include "tests/support/test_machine.h"

namespace {

// The fault server's socket beside the program on Linux. On Windows, where it
// is reached over TCP on a port of its own with the clerk's login, the
// window's first connection (to the program's own port 3306) keeps the test
// server's login.
void UseFaultServerOptionFile(const TestMachine& machine) {
#ifdef _WIN32
  (void)machine;
#else
  TestMachine::Write(machine.programFolder + "/zibalto.cnf", TestMachine::Read(FaultServerOptionFile()));
#endif
}

struct FaultCase {
  const char* name;
  std::string fault;    // statement on the server, or a testdb command
  std::string recover;  // the same, to undo it
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class ServerFault : public ::testing::TestWithParam<FaultCase> {
 protected:
  void SetUp() override {
#ifdef _WIN32
    if (GetParam().fault.rfind("testdb ", 0) == 0)
      GTEST_SKIP() << "Linux only: the server is paused and restarted by a Linux script, which a Windows program "
                      "under Wine can start but not wait for";
#endif
    UseFaultServerOptionFile(machine);
    // A clerk's login, which the server's read-only mode binds, over the socket or TCP.
    for (const char* host : {"localhost", "127.0.0.1"})
      db.Exec(std::string("CREATE USER IF NOT EXISTS 'clerk'@'") + host + "' IDENTIFIED BY 'clerk-password';" +
              "GRANT SELECT, INSERT, UPDATE, DELETE ON *.* TO 'clerk'@'" + host + "'");
    window = Window();
  }
  void TearDown() override {
    SetPauseHook(nullptr);
    if (!IsSkipped()) Apply(GetParam().recover);
  }
  std::unique_ptr<TForm1> Window() {
    auto w = std::make_unique<TForm1>(nullptr);
    TmySQLDatabase* connection = w->mySQLDatabase1;
    connection->SetConnected(false);
    connection->DatabaseName = db.Name();
    connection->UserName = "clerk";
    connection->UserPassword = "clerk-password";
    connection->Params.Clear();
    // The fault server's port, where the connection goes over TCP (on Windows).
    connection->Params.Add("Port=" + std::to_string(ServerPort(FaultServerOptionFile())));
    for (const char* param : {"TIMEOUT=30", "READ_TIMEOUT=2", "WRITE_TIMEOUT=2"}) connection->Params.Add(param);
    connection->SetConnected(true);
    return w;
  }
  void Apply(const std::string& change) {
    if (change.rfind("testdb ", 0) == 0) ChangeFaultServer(change.substr(7));
    else if (!change.empty()) db.Exec(change);
    if (change == "testdb restart") db.Reconnect();
  }

  TestMachine machine;
  TestDatabase db{NameOfRunningTest(), FaultServerOptionFile()};
  std::unique_ptr<TForm1> window;
};

}  // namespace

TEST_P(ServerFault, KeepsTheFileForTheNextRunWhichCompletesIt) {
  const std::string file = Lines({OrderRecord{}.Line(), ItemRecord{}.Line(), ItemRecord{.code = "2"}.Line(),
                                  ItemRecord{.code = "3"}.Line(), ClientRecord{}.Line()});
  machine.Receive("PEDIDO000001.txt", file);
  int line = 0;
  SetPauseHook([&](unsigned) {
    if (++line == 3) Apply(GetParam().fault);
  });
  const auto start = std::chrono::steady_clock::now();
  window->BitBtn2Click(window->BitBtn2);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  SetPauseHook(nullptr);
  Apply(GetParam().recover);

  const auto& shown = Application.ShownMessages();
  ASSERT_FALSE(shown.empty());
  const std::string named = "Importação interrompida, o arquivo fica para a próxima execução: "_cp1252 + kInboxFolder +
                            "\\PEDIDO000001.txt - ";
  EXPECT_EQ(shown.back().Text.substr(0, named.size()), named) << shown.back().Text;
  EXPECT_EQ(Application.ExitCode, 1);
  EXPECT_EQ(db.Scalar("select count(*) from pedidoitens"), "1");
  EXPECT_EQ(machine.Inbox(), std::vector<std::string>{"PEDIDO000001.txt"});
  EXPECT_EQ(machine.Read(kReceivedBackupFolder + "\\DO000001.txt"), file);

  Application.Initialize();
  auto next = Window();
  next->BitBtn2Click(next->BitBtn2);
  EXPECT_EQ(Application.ExitCode, 0);
  EXPECT_EQ(db.Scalar("select count(*) from pedido"), "1");
  EXPECT_EQ(db.Scalar("select group_concat(codItemExt order by codItemExt) from pedidoitens"), "1,2,3");
  EXPECT_EQ(db.Scalar("select count(*) from cadcliente"), "1");
  EXPECT_TRUE(machine.Inbox().empty());
  EXPECT_EQ(machine.Backups(), std::vector<std::string>{"DO000001.txt"});
}

INSTANTIATE_TEST_SUITE_P(
    Server, ServerFault,
    ::testing::Values(FaultCase{"Stalled", "testdb pause", "testdb resume"}, FaultCase{"Restarted", "testdb restart", ""},
                      FaultCase{"ReadOnly", "SET GLOBAL read_only=1", "SET GLOBAL read_only=0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ServerTimeouts, TheWindowsConnectionWaitsFiveMinutesForAnAnswerAtMost) {
  TestMachine machine;
  UseFaultServerOptionFile(machine);
  TForm1 window(nullptr);
  const TStringList& params = window.mySQLDatabase1->Params;
  EXPECT_EQ(std::vector<std::string>(params.begin(), params.end()),
            (std::vector<std::string>{"Port=3306", "TIMEOUT=30", "READ_TIMEOUT=300", "WRITE_TIMEOUT=300"}));
}
