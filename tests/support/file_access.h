#pragma once
// Who may change a file besides its owner: on Linux its group or the world,
// by its mode; on Windows another group, by an entry of its access list.
#include <string>
#include <vector>

// The ways of letting others change a file that the tests try, by name.
std::vector<std::string> WaysForOthersToWrite();
void LetOthersWrite(const std::string& path, const std::string& way);
// Only the owner (and on Windows the system and the administrators) may change it.
void LetOnlyTheOwnerWrite(const std::string& path);
