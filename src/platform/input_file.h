// An input file open for reading. Only regular files are read by name: a FIFO or a
// device could block the conversion for ever. On Windows the file is shared for reading,
// writing and deleting, so that a result written over its own input can replace it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/file_identity.h"

namespace tessaline {

class InputFile {
 public:
  InputFile() = default;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile();

  // False with Reason() set when the path can't be opened or is not a regular file.
  bool Open(const std::string& path);

  // Reads standard input instead, whatever it is: a pipe, a file or a terminal (it is
  // asked for by name, so blocking on it is what the user wants). Size() is 0 and
  // Identity() empty; Close() leaves the descriptor open.
  bool OpenStandardInput();
  bool IsStandardInput() const { return standardInput_; }

  // Reads the next piece into buffer; 0 at the end, -1 on failure (Reason() tells why).
  // May be called from another thread than Open, one thread at a time.
  long Read(char* buffer, std::size_t size);

  // Closes the file once it has been read (a result may then replace it).
  void Close();

  std::uint64_t Size() const { return size_; }
  const FileIdentity& Identity() const { return identity_; }
  const std::string& Reason() const { return reason_; }

 private:
  bool Fail(std::string reason);

  std::intptr_t handle_ = -1;  // a descriptor, or a Windows handle
  std::uint64_t size_ = 0;
  FileIdentity identity_;
  std::string reason_;
  bool standardInput_ = false;
};

}  // namespace tessaline
