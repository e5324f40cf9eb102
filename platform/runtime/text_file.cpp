// The parts of the text file that are the same on both systems.
#include "platform/runtime/text_file.h"

#include "platform/runtime/exceptions.h"

namespace {
// Both the size of one read and the fill level at which Write flushes.
constexpr std::size_t kBufferSize = 4096;
}

// Text still in the buffer is dropped, not written: call Close first to keep it and to learn of a
// failure.
TextFile::~TextFile() { ReleaseHandle(); }

void TextFile::Assign(const std::string& path) {
  ReleaseHandle();
  path_ = path;
  buffer_.clear();
  readPos_ = 0;
}

void TextFile::Fail(const std::string& what, TOSError error) const {
  throw EInOutError(what + " \"" + path_ + "\". " + SysErrorMessage(error));
}

void TextFile::Open(bool writing, const char* failure) {
  // Assigning the same path again releases a handle still open and empties the buffer and read
  // position.
  Assign(path_);
  writing_ = writing;
  if (const TOSError error = OpenHandle(writing)) Fail(failure, error);
}

void TextFile::Rewrite() { Open(true, "Cannot create file"); }

void TextFile::Reset() { Open(false, "Cannot open file"); }

bool TextFile::FillBuffer() {
  // Moves the unread text to offset 0, so positions the caller holds must be worked out anew.
  buffer_.erase(0, readPos_);
  readPos_ = 0;
  char chunk[kBufferSize];
  std::size_t n = 0;
  if (const TOSError error = ReadSome(chunk, sizeof chunk, n)) Fail("Cannot read file", error);
  buffer_.append(chunk, n);
  return n > 0;
}

std::string TextFile::ReadLn() {
  if (!IsOpen() || writing_) Fail("File not open for input", kNotOpen);
  for (std::size_t scanned = readPos_;;) {
    std::size_t end = buffer_.find_first_of("\r\n", scanned);
    // A CR that is the last buffered byte is left undecided, since its LF may come with the next
    // chunk. This also keeps buffer_[end + 1] below in range.
    if (end != std::string::npos && !(buffer_[end] == '\r' && end + 1 == buffer_.size())) {
      std::string line = buffer_.substr(readPos_, end - readPos_);
      readPos_ = end + ((buffer_[end] == '\r' && buffer_[end + 1] == '\n') ? 2 : 1);
      return line;
    }
    std::size_t consumed = buffer_.size() - readPos_;
    if (!FillBuffer()) {
      std::string line = buffer_.substr(readPos_);
      // No more bytes will come, so a CR held back above ends this line.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      readPos_ = buffer_.size();
      return line;
    }
    // Unread text now starts at 0 and its first `consumed` bytes were searched. With "ab\r" held,
    // the search resumes at 2, to judge the CR with what follows it.
    scanned = consumed > 0 && buffer_[consumed - 1] == '\r' ? consumed - 1 : consumed;
  }
}

void TextFile::Write(std::string_view text) {
  if (!IsOpen() || !writing_) Fail("File not open for output", kNotOpen);
  buffer_ += text;
  if (buffer_.size() >= kBufferSize) Flush();
}

void TextFile::Flush() {
  if (!IsOpen() || !writing_) return;
  const char* data = buffer_.data();
  std::size_t size = buffer_.size();
  while (size > 0) {
    std::size_t n = 0;
    if (const TOSError error = WriteSome(data, size, n)) {
      // Dropped so that a later Flush or Close does not write the same text again.
      buffer_.clear();
      Fail("Cannot write file", error);
    }
    // WriteSome may take less than it was offered; the loop hands over the rest.
    data += n;
    size -= n;
  }
  buffer_.clear();
}

void TextFile::Close() {
  if (!IsOpen()) return;
  try {
    Flush();
  } catch (...) {
    // The handle is released even if the flush fails, and the flush error is the one reported.
    ReleaseHandle();
    throw;
  }
  if (const TOSError error = ReleaseHandle()) Fail("Cannot close file", error);
}
