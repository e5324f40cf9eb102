// The program file on Windows: its folder and sys.txt found through the
// system's own name for the running program, the fallbacks on the drive that
// holds the Windows directory, and Windows-1252 letters in every name.
#include <gtest/gtest.h>

#include <filesystem>

#include "exchange/exchange_folders.h"
#include "platform/runtime/cp1252.h"
#include "platform/windows/paths.h"
#include "tests/support/received_records.h"
#include "tests/support/test_database.h"
#include "tests/support/test_machine.h"

namespace {

class WindowsNames : public ::testing::Test {
 protected:
  TestDatabase db;
  TestMachine machine;
};

}  // namespace

TEST_F(WindowsNames, AccentedFoldersAndFileNamesEndToEnd) {
  // Everything the program reads sits in a folder whose name only Windows-1252 spells.
  const std::string original = machine.programFolder;
  machine.programFolder = machine.root + "\\Programa\xE7\xE3o \xE9 aqui";
  std::filesystem::create_directories(HostPath(machine.programFolder));
  machine.Write(machine.programFolder + "\\zibalto.cnf", machine.Read(original + "\\zibalto.cnf"));
  machine.WriteConfig("localhost", db.Name());
  const std::string order = Lines({OrderRecord{.note = "Entrega na pra\xE7" "a"}.Line(), ItemRecord{}.Line(),
                                   ClientRecord{.name = "Padaria S\xE3o Jos\xE9"}.Line()});
  machine.Receive("PEDIDO_\xE7\xE3\xE9_1.txt", order);

  std::string errors;
  EXPECT_EQ(machine.RunProgram(errors), 0);
  EXPECT_EQ(errors, "Zibalto - Automático v 1.00.00: Novos pedidos importados do Quorta! Verifique no retaguarda!\n");
  EXPECT_EQ(db.Scalar("select obs2 from pedido"), "Entrega na pra\xE7" "a");
  EXPECT_EQ(db.Scalar("select count(*) from cadcliente where cliente='Padaria S\xE3o Jos\xE9'"), "1");
  EXPECT_EQ(machine.Inbox(), std::vector<std::string>{});
  EXPECT_EQ(machine.Backups(), std::vector<std::string>{"DO_\xE7\xE3\xE9_1.txt"});
  EXPECT_EQ(machine.Read(kReceivedBackupFolder + "\\DO_\xE7\xE3\xE9_1.txt"), order);
}

TEST_F(WindowsNames, WithoutConfigurationBesideTheProgramItIsTakenFromTheWindowsDrive) {
  EXPECT_EQ(GetWindowsDirectory().substr(0, 3), "C:\\");
  machine.Write("C:\\bkp\\sys.txt", "localhost\r\n");
  machine.Write("C:\\bkp\\banco.txt", db.Name() + "\r\n");
  machine.Receive("PEDIDO000001.txt", Lines({OrderRecord{}.Line()}));
  std::string errors;
  EXPECT_EQ(machine.RunProgram(errors), 0) << errors;
  EXPECT_EQ(db.Scalar("select count(*) from pedido"), "1");
}
