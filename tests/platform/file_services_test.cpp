// Windows file services over Linux paths.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>

#include "platform/runtime/exceptions.h"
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
  // The drives folder is the machine's own path: its bytes are never converted.
  setenv("ZIBALTO_DRIVES", "/srv/Łódź é", 1);
  EXPECT_EQ(HostPath("C:\\Jo\xE3o"), "/srv/Łódź é/c/João");
  unsetenv("ZIBALTO_DRIVES");
  EXPECT_EQ(HostPath("C:\\bkp"), "/mnt/c/bkp");
#endif
}

TEST(HostPath, HostNamesGoThroughTextWithoutLoss) {
  struct Case {
    std::string host, text;
  } cases[] = {
      {"São €.txt", "S\xE3o \x80.txt"},
      {"PEDIDO_ł_1.txt", "PEDIDO_<U+0142>_1.txt"},
      {"注文.txt", "<U+6CE8><U+6587>.txt"},
      {"emoji 😀", "emoji <U+1F600>"},
      {"bad \xFF\xC3.txt", "bad <FF><C3>.txt"},
      {"a<b>c\\d", "a<U+003C>b>c<U+005C>d"},
      {"<U+0041>", "<U+003C>U+0041>"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TextOfHostName(c.host), c.text) << c.host;
    EXPECT_EQ(HostPath("/tmp/" + TextOfHostName(c.host)), "/tmp/" + c.host) << c.host;
  }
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

TEST(Paths, ValidFileNamesAreThoseWindowsAccepts) {
  for (const char* name : {"PEDIDO1.txt", "S\xE3o Jo\xE3o.txt", ".hidden.txt", "a b #1 (2).txt", "x\x7F.txt"})
    EXPECT_TRUE(IsValidFileName(name)) << name;
  for (const char* name : {"", "..\\..\\bkp\\x.txt", "a/b.txt", "a:b.txt", "a*.txt", "a?.txt", "a\"b.txt", "a<b>.txt",
                           "a|b.txt", "line\nbreak.txt", "tab\t.txt", "PEDIDO_<U+0142>_1.txt"})
    EXPECT_FALSE(IsValidFileName(name)) << name;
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
  EXPECT_TRUE(NothingFound(FindFirst("C:\\missing\\*.txt", faAnyFile, rec)));
  EXPECT_TRUE(NothingFound(FindFirst("C:\\in\\*.doc", faAnyFile, rec)));
}

TEST(FindFirst, NamesLinksAndDevicesAreGivenAsTheyAreAndNothingIsFollowed) {
  TestMachine machine;
  const std::string in = machine.Host("C:\\in");
  fs::create_directories(in + "/real.txt");
  machine.Write("C:\\in\\real.txt\\inner.txt", "x");
  fs::create_symlink("/etc/passwd", in + "/passwd.txt");
  fs::create_directory_symlink(".", in + "/loop.txt");
  ASSERT_EQ(::mkfifo((in + "/pipe.txt").c_str(), 0600), 0);
  machine.Write("C:\\in\\x", "");
  fs::rename(in + "/x", in + "/..\\..\\bkp\\x.txt");
  machine.Write("C:\\in\\y", "");
  fs::rename(in + "/y", in + "/n\xFFo.txt");

  TSearchRec rec;
  std::vector<std::pair<std::string, int>> seen;
  for (int found = FindFirst("C:\\in\\*.txt", faAnyFile, rec); found == 0; found = FindNext(rec))
    seen.emplace_back(rec.Name, rec.Attr & (faDirectory | faSymLink | faDevice));
  std::vector<std::pair<std::string, int>> expected = {{"..<U+005C>..<U+005C>bkp<U+005C>x.txt", 0},
                                                       {"loop.txt", faSymLink},
                                                       {"n<FF>o.txt", 0},
                                                       {"passwd.txt", faSymLink},
                                                       {"pipe.txt", faDevice},
                                                       {"real.txt", faDirectory}};
  EXPECT_EQ(seen, expected);

  // Windows refuses paths of MAX_PATH characters: so deep a folder is not scanned.
  EXPECT_EQ(FindFirst("C:\\" + std::string(251, 'a') + "\\*.txt", faAnyFile, rec), ENAMETOOLONG);
}

TEST(ReadWholeFile, AFileHeldExclusivelyIsNotRead) {
#ifdef _WIN32
  GTEST_SKIP() << "Linux only: flock; the Windows share modes are tested in tests/win32";
#else
  TestMachine machine;
  machine.Write("C:\\in\\busy.txt", "16|x\r\n");
  int holder = ::open(machine.Host("C:\\in\\busy.txt").c_str(), O_RDWR);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  std::string bytes;
  EXPECT_EQ(SysErrorMessage(ReadWholeFile("C:\\in\\busy.txt", bytes)), "The file is in use by another process.");
  ::flock(holder, LOCK_UN);
  EXPECT_EQ(ReadWholeFile("C:\\in\\busy.txt", bytes), 0);
  EXPECT_EQ(bytes, "16|x\r\n");
  ::close(holder);
#endif
}

class HeldFile : public ::testing::Test {
 protected:
  void SetUp() override { machine.Write(kPath, "16|a|\r\n"); }
  std::string Host() const { return machine.Host(kPath); }
  static constexpr const char* kPath = "C:\\in\\PEDIDO1.txt";
  TestMachine machine;
  THeldFile file;
};

TEST_F(HeldFile, ACopyIsWhatWasReadAndNeverOverwrites) {
  ASSERT_EQ(file.Open(kPath), 0);
  EXPECT_EQ(file.Bytes(), "16|a|\r\n");
  machine.Write(kPath, "16|a|\r\n17|appended|\r\n");  // after the reading
  machine.Write("C:\\bkp\\old.txt", "old");
  EXPECT_EQ(file.CopyTo("C:\\bkp\\old.txt"), kFileExists);
  EXPECT_EQ(machine.Read("C:\\bkp\\old.txt"), "old");
  EXPECT_EQ(file.CopyTo("C:\\bkp\\new.txt"), 0);
  EXPECT_EQ(machine.Read("C:\\bkp\\new.txt"), "16|a|\r\n");
  EXPECT_EQ(file.CopyTo("C:\\nofolder\\new.txt"), ENOENT);
  EXPECT_EQ(machine.List("C:\\bkp"), (std::vector<std::string>{"new.txt", "old.txt"}));
}

TEST_F(HeldFile, CopiesAndTheFoldersMadeForThemAreNeverWritableByOthers) {
  const mode_t saved = ::umask(0);
  fs::permissions(Host(), fs::perms::all);
  ASSERT_TRUE(ForceDirectories("C:\\bkp\\ArqZibaltos"));
  ASSERT_EQ(file.Open(kPath), 0);
  ASSERT_EQ(file.CopyTo("C:\\bkp\\ArqZibaltos\\copy.txt"), 0);
  ::umask(saved);
  struct stat st {};
  ASSERT_EQ(::stat(machine.Host("C:\\bkp\\ArqZibaltos\\copy.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  for (const char* folder : {"C:\\bkp", "C:\\bkp\\ArqZibaltos"}) {
    ASSERT_EQ(::stat(machine.Host(folder).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u) << folder;
  }
}

TEST_F(HeldFile, WhatAnInterruptedCopyLeftIsRemovedByTheNextCopy) {
  machine.Write("C:\\bkp\\.~DO000001.txt.a1b2c3.tmp", "half");
  machine.Write("C:\\bkp\\.~DO000002.txt.d4e5f6.tmp", "being written");
  machine.Write("C:\\bkp\\.~notes", "not ours");
  int writer = ::open(machine.Host("C:\\bkp\\.~DO000002.txt.d4e5f6.tmp").c_str(), O_RDWR);
  ASSERT_EQ(::flock(writer, LOCK_EX), 0);
  ASSERT_EQ(file.Open(kPath), 0);
  ASSERT_EQ(file.CopyTo("C:\\bkp\\DO000003.txt"), 0);
  EXPECT_EQ(machine.List("C:\\bkp"), (std::vector<std::string>{".~DO000002.txt.d4e5f6.tmp", ".~notes", "DO000003.txt"}));
  ::close(writer);
}

TEST_F(HeldFile, AFileThatAnotherProgramWritesIsNotRead) {
  int locker = ::open(Host().c_str(), O_RDWR);
  ASSERT_EQ(::flock(locker, LOCK_EX), 0);
  EXPECT_EQ(SysErrorMessage(file.Open(kPath)), "The file is in use by another process.");
  ::close(locker);
  // A writer that takes no lock is seen through its open file.
  int writer = ::open(Host().c_str(), O_WRONLY | O_APPEND);
  EXPECT_EQ(SysErrorMessage(file.Open(kPath)), "The file is in use by another process.");
  EXPECT_FALSE(file.IsOpen());
  ::close(writer);
  EXPECT_EQ(file.Open(kPath), 0);

  fs::create_symlink(Host(), machine.Host("C:\\in\\link.txt"));
  EXPECT_EQ(file.Open("C:\\in\\link.txt"), ELOOP);
}

TEST_F(HeldFile, OnlyTheFileReadAndUnchangedIsRemoved) {
  ASSERT_EQ(file.Open(kPath), 0);
  EXPECT_EQ(file.Delete(), 0);
  EXPECT_FALSE(machine.Exists(kPath));
  EXPECT_FALSE(file.IsOpen());

  // Appended to after the reading.
  machine.Write(kPath, "16|a|\r\n");
  ASSERT_EQ(file.Open(kPath), 0);
  machine.Write(kPath, "16|a|\r\n17|more|\r\n");
  EXPECT_EQ(file.Delete(), kFileChanged);
  EXPECT_EQ(machine.Read(kPath), "16|a|\r\n17|more|\r\n");

  // Replaced by a rename.
  ASSERT_EQ(file.Open(kPath), 0);
  machine.Write("C:\\in\\next.tmp", "16|b|\r\n");
  fs::rename(machine.Host("C:\\in\\next.tmp"), Host());
  EXPECT_EQ(SysErrorMessage(file.Delete()), "The file was changed after it was read.");
  EXPECT_EQ(machine.Read(kPath), "16|b|\r\n");

  // Opened for writing since the reading, though nothing was written yet.
  ASSERT_EQ(file.Open(kPath), 0);
  int writer = ::open(Host().c_str(), O_WRONLY | O_APPEND);
  EXPECT_EQ(SysErrorMessage(file.Delete()), "The file is in use by another process.");
  EXPECT_TRUE(machine.Exists(kPath));
  ::close(writer);
}

TEST(FolderLock, ASecondHolderWaitsForTheFirstToGo) {
  TestMachine machine;
  fs::create_directories(machine.Host("C:\\in"));
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  pid_t holder = ::fork();
  if (holder == 0) {
    TFolderLock lock("C:\\in");
    (void)!::write(ready[1], "x", 1);
    ::usleep(300000);
    ::_exit(0);  // the lock goes with the process
  }
  char c;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  const auto start = std::chrono::steady_clock::now();
  {
    TFolderLock lock("C:\\in");
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
  }
  ::waitpid(holder, nullptr, 0);
  TFolderLock noFolder("C:\\missing");  // does not wait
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
