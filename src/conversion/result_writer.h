// Writing one result file: encoded, into a temporary file beside it, and given the
// result's name only once everything succeeded.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "conversion/conversion_options.h"
#include "conversion/flatten_walk.h"
#include "platform/file_identity.h"
#include "platform/native_file.h"

namespace tessaline {

class WriteBehind;

// Turns the walk's UTF-8 text into the bytes of the result. A character the encoding
// cannot hold stops it; it is never replaced by another.
class TextEncoder {
 public:
  explicit TextEncoder(OutputEncoding encoding);
  // An encoder for one code page (a Windows code page number; 65001 is UTF-8).
  static TextEncoder ForCodePage(unsigned codePage);
  OutputEncoding Encoding() const { return encoding_; }

  // Appends the encoded form of utf8 to out.
  bool Encode(std::string_view utf8, std::string& out);
  // After a failed Encode: what failed, given the lines the result held before the
  // piece (counted only then, so that encoding costs nothing extra).
  std::string FailureReason(long linesBefore) const;

 private:
  TextEncoder(OutputEncoding encoding, unsigned codePage) : encoding_(encoding), codePage_(codePage) {}
  bool EncodeInCodePage(std::string_view utf8, std::string& out);

  OutputEncoding encoding_;
  unsigned codePage_;  // the code page bytes are made in (65001 for UTF-8)
  std::string scratch_;
  char32_t failedCharacter_ = 0;
  long failedLineInPiece_ = 0;
};

// Collects the encoded result in a string (standard output, tests).
class EncodingStringSink final : public TextSink {
 public:
  EncodingStringSink(OutputEncoding encoding, std::string& text) : encoder_(encoding), text_(text) {}
  void Write(std::string_view utf8) override;
  bool Failed() const { return failed_; }
  const std::string& Reason() const { return reason_; }

 private:
  TextEncoder encoder_;
  std::string& text_;
  bool failed_ = false;
  std::string reason_;
};

// Where the result is made before it takes its name.
enum class TemporaryKind {
  // A file without a name in the result's folder (O_TMPFILE), linked in as the result
  // when no result exists yet; on a file system without such files, and on Windows,
  // a named one.
  UnnamedWherePossible,
  // ".<name>.tessaline-XXXXXX" in the result's folder.
  Named,
};

// Streams one result file. Open creates the temporary file in the result's folder;
// Commit gives it the result's name: a new result is linked in, an existing one is
// replaced by a rename (on Windows, a move that replaces it).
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
  void FailWithErrno(int error);
  void FailWithSystemError();
  bool WriteAll(const char* data, std::size_t size);
  // Writes data at the file's end; returns why it failed, or nothing. Runs on the
  // write-behind thread once there is one, so it touches only what that thread owns.
  std::string WriteOut(const char* data, std::size_t size);
  long LinesWritten();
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

struct WriteResult {
  bool ok = true;
  std::string reason;
};

// Creates or replaces the file at path with text (UTF-8), encoded as asked.
WriteResult WriteTextFile(std::string_view text, const std::string& path,
                          OutputEncoding encoding = OutputEncoding::SystemCodePage);

}  // namespace tessaline
