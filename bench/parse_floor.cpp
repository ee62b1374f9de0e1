// The parse-only floor: libxml2's SAX2 push parser fed in 1 MiB chunks, with handlers
// that do nothing. No conversion can be faster than this on the same parser.
//   parse_floor FILE...
// Exit status 1 when a file is missing or not well-formed.
#include <fcntl.h>
#include <libxml/parser.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

namespace {

constexpr std::size_t kChunk = 1 << 20;

void NoStart(void*, const xmlChar*, const xmlChar*, const xmlChar*, int, const xmlChar**, int, int,
             const xmlChar**) {}
void NoEnd(void*, const xmlChar*, const xmlChar*, const xmlChar*) {}
void NoText(void*, const xmlChar*, int) {}
void NoComment(void*, const xmlChar*) {}
void NoInstruction(void*, const xmlChar*, const xmlChar*) {}

bool ParseFile(const char* path, xmlSAXHandler& handler, std::vector<char>& buffer) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    std::perror(path);
    return false;
  }
  // The first bytes go in with the context, so the parser can detect the encoding.
  ssize_t n = ::read(fd, buffer.data(), 4);
  if (n < 0) n = 0;
  xmlParserCtxtPtr ctxt = xmlCreatePushParserCtxt(&handler, nullptr, buffer.data(), static_cast<int>(n), path);
  if (ctxt == nullptr) {
    std::fprintf(stderr, "%s: cannot create a parser\n", path);
    ::close(fd);
    return false;
  }
  xmlCtxtUseOptions(ctxt, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  bool ok = true;
  for (;;) {
    n = ::read(fd, buffer.data(), buffer.size());
    if (n < 0) {
      std::perror(path);
      ok = false;
      break;
    }
    if (xmlParseChunk(ctxt, buffer.data(), static_cast<int>(n), n == 0) != 0) break;
    if (n == 0) break;
  }
  if (ok && !ctxt->wellFormed) {
    const xmlError* error = xmlCtxtGetLastError(ctxt);
    std::fprintf(stderr, "%s:%d: %s", path, error ? error->line : 0,
                 error && error->message ? error->message : "not well-formed\n");
    ok = false;
  }
  if (ctxt->myDoc) xmlFreeDoc(ctxt->myDoc);
  xmlFreeParserCtxt(ctxt);
  ::close(fd);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: parse_floor FILE...\n");
    return 2;
  }
  xmlInitParser();
  xmlSAXHandler handler;
  xmlSAXVersion(&handler, 2);
  handler.startElementNs = NoStart;
  handler.endElementNs = NoEnd;
  handler.characters = NoText;
  handler.ignorableWhitespace = NoText;
  handler.cdataBlock = NoText;
  handler.comment = NoComment;
  handler.processingInstruction = NoInstruction;

  std::vector<char> buffer(kChunk);
  int status = 0;
  for (int i = 1; i < argc; ++i)
    if (!ParseFile(argv[i], handler, buffer)) status = 1;
  xmlCleanupParser();
  return status;
}
