#include "conversion/convert_file.h"

#include <algorithm>
#include <memory>

#include "conversion/flatten_walk.h"
#include "conversion/read_ahead.h"
#include "conversion/result_writer.h"
#include "conversion/walk_thread.h"
#include "conversion/xml_reader.h"
#include "platform/input_file.h"

namespace tessaline {
namespace {

ConvertResult Failure(ConvertStatus status, std::string reason, long line = 0, long column = 0) {
  ConvertResult result;
  result.status = status;
  result.reason = std::move(reason);
  result.line = line;
  result.column = column;
  return result;
}

ConvertResult ParseFailure(const ParseError& error) {
  return Failure(ConvertStatus::ParseFailed, error.reason, error.line, error.column);
}

std::size_t FileSize(const InputFile& input) { return static_cast<std::size_t>(input.Size()); }

// Feeds the whole file to the reader. Returns false with result set when reading,
// parsing or the caller stopped it, or when more than limit bytes arrived.
bool ParseFile(InputFile& input, XmlReader& reader, const std::atomic<bool>* cancel, std::size_t pieceSize,
               std::uintmax_t limit, ConvertResult& result) {
  // A small file gets a buffer of its own size (one byte more, so the first read
  // sees the end): a fresh 1 MiB buffer per file costs more than a small file's parse.
  const std::size_t size = FileSize(input);
  if (size > limit) {
    result = Failure(ConvertStatus::OverLimit, "The file is larger than allowed here");
    return false;
  }
  std::size_t bufferSize = std::min(size + 1, pieceSize);
  // A file of several pieces is read on a thread of its own, a piece ahead.
  std::unique_ptr<ReadAhead> ahead;
  std::unique_ptr<char[]> buffer;
  if (size > pieceSize) {
    ahead = std::make_unique<ReadAhead>(input, pieceSize);
  } else {
    buffer.reset(new char[bufferSize]);
  }
  std::size_t total = 0;
  bool atEnd = false;
  while (!atEnd) {
    if (cancel != nullptr && cancel->load(std::memory_order_relaxed)) {
      result = Failure(ConvertStatus::Cancelled, "Cancelled");
      return false;
    }
    std::string_view piece;
    if (ahead != nullptr) {
      if (!ahead->Next(piece)) {
        result = Failure(ConvertStatus::ParseFailed, ahead->Reason());
        return false;
      }
    } else {
      const long got = input.Read(buffer.get(), bufferSize);
      if (got < 0) {
        result = Failure(ConvertStatus::ParseFailed, input.Reason());
        return false;
      }
      piece = std::string_view(buffer.get(), static_cast<std::size_t>(got));
    }
    if (piece.empty()) break;
    total += piece.size();
    if (total > limit) {
      result = Failure(ConvertStatus::OverLimit, "The file is larger than allowed here");
      return false;
    }
    // A short read that brings the file to its size is its end; no read for the 0.
    atEnd = ahead == nullptr && piece.size() < bufferSize && total == size;
    if (!reader.Feed(piece.data(), piece.size())) {
      result = ParseFailure(reader.Error());
      return false;
    }
    // A file that has grown since its size was taken is read on in whole pieces, not
    // in pieces of its old size.
    if (ahead == nullptr && total > size && bufferSize < pieceSize) {
      bufferSize = static_cast<std::size_t>(std::min<std::uintmax_t>(pieceSize, limit));
      buffer.reset(new char[bufferSize]);
    }
  }
  if (!reader.Finish()) {
    result = ParseFailure(reader.Error());
    return false;
  }
  return true;
}

// Parses a document of size bytes into the walk: parse(reader) feeds it all. A big
// document is walked on a second thread while the parser reads on; a small one is done
// sooner without starting one. Returns what parse returns.
template <class Parse>
bool Flatten(std::size_t size, std::size_t walkThreadAbove, ConvertToCSV& walk, bool attributes, Parse parse) {
  if (size <= walkThreadAbove) {
    XmlReader reader(walk, attributes);
    return parse(reader);
  }
  WalkThread walkThread(walk);
  XmlReader reader(walkThread, attributes);
  if (!parse(reader)) {
    walkThread.Stop();
    return false;
  }
  walkThread.Finish();
  return true;
}

// Parses the file into the walk, a piece at a time. Returns false with result set as
// ParseFile does.
bool FlattenFile(InputFile& input, ConvertToCSV& walk, bool attributes, const std::atomic<bool>* cancel,
                 std::size_t pieceSize, std::uintmax_t limit, ConvertResult& result) {
  if (pieceSize == 0) pieceSize = 1;
  return Flatten(FileSize(input), pieceSize, walk, attributes,
                 [&](XmlReader& reader) { return ParseFile(input, reader, cancel, pieceSize, limit, result); });
}

}  // namespace

ConvertResult ConvertFile(const std::string& inputPath, const std::string& outputPath,
                          const FlattenOptions& options, OutputEncoding encoding,
                          const std::atomic<bool>* cancel, std::size_t pieceSize, std::uintmax_t inputLimit,
                          OldResultQueue* oldResults) {
  InputFile input;
  if (!input.Open(inputPath)) return Failure(ConvertStatus::ParseFailed, input.Reason());

  ResultWriter writer(outputPath, encoding, input.Identity());
  writer.ReleaseOldResultOn(oldResults);
  // A result that can't be created doesn't stop the parse: a malformed file is
  // reported as such, whatever happens to its result.
  writer.Open();
  ConvertToCSV walk(options, writer);
  ConvertResult result;
  if (!FlattenFile(input, walk, options.Attributes, cancel, pieceSize, inputLimit, result)) {
    writer.Abandon();
    return result;
  }
  walk.Finish();
  // Read whole: a result that is this very file can now take its name on any system.
  input.Close();
  if (!writer.Failed()) writer.Commit();
  if (writer.Failed()) return Failure(ConvertStatus::WriteFailed, writer.Reason());
  return result;
}

ConvertResult ConvertFileToText(const std::string& inputPath, const FlattenOptions& options,
                                OutputEncoding encoding, std::string& text, std::size_t pieceSize) {
  text.clear();
  InputFile input;
  if (!input.Open(inputPath)) return Failure(ConvertStatus::ParseFailed, input.Reason());
  EncodingStringSink sink(encoding, text);
  ConvertToCSV walk(options, sink);
  ConvertResult result;
  if (!FlattenFile(input, walk, options.Attributes, nullptr, pieceSize, kNoInputLimit, result)) {
    text.clear();
    return result;
  }
  walk.Finish();
  if (sink.Failed()) {
    text.clear();
    return Failure(ConvertStatus::WriteFailed, sink.Reason());
  }
  return result;
}

ConvertResult ConvertBuffer(std::string_view document, const FlattenOptions& options, std::string& text,
                            std::size_t chunkSize, std::size_t walkThreadAbove) {
  text.clear();
  if (chunkSize == 0) chunkSize = 1;
  StringSink sink(text);
  ConvertToCSV walk(options, sink);
  ParseError error;
  const bool ok = Flatten(document.size(), walkThreadAbove, walk, options.Attributes, [&](XmlReader& reader) {
    bool fed = true;
    for (std::size_t at = 0; fed && at < document.size(); at += chunkSize) {
      fed = reader.Feed(document.data() + at, std::min(chunkSize, document.size() - at));
    }
    if (fed && reader.Finish()) return true;
    error = reader.Error();
    return false;
  });
  if (!ok) {
    text.clear();
    return ParseFailure(error);
  }
  walk.Finish();
  return {};
}

}  // namespace tessaline
