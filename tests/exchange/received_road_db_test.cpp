// The received-file road through the program file, on inboxes a user's machine
// may hold: names that are no Windows names, links, devices, files that change
// while they are imported, runs that overlap or are killed, backup folders
// that cannot be written and inbox files that cannot be removed.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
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
#include "tests/support/received_records.h"
#include "tests/support/test_database.h"
#include "tests/support/test_machine.h"

namespace fs = std::filesystem;

namespace {

using Strings = std::vector<std::string>;

const std::string kBox = "Zibalto - Automático v 1.00.00: ";
const std::string kNewOrders = kBox + "Novos pedidos importados do Quorta! Verifique no retaguarda!";
const std::string kNothing = "Atenção: Não há itens a serem importados...";
const std::string kInbox = "C:\\Quorta Sincronizador\\Arquivos Recebidos\\";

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

// Every file under a folder with its bytes, links as their targets.
std::map<std::string, std::string> Snapshot(const std::string& folder, const Strings& except) {
  std::map<std::string, std::string> files;
  for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
    const std::string path = it->path();
    bool skipped = false;
    for (const auto& e : except) skipped = skipped || path.rfind(e, 0) == 0;
    if (skipped) {
      if (it->is_directory()) it.disable_recursion_pending();
      continue;
    }
    if (it->is_symlink()) files[path] = "-> " + fs::read_symlink(path).string();
    else if (it->is_regular_file()) files[path] = TestMachine::Read(path);
  }
  return files;
}

// An order of the given external number with its items, as a file's lines.
Strings OrderWithItems(int external, int items) {
  Strings lines = {OrderRecord{.external = std::to_string(external)}.Line()};
  for (int i = 1; i <= items; ++i) lines.push_back(ItemRecord{.code = std::to_string(i)}.Line());
  return lines;
}

class ReceivedRoad : public ::testing::Test {
 protected:
  void SetUp() override { machine.WriteConfig("localhost", db.Name()); }
  // The host path of a host name in the inbox.
  std::string Host(const std::string& name) const { return machine.Host(kInboxFolder) + "/" + name; }
  std::string Count(const char* table) { return db.Scalar(std::string("select count(*) from ") + table); }
  // Waits until the running program has imported its first order.
  void WaitForFirstOrder() {
    for (int i = 0; i < 1000 && Count("pedido") == "0"; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }

  TestDatabase db;
  TestMachine machine;
};

}  // namespace

TEST_F(ReceivedRoad, EntriesThatAreNoReceivedFilesStayUntouchedAndAreReported) {
  const std::string outside = machine.Host("C:\\outside.txt");
  TestMachine::Write(outside, Lines({OrderRecord{.external = "9009"}.Line()}));
  TestMachine::Write(machine.Host("C:\\bkp\\x.txt"), "not a received file");
  machine.Receive("PEDIDO000001.txt", Lines({OrderRecord{.external = "1001"}.Line()}));
  machine.Receive("x.txt\\inner.txt", Lines({OrderRecord{.external = "1002"}.Line()}));
  struct Entry {
    std::string hostName;  // in the inbox
    std::string shown;     // as the report names it
    std::string reason;
  } entries[] = {
      {"..\\..\\bkp\\x.txt", "..<U+005C>..<U+005C>bkp<U+005C>x.txt", "o nome não é um nome de arquivo do Windows"},
      {"a<b>.txt", "a<U+003C>b>.txt", "o nome não é um nome de arquivo do Windows"},
      {"a?.txt", "a?.txt", "o nome não é um nome de arquivo do Windows"},
      {"a*.txt", "a*.txt", "o nome não é um nome de arquivo do Windows"},
      {"a:b.txt", "a:b.txt", "o nome não é um nome de arquivo do Windows"},
      {"a|b.txt", "a|b.txt", "o nome não é um nome de arquivo do Windows"},
      {"a\"b.txt", "a\"b.txt", "o nome não é um nome de arquivo do Windows"},
      {"line\nbreak.txt", "line\\x0Abreak.txt", "o nome não é um nome de arquivo do Windows"},
      {"n\xFFo.txt", "n<FF>o.txt", "o nome não é um nome de arquivo do Windows"},
      {"PEDIDO_ł_1.txt", "PEDIDO_<U+0142>_1.txt", "o nome não é um nome de arquivo do Windows"},
      {"注文.txt", "<U+6CE8><U+6587>.txt", "o nome não é um nome de arquivo do Windows"},
      {"link.txt", "link.txt", "é um link, que não é seguido"},
      {"loop1.txt", "loop1.txt", "é um link, que não é seguido"},
      {"loop2.txt", "loop2.txt", "é um link, que não é seguido"},
      {"pipe.txt", "pipe.txt", "não é um arquivo comum"},
  };
  for (const auto& e : entries) {
    const std::string host = Host(e.hostName);
    if (e.hostName == "link.txt") fs::create_symlink(outside, host);
    else if (e.hostName.rfind("loop", 0) == 0) fs::create_directory_symlink(".", host);
    else if (e.hostName == "pipe.txt") ASSERT_EQ(::mkfifo(host.c_str(), 0600), 0);
    else WriteHost(host, Lines({OrderRecord{.external = "8008"}.Line()}));
  }
  const Strings ours = {machine.Host(kInboxFolder), machine.Host(kReceivedBackupFolder)};
  const auto before = Snapshot(machine.root + "/drives", ours);
  const auto configuration = Snapshot(machine.programFolder, {});

  std::string errors;
  EXPECT_EQ(machine.RunProgram(errors), 1);

  std::set<std::string> expected = {kNewOrders};
  for (const auto& e : entries) expected.insert(kBox + "Arquivo recebido não importado: " + kInbox + e.shown + " - " + e.reason);
  EXPECT_EQ(LinesOf(errors), expected);
  EXPECT_EQ(db.Scalar("select group_concat(NumPedExt order by NumPedExt) from pedido"), "1001,1002");
  EXPECT_EQ(machine.Backups(), (Strings{"DO000001.txt", "inner.txt"}));
  for (const auto& e : entries) EXPECT_TRUE(fs::exists(fs::symlink_status(Host(e.hostName)))) << e.hostName;
  EXPECT_EQ(machine.Inbox().size(), std::size(entries) + 1);  // and the folder x.txt
  EXPECT_EQ(Snapshot(machine.root + "/drives", ours), before);
  for (const auto& [path, bytes] : configuration) EXPECT_EQ(TestMachine::Read(path), bytes) << path;
}

TEST(ReceivedRoadFolders, ProgramAndDrivesFoldersMayHoldLettersOfAnyKind) {
  TestDatabase db;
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
  bool byRename;
};

void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

class ChangedFile : public ReceivedRoad, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(ChangedFile, StaysForTheNextRunWhichCompletesIt) {
  const std::string first = Lines(OrderWithItems(1001, 150));
  const std::string second = first + Lines({ItemRecord{.code = "151"}.Line(), ItemRecord{.code = "152"}.Line()});
  machine.Receive("PEDIDO000001.txt", first);
  const pid_t program = machine.StartProgram();
  WaitForFirstOrder();
  if (GetParam().byRename) {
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
  EXPECT_EQ(machine.Read(kReceivedBackupFolder + "\\DO000001.txt"), first);
  EXPECT_EQ(machine.Read(kInbox + "PEDIDO000001.txt"), second);
  EXPECT_EQ(Count("pedidoitens"), "150");

  EXPECT_EQ(machine.RunProgram(errors), 0);
  EXPECT_EQ(Count("pedido"), "1");
  EXPECT_EQ(Count("pedidoitens"), "152");
  EXPECT_EQ(db.Scalar("select count(distinct codItemExt) from pedidoitens"), "152");
  EXPECT_EQ(machine.Read(kReceivedBackupFolder + "\\DO000001_1.txt"), second);
  EXPECT_TRUE(machine.Inbox().empty());
}

INSTANTIATE_TEST_SUITE_P(AfterItWasRead, ChangedFile,
                         ::testing::Values(ChangeCase{"Appended", false}, ChangeCase{"ReplacedByARename", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReceivedRoad, AFileStillOpenForWritingWaitsForTheNextRun) {
  // The writer takes no lock and has written only the first digit of the quantity 12.
  const std::string whole = Lines({OrderRecord{}.Line(), ItemRecord{.quantity = "12"}.Line()});
  const std::size_t cut = whole.rfind("12|") + 1;
  fs::create_directories(machine.Host(kInboxFolder));
  const int writer = ::open(Host("PEDIDO000001.txt").c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_EQ(::write(writer, whole.data(), cut), static_cast<ssize_t>(cut));

  std::string errors;
  EXPECT_EQ(machine.RunProgram(errors), 1);
  EXPECT_EQ(errors, kBox + "Cannot open file \"" + kInbox + "PEDIDO000001.txt\". The file is in use by another process.\n");
  EXPECT_EQ(Count("pedido"), "0");
  EXPECT_EQ(machine.Inbox(), Strings{"PEDIDO000001.txt"});
  EXPECT_TRUE(machine.Backups().empty());

  ASSERT_EQ(::write(writer, whole.data() + cut, whole.size() - cut), static_cast<ssize_t>(whole.size() - cut));
  ::close(writer);
  EXPECT_EQ(machine.RunProgram(errors), 0);
  EXPECT_EQ(db.Scalar("select qt from pedidoitens"), "12.000");
  EXPECT_TRUE(machine.Inbox().empty());
}

class RunsAtOnce : public ReceivedRoad, public ::testing::WithParamInterface<int> {};

TEST_P(RunsAtOnce, ImportEachRecordOnce) {
  for (int f = 0; f < 3; ++f) {
    Strings lines;
    for (int o = 0; o < 20; ++o) {
      const Strings order = OrderWithItems(1000 * (f + 1) + o, 18);
      lines.insert(lines.end(), order.begin(), order.end());
      lines.push_back(ClientRecord{.document = "R" + std::to_string(f) + "-" + std::to_string(o)}.Line());
    }
    machine.Receive("PEDIDO00000" + std::to_string(f + 1) + ".txt", Lines(lines));
  }
  std::vector<pid_t> runs;
  for (int r = 0; r < GetParam(); ++r) runs.push_back(machine.StartProgram());
  std::multiset<std::string> outcomes;
  for (pid_t run : runs) {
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
      const Strings order = OrderWithItems(100 * f + o, 12);
      lines.insert(lines.end(), order.begin(), order.end());
      lines.push_back(ClientRecord{.document = "K" + std::to_string(f) + "-" + std::to_string(o)}.Line());
    }
    machine.Receive("PEDIDO00000" + std::to_string(f) + ".txt", Lines(lines));
  }
  const unsigned seed = static_cast<unsigned>(::getpid());
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::string errors;
  for (int kill = 0; kill < 20 && !machine.Inbox().empty(); ++kill) {
    const pid_t program = machine.StartProgram();
    std::this_thread::sleep_for(std::chrono::milliseconds(random() % 700));
    ::kill(program, SIGKILL);
    machine.WaitProgram(program, errors);
  }
  for (int run = 0; run < 5 && !machine.Inbox().empty(); ++run) machine.RunProgram(errors);
  EXPECT_EQ(Count("pedido"), "20");
  EXPECT_EQ(Count("pedidoitens"), "240");
  EXPECT_EQ(db.Scalar("select count(*) from (select numped, codItemExt from pedidoitens group by 1, 2) i"), "240");
  EXPECT_EQ(db.Scalar("select count(*) from cadcliente where cpf like 'K%'"), "20");
  EXPECT_TRUE(machine.Inbox().empty());
  // Each file's copy once, and nothing an interrupted copy left.
  EXPECT_EQ(machine.List(machine.Host(kReceivedBackupFolder)),
            (Strings{"DO000001.txt", "DO000002.txt", "DO000003.txt", "DO000004.txt"}));
}

// Folders that refuse what the program must do, made with a small file system
// of their own where the test may mount one.
class RefusingFolder : public ReceivedRoad {
 protected:
  void TearDown() override {
    for (auto it = mounts_.rbegin(); it != mounts_.rend(); ++it) ::umount2(it->c_str(), MNT_DETACH);
  }
  bool Mount(const std::string& folder, const char* type, unsigned long flags, const char* options) {
    fs::create_directories(folder);
    if (::mount(type == nullptr ? folder.c_str() : "none", folder.c_str(), type, flags, options) != 0) return false;
    mounts_.push_back(folder);
    return true;
  }
  bool Unmount() {
    const bool done = ::umount2(mounts_.back().c_str(), 0) == 0;
    mounts_.pop_back();
    return done;
  }
  std::vector<std::string> mounts_;
};

TEST_F(RefusingFolder, ABackupFolderThatCannotBeWrittenKeepsTheFileAndSaysWhy) {
  const std::string backups = machine.Host(kReceivedBackupFolder);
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
    machine.Receive("PEDIDO000001.txt",
                    Lines({OrderRecord{.external = std::to_string(++external)}.Line(), "99|" + std::string(64 * 1024, 'x')}));
    std::string errors;
    EXPECT_EQ(machine.RunProgram(errors), 1);
    EXPECT_EQ(LinesOf(errors), (std::set<std::string>{kNewOrders, kBox + "Cópia de segurança não gravada: " + kInbox +
                                                                      "PEDIDO000001.txt - " + c.reason}));
    EXPECT_EQ(machine.Inbox(), Strings{"PEDIDO000001.txt"});
    EXPECT_TRUE(machine.List(backups).empty());  // nothing half-written
    ASSERT_TRUE(Unmount());
    EXPECT_EQ(machine.RunProgram(errors), 0);
    EXPECT_EQ(Count("pedido"), std::to_string(external - 1000));
    EXPECT_TRUE(machine.Inbox().empty());
    fs::remove_all(backups);
  }
}

TEST_F(RefusingFolder, AnInboxFileThatCannotBeRemovedIsBackedUpOnceAndReportedEachRun) {
  machine.Receive("PEDIDO000001.txt", Lines(OrderWithItems(1001, 2)));
  const std::string inbox = machine.Host(kInboxFolder);
  if (!Mount(inbox, nullptr, MS_BIND, nullptr) || ::mount("none", inbox.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
    GTEST_SKIP() << "no read-only folder of our own here";
  for (int run = 1; run <= 3; ++run) {
    std::string errors;
    EXPECT_EQ(machine.RunProgram(errors), 1) << run;
    const std::string report = kBox + "Arquivo não removido da pasta de recebidos, fica para a próxima execução: " + kInbox +
                               "PEDIDO000001.txt - Read-only file system";
    std::set<std::string> expected = {report};
    if (run == 1) expected.insert(kNewOrders);
    EXPECT_EQ(LinesOf(errors), expected) << run;
  }
  EXPECT_EQ(machine.Backups(), Strings{"DO000001.txt"});
  EXPECT_EQ(Count("pedido"), "1");
  EXPECT_EQ(Count("pedidoitens"), "2");
}

TEST_F(ReceivedRoad, MessagesShowControlCharactersEscapedAndStaySane) {
  machine.Receive("PEDIDO000001.txt", Lines({OrderRecord{.client = "\x1B[31m\x1B]0;owned\x07red"}.Line()}));
  std::string errors;
  EXPECT_EQ(machine.RunProgram(errors), 1);
  EXPECT_EQ(errors, kBox + "'\\x1B[31m\\x1B]0;owned\\x07red' is not a valid integer value\n");

  machine.Receive("PEDIDO000002.txt", Lines({OrderRecord{.client = std::string(10 << 20, '7') + "x"}.Line()}));
  EXPECT_EQ(machine.RunProgram(errors), 1);
  EXPECT_LT(errors.size(), 2100u);
  EXPECT_EQ(errors.substr(0, kBox.size() + 4), kBox + "'777");
  EXPECT_EQ(errors.substr(errors.size() - 7), " [...]\n");
}

TEST_F(ReceivedRoad, NoCoreFileHoldsThePassword) {
  // The program waits for the inbox while the test holds it; a signal then ends it where a core would be written.
  fs::create_directories(machine.Host(kInboxFolder));
  TFolderLock held(kInboxFolder);
  const std::string folder = machine.root + "/cores";
  fs::create_directories(folder);
  const pid_t program = machine.StartProgram("ulimit -c unlimited; cd '" + folder + "'");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  ::kill(program, SIGQUIT);
  std::string errors;
  int status = 0;
  EXPECT_EQ(machine.WaitProgram(program, errors, &status), 128 + SIGQUIT);
  EXPECT_FALSE(WCOREDUMP(status));
  EXPECT_TRUE(fs::is_empty(folder));
}
