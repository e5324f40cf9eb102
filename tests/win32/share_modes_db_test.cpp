// Files that another program holds open for writing, sharing nothing, as the
// synchronisation tool holds a file it is still writing: a second process of
// the machine holds them. And a received file that the program holds while it
// imports it, which no other program can change meanwhile.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "app/form1.h"
#include "exchange/exchange_folders.h"
#include "platform/runtime/exceptions.h"
#include "platform/runtime/text_file.h"
#include "platform/windows/file_services.h"
#include "tests/support/file_holder.h"
#include "tests/support/open_writer.h"
#include "tests/support/received_records.h"
#include "tests/support/test_database.h"
#include "tests/support/test_machine.h"

namespace {

// Windows' text for a sharing violation, expected both at the end of "Cannot open file" messages
// and alone from SysErrorMessage.
const std::string kInUse = "The file is in use by another process.";

}  // namespace

class HeldFile : public ::testing::TestWithParam<FileHolder::Sharing> {};

// Whatever the writer shares, the reader lets no one write while it reads.
TEST_P(HeldFile, IsNeitherReadNorHeldUntilItsWriterLetsGo) {
  TestMachine machine;
  machine.Write("C:\\in\\busy.txt", "16|x\r\n");
  // Declared after the machine, so it is destroyed first and lets the file go before the machine
  // clears the drive.
  FileHolder writer("C:\\in\\busy.txt", GetParam());

  std::string bytes;
  // Refused in both cases, for different reasons: a writer sharing nothing shuts the reader out,
  // while one sharing everything is itself at odds with a reader that allows no writing.
  EXPECT_EQ(ReadWholeFile("C:\\in\\busy.txt", bytes), kFileInUse);
  TextFile file;
  file.Assign("C:\\in\\busy.txt");
  try {
    file.Reset();
    // Reached only if Reset opened the file after all.
    FAIL();
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.Message(), "Cannot open file \"C:\\in\\busy.txt\". " + kInUse);
  }
  THeldFile held;
  EXPECT_EQ(SysErrorMessage(held.Open("C:\\in\\busy.txt")), kInUse);

  // The same calls now succeed on the same path, which shows that the holder alone stood in their
  // way.
  writer.Release();
  EXPECT_EQ(ReadWholeFile("C:\\in\\busy.txt", bytes), 0);
  EXPECT_EQ(bytes, "16|x\r\n");
  // An ASSERT, since CopyTo has nothing to copy from unless the file is held.
  ASSERT_EQ(held.Open("C:\\in\\busy.txt"), 0);
  EXPECT_EQ(held.CopyTo("C:\\in\\copy.txt"), 0);
}

INSTANTIATE_TEST_SUITE_P(ShareModes, HeldFile,
                         ::testing::Values(FileHolder::Sharing::Nothing, FileHolder::Sharing::ReadingAndWriting),
                         [](const auto& info) {
                           // GoogleTest builds the test's name from this, so each must be unique
                           // and hold only letters, digits or underscores.
                           return info.param == FileHolder::Sharing::Nothing ? "SharingNothing" : "SharingEverything";
                         });

TEST(ShareModes, ReadersShareTheFileWithOtherReadersOnly) {
  TestMachine machine;
  machine.Write("C:\\out\\f.txt", "first\r\n");
  TextFile reader;
  reader.Assign("C:\\out\\f.txt");
  reader.Reset();
  // A second reader is let in; a writer is not, while the first one reads.
  std::string bytes;
  EXPECT_EQ(ReadWholeFile("C:\\out\\f.txt", bytes), 0);
  TextFile writer;
  writer.Assign("C:\\out\\f.txt");
  EXPECT_THROW(writer.Rewrite(), EInOutError);
  EXPECT_EQ(reader.ReadLn(), "first");
  reader.Close();
  // The refused Rewrite left the name assigned, so the same object tries again once the reader has
  // closed. This time it empties the file, hence the "" read back.
  writer.Rewrite();
  writer.Close();
  EXPECT_EQ(machine.Read("C:\\out\\f.txt"), "");
}

TEST(ShareModes, AReceivedFileStillBeingWrittenWaitsInTheInboxForTheNextRun) {
  TestDatabase db;
  TestMachine machine;
  machine.Receive("PEDIDO000001.txt", Lines({OrderRecord{}.Line()}));
  const std::string path = kInboxFolder + "\\PEDIDO000001.txt";
  {
    // The inner block ends the hold before the second run starts.
    FileHolder writer(path);
    auto window = OpenWindow(db);
    window->BitBtn2Click(window->BitBtn2);
    // An ASSERT, because the next line indexes the first message.
    ASSERT_EQ(Application.ShownMessages().size(), 1u);
    EXPECT_EQ(Application.ShownMessages()[0].Text, "Cannot open file \"" + path + "\". " + kInUse);
    EXPECT_EQ(Application.ExitCode, 1);
    EXPECT_EQ(machine.Inbox(), std::vector<std::string>{"PEDIDO000001.txt"});
    EXPECT_EQ(machine.Backups(), std::vector<std::string>{});
    EXPECT_EQ(db.Scalar("select count(*) from pedido"), "0");
  }

  // Both runs share the one Application, and the first left ExitCode at 1, so it is initialised
  // again before the second is judged.
  Application.Initialize();
  auto next = OpenWindow(db);
  next->BitBtn2Click(next->BitBtn2);
  EXPECT_EQ(Application.ExitCode, 0);
  EXPECT_EQ(db.Scalar("select count(*) from pedido"), "1");
  EXPECT_EQ(machine.Inbox(), std::vector<std::string>{});
  // The backup's name drops the first four characters: PEDIDO000001.txt becomes DO000001.txt.
  EXPECT_EQ(machine.Backups(), std::vector<std::string>{"DO000001.txt"});
}

TEST(ShareModes, AConfigurationFileHeldByAnotherProgramEndsTheRun) {
  TestDatabase db;
  TestMachine machine;
  machine.WriteConfig("localhost", db.Name());
  machine.Receive("PEDIDO000001.txt", Lines({OrderRecord{}.Line()}));
  // Has to follow WriteConfig: the helper process opens only a file that already exists.
  FileHolder writer(machine.programFolder + "\\banco.txt");
  std::string errors;
  EXPECT_EQ(machine.RunProgram(errors), 1);
  EXPECT_EQ(errors, "Zibalto - Automático v 1.00.00: Cannot open file \"" + machine.programFolder +
                        "\\banco.txt\". " + kInUse + "\n");
  // The run ended before importing, so the order is still there for a later one.
  EXPECT_EQ(machine.Inbox().size(), 1u);
}

TEST(ShareModes, AReceivedFileCannotBeChangedWhileItIsImported) {
  TestDatabase db;
  TestMachine machine;
  machine.WriteConfig("localhost", db.Name());
  std::vector<std::string> lines = {OrderRecord{}.Line()};
  // One order and 150 items, coded 1 to 150, give the import work to do after the order's row
  // appears, so that the attempts below can fall in the middle of it.
  for (int i = 1; i <= 150; ++i) lines.push_back(ItemRecord{.code = std::to_string(i)}.Line());
  const std::string file = Lines(lines);
  machine.Receive("PEDIDO000001.txt", file);
  machine.Write("C:\\in\\next.txt", Lines({OrderRecord{.external = "2002"}.Line()}));
  const std::string path = kInboxFolder + "\\PEDIDO000001.txt";

  const TestMachine::Run program = machine.StartProgram();
  // The order's row shows that the program has read from the file. The wait ends at the first row,
  // or after 1000 sleeps of 10 ms, about ten seconds.
  for (int i = 0; i < 1000 && db.Scalar("select count(*) from pedido") == "0"; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // A writer that appends, and one that puts a new version in its place, are both refused.
  EXPECT_FALSE(OpenWriter(path).IsOpen());
  std::error_code error;
  // Renaming onto an existing name would replace it, which Windows refuses while the program holds
  // that file without sharing its removal.
  std::filesystem::rename(HostPath("C:\\in\\next.txt"), HostPath(path), error);
  EXPECT_TRUE(error);

  std::string errors;
  // The program must have ended before the database and folders are checked; its messages are
  // printed only if the exit code is wrong.
  EXPECT_EQ(machine.WaitProgram(program, errors), 0) << errors;
  EXPECT_EQ(db.Scalar("select count(*) from pedidoitens"), "150");
  // Compares every byte with what was received, so a change let in by either attempt would show
  // here.
  EXPECT_EQ(machine.Read(kReceivedBackupFolder + "\\DO000001.txt"), file);
  EXPECT_TRUE(machine.Inbox().empty());
}
