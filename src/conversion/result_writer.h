// Writing one result file: encoded, into a temporary file beside it, and given the
// result's name only once everything succeeded.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "conversion/flatten_options.h"
#include "conversion/flatten_walk.h"
#include "conversion/text_encoder.h"
#include "platform/file_identity.h"
#include "platform/platform_traits.h"

namespace tessaline {

class OldResultQueue;
class WriteBehind;

// Where the result is made before it takes its name.
enum class TemporaryKind {
  // A file without a name in the result's folder (Linux's O_TMPFILE), linked in as
  // the result when no result exists yet; on a file system or a system without such
  // files (see platform/posix_file_calls.h), and on Windows, a named one.
  UnnamedWherePossible,
  // ".<name>.tessaline-XXXXXX" in the result's folder. Only the tests ask for it, to
  // cover on any file system the path that the others take.
  Named,
};

// Streams one result file. Open creates the temporary file in the result's folder;
// Commit gives it the result's name: a new result is linked in, an existing one is
// replaced by an exchange of names or a rename (on Windows, a move that replaces it).
// (result_writer_posix.cpp, result_writer_windows.cpp) Whatever fails, the temporary file goes away and an existing
// result keeps its content. After the first failure further writes are ignored and
// Reason() tells what happened.
class ResultWriter final : public TextSink {
 public:
  // input: the file the result is made from. When the result being replaced turns out
  // to be that very file, the new content is on disk before the old one loses its
  // name, and the old one's cache is left alone (it is still being read).
  ResultWriter(std::string path, OutputEncoding encoding, std::optional<FileIdentity> input = std::nullopt,
               TemporaryKind kind = TemporaryKind::UnnamedWherePossible);
  ~ResultWriter() override;
  ResultWriter(const ResultWriter&) = delete;
  ResultWriter& operator=(const ResultWriter&) = delete;

  // The result this one replaces is let go of on queue's thread (see OldResultQueue);
  // without a queue, right away.
  void ReleaseOldResultOn(OldResultQueue* queue) { oldResults_ = queue; }

  bool Open();
  void Write(std::string_view utf8) override;
  bool Commit();
  // Removes the temporary file; the result stays as it was.
  void Abandon();

  bool Failed() const { return failed_; }
  const std::string& Reason() const { return reason_; }
  // Empty while the temporary file has no name.
  const std::string& TemporaryPath() const { return temporaryPath_; }

 private:
  bool OpenUnnamed();
  bool OpenNamed();
  bool CommitUnnamed();
  bool CommitNamed();
  bool ReplaceResult();
  bool IsInput(const FileIdentity& identity) const;
  bool ResultIsInput() const;
  void Fail(std::string reason);
  // Closes fd_ (result_writer_posix.cpp, result_writer_windows.cpp).
  void CloseFile();
  void FailWithErrno(int error);
  void FailWithSystemError();
  bool WriteAll(const char* data, std::size_t size);
  // Writes data at the file's end; returns why it failed, or nothing. Runs on the
  // write-behind thread once there is one, so it touches only what that thread owns.
  std::string WriteOut(const char* data, std::size_t size);
  long LinesWritten();
  // Reads size bytes of the temporary file at offset: the count read, or -1.
  long ReadBack(std::size_t offset, char* data, std::size_t size);
  bool FlushBuffer();
  // Everything written, and no write-behind thread any more.
  bool FinishWrites();
  bool FinishWriteBehind();
  void StartWriteback();
  bool DropOldResultCache();

  std::string path_;
  std::string temporaryPath_;
  TextEncoder encoder_;
  std::optional<FileIdentity> input_;
  TemporaryKind kind_;
  OldResultQueue* oldResults_ = nullptr;
  NativeFile fd_ = kNoFile;
  bool unnamed_ = false;
  std::size_t written_ = 0;
  std::size_t writebackStarted_ = 0;
  // Whether a big result is handed to the disk as it grows (see StartWriteback);
  // decided once it is big enough to matter.
  enum class Writeback { Undecided, Early, Never };
  Writeback writeback_ = Writeback::Undecided;
  bool failed_ = false;
  bool committed_ = false;
  std::string reason_;
  std::string buffer_;
  // Writes the buffers of a big result while the next one is made (see FlushBuffer).
  // While it exists, the file's state (fd_'s position, written_, the writeback) is
  // its thread's.
  std::unique_ptr<WriteBehind> writeBehind_;
};

}  // namespace tessaline
