/*
 * Builds the helper's command line from the quoted path, adding the word share only for
 * ReadingAndWriting.
 */
#include "tests/support/file_holder.h"

#include "platform/windows/paths.h"

FileHolder::FileHolder(const std::string& path, Sharing sharing)
    : helper_(L"\"" + HostPath(path) + L"\"" + (sharing == Sharing::ReadingAndWriting ? L" share" : L"")) {}
