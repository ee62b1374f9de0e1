#include "conversion/convert_file.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>

#include "conversion/decompressor.h"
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
  result.Status = status;
  result.Reason = std::move(reason);
  result.Line = line;
  result.Column = column;
  return result;
}

ConvertResult ParseFailure(const ParseError& error) {
  return Failure(ConvertStatus::ParseFailed, error.Reason, error.Line, error.Column);
}

std::size_t FileSize(const InputFile& input) { return static_cast<std::size_t>(input.Size()); }

ConvertResult OverLimitFailure() {
  return Failure(ConvertStatus::OverLimit, "The file is larger than allowed here");
}

// Where the document's bytes come from: a small uncompressed file is read here, a
// piece at a time, into a buffer of its own size (one byte more, so the first read
// sees the end: a fresh 1 MiB buffer per file costs more than a small file's parse);
// a file of several pieces, a compressed file and standard input are read (and
// decompressed) on a thread of their own, a piece ahead.
struct Source {
  std::unique_ptr<ReadAhead> Ahead;
  std::unique_ptr<char[]> Buffer;
  std::size_t BufferSize = 0;
  std::size_t Size = 0;    // the file's size when it was opened
  std::string_view First;  // the first piece, read already
  bool HaveFirst = false;
};

// Opens the source. False with result set when the file can't be read or is over limit.
bool OpenSource(InputFile& input, std::size_t pieceSize, std::uintmax_t limit, Source& source,
                ConvertResult& result) {
  source.Size = FileSize(input);
  if (source.Size > limit) {
    result = OverLimitFailure();
    return false;
  }
  if (input.IsStandardInput() || source.Size > pieceSize) {
    source.Ahead = std::make_unique<ReadAhead>(input, pieceSize, limit);
    return true;
  }
  source.BufferSize = std::min(source.Size + 1, pieceSize);
  source.Buffer.reset(new char[source.BufferSize]);
  const long got = input.Read(source.Buffer.get(), source.BufferSize);
  if (got < 0) {
    result = Failure(ConvertStatus::ParseFailed, input.Reason());
    return false;
  }
  source.First = std::string_view(source.Buffer.get(), static_cast<std::size_t>(got));
  if (source.First.size() > limit) {
    result = OverLimitFailure();
    return false;
  }
  // A compressed file may inflate to any size: it goes the way of big files.
  if (DetectCompression(source.First) != Compression::None) {
    source.Ahead = std::make_unique<ReadAhead>(input, pieceSize, limit, source.First);
    source.Buffer.reset();
    source.First = {};
    return true;
  }
  source.HaveFirst = true;
  return true;
}

// Feeds the whole document to the reader. Returns false with result set when reading,
// parsing or the caller stopped it, or when more than limit bytes of the file arrived.
bool ParseFile(InputFile& input, Source& source, XmlReader& reader, const std::atomic<bool>* cancel,
               std::size_t pieceSize, std::uintmax_t limit, ConvertResult& result) {
  ReadAhead* const ahead = source.Ahead.get();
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
        result = ahead->OverLimit() ? OverLimitFailure() : Failure(ConvertStatus::ParseFailed, ahead->Reason());
        return false;
      }
    } else if (source.HaveFirst) {
      piece = source.First;
      source.HaveFirst = false;
    } else {
      const long got = input.Read(source.Buffer.get(), source.BufferSize);
      if (got < 0) {
        result = Failure(ConvertStatus::ParseFailed, input.Reason());
        return false;
      }
      piece = std::string_view(source.Buffer.get(), static_cast<std::size_t>(got));
    }
    if (piece.empty()) break;
    if (ahead == nullptr) {
      // The read-ahead thread counts the file's bytes itself (a compressed file's
      // pieces are not the file's).
      total += piece.size();
      if (total > limit) {
        result = OverLimitFailure();
        return false;
      }
      // A short read that brings the file to its size is its end; no read for the 0.
      atEnd = piece.size() < source.BufferSize && total == source.Size;
    }
    if (!reader.Feed(piece.data(), piece.size())) {
      result = ParseFailure(reader.Error());
      return false;
    }
    // A file that has grown since its size was taken is read on in whole pieces, not
    // in pieces of its old size.
    if (ahead == nullptr && total > source.Size && source.BufferSize < pieceSize) {
      source.BufferSize = static_cast<std::size_t>(std::min<std::uintmax_t>(pieceSize, limit));
      source.Buffer.reset(new char[source.BufferSize]);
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
bool FlattenFile(InputFile& input, ConvertToCSV& walk, const ConvertRequest& request, ConvertResult& result) {
  const std::size_t pieceSize = request.PieceSize == 0 ? 1 : request.PieceSize;
  const std::uintmax_t limit = request.InputLimit;
  const std::atomic<bool>* cancel = request.Cancel;
  const bool attributes = request.Flatten.Attributes;
  Source source;
  if (!OpenSource(input, pieceSize, limit, source, result)) return false;
  // What comes through the read-ahead thread is walked on a thread too: its size is
  // not known before (standard input, a compressed file) or it is big.
  const std::size_t size = source.Ahead != nullptr ? SIZE_MAX : source.Size;
  return Flatten(size, pieceSize, walk, attributes, [&](XmlReader& reader) {
    return ParseFile(input, source, reader, cancel, pieceSize, limit, result);
  });
}

// Opens a path, or standard input for kStandardInputPath.
bool OpenInput(InputFile& input, const std::string& path) {
  return path == kStandardInputPath ? input.OpenStandardInput() : input.Open(path);
}

}  // namespace

ConvertResult ConvertFile(const ConvertRequest& request) {
  InputFile input;
  if (!OpenInput(input, request.InputPath)) return Failure(ConvertStatus::ParseFailed, input.Reason());

  ResultWriter writer(request.OutputPath, request.Encoding,
                      input.IsStandardInput() ? std::nullopt : std::optional<FileIdentity>(input.Identity()));
  writer.ReleaseOldResultOn(request.OldResults);
  // A result that can't be created doesn't stop the parse: a malformed file is
  // reported as such, whatever happens to its result.
  writer.Open();
  ConvertToCSV walk(request.Flatten, writer);
  ConvertResult result;
  if (!FlattenFile(input, walk, request, result)) {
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

ConvertResult ConvertFileToText(const ConvertRequest& request, std::string& text) {
  text.clear();
  InputFile input;
  if (!OpenInput(input, request.InputPath)) return Failure(ConvertStatus::ParseFailed, input.Reason());
  EncodingStringSink sink(request.Encoding, text);
  ConvertToCSV walk(request.Flatten, sink);
  ConvertResult result;
  if (!FlattenFile(input, walk, request, result)) {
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
