// A received file held on Windows: its share mode keeps every other program
// from changing, renaming or removing it until it is let go, so what is
// removed is the very file read, unchanged.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/windows/file_services.h"
#include "tests/support/open_writer.h"
#include "tests/support/test_machine.h"

namespace fs = std::filesystem;

TEST(HeldFile, NoOtherProgramChangesRenamesOrRemovesItUntilItIsLetGo) {
  TestMachine machine;
  const std::string path = "C:\\in\\PEDIDO1.txt";
  machine.Write(path, "16|a|\r\n");
  machine.Write("C:\\in\\next.tmp", "16|b|\r\n");
  THeldFile file;
  ASSERT_EQ(file.Open(path), 0);

  EXPECT_FALSE(OpenWriter(path).IsOpen());
  std::error_code error;
  fs::rename(HostPath("C:\\in\\next.tmp"), HostPath(path), error);
  EXPECT_TRUE(error);
  EXPECT_FALSE(fs::remove(HostPath(path), error));

  EXPECT_EQ(file.Delete(), 0);
  EXPECT_EQ(machine.List("C:\\in"), std::vector<std::string>{"next.tmp"});
  OpenWriter writer(path);  // let go, and gone
  EXPECT_TRUE(writer.IsOpen());
}
