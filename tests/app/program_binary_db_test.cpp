// The program file itself, run from another working folder as a scheduler runs it.
#include <gtest/gtest.h>

#include "exchange/exchange_folders.h"
#include "tests/support/file_access.h"
#include "tests/support/received_records.h"
#include "tests/support/system_errors.h"
#include "tests/support/test_database.h"
#include "tests/support/test_machine.h"

namespace {


// Each test sets up a database and a machine, runs the program once or twice and judges it by exit
// code, error text, database rows and inbox. The machine member holds the configuration and the
// received files, and db is the server side. Both configuration and files must be in place before
// RunProgram, since the program reads them during that run. A finished import and an empty inbox
// both end with 0, a failure with 1, and a shown message arrives as caption, colon and text.
class Program : public ::testing::Test {
 protected:
  TestDatabase db;
  TestMachine machine;
};

}  // namespace

TEST_F(Program, ImportsReportsAndEnds) {
  machine.WriteConfig("localhost", db.Name());
  machine.Receive("PEDIDO000001.txt", Lines({OrderRecord{}.Line(), ItemRecord{}.Line()}));
  std::string errors;
  EXPECT_EQ(machine.RunProgram(errors), 0);
  // Success is also reported through the error text, so text here together with exit code 0 is no
  // sign of a failure.
  EXPECT_EQ(errors, "Zibalto - Automático v 1.00.00: Novos pedidos importados do Quorta! Verifique no retaguarda!\n");
  EXPECT_EQ(db.Scalar("select count(*) from pedidoitens"), "1");
  EXPECT_TRUE(machine.Inbox().empty());
}

TEST_F(Program, ExitsWithOneAfterAFailureItShows) {
  machine.WriteConfig("localhost", db.Name());
  machine.Receive("PEDIDO000001.txt", Lines({OrderRecord{.client = "abc"}.Line()}));
  std::string errors;
  EXPECT_EQ(machine.RunProgram(errors), 1);
  EXPECT_EQ(errors, "Zibalto - Automático v 1.00.00: 'abc' is not a valid integer value\n");

  // The same string is passed again and compared whole, so the second run has to replace the first
  // run's text rather than add to it.
  machine.WriteConfig("nohost.invalid", db.Name());
  EXPECT_EQ(machine.RunProgram(errors), 1);
  EXPECT_EQ(errors, "Zibalto - Automático v 1.00.00: Unknown server host 'nohost.invalid' " + kUnknownHostCode + "\n");
}

TEST_F(Program, NothingToImportIsNoFailure) {
  machine.WriteConfig("localhost", db.Name());
  std::string errors;
  EXPECT_EQ(machine.RunProgram(errors), 0);
  EXPECT_EQ(errors, "Atenção: Não há itens a serem importados...\n");
}

TEST_F(Program, TheOptionFileNamesNoOtherServerOrDatabase) {
  // Fifty characters plus the six of the suffix make at most 56, which leaves room under MySQL's
  // limit of 64 for a database name.
  TestDatabase other(NameOfRunningTest().substr(0, 50) + "_other");
  const std::string options = machine.programFolder + "/zibalto.cnf";
  // The options already in the file are kept and the two new ones go after them, so the run
  // differs only in the host and database named here.
  TestMachine::Write(options, TestMachine::Read(options) + "host=nohost.invalid\ndatabase=" + other.Name() + "\n");
  machine.WriteConfig("", "");  // the local machine, no database
  machine.Receive("PEDIDO000001.txt", Lines({OrderRecord{}.Line()}));
  std::string errors;
  EXPECT_EQ(machine.RunProgram(errors), 1);
  EXPECT_EQ(errors, "Zibalto - Automático v 1.00.00: No database selected\n");
  EXPECT_EQ(other.Scalar("select count(*) from pedido"), "0");
}

TEST_F(Program, AnOptionFileThatOthersMayChangeEndsTheRunBeforeAnything) {
  const std::string options = machine.programFolder + "/zibalto.cnf";
  LetOthersWrite(options, WaysForOthersToWrite().front());
  machine.WriteConfig("localhost", db.Name());
  machine.Receive("PEDIDO000001.txt", Lines({OrderRecord{}.Line()}));
  std::string errors;
  EXPECT_EQ(machine.RunProgram(errors), 1);
  EXPECT_EQ(errors, "Application Error: Exception EmySQLDatabaseError in module " + machine.programFolder +
                        kProgramFile + ". The option file '" + machine.programFolder +
                        "\\zibalto.cnf' can be changed by other users; it is refused\n");
  // The order file is still waiting, which shows that the refusal came before the import touched
  // the inbox.
  EXPECT_EQ(machine.Inbox(), std::vector<std::string>{"PEDIDO000001.txt"});
}
