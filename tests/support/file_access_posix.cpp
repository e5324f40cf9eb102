/*
 * Changes who may write a file through its mode, given as octal text: 0620 adds the group, 0602
 * the world, and 0640 leaves writing to the owner.
 */
#include <sys/stat.h>

#include <cstdlib>

#include "platform/windows/paths.h"
#include "tests/support/file_access.h"
#include "tests/support/test_machine.h"

std::vector<std::string> WaysForOthersToWrite() { return {"0666", "0620", "0602"}; }

void LetOthersWrite(const std::string& path, const std::string& way) {
  ::chmod(TestMachine::Host(path).c_str(), static_cast<mode_t>(std::strtol(way.c_str(), nullptr, 8)));
}

void LetOnlyTheOwnerWrite(const std::string& path) { ::chmod(TestMachine::Host(path).c_str(), 0640); }
