// The received-file road through the program file, on inboxes a user's machine
// may hold: names that are no Windows names, links, devices, files that change
// while they are imported, runs that overlap or are killed, backup folders
// that cannot be written and inbox files that cannot be removed.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#endif

#include <chrono>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "exchange/exchange_folders.h"
#include "platform/runtime/cp1252.h"
#include "platform/windows/file_services.h"
#include "tests/support/open_writer.h"
#include "tests/support/received_records.h"
#include "tests/support/system_errors.h"
#include "tests/support/test_database.h"
#include "tests/support/test_machine.h"

namespace fs = std::filesystem;

namespace {

using Strings = std::vector<std::string>;

const std::string kBox = "Zibalto - Automático v 1.00.00: ";
const std::string kNewOrders = kBox + "Novos pedidos importados do Quorta! Verifique no retaguarda!";
const std::string kNothing = "Atenção: Não há itens a serem importados...";
const std::string kInbox = "C:\\Quorta Sincronizador\\Arquivos Recebidos\\";

// A set drops order and repetition, so a line reported twice looks the same as one reported once.
// Tests for which that matters compare the whole text instead.
std::set<std::string> LinesOf(const std::string& text) {
  std::set<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.insert(line);
  return lines;
}

// A file at a host path, its name's bytes as they stand.
void WriteHost(const std::string& hostPath, const std::string& bytes) {
  std::ofstream(hostPath, std::ios::binary) << bytes;
}

// Whether two paths of the system name one file (Windows' names are the same in any case).
bool SameFile(const fs::path& a, const fs::path& b) {
#ifdef _WIN32
  auto lower = [](std::wstring s) {
    for (wchar_t& c : s) c = static_cast<wchar_t>(std::towlower(c));
    return s;
  };
  return lower(a.wstring()) == lower(b.wstring());
#else
  return a == b;
#endif
}

// Every file under a folder of the system with its bytes, links as their
// targets, but those under the folders given.
std::map<fs::path, std::string> Snapshot(const fs::path& folder, const std::vector<fs::path>& except) {
  // Folders and pipes get no entry of their own, so a new empty folder goes unnoticed in a
  // comparison.
  std::map<fs::path, std::string> files;
  for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
    bool skipped = false;
    for (const auto& e : except) skipped = skipped || SameFile(it->path(), e);
    if (skipped) {
      // Without this the walk would still go down into the skipped folder and record its files.
      if (it->is_directory()) it.disable_recursion_pending();
      continue;
    }
    // The link test must come first, because is_regular_file follows a link and would record the
    // target's bytes under the link's name.
    if (it->is_symlink()) {
      files[it->path()] = "-> " + fs::read_symlink(it->path()).string();
    } else if (it->is_regular_file()) {
      std::ifstream in(it->path(), std::ios::binary);
      std::stringstream bytes;
      bytes << in.rdbuf();
      files[it->path()] = bytes.str();
    }
  }
  return files;
}

// The system's own path of a path of the test machine.
fs::path System(const std::string& path) {
#ifdef _WIN32
  return HostPath(path);
#else
  return TestMachine::Host(path);
#endif
}

// An order of the given external number with its items, as a file's lines.
Strings OrderWithItems(int external, int items) {
  Strings lines = {OrderRecord{.external = std::to_string(external)}.Line()};
  // Items are numbered from 1 within their order, so an order and an item code together name one
  // item. The tests for doubled items count on that.
  for (int i = 1; i <= items; ++i) lines.push_back(ItemRecord{.code = std::to_string(i)}.Line());
  return lines;
}

// Each test has a database and a machine of its own. The tests put files in the inbox, run the
// real program as a process, and then judge its exit code, its error text, the tables and both
// folders.
class ReceivedRoad : public ::testing::Test {
 protected:
  // The configuration names this test's database, so it must be written before the program is
  // started.
  void SetUp() override { machine.WriteConfig("localhost", db.Name()); }
  // The host path of a host name in the inbox.
  std::string Host(const std::string& name) const { return machine.Host(kInboxFolder) + "/" + name; }
  std::string Count(const char* table) { return db.Scalar(std::string("select count(*) from ") + table); }
  // Waits until the running program has imported its first order.
  void WaitForFirstOrder() {
    // Polls for about ten seconds at most (1000 times 10 ms) and then returns without a failure.
    // If no order came, the caller's own checks have to show it.
    for (int i = 0; i < 1000 && Count("pedido") == "0"; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }

  TestDatabase db;
  TestMachine machine;
};

}  // namespace

TEST_F(ReceivedRoad, EntriesThatAreNoReceivedFilesStayUntouchedAndAreReported) {
  // The target of link.txt below. If the program followed the link, order 9009 would turn up in
  // pedido.
  TestMachine::Write("C:\\outside.txt", Lines({OrderRecord{.external = "9009"}.Line()}));
  // This is where "..\..\bkp\x.txt" would lead from the inbox if the name were taken as a path.
  // The snapshots show whether the file was touched.
  TestMachine::Write("C:\\bkp\\x.txt", "not a received file");
  machine.Receive("PEDIDO000001.txt", Lines({OrderRecord{.external = "1001"}.Line()}));
  // Here x.txt is a folder. The file inside it is still imported, as order 1002, and its backup is
  // called inner.txt.
  machine.Receive("x.txt\\inner.txt", Lines({OrderRecord{.external = "1002"}.Line()}));
  const std::string notAName = "o nome não é um nome de arquivo do Windows";
  struct Entry {
    std::string hostName;  // in the inbox, Linux only; otherwise made from the name shown
    std::string shown;     // as the report names it
    std::string reason;
  };
  std::vector<Entry> entries = {
      // Names of Windows, with letters the program's text has no byte for.
      {"", "PEDIDO_<U+0142>_1.txt", notAName},
      {"", "<U+6CE8><U+6587>.txt", notAName},
  };
#ifndef _WIN32
  // Names that no Windows name can be, links (a Windows program under Wine
  // makes none) and devices.
  const std::string outside = machine.Host("C:\\outside.txt");
  // The two loops point at the inbox itself, so a search that followed them would go round in
  // circles. Opening the pipe for reading would block, as nobody writes to it.
  entries.insert(entries.end(), {
      {"..\\..\\bkp\\x.txt", "..<U+005C>..<U+005C>bkp<U+005C>x.txt", notAName},
      {"a<b>.txt", "a<U+003C>b>.txt", notAName},
      {"a?.txt", "a?.txt", notAName},
      {"a*.txt", "a*.txt", notAName},
      {"a:b.txt", "a:b.txt", notAName},
      {"a|b.txt", "a|b.txt", notAName},
      {"a\"b.txt", "a\"b.txt", notAName},
      {"line\nbreak.txt", "line\\x0Abreak.txt", notAName},
      {"n\xFFo.txt", "n<FF>o.txt", notAName},
      {"link.txt", "link.txt", "é um link, que não é seguido"},
      {"loop1.txt", "loop1.txt", "é um link, que não é seguido"},
      {"loop2.txt", "loop2.txt", "é um link, que não é seguido"},
      {"pipe.txt", "pipe.txt", "não é um arquivo comum"},
  });
#endif
  // Each refused ordinary file holds a valid order, so importing even one of them would add 8008
  // to the list checked below.
  const std::string record = Lines({OrderRecord{.external = "8008"}.Line()});
  for (const auto& e : entries) {
    if (e.hostName.empty()) {
      machine.Receive(e.shown, record);
      continue;
    }
#ifndef _WIN32
    const std::string host = Host(e.hostName);
    if (e.hostName == "link.txt") fs::create_symlink(outside, host);
    else if (e.hostName.rfind("loop", 0) == 0) fs::create_directory_symlink(".", host);
    else if (e.hostName == "pipe.txt") ASSERT_EQ(::mkfifo(host.c_str(), 0600), 0);
    else WriteHost(host, record);
#endif
  }
  // Everything on the machine but the inbox and the backups, and the test's own folders.
  std::vector<fs::path> ours = {System(kInboxFolder), System(kReceivedBackupFolder)};
#ifdef _WIN32
  // The system's own folders can change while the program runs, which has nothing to do with the
  // import, so they are left out of the comparison.
  const fs::path drive = L"C:\\";
  for (const wchar_t* system : {L"windows", L"users", L"program files", L"program files (x86)", L"programdata"})
    ours.push_back(drive / system);
  ours.push_back(System(machine.root));
#else
  const fs::path drive = machine.root + "/drives";
#endif
  // Both snapshots are taken after the inbox is filled and before the program starts, so any
  // difference afterwards comes from the run.
  const auto before = Snapshot(drive, ours);
  const auto configuration = Snapshot(System(machine.programFolder), {});

  std::string errors;
  // The exit code is 1 although two orders were imported: entries that had to be left behind are
  // enough for it.
  EXPECT_EQ(machine.RunProgram(errors), 1);

  std::set<std::string> expected = {kNewOrders};
  for (const auto& e : entries) expected.insert(kBox + "Arquivo recebido não importado: " + kInbox + e.shown + " - " + e.reason);
  EXPECT_EQ(LinesOf(errors), expected);
  EXPECT_EQ(db.Scalar("select group_concat(NumPedExt order by NumPedExt) from pedido"), "1001,1002");
  EXPECT_EQ(machine.Backups(), (Strings{"DO000001.txt", "inner.txt"}));
  // symlink_status looks at the link itself. Plain exists would follow it, and the looping links
  // have no other target than the inbox.
  for (const auto& e : entries)
    EXPECT_TRUE(fs::exists(fs::symlink_status(e.hostName.empty() ? System(kInbox + e.shown) : fs::path(Host(e.hostName)))))
        << e.shown;
  EXPECT_EQ(machine.Inbox().size(), entries.size() + 1);  // and the folder x.txt
  EXPECT_EQ(Snapshot(drive, ours), before);
  // The program may add files to its own folder, so only those that were there before are
  // compared.
  const auto after = Snapshot(System(machine.programFolder), {});
  for (const auto& [path, bytes] : configuration) EXPECT_TRUE(after.count(path) && after.at(path) == bytes) << path;
}

TEST(ReceivedRoadFolders, ProgramAndDrivesFoldersMayHoldLettersOfAnyKind) {
  TestDatabase db;
  // Ł, ź and the Japanese letters have no byte in code page 1252, while é has one. The machine
  // needs this name when it is built, which is why the test does not use the fixture.
  TestMachine machine(" Łódź é 日本");
  machine.WriteConfig("localhost", db.Name());
  machine.Receive("PEDIDO000001.txt", Lines(OrderWithItems(1001, 1)));
  std::string errors;
  EXPECT_EQ(machine.RunProgram(errors), 0);
  EXPECT_EQ(errors, kNewOrders + "\n");
  EXPECT_EQ(db.Scalar("select count(*) from pedidoitens"), "1");
  EXPECT_EQ(machine.Backups(), Strings{"DO000001.txt"});
  EXPECT_TRUE(machine.Inbox().empty());
}

struct ChangeCase {
  const char* name;
  // True puts a new file in the old one's place, false adds bytes to the same file. The program
  // must notice either.
  bool byRename;
};

// GoogleTest finds this function by its name and prints the case's name in place of the struct's
// raw bytes.
void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

class ChangedFile : public ReceivedRoad, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(ChangedFile, StaysForTheNextRunWhichCompletesIt) {
#ifdef _WIN32
  GTEST_SKIP() << "Linux only: on Windows no program can change a file while it is imported (tests/win32)";
#endif
  // The 150 items keep the import busy long enough for the file to be changed in the middle of it.
  // The second text starts with the whole of the first and adds two items.
  const std::string first = Lines(OrderWithItems(1001, 150));
  const std::string second = first + Lines({ItemRecord{.code = "151"}.Line(), ItemRecord{.code = "152"}.Line()});
  machine.Receive("PEDIDO000001.txt", first);
  const TestMachine::Run program = machine.StartProgram();
  // An order in the table proves that the file has been read. A change made earlier might simply
  // be read along with the rest, and then there would be nothing to report.
  WaitForFirstOrder();
  if (GetParam().byRename) {
    // The new content is complete under another name before the rename, so the inbox name goes
    // from the old file to the new one in a single step.
    WriteHost(Host("PEDIDO000001.new"), second);
    fs::rename(Host("PEDIDO000001.new"), Host("PEDIDO000001.txt"));
  } else {
    std::ofstream(Host("PEDIDO000001.txt"), std::ios::binary | std::ios::app) << second.substr(first.size());
  }
  std::string errors;
  EXPECT_EQ(machine.WaitProgram(program, errors), 1);
  EXPECT_EQ(LinesOf(errors), (std::set<std::string>{kNewOrders, kBox + "Arquivo não removido da pasta de recebidos, fica "
                                                                       "para a próxima execução: " + kInbox +
                                                                       "PEDIDO000001.txt - The file was changed after it was read."}));
  // The backup holds the bytes that were imported, and the inbox keeps the newer ones. Removing
  // the file here would lose items 151 and 152.
  EXPECT_EQ(machine.Read(kReceivedBackupFolder + "\\DO000001.txt"), first);
  EXPECT_EQ(machine.Read(kInbox + "PEDIDO000001.txt"), second);
  EXPECT_EQ(Count("pedidoitens"), "150");

  // The second run reads all 152 items again but adds only the two new ones to the order already
  // there.
  EXPECT_EQ(machine.RunProgram(errors), 0);
  EXPECT_EQ(Count("pedido"), "1");
  EXPECT_EQ(Count("pedidoitens"), "152");
  EXPECT_EQ(db.Scalar("select count(distinct codItemExt) from pedidoitens"), "152");
  // The name DO000001.txt is taken by the first copy, so the second gets the suffix _1 and both
  // remain.
  EXPECT_EQ(machine.Read(kReceivedBackupFolder + "\\DO000001_1.txt"), second);
  EXPECT_TRUE(machine.Inbox().empty());
}

INSTANTIATE_TEST_SUITE_P(AfterItWasRead, ChangedFile,
                         ::testing::Values(ChangeCase{"Appended", false}, ChangeCase{"ReplacedByARename", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReceivedRoad, AFileStillOpenForWritingWaitsForTheNextRun) {
  // The writer takes no lock and has written only the first digit of the quantity 12.
  const std::string whole = Lines({OrderRecord{}.Line(), ItemRecord{.quantity = "12"}.Line()});
  // rfind finds the quantity's "12|" at the end of the item, and the + 1 puts the cut between its
  // digits. The first part ends in 1, which would pass for a quantity if the file were read now.
  const std::size_t cut = whole.rfind("12|") + 1;
  fs::create_directories(System(kInboxFolder));
  OpenWriter writer(kInbox + "PEDIDO000001.txt");
  ASSERT_TRUE(writer.Write(whole.substr(0, cut)));

  std::string errors;
  EXPECT_EQ(machine.RunProgram(errors), 1);
  // The whole error text is compared, so the run may report neither new orders nor anything else.
  EXPECT_EQ(errors, kBox + "Cannot open file \"" + kInbox + "PEDIDO000001.txt\". The file is in use by another process.\n");
  EXPECT_EQ(Count("pedido"), "0");
  EXPECT_EQ(machine.Inbox(), Strings{"PEDIDO000001.txt"});
  EXPECT_TRUE(machine.Backups().empty());

  ASSERT_TRUE(writer.Write(whole.substr(cut)));
  writer.Close();
  EXPECT_EQ(machine.RunProgram(errors), 0);
  // A quantity of 1.000 would mean that the half-written file had been imported.
  EXPECT_EQ(db.Scalar("select qt from pedidoitens"), "12.000");
  EXPECT_TRUE(machine.Inbox().empty());
}

// The parameter is the number of programs started together on one inbox.
class RunsAtOnce : public ReceivedRoad, public ::testing::WithParamInterface<int> {};

TEST_P(RunsAtOnce, ImportEachRecordOnce) {
  for (int f = 0; f < 3; ++f) {
    Strings lines;
    for (int o = 0; o < 20; ++o) {
      // External numbers run from 1000 to 1019 in the first file, 2000 to 2019 in the second and
      // 3000 to 3019 in the third, so no order repeats. Three files of 20 orders with 18 items
      // each make 60 orders and 1080 items.
      const Strings order = OrderWithItems(1000 * (f + 1) + o, 18);
      lines.insert(lines.end(), order.begin(), order.end());
      lines.push_back(ClientRecord{.document = "R" + std::to_string(f) + "-" + std::to_string(o)}.Line());
    }
    machine.Receive("PEDIDO00000" + std::to_string(f + 1) + ".txt", Lines(lines));
  }
  std::vector<TestMachine::Run> runs;
  // All programs are started before the first is waited for, otherwise they would run one after
  // another.
  for (int r = 0; r < GetParam(); ++r) runs.push_back(machine.StartProgram());
  // Any of the runs may be the one that imports, so the order of the outcomes is open. A multiset
  // still counts how many runs ended in each way.
  std::multiset<std::string> outcomes;
  for (TestMachine::Run run : runs) {
    std::string errors;
    EXPECT_EQ(machine.WaitProgram(run, errors), 0);
    outcomes.insert(errors);
  }
  std::multiset<std::string> expected = {kNewOrders + "\n"};
  for (int r = 1; r < GetParam(); ++r) expected.insert(kNothing + "\n");
  EXPECT_EQ(outcomes, expected);  // one run imports, the others wait and find nothing left
  EXPECT_EQ(Count("pedido"), "60");
  EXPECT_EQ(Count("pedidoitens"), "1080");
  EXPECT_EQ(db.Scalar("select count(*) from cadcliente where cpf like 'R%'"), "60");
  EXPECT_EQ(machine.Backups(), (Strings{"DO000001.txt", "DO000002.txt", "DO000003.txt"}));
  EXPECT_TRUE(machine.Inbox().empty());
}

INSTANTIATE_TEST_SUITE_P(Scheduler, RunsAtOnce, ::testing::Values(2, 3),
                         [](const auto& info) { return std::to_string(info.param) + "Runs"; });

TEST_F(ReceivedRoad, ARunKilledAnywhereIsCompletedByTheNextWithoutDoubles) {
  for (int f = 1; f <= 4; ++f) {
    Strings lines;
    for (int o = 0; o < 5; ++o) {
      // Four files of 5 orders with 12 items each make 20 orders and 240 items, and each order is
      // followed by a client of its own.
      const Strings order = OrderWithItems(100 * f + o, 12);
      lines.insert(lines.end(), order.begin(), order.end());
      lines.push_back(ClientRecord{.document = "K" + std::to_string(f) + "-" + std::to_string(o)}.Line());
    }
    machine.Receive("PEDIDO00000" + std::to_string(f) + ".txt", Lines(lines));
  }
  // The seed differs on each execution, so the kills fall at other moments every time. The trace
  // prints it with any failure, so that the same delays can be set again.
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::string errors;
  // Each kill comes 0 to 699 ms after the start: before the import, in the middle of it or after
  // its end. The loop stops early once the inbox is empty.
  for (int kill = 0; kill < 20 && !machine.Inbox().empty(); ++kill) {
    const TestMachine::Run program = machine.StartProgram();
    std::this_thread::sleep_for(std::chrono::milliseconds(random() % 700));
    machine.Kill(program);
    // The killed program must be gone before the next one starts, or two runs would overlap.
    machine.WaitProgram(program, errors);
  }
  // If the kills left files behind, up to five undisturbed runs finish the work.
  for (int run = 0; run < 5 && !machine.Inbox().empty(); ++run) machine.RunProgram(errors);
  EXPECT_EQ(Count("pedido"), "20");
  EXPECT_EQ(Count("pedidoitens"), "240");
  // Counts the distinct pairs of order and item. Together with the plain count of 240 above, this
  // shows that no item is missing and none is doubled.
  EXPECT_EQ(db.Scalar("select count(*) from (select numped, codItemExt from pedidoitens group by 1, 2) i"), "240");
  EXPECT_EQ(db.Scalar("select count(*) from cadcliente where cpf like 'K%'"), "20");
  EXPECT_TRUE(machine.Inbox().empty());
  // Each file's copy once, and nothing an interrupted copy left.
  EXPECT_EQ(machine.Backups(),
            (Strings{"DO000001.txt", "DO000002.txt", "DO000003.txt", "DO000004.txt"}));
}

// Folders that refuse what the program must do, made on Linux with a small
// file system of their own where the test may mount one.
class RefusingFolder : public ReceivedRoad {
 protected:
#ifndef _WIN32
  // Runs after a failed check too, and before the machine is destroyed. Mounts go in reverse
  // order, as a later one may lie on an earlier one, and MNT_DETACH takes a folder away even while
  // it is in use.
  void TearDown() override {
    for (auto it = mounts_.rbegin(); it != mounts_.rend(); ++it) ::umount2(it->c_str(), MNT_DETACH);
  }
  // A null type binds the folder onto itself, and any other type mounts a new file system there.
  // False means that the system refused, often for lack of rights, and the tests then skip. Only a
  // mount that worked is remembered for TearDown.
  bool Mount(const std::string& folder, const char* type, unsigned long flags, const char* options) {
    fs::create_directories(folder);
    if (::mount(type == nullptr ? folder.c_str() : "none", folder.c_str(), type, flags, options) != 0) return false;
    mounts_.push_back(folder);
    return true;
  }
  bool Unmount() {
    // Without MNT_DETACH this fails on a folder still in use, so a program that kept a file open
    // there would be noticed.
    const bool done = ::umount2(mounts_.back().c_str(), 0) == 0;
    mounts_.pop_back();
    return done;
  }
  std::vector<std::string> mounts_;
#endif
};

TEST_F(RefusingFolder, ABackupFolderThatCannotBeWrittenKeepsTheFileAndSaysWhy) {
#ifdef _WIN32
  GTEST_SKIP() << "Linux only: Wine gives a Windows program no full or read-only folder";
#else
  const std::string backups = machine.Host(kReceivedBackupFolder);
  // The full case has 16 KB for a file of more than 64 KB. The read-only case has room enough, so
  // only its flag can be the reason.
  struct Case {
    const char* name;
    const char* options;
    unsigned long flags;
    const char* reason;
  } cases[] = {{"full", "size=16k", 0, "No space left on device"}, {"read-only", "size=1m", MS_RDONLY, "Read-only file system"}};
  int external = 1000;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!Mount(backups, "tmpfs", c.flags, c.options)) GTEST_SKIP() << "no file system of our own here";
    // The long line beginning with 99 is there for its size and adds no order. The external number
    // rises with each case, so the second case brings a new order.
    machine.Receive("PEDIDO000001.txt",
                    Lines({OrderRecord{.external = std::to_string(++external)}.Line(), "99|" + std::string(64 * 1024, 'x')}));
    std::string errors;
    EXPECT_EQ(machine.RunProgram(errors), 1);
    // The order is imported even though its backup fails. The file must stay, because there is no
    // copy of it yet.
    EXPECT_EQ(LinesOf(errors), (std::set<std::string>{kNewOrders, kBox + "Cópia de segurança não gravada: " + kInbox +
                                                                      "PEDIDO000001.txt - " + c.reason}));
    EXPECT_EQ(machine.Inbox(), Strings{"PEDIDO000001.txt"});
    EXPECT_TRUE(machine.List(backups).empty());  // nothing half-written
    // Removing the mount uncovers the ordinary writable folder beneath it, so the next run can
    // make the copy.
    ASSERT_TRUE(Unmount());
    EXPECT_EQ(machine.RunProgram(errors), 0);
    // One order after the first case and two after the second: running the kept file again adds
    // nothing.
    EXPECT_EQ(Count("pedido"), std::to_string(external - 1000));
    EXPECT_TRUE(machine.Inbox().empty());
    fs::remove_all(backups);
  }
#endif
}

TEST_F(RefusingFolder, AnInboxFileThatCannotBeRemovedIsBackedUpOnceAndReportedEachRun) {
  machine.Receive("PEDIDO000001.txt", Lines(OrderWithItems(1001, 2)));
#ifdef _WIN32
  // Windows removes no read-only file.
  fs::permissions(System(kInbox + "PEDIDO000001.txt"), fs::perms::owner_read);
#else
  const std::string inbox = machine.Host(kInboxFolder);
  // Linux ignores the read-only flag when a bind mount is made, so a second call has to remount it
  // as read-only.
  if (!Mount(inbox, nullptr, MS_BIND, nullptr) || ::mount("none", inbox.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
    GTEST_SKIP() << "no read-only folder of our own here";
#endif
  for (int run = 1; run <= 3; ++run) {
    std::string errors;
    EXPECT_EQ(machine.RunProgram(errors), 1) << run;
    const std::string report = kBox + "Arquivo não removido da pasta de recebidos, fica para a próxima execução: " + kInbox +
                               "PEDIDO000001.txt - " + cp1252::ToUtf8(SysErrorMessage(kCannotRemove));
    std::set<std::string> expected = {report};
    // From the second run on, the order is already in the database, so only the file that stayed
    // is reported.
    if (run == 1) expected.insert(kNewOrders);
    EXPECT_EQ(LinesOf(errors), expected) << run;
  }
  // A program that did not recognise its earlier copy would add DO000001_1.txt and more on the
  // later runs.
  EXPECT_EQ(machine.Backups(), Strings{"DO000001.txt"});
  EXPECT_EQ(Count("pedido"), "1");
  EXPECT_EQ(Count("pedidoitens"), "2");
}

TEST_F(ReceivedRoad, MessagesShowControlCharactersEscapedAndStaySane) {
  // The client code holds escape sequences that would change a terminal's colour and title if they
  // were printed raw. As it is no integer, it ends up in the error message.
  machine.Receive("PEDIDO000001.txt", Lines({OrderRecord{.client = "\x1B[31m\x1B]0;owned\x07red"}.Line()}));
  std::string errors;
  EXPECT_EQ(machine.RunProgram(errors), 1);
  EXPECT_EQ(errors, kBox + "'\\x1B[31m\\x1B]0;owned\\x07red' is not a valid integer value\n");

  // Ten megabytes of sevens and a final x, again no integer. The message must be cut to a little
  // over two thousand bytes and say so with " [...]" at its end.
  machine.Receive("PEDIDO000002.txt", Lines({OrderRecord{.client = std::string(10 << 20, '7') + "x"}.Line()}));
  EXPECT_EQ(machine.RunProgram(errors), 1);
  EXPECT_LT(errors.size(), 2100u);
  EXPECT_EQ(errors.substr(0, kBox.size() + 4), kBox + "'777");
  EXPECT_EQ(errors.substr(errors.size() - 7), " [...]\n");
}

TEST_F(ReceivedRoad, NoCoreFileHoldsThePassword) {
#ifdef _WIN32
  GTEST_SKIP() << "Linux only: core files and signals; Wine shows nothing of Windows' crash reports";
#else
  // The program waits for the inbox while the test holds it; a signal then ends it where a core would be written.
  fs::create_directories(machine.Host(kInboxFolder));
  // Must be taken before the program starts, so that it is still waiting, with its configuration
  // at hand, when the signal comes.
  TFolderLock held(kInboxFolder);
  const std::string folder = machine.root + "/cores";
  fs::create_directories(folder);
  struct rlimit saved {};
  ::getrlimit(RLIMIT_CORE, &saved);
  // A child inherits its limits at the start. Without raising this one, the missing core could be
  // due to the system's setting and not to the program. The test's own limit is put back straight
  // after.
  const struct rlimit unlimited {RLIM_INFINITY, RLIM_INFINITY};
  ::setrlimit(RLIMIT_CORE, &unlimited);
  const pid_t program = machine.StartProgram(folder);
  ::setrlimit(RLIMIT_CORE, &saved);
  // Gives the program half a second to reach the wait for the inbox.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  ::kill(program, SIGQUIT);
  std::string errors;
  int status = 0;
  // SIGQUIT ends a program and by default writes a core, and 128 + the signal's number is the
  // shell's code for such an end. The status and the empty folder are both checked, since a system
  // may put its cores elsewhere.
  EXPECT_EQ(machine.WaitProgram(program, errors, &status), 128 + SIGQUIT);
  EXPECT_FALSE(WCOREDUMP(status));
  EXPECT_TRUE(fs::is_empty(folder));
#endif
}
