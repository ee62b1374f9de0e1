// Converting one XML file into its flat text result.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "conversion/flatten_options.h"

namespace tessaline {

class OldResultQueue;

enum class ConvertStatus {
  Converted,    // the result was written whole
  ParseFailed,  // the input could not be read or is not well-formed; nothing written
  WriteFailed,  // the result could not be written; an existing result is untouched
  Cancelled,    // stopped on request; nothing written
  OverLimit,    // more of the input arrived than the caller allowed; nothing written
};

struct ConvertResult {
  ConvertStatus Status = ConvertStatus::Converted;
  std::string Reason;  // what went wrong, in one line
  long Line = 0;       // 1-based position of a parse error (0 when the file could not be read)
  long Column = 0;

  bool Ok() const { return Status == ConvertStatus::Converted; }
};

// The input goes to the parser in pieces of this many bytes; a document of more than
// one piece is walked on a second thread while the parser reads on. The programs keep
// this size; tests pass small ones to take small documents down the second path.
inline constexpr std::size_t kPieceSize = 1 << 20;

// The input path that stands for standard input: read once, to its end, whatever it
// is (a pipe, a file, a terminal). Compressed input is decompressed wherever it comes
// from (see decompressor.h); the growing-file limit counts the file's own bytes.
inline constexpr const char* kStandardInputPath = "-";

inline constexpr std::uintmax_t kNoInputLimit = std::numeric_limits<std::uintmax_t>::max();

// One file to convert and how.
struct ConvertRequest {
  std::string InputPath{};   // kStandardInputPath for standard input
  std::string OutputPath{};  // the result's path (ConvertFile only)
  FlattenOptions Flatten{};
  OutputEncoding Encoding = OutputEncoding::SystemCodePage;
  // When given, polled between chunks of input (Cancelled).
  const std::atomic<bool>* Cancel = nullptr;
  std::size_t PieceSize = kPieceSize;
  // Reading stops as soon as more than this many bytes have arrived (OverLimit),
  // whatever size the file had when it was looked at: a file may grow while it is read.
  std::uintmax_t InputLimit = kNoInputLimit;
  // A result this one replaces is let go of on this queue's thread when one is given
  // (see OldResultQueue; ConvertFile only).
  OldResultQueue* OldResults = nullptr;
};

// Parses, flattens and writes one file. The result is written to a temporary file in
// the output's folder and given the name OutputPath only when everything succeeded.
ConvertResult ConvertFile(const ConvertRequest& request);

// Parses and flattens one file into memory, encoded as asked (standard output, tests).
ConvertResult ConvertFileToText(const ConvertRequest& request, std::string& text);

// Flattens a document held in memory, fed to the parser in pieces of chunkSize bytes
// (tests feed one byte at a time); a document longer than walkThreadAbove bytes is
// walked on a second thread, as a file of more than one piece is. text receives the
// UTF-8 result.
ConvertResult ConvertBuffer(std::string_view document, const FlattenOptions& options, std::string& text,
                            std::size_t chunkSize = kPieceSize, std::size_t walkThreadAbove = kPieceSize);

}  // namespace tessaline
