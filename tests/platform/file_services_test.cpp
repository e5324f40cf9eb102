// Windows file services over Linux paths.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/runtime/exceptions.h"
#include "platform/runtime/string_list.h"
#include "platform/runtime/text_file.h"
#include "platform/windows/file_services.h"
#include "tests/support/test_machine.h"

namespace fs = std::filesystem;

TEST(HostPath, MapsDrivesIntoTheDrivesFolder) {
#ifdef _WIN32
  GTEST_SKIP() << "Linux only: a drives folder stands for the drives";
#else
  setenv("ZIBALTO_DRIVES", "/srv/drives", 1);
  EXPECT_EQ(HostPath("C:\\Quorta Sincronizador\\Arquivos Recebidos\\a.txt"),
            "/srv/drives/c/Quorta Sincronizador/Arquivos Recebidos/a.txt");
  EXPECT_EQ(HostPath("C:\\\\bkp\\sys.txt"), "/srv/drives/c/bkp/sys.txt");
  EXPECT_EQ(HostPath("d:\\x"), "/srv/drives/d/x");
  EXPECT_EQ(HostPath("C:\\"), "/srv/drives/c");
  EXPECT_EQ(HostPath("/opt/zibalto\\sys.txt"), "/opt/zibalto/sys.txt");
  EXPECT_EQ(HostPath("C:\\Jo\xE3o"), "/srv/drives/c/João");
  unsetenv("ZIBALTO_DRIVES");
  EXPECT_EQ(HostPath("C:\\bkp"), "/mnt/c/bkp");
#endif
}

TEST(Paths, FolderAndNameParts) {
  EXPECT_EQ(ExtractFileDir("C:\\a\\b.txt"), "C:\\a");
  EXPECT_EQ(ExtractFileDir("C:\\b.txt"), "C:\\");
  EXPECT_EQ(ExtractFileDir("/opt/app/zibalto"), "/opt/app");
  EXPECT_EQ(ExtractFileName("C:\\a\\PEDIDO1.txt"), "PEDIDO1.txt");
#ifndef _WIN32  // Windows' own directory is the system's
  setenv("WINDIR", "D:\\WINNT", 1);
  EXPECT_EQ(GetWindowsDirectory(), "D:\\WINNT");
  unsetenv("WINDIR");
  EXPECT_EQ(GetWindowsDirectory(), "C:\\Windows");
#endif
}

TEST(FindFirst, GivesMatchingEntriesInNtfsOrderWithTheirAttributes) {
  TestMachine machine;
  for (const char* name : {"b.TXT", "A.txt", "c.txt.bak", "a2.txt", ".hidden.txt"}) machine.Write(std::string("C:\\in\\") + name, "x");
  fs::create_directories(machine.Host("C:\\in\\sub.txt"));
  fs::permissions(machine.Host("C:\\in\\a2.txt"), fs::perms::owner_read);
  machine.Hide("C:\\in\\.hidden.txt");

  TSearchRec rec;
  std::vector<std::pair<std::string, int>> seen;
  for (int found = FindFirst("C:\\in\\*.txt", faAnyFile, rec); found == 0; found = FindNext(rec))
    seen.emplace_back(rec.Name, rec.Attr);
  FindClose(rec);
  std::vector<std::pair<std::string, int>> expected = {
      {".hidden.txt", faArchive | faHidden}, {"A.txt", faArchive}, {"a2.txt", faArchive | faReadOnly},
      {"b.TXT", faArchive}, {"sub.txt", faDirectory}};
  EXPECT_EQ(seen, expected);

  std::vector<std::string> plain;
  for (int found = FindFirst("C:\\in\\*.txt", 0, rec); found == 0; found = FindNext(rec)) plain.push_back(rec.Name);
  EXPECT_EQ(plain, (std::vector<std::string>{"A.txt", "a2.txt", "b.TXT"}));
  EXPECT_NE(FindFirst("C:\\missing\\*.txt", faAnyFile, rec), 0);
}

TEST(CopyFile, NeverOverwritesAndNeverLeavesAPartialTarget) {
  TestMachine machine;
  machine.Write("C:\\a\\x.txt", "new");
  machine.Write("C:\\b\\x.txt", "old");
  EXPECT_FALSE(CopyFile("C:\\a\\x.txt", "C:\\b\\x.txt", true));
  EXPECT_EQ(GetLastError(), EEXIST);
  EXPECT_EQ(machine.Read("C:\\b\\x.txt"), "old");
  EXPECT_TRUE(CopyFile("C:\\a\\x.txt", "C:\\b\\y.txt", true));
  EXPECT_EQ(machine.Read("C:\\b\\y.txt"), "new");
  EXPECT_FALSE(CopyFile("C:\\a\\x.txt", "C:\\nofolder\\y.txt", true));
  EXPECT_EQ(GetLastError(), ENOENT);
  EXPECT_EQ(machine.List("C:\\b"), (std::vector<std::string>{"x.txt", "y.txt"}));
}

TEST(SharedLock, AFileHeldExclusivelyIsNeitherReadNorCopied) {
#ifdef _WIN32
  GTEST_SKIP() << "Linux only: flock; the Windows share modes are tested in tests/win32";
#else
  TestMachine machine;
  machine.Write("C:\\in\\busy.txt", "16|x\r\n");
  int holder = ::open(machine.Host("C:\\in\\busy.txt").c_str(), O_RDWR);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);

  TStringList lines;
  try {
    lines.LoadFromFile("C:\\in\\busy.txt");
    FAIL();
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.Message(), "Cannot open file \"C:\\in\\busy.txt\". The file is in use by another process.");
  }
  EXPECT_FALSE(CopyFile("C:\\in\\busy.txt", "C:\\in\\copy.txt", true));
  EXPECT_FALSE(machine.Exists("C:\\in\\copy.txt"));

  ::flock(holder, LOCK_UN);
  lines.LoadFromFile("C:\\in\\busy.txt");
  EXPECT_EQ(lines.Count(), 1);
  ::close(holder);
#endif
}

TEST(TextFile, WritesFlushesAndReadsTheFirstLine) {
  TestMachine machine;
  TextFile file;
  file.Assign("C:\\out\\f.txt");
  EXPECT_THROW(file.Rewrite(), EInOutError);  // no folder
  ForceDirectories("C:\\out");
  file.Rewrite();
  file.Write("01|");
  file.Flush();
  EXPECT_EQ(machine.Read("C:\\out\\f.txt"), "01|");
  file.Write("2.7|\r\n");
  file.Close();
  EXPECT_EQ(machine.Read("C:\\out\\f.txt"), "01|2.7|\r\n");

  machine.Write("C:\\cfg.txt", " host \rsecond\r\n");
  file.Assign("C:\\cfg.txt");
  file.Reset();
  EXPECT_EQ(file.ReadLn(), " host ");
  file.Close();
  machine.Write("C:\\empty.txt", "");
  file.Assign("C:\\empty.txt");
  file.Reset();
  EXPECT_EQ(file.ReadLn(), "");
}
