// The file services over Windows paths: on Linux over the drives folder, on
// Windows over the system's own.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/runtime/exceptions.h"
#include "platform/runtime/text_file.h"
#include "platform/windows/file_services.h"
#include "tests/support/file_access.h"
#include "tests/support/lock_holder.h"
#include "tests/support/open_writer.h"
#include "tests/support/system_errors.h"
#include "tests/support/test_machine.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

// The tests compare this message instead of an error number, so one expectation serves both
// systems.
const std::string kInUse = "The file is in use by another process.";

}  // namespace

TEST(HostPath, MapsDrivesIntoTheDrivesFolder) {
#ifdef _WIN32
  GTEST_SKIP() << "Linux only: a drives folder stands for the drives";
#else
  // The 1 replaces a value the variable may already have. The variable belongs to the whole
  // process, so it is removed again below.
  setenv("ZIBALTO_DRIVES", "/srv/drives", 1);
  EXPECT_EQ(HostPath("C:\\Quorta Sincronizador\\Arquivos Recebidos\\a.txt"),
            "/srv/drives/c/Quorta Sincronizador/Arquivos Recebidos/a.txt");
  // A doubled separator counts as one.
  EXPECT_EQ(HostPath("C:\\\\bkp\\sys.txt"), "/srv/drives/c/bkp/sys.txt");
  EXPECT_EQ(HostPath("d:\\x"), "/srv/drives/d/x");
  EXPECT_EQ(HostPath("C:\\"), "/srv/drives/c");
  // A path without a drive letter stays where it is, and only its backslashes are turned.
  EXPECT_EQ(HostPath("/opt/zibalto\\sys.txt"), "/opt/zibalto/sys.txt");
  // The byte E3 is ã in cp1252, and the host path carries it as UTF-8.
  EXPECT_EQ(HostPath("C:\\Jo\xE3o"), "/srv/drives/c/João");
  // The drives folder is the machine's own path: its bytes are never converted.
  setenv("ZIBALTO_DRIVES", "/srv/Łódź é", 1);
  EXPECT_EQ(HostPath("C:\\Jo\xE3o"), "/srv/Łódź é/c/João");
  unsetenv("ZIBALTO_DRIVES");
  // With the variable gone, the drives are looked for under /mnt.
  EXPECT_EQ(HostPath("C:\\bkp"), "/mnt/c/bkp");
#endif
}

TEST(HostPath, HostNamesGoThroughTextWithoutLoss) {
  struct Case {
    HostString host;
    std::string text;
  };
#ifdef _WIN32
  const HostString folder = L"C:\\tmp\\";
  // A character that cp1252 lacks is written as its code in angle brackets. An opening bracket in
  // the name is itself written as a code, so a file really called <U+0041> does not come back as
  // the letter A.
  const Case cases[] = {
      {L"S\u00E3o \u20AC.txt", "S\xE3o \x80.txt"},
      {L"PEDIDO_\u0142_1.txt", "PEDIDO_<U+0142>_1.txt"},
      {L"\u6CE8\u6587.txt", "<U+6CE8><U+6587>.txt"},
      {L"emoji \U0001F600", "emoji <U+1F600>"},
      {std::wstring(L"lone ") + wchar_t(0xD800) + L".txt", "lone <U+D800>.txt"},
      {L"a<b>c", "a<U+003C>b>c"},
      {L"<U+0041>", "<U+003C>U+0041>"},
      {L"sub\\name.txt", "sub\\name.txt"},  // a separator of the path
  };
#else
  const HostString folder = "/tmp/";
  // A Linux name is any run of bytes, so there are two forms of escape: <U+0142> for a character
  // that cp1252 lacks, and <FF> for a byte that is not valid UTF-8. The backslash needs its code
  // too, because HostPath would otherwise turn it into a separator.
  const Case cases[] = {
      {"São €.txt", "S\xE3o \x80.txt"},
      {"PEDIDO_ł_1.txt", "PEDIDO_<U+0142>_1.txt"},
      {"注文.txt", "<U+6CE8><U+6587>.txt"},
      {"emoji 😀", "emoji <U+1F600>"},
      {"bad \xFF\xC3.txt", "bad <FF><C3>.txt"},
      {"a<b>c\\d", "a<U+003C>b>c<U+005C>d"},  // a character of a Linux name
      {"<U+0041>", "<U+003C>U+0041>"},
  };
#endif
  const std::string textFolder = TextOfHostName(folder);
  for (const auto& c : cases) {
    EXPECT_EQ(TextOfHostName(c.host), c.text) << c.text;
    // The way back matters as much as the text: a name that was listed must open the same file
    // again.
    EXPECT_EQ(HostPath(textFolder + TextOfHostName(c.host)), folder + c.host) << c.text;
  }
}

TEST(Paths, FolderAndNameParts) {
  EXPECT_EQ(ExtractFileDir("C:\\a\\b.txt"), "C:\\a");
  // The root keeps its backslash, since C: alone means the current folder of that drive.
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
  // The control character 7F is accepted, while those below 20 hex, such as the tab and the line
  // break, are refused.
  for (const char* name : {"PEDIDO1.txt", "S\xE3o Jo\xE3o.txt", ".hidden.txt", "a b #1 (2).txt", "x\x7F.txt"})
    EXPECT_TRUE(IsValidFileName(name)) << name;
  // The last name is refused for its angle brackets, so a name that was listed with an escaped
  // character does not pass as valid.
  for (const char* name : {"", "..\\..\\bkp\\x.txt", "a/b.txt", "a:b.txt", "a*.txt", "a?.txt", "a\"b.txt", "a<b>.txt",
                           "a|b.txt", "line\nbreak.txt", "tab\t.txt", "PEDIDO_<U+0142>_1.txt"})
    EXPECT_FALSE(IsValidFileName(name)) << name;
}

TEST(FindFirst, GivesMatchingEntriesInNtfsOrderWithTheirAttributes) {
  TestMachine machine;
  // The names test the pattern: b.TXT must match although its case differs, and c.txt.bak must not
  // match although it contains .txt.
  for (const char* name : {"b.TXT", "A.txt", "c.txt.bak", "a2.txt", ".hidden.txt"}) machine.Write(std::string("C:\\in\\") + name, "x");
  fs::create_directories(machine.Host("C:\\in\\sub.txt"));
  // Taking the write permission away is what makes the entry report faReadOnly.
  fs::permissions(machine.Host("C:\\in\\a2.txt"), fs::perms::owner_read);
  machine.Hide("C:\\in\\.hidden.txt");

  TSearchRec rec;
  std::vector<std::pair<std::string, int>> seen;
  for (int found = FindFirst("C:\\in\\*.txt", faAnyFile, rec); found == 0; found = FindNext(rec))
    seen.emplace_back(rec.Name, rec.Attr);
  FindClose(rec);
  // The order ignores case: A.txt comes before a2.txt because the point sorts before the 2, and
  // b.TXT follows both. The folder is listed because its name matches, and it carries faDirectory
  // alone.
  std::vector<std::pair<std::string, int>> expected = {
      {".hidden.txt", faArchive | faHidden}, {"A.txt", faArchive}, {"a2.txt", faArchive | faReadOnly},
      {"b.TXT", faArchive}, {"sub.txt", faDirectory}};
  EXPECT_EQ(seen, expected);

  std::vector<std::string> plain;
  // With no attributes asked for, the hidden file and the folder are left out, but the read-only
  // file still comes.
  for (int found = FindFirst("C:\\in\\*.txt", 0, rec); found == 0; found = FindNext(rec)) plain.push_back(rec.Name);
  EXPECT_EQ(plain, (std::vector<std::string>{"A.txt", "a2.txt", "b.TXT"}));
  // A missing folder and a pattern without a match may differ in their codes, so NothingFound is
  // asked to accept both.
  EXPECT_TRUE(NothingFound(FindFirst("C:\\missing\\*.txt", faAnyFile, rec)));
  EXPECT_TRUE(NothingFound(FindFirst("C:\\in\\*.doc", faAnyFile, rec)));
}

TEST(FindFirst, NamesOfAnyLetterComeAsTextAndLongPatternsAreRefused) {
  TestMachine machine;
  // The escaped name is turned into the real letter on disk, so the listing below has to escape it
  // again.
  machine.Write("C:\\in\\PEDIDO_<U+0142>_1.txt", "x");
  machine.Write("C:\\in\\S\xE3o.txt", "x");
  TSearchRec rec;
  std::vector<std::string> seen;
  for (int found = FindFirst("C:\\in\\*.txt", faAnyFile, rec); found == 0; found = FindNext(rec)) seen.push_back(rec.Name);
  EXPECT_EQ(seen, (std::vector<std::string>{"PEDIDO_<U+0142>_1.txt", "S\xE3o.txt"}));

  // Windows refuses paths of MAX_PATH characters: so deep a folder is not scanned.
  EXPECT_EQ(FindFirst("C:\\" + std::string(251, 'a') + "\\*.txt", faAnyFile, rec), kNameTooLong);
}

TEST(FindFirst, NamesLinksAndDevicesAreGivenAsTheyAreAndNothingIsFollowed) {
#ifdef _WIN32
  GTEST_SKIP() << "Linux only: names no Windows name can be, FIFOs, and links (a Windows program under Wine makes none)";
#else
  TestMachine machine;
  const std::string in = machine.Host("C:\\in");
  fs::create_directories(in + "/real.txt");
  // The inner file would show up if the search went down into a folder whose name matches.
  machine.Write("C:\\in\\real.txt\\inner.txt", "x");
  fs::create_symlink("/etc/passwd", in + "/passwd.txt");
  // This link points to the folder it lies in, so following it would never come to an end.
  fs::create_directory_symlink(".", in + "/loop.txt");
  // Opening a FIFO for reading waits until a writer comes, so its kind has to be found without an
  // ordinary open.
  ASSERT_EQ(::mkfifo((in + "/pipe.txt").c_str(), 0600), 0);
  machine.Write("C:\\in\\x", "");
  // The rename uses the host's own path, because HostPath would take these backslashes for
  // separators. On Linux they are plain characters of one name, which must not lead out of the
  // inbox.
  fs::rename(in + "/x", in + "/..\\..\\bkp\\x.txt");
  machine.Write("C:\\in\\y", "");
  fs::rename(in + "/y", in + "/n\xFFo.txt");

  TSearchRec rec;
  std::vector<std::pair<std::string, int>> seen;
  // The mask drops the other attributes, such as faArchive, so that the pairs compare only what
  // kind of entry each one is.
  for (int found = FindFirst("C:\\in\\*.txt", faAnyFile, rec); found == 0; found = FindNext(rec))
    seen.emplace_back(rec.Name, rec.Attr & (faDirectory | faSymLink | faDevice));
  std::vector<std::pair<std::string, int>> expected = {{"..<U+005C>..<U+005C>bkp<U+005C>x.txt", 0},
                                                       {"loop.txt", faSymLink},
                                                       {"n<FF>o.txt", 0},
                                                       {"passwd.txt", faSymLink},
                                                       {"pipe.txt", faDevice},
                                                       {"real.txt", faDirectory}};
  EXPECT_EQ(seen, expected);
#endif
}

TEST(ReadWholeFile, AFileAWriterHoldsIsNotRead) {
  TestMachine machine;
  machine.Write("C:\\in\\busy.txt", "16|x\r\n");
  std::string bytes;
  {
#ifdef _WIN32
    // Any writer that has it open, whatever it shares.
    OpenWriter holder("C:\\in\\busy.txt");
    ASSERT_TRUE(holder.IsOpen());
#else
    // A writer that locks it; one that takes no lock is seen only by held files.
    const int holder = ::open(machine.Host("C:\\in\\busy.txt").c_str(), O_RDWR);
    // A flock lock belongs to the open file and not to the process, so it also shuts out a second
    // open made by this same test.
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
#endif
    EXPECT_EQ(SysErrorMessage(ReadWholeFile("C:\\in\\busy.txt", bytes)), kInUse);
#ifndef _WIN32
    ::close(holder);
#endif
  }
  // The refusal lasts only as long as the holder does: once that is closed, the same call
  // succeeds.
  EXPECT_EQ(ReadWholeFile("C:\\in\\busy.txt", bytes), 0);
  EXPECT_EQ(bytes, "16|x\r\n");
}

class HeldFile : public ::testing::Test {
 protected:
  // Each test starts with one received file of a single record. The tests open it themselves,
  // because some must first bring it into another state.
  void SetUp() override { machine.Write(kPath, "16|a|\r\n"); }
  std::string Host() const { return machine.Host(kPath); }
  static constexpr const char* kPath = "C:\\in\\PEDIDO1.txt";
  // Members are destroyed in reverse order, so the held file goes before the machine whose folders
  // it lies in.
  TestMachine machine;
  THeldFile file;
};

TEST_F(HeldFile, ACopyIsWhatWasReadAndNeverOverwrites) {
  ASSERT_EQ(file.Open(kPath), 0);
  EXPECT_EQ(file.Bytes(), "16|a|\r\n");
  machine.Write(kPath, "16|a|\r\n17|appended|\r\n");  // after the reading, where the system lets it
  machine.Write("C:\\bkp\\old.txt", "old");
  // An existing backup is never replaced: the call reports kFileExists and the old content stays.
  EXPECT_EQ(file.CopyTo("C:\\bkp\\old.txt"), kFileExists);
  EXPECT_EQ(machine.Read("C:\\bkp\\old.txt"), "old");
  EXPECT_EQ(file.CopyTo("C:\\bkp\\new.txt"), 0);
  // The copy holds the one record read by Open, even where the file on disk has grown to two by
  // now.
  EXPECT_EQ(machine.Read("C:\\bkp\\new.txt"), "16|a|\r\n");
  EXPECT_EQ(file.CopyTo("C:\\nofolder\\new.txt"), kNoSuchFolder);
  // The listing also shows that the refused copies left no temporary file behind.
  EXPECT_EQ(machine.List("C:\\bkp"), (std::vector<std::string>{"new.txt", "old.txt"}));
}

TEST_F(HeldFile, CopiesAndTheFoldersMadeForThemAreNeverWritableByOthers) {
#ifndef _WIN32
  // With the mask cleared, the modes on disk are exactly those the code asks for. A usual mask of
  // 022 would hide a request that is too wide.
  const mode_t saved = ::umask(0);
#endif
  // The source is made writable by others first, to show that its copy does not take over that
  // permission.
  LetOthersWrite(kPath, WaysForOthersToWrite().front());
  ASSERT_TRUE(IsWritableByOthers(kPath));
  ASSERT_TRUE(ForceDirectories("C:\\bkp\\ArqZibaltos"));
  ASSERT_EQ(file.Open(kPath), 0);
  ASSERT_EQ(file.CopyTo("C:\\bkp\\ArqZibaltos\\copy.txt"), 0);
#ifndef _WIN32
  ::umask(saved);
#endif
  for (const char* made : {"C:\\bkp", "C:\\bkp\\ArqZibaltos", "C:\\bkp\\ArqZibaltos\\copy.txt"})
    EXPECT_FALSE(IsWritableByOthers(made)) << made;
#ifndef _WIN32
  struct stat st {};
  ASSERT_EQ(::stat(machine.Host("C:\\bkp\\ArqZibaltos\\copy.txt").c_str(), &st), 0);
  // Others may read the copy but not write it. The folders checked below get 0755, the same rule
  // with the right to enter added.
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  for (const char* folder : {"C:\\bkp", "C:\\bkp\\ArqZibaltos"}) {
    ASSERT_EQ(::stat(machine.Host(folder).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u) << folder;
  }
#endif
}

TEST_F(HeldFile, WhatAnInterruptedCopyLeftIsRemovedByTheNextCopy) {
  // Three leftovers meet one copy: an abandoned temporary, one still being written, and a file
  // that shares only the first characters of the name. Only the first may go, although the new
  // copy has a different target name.
  machine.Write("C:\\bkp\\.~DO000001.txt.a1b2c3.tmp", "half");
  machine.Write("C:\\bkp\\.~DO000002.txt.d4e5f6.tmp", "being written");
  machine.Write("C:\\bkp\\.~notes", "not ours");
  // A copy still at work holds its temporary: locked on Linux, open on Windows.
#ifdef _WIN32
  OpenWriter writer("C:\\bkp\\.~DO000002.txt.d4e5f6.tmp");
  ASSERT_TRUE(writer.IsOpen());
#else
  const int writer = ::open(machine.Host("C:\\bkp\\.~DO000002.txt.d4e5f6.tmp").c_str(), O_RDWR);
  // The lock is what tells a copy in progress from an abandoned one, as both names have the same
  // form.
  ASSERT_EQ(::flock(writer, LOCK_EX), 0);
#endif
  ASSERT_EQ(file.Open(kPath), 0);
  ASSERT_EQ(file.CopyTo("C:\\bkp\\DO000003.txt"), 0);
  EXPECT_EQ(machine.List("C:\\bkp"), (std::vector<std::string>{".~DO000002.txt.d4e5f6.tmp", ".~notes", "DO000003.txt"}));
#ifndef _WIN32
  ::close(writer);
#endif
}

TEST_F(HeldFile, AFileThatAnotherProgramWritesIsNotRead) {
  {
    // A writer that takes no lock is seen through its open file.
    OpenWriter writer(kPath);
    ASSERT_TRUE(writer.IsOpen());
    EXPECT_EQ(SysErrorMessage(file.Open(kPath)), kInUse);
    // A refused Open leaves the object closed, so it can be tried again once the writer has gone.
    EXPECT_FALSE(file.IsOpen());
  }
  EXPECT_EQ(file.Open(kPath), 0);
#ifndef _WIN32  // Linux only: a lock of a writer, and links (a Windows program under Wine makes none)
  // flock without LOCK_NB waits, so a lock still held through this object would hang the test at
  // the next step.
  file.Close();
  const int locker = ::open(Host().c_str(), O_RDWR);
  ASSERT_EQ(::flock(locker, LOCK_EX), 0);
  EXPECT_EQ(SysErrorMessage(file.Open(kPath)), kInUse);
  ::close(locker);

  fs::create_symlink(Host(), machine.Host("C:\\in\\link.txt"));
  // The link leads to a readable file in the same folder and is still refused: ELOOP is the
  // system's answer when an open must not follow a link.
  EXPECT_EQ(file.Open("C:\\in\\link.txt"), ELOOP);
#endif
}

TEST_F(HeldFile, DeleteRemovesTheFileAndLetsItGo) {
  ASSERT_EQ(file.Open(kPath), 0);
  // Delete also ends the hold, so no Close is needed after it succeeds.
  EXPECT_EQ(file.Delete(), 0);
  EXPECT_FALSE(machine.Exists(kPath));
  EXPECT_FALSE(file.IsOpen());
}

TEST_F(HeldFile, AFileChangedAfterItWasReadIsNotRemoved) {
#ifdef _WIN32
  GTEST_SKIP() << "Linux only: on Windows no other program can change a held file (tests/win32)";
#else
  // Appended to after the reading.
  ASSERT_EQ(file.Open(kPath), 0);
  machine.Write(kPath, "16|a|\r\n17|more|\r\n");
  // Deleting now would lose the second record, which was never read, so the file has to stay with
  // both.
  EXPECT_EQ(file.Delete(), kFileChanged);
  EXPECT_EQ(machine.Read(kPath), "16|a|\r\n17|more|\r\n");

  // Replaced by a rename.
  ASSERT_EQ(file.Open(kPath), 0);
  machine.Write("C:\\in\\next.tmp", "16|b|\r\n");
  // The new file is as long as the old one, seven bytes, so comparing lengths would not notice the
  // exchange. The path now names another file than the one held.
  fs::rename(machine.Host("C:\\in\\next.tmp"), Host());
  EXPECT_EQ(SysErrorMessage(file.Delete()), "The file was changed after it was read.");
  EXPECT_EQ(machine.Read(kPath), "16|b|\r\n");

  // Opened for writing since the reading, though nothing was written yet.
  ASSERT_EQ(file.Open(kPath), 0);
  // Content and length are still as they were read. Only the open writer shows that more may
  // follow.
  OpenWriter writer(kPath);
  EXPECT_EQ(SysErrorMessage(file.Delete()), kInUse);
  EXPECT_TRUE(machine.Exists(kPath));
#endif
}

TEST(FolderLock, ASecondHolderWaitsForTheFirstToGoHoweverItGoes) {
  TestMachine machine;
  fs::create_directories(machine.Host("C:\\in"));
#ifdef _WIN32
  const char* const sameFolder = "c:\\IN";  // Windows' names are the same in any case
#else
  const char* const sameFolder = "C:\\in";
#endif
  // The first round lets the lock go in the ordinary way, the second ends the holder's process,
  // and the waiting side must get on in both.
  for (const bool killed : {false, true}) {
    SCOPED_TRACE(killed ? "killed" : "let go");
    LockHolder holder("C:\\in");
    // The holder is let go from another thread, because this one is blocked in the constructor of
    // TFolderLock meanwhile.
    std::thread ending([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      if (killed) holder.Kill();  // the lock goes with the process
      else holder.Release();
    });
    // The clock starts after the thread does, so the measured wait can be a little under its 300
    // ms. The lower bound of 200 ms leaves room for that.
    const auto start = std::chrono::steady_clock::now();
    {
      // The inner block releases this lock before the next round starts a new holder on the same
      // folder.
      TFolderLock lock(sameFolder);
      EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
    }
    // The thread uses the holder by reference, so it must end before the holder is destroyed. A
    // thread destroyed without a join would also end the program.
    ending.join();
  }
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
  // The file is read while still open for writing, so the bytes can only be there because of
  // Flush.
  EXPECT_EQ(machine.Read("C:\\out\\f.txt"), "01|");
  file.Write("2.7|\r\n");
  file.Close();
  EXPECT_EQ(machine.Read("C:\\out\\f.txt"), "01|2.7|\r\n");

  // A lone CR ends the line as well, and the blanks around the value are kept for the caller to
  // deal with.
  machine.Write("C:\\cfg.txt", " host \rsecond\r\n");
  file.Assign("C:\\cfg.txt");
  file.Reset();
  EXPECT_EQ(file.ReadLn(), " host ");
  file.Close();
  machine.Write("C:\\empty.txt", "");
  file.Assign("C:\\empty.txt");
  file.Reset();
  // Reading at the end of an empty file gives an empty text and no exception.
  EXPECT_EQ(file.ReadLn(), "");
}
