// What an option file may give the connection: the installation's identity
// and transport, never the program's own settings, never code to load.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/mysql/database.h"
#include "platform/mysql/query.h"
#include "tests/support/file_access.h"
#include "tests/support/test_database.h"
#include "tests/support/test_machine.h"

namespace fs = std::filesystem;

namespace {

// Where the marker plug-in leaves its mark when loaded; empty for nowhere.
void SetMark(const std::string& path) {
#ifdef _WIN32
  _putenv_s("ZIBALTO_PLUGIN_MARK", path.c_str());
#else
  if (path.empty()) unsetenv("ZIBALTO_PLUGIN_MARK");
  else setenv("ZIBALTO_PLUGIN_MARK", path.c_str(), 1);
#endif
}

class OptionFile : public ::testing::Test {
 protected:
  void SetUp() override {
    mark = machine.root + "/plugin-loaded";
    SetMark(mark);
    // Everything that must not win, in both groups the program reads.
    const std::string overrides = "host=nohost.invalid\ndatabase=" + other.Name() +
                                  "\nport=1\nconnect-timeout=1\ndefault-character-set=utf8mb4\ncompress=0\n"
                                  "plugin-dir=" ZIBALTO_MARKER_PLUGIN_DIR "\ndefault-auth=marker_auth\n";
    TestMachine::Write(file, TestMachine::Read(TestServerOptionFile()) + overrides + "[zibalto]\n" + overrides);
    LetOnlyTheOwnerWrite(file);
    connection.OptionFile = file;
    connection.OptionGroup = "zibalto";
    connection.ConnectOptions = {TmySQLConnectOption::coCompress};
    connection.Params.Add("Port=" + std::to_string(TestServerPort()));
    connection.Params.Add("TIMEOUT=30");
  }
  void TearDown() override { SetMark(""); }

  std::string Value(const std::string& statement) {
    TmySQLQuery query(nullptr);
    query.Database = &connection;
    query.SQL.Add(statement);
    query.Open();
    return query.FieldByName("v").AsString();
  }

  TestMachine machine;
  TestDatabase db;
  TestDatabase other{NameOfRunningTest().substr(0, 50) + "_other"};
  std::string file = machine.programFolder + "/zibalto.cnf";
  std::string mark;
  TmySQLDatabase connection{nullptr};
};

}  // namespace

TEST_F(OptionFile, GivesTheLoginButNeverTheProgramsOwnSettings) {
  connection.Host = "127.0.0.1";  // over TCP, where the port counts
  connection.DatabaseName = db.Name();
  connection.SetConnected(true);
  EXPECT_EQ(Value("select database() as v"), db.Name());
  EXPECT_EQ(Value("select @@session.character_set_client as v"), "latin1");
  EXPECT_EQ(Value("select variable_value as v from information_schema.session_status where variable_name='Compression'"), "ON");
  EXPECT_EQ(Value("select host like '%:%' as v from information_schema.processlist where id=connection_id()"), "1");
  EXPECT_FALSE(fs::exists(mark));

  // An empty host is the local machine; an empty database is none at all.
  connection.SetConnected(false);
  connection.Host = "";
  connection.DatabaseName = "";
  connection.SetConnected(true);
  EXPECT_EQ(Value("select ifnull(database(), 'none') as v"), "none");
  EXPECT_FALSE(fs::exists(mark));
}

TEST_F(OptionFile, ThatOthersMayChangeIsRefused) {
  connection.Host = "localhost";
  connection.DatabaseName = db.Name();
  for (const std::string& way : WaysForOthersToWrite()) {
    LetOthersWrite(file, way);
    try {
      connection.SetConnected(true);
      ADD_FAILURE() << way;
    } catch (const EmySQLDatabaseError& e) {
      EXPECT_EQ(e.Message(), "The option file '" + file + "' can be changed by other users; it is refused");
    }
    EXPECT_FALSE(connection.Connected());
  }
  LetOnlyTheOwnerWrite(file);
  connection.SetConnected(true);
  EXPECT_TRUE(connection.Connected());
}
