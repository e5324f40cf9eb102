// Received bytes through the whole import: line splitting, field splitting,
// dispatch and the record handlers, against the test server.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/form1.h"
#include "exchange/exchange_folders.h"
#include "platform/windows/file_services.h"
#include "tests/support/test_database.h"
#include "tests/support/test_machine.h"

namespace {

struct Harness {
  TestMachine machine;
  TestDatabase db{"fuzz_received_files"};
  std::unique_ptr<TForm1> window;
  Harness() {
    db.Exec("INSERT INTO cadcliente (codcli, cnpj, cpf) VALUES (500, '12.345.678/0001-90', NULL), (501, NULL, '123.456.789-09')");
    window = OpenWindow(db);
    SetPauseHook([](unsigned) {});
  }
};

Harness* harness = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  harness = new Harness;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace fs = std::filesystem;
  const std::string file = kInboxFolder + "\\FUZZ00000001.txt";
  TestMachine::Write(file, std::string(reinterpret_cast<const char*>(data), size));
  fs::remove_all(TestMachine::Host(kReceivedBackupFolder));
  Application.Initialize();
  Application.MessageOutput = nullptr;
  harness->window->BitBtn2Click(harness->window->BitBtn2);
  // Whatever the bytes, the file was read once and copied before it left the inbox.
  if (TestMachine::Exists(file) || TestMachine::Read(kReceivedBackupFolder + "\\00000001.txt") != std::string(reinterpret_cast<const char*>(data), size))
    std::abort();
  return 0;
}
