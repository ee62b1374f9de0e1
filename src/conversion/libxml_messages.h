// The reader's wording of libxml2's errors: one line each, the same in every release
// series, and reworded where the library's own text misleads (a document that simply
// stops is not "extra content at the end of the document").
#pragma once

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <string>

namespace tessaline {

// What the reader's own entity guard says, worded as the library's guard words it.
inline constexpr const char* kEntityExpansionMessage =
    "Detected an entity reference loop or an excessive entity expansion";

// A document type declaration whose internal subset the input ends in.
inline constexpr const char* kUnclosedDocumentTypeMessage =
    "Premature end of data: the document type declaration is not closed";

// Where the reader stood when the library reported an error.
struct ErrorSituation {
  xmlParserCtxtPtr Parser = nullptr;
  bool Finishing = false;    // the input has ended
  bool Terminating = false;  // the last chunk, which only tells the end, is being parsed
  int Depth = 0;             // open elements; 1 inside the root
  bool RootSeen = false;
  bool SawNonBlankInput = false;
  std::string OpenElement;  // the innermost open element's name, when Depth > 0
};

// The reason the reader gives for a library error that refuses the document. Bytes
// the input's encoding can't decode are told apart by the reader (see
// UndecodableMessage), and never reach this.
std::string RewordedMessage(const xmlError& error, const ErrorSituation& situation);

// Bytes the input's encoding can't decode, naming the encoding where it is known.
std::string UndecodableMessage(xmlParserCtxtPtr parser);

}  // namespace tessaline
