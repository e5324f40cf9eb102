/*
 * Keeps a descriptor opened with O_APPEND, so each write lands at the file's current end even when
 * others have lengthened it. The value -1 marks both a refused open and a closed writer.
 */
#include <fcntl.h>
#include <unistd.h>

#include "platform/windows/paths.h"
#include "tests/support/open_writer.h"

// O_CLOEXEC keeps a program started meanwhile from inheriting the descriptor and holding the file
// open after Close.
OpenWriter::OpenWriter(const std::string& path)
    : handle_(::open(HostPath(path).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644)) {}

OpenWriter::~OpenWriter() { Close(); }

// A short write counts as a failure, though its bytes are in the file.
bool OpenWriter::Write(const std::string& bytes) {
  return ::write(static_cast<int>(handle_), bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

void OpenWriter::Close() {
  if (handle_ != -1) ::close(static_cast<int>(handle_));
  handle_ = -1;
}
