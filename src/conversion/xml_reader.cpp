#include "conversion/xml_reader.h"

#include "conversion/attribute_value.h"
#include "conversion/cdata_line_ends.h"
#include "conversion/entity_guard.h"
#include "conversion/event_recorder.h"
#include "conversion/libxml_internals.h"
#include "conversion/libxml_messages.h"
#include "conversion/tree_shaper.h"
#include "platform/xml_encodings.h"

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>

namespace tessaline {
namespace {

// Bytes needed before the parser is created, so that it can tell the encoding from a
// byte-order mark or the first characters.
constexpr std::size_t kDetectBytes = 4;

const QualifiedName kCommentName{{}, "#comment"};

std::string_view View(const xmlChar* text) {
  return text == nullptr ? std::string_view{} : std::string_view(reinterpret_cast<const char*>(text));
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// How many bytes at the end of a piece to keep back: from the first non-ASCII byte
// among the last four. The push parser takes a bad character that has fewer than four
// bytes after it for one cut off by the end of the piece, and then fails with a
// misleading message when more data comes; so it never gets one there.
std::size_t HeldTail(const char* data, std::size_t size) {
  std::size_t hold = 0;
  for (std::size_t k = 1; k <= 4 && k <= size; ++k) {
    if (static_cast<unsigned char>(data[size - k]) >= 0x80) hold = k;
  }
  return hold;
}

// Nothing a document names is ever fetched: no external DTD, no external entity.
xmlParserInputPtr RefuseExternalEntity(const char*, const char*, xmlParserCtxtPtr) { return nullptr; }

void IgnoreGenericError(void*, const char*, ...) {}

void InitialiseLibrary() {
  static std::once_flag once;
  std::call_once(once, [] {
    xmlInitParser();
    // Every error reaches us through the parser context; the library's own printing to
    // standard error would only add stray lines to the command-line tool's report.
    libxml::SetDefaultGenericErrorFunc(IgnoreGenericError);
    xmlSetExternalEntityLoader(RefuseExternalEntity);
    RegisterCodePageEncodings();
  });
}

// An open element's name as the parser gave it; prefix is null when there is none.
struct OpenName {
  const xmlChar* Prefix = nullptr;
  const xmlChar* Local = nullptr;
};

std::string JoinName(OpenName name) {
  if (name.Prefix == nullptr) return std::string(View(name.Local));
  return std::string(View(name.Prefix)) + ":" + std::string(View(name.Local));
}

}  // namespace

struct ReaderState {
  // Where the content goes: to the shaper, which turns it into the tree's nodes here,
  // or, for the walk on another thread, straight into event blocks (inline, as every
  // event passes there). One of the two is set.
  std::unique_ptr<TreeShaper> Shaper;
  EventRecorder* Recorder = nullptr;
  xmlSAXHandler Sax{};
  xmlParserCtxtPtr Ctxt = nullptr;
  std::string Head;  // the first bytes, until the parser can be created
  // The end of the last piece, kept back (see HeldTail).
  std::string Carry;
  std::string Joined;
  tessaline::EntityGuard EntityGuard;

  bool Failed = false;
  bool Finishing = false;
  // The parser found bytes that the input's encoding can't decode.
  bool Undecodable = false;
  // The last chunk, which only tells the parser that the input ends, is parsed; where the
  // parser stood before it.
  bool Terminating = false;
  libxml::Position BeforeEnd;
  // How many bytes the parser had not read yet then.
  std::size_t UnreadBeforeEnd = 0;
  ParseError Error;
  std::size_t BytesFed = 0;
  bool SawNonBlankInput = false;

  // The open elements: depth 1 is the root.
  int Depth = 0;
  bool RootSeen = false;
  std::array<OpenName, kMaxElementDepth + 1> Names{};

  // A CDATA section is open: its pieces went out, its end not yet.
  bool InCdata = false;
  tessaline::CdataLineEnds CdataLineEnds;

  // The document has declarations that are not read (an external subset, an external
  // parameter entity), so an entity it doesn't declare may be declared there.
  bool UnreadDeclarations = false;

  // Attributes are told as well as the content.
  bool KeepAttributes = false;

  // Where the document type declaration's internal subset opens (its "["), once its
  // name is read; the line is 0 without one.
  libxml::Position SubsetStart;

  explicit ReaderState(EventRecorder& r) : Recorder(&r) {}
  explicit ReaderState(XmlEventHandler& h) : Shaper(std::make_unique<TreeShaper>(h)) {}

  // Calls call with the content's destination.
  template <class Call>
  void Send(Call call) {
    if (Recorder != nullptr) {
      call(*Recorder);
    } else {
      call(*Shaper);
    }
  }

  void Fail(std::string reason, long line, long column) {
    if (Failed) return;
    Failed = true;
    Error.Reason = std::move(reason);
    Error.Line = line;
    Error.Column = column;
  }

  // Errors found in an entity's replacement text carry positions inside that text; the
  // place in the document is the reference.
  void FailHere(std::string reason) {
    const libxml::Position at = libxml::CurrentPosition(Ctxt);
    Fail(std::move(reason), at.Line, at.Column);
  }

  // Counts what an entity's replacement text produced; false once that is too much.
  bool Expand(void* ctx, std::size_t size) {
    if (ctx == Ctxt) return true;  // the document itself
    if (!EntityGuard.Add(size, BytesFed)) {
      FailHere(kEntityExpansionMessage);
      return false;
    }
    return true;
  }

  void Parse(const char* data, std::size_t size);
  void Chunk(const char* data, int size, bool terminate);

  void Characters(const char* data, std::size_t size) {
    CloseCdata();
    Send([&](auto& to) { to.Characters(std::string_view(data, size)); });
  }

  void CloseCdata() {
    if (!InCdata) return;
    InCdata = false;
    CdataLineEnds.EndSection();
    Send([](auto& to) { to.CdataEnd(); });
  }

  void StartElement(const xmlChar* prefix, const xmlChar* local, bool interned, int attributeCount, int defaulted,
                    const xmlChar** attributes) {
    CloseCdata();
    if (Depth == kMaxElementDepth) {
      FailHere("Excessive depth in document: elements nest more than " + std::to_string(kMaxElementDepth) +
               " levels deep");
      return;
    }
    ++Depth;
    RootSeen = true;
    Names[Depth] = {prefix, local};
    SpaceRule space = SpaceRule::Inherit;
    // Five pointers per attribute: local name, prefix, URI, value, end of value.
    for (int i = 0; i < attributeCount; ++i) {
      const xmlChar** attribute = attributes + 5 * i;
      if (libxml::IsXmlPrefix(attribute[1]) && View(attribute[0]) == "space") {
        const std::string_view value(reinterpret_cast<const char*>(attribute[3]),
                                     static_cast<std::size_t>(attribute[4] - attribute[3]));
        if (value == "preserve") space = SpaceRule::Preserve;
        if (value == "default") space = SpaceRule::Default;
      }
    }
    Send([&](auto& to) {
      to.StartElement(reinterpret_cast<const char*>(prefix), reinterpret_cast<const char*>(local), space,
                      interned);
    });
    if (KeepAttributes) Attributes(attributeCount - defaulted, attributes, interned);
  }

  // The attributes written in the start tag, in their order. The parser puts those it
  // adds from the document type's defaults after them, and namespace declarations
  // apart, so neither is among the first count.
  void Attributes(int count, const xmlChar** attributes, bool interned);

  void EndElement() {
    CloseCdata();
    Send([](auto& to) { to.EndElement(); });
    --Depth;
  }

  void Leaf(QualifiedName name, std::string_view value) {
    CloseCdata();
    Send([&](auto& to) {
      to.BeginLeaf(name);
      to.LeafData(value);
      to.EndLeaf();
    });
  }

  // A long CDATA section arrives in pieces (see EndsCdataSection).
  void Cdata(const xmlChar* value, int size) {
    const bool last = libxml::EndsCdataSection(Ctxt, value, size);
    InCdata = true;
    const std::string_view data = CdataLineEnds.Normalize(
        std::string_view(reinterpret_cast<const char*>(value), static_cast<std::size_t>(size)));
    Send([&](auto& to) { to.CdataData(data); });
    if (last) CloseCdata();
  }

  void ReportLibraryError(const xmlError* e) {
    if (Failed || e == nullptr) return;
    // An undeclared entity after a parameter entity reference, or beside an external
    // subset, breaks only validity. With every declaration read it is declared nowhere
    // and stands for nothing; with some left unread it may be declared there, and
    // leaving it out would lose its text.
    const bool undeclared = libxml::IsUndeclaredEntity(*e);
    // Other validity errors and warnings never refuse a document.
    if (undeclared ? !UnreadDeclarations : !libxml::RefusesDocument(*e)) return;
    const libxml::ErrorKind kind = libxml::Classify(*e);
    const xmlParserCtxtPtr from = libxml::ErrorContext(*e);
    // The push parser reads the internal subset only once its end is in. Up to 2.11 it
    // never does when the input ends first, and stands at its "[" then; later series
    // read the subset at the end of the input all the same and report a fault in it.
    // Either way the subset is not closed, told at its "[".
    if (SubsetStart.Line > 0 && !RootSeen && from == Ctxt && Finishing) {
      const libxml::Position at = libxml::ErrorPosition(*e);
      const bool stoodAtSubset = kind == libxml::ErrorKind::DocumentEnd && at.Line == SubsetStart.Line &&
                                 at.Column == SubsetStart.Column;
      if (stoodAtSubset || (Terminating && libxml::InDocumentType(Ctxt))) {
        Fail(kUnclosedDocumentTypeMessage, SubsetStart.Line, SubsetStart.Column);
        return;
      }
    }
    if (!undeclared && kind == libxml::ErrorKind::Undecodable) {
      // Told once the chunk is parsed, as when the parser stops without an error: the
      // declared encoding is known only then if the bytes follow the declaration.
      Undecodable = true;
      return;
    }
    std::string reason = RewordedMessage(*e, {.Parser = Ctxt,
                                              .Finishing = Finishing,
                                              .Terminating = Terminating,
                                              .Depth = Depth,
                                              .RootSeen = RootSeen,
                                              .SawNonBlankInput = SawNonBlankInput,
                                              .OpenElement = Depth > 0 ? JoinName(Names[Depth]) : std::string()});
    // Where the input ends the parser may have moved past the place to name.
    if (!undeclared && kind == libxml::ErrorKind::DocumentEnd && Finishing && Terminating &&
        UnreadBeforeEnd < 2 && libxml::kEndCheckReadsLastByte && (Depth > 0 || !RootSeen)) {
      Fail(std::move(reason), BeforeEnd.Line, BeforeEnd.Column);
      return;
    }
    if (!undeclared && kind == libxml::ErrorKind::CdataAtEnd && Terminating && Depth > 0) {
      const libxml::Position at = libxml::UnfinishedCdataPosition(BeforeEnd);
      Fail(std::move(reason), at.Line, at.Column);
      return;
    }
    if ((from != nullptr && from != Ctxt) || (from == Ctxt && libxml::InEntityContent(Ctxt))) {
      FailHere(std::move(reason));
    } else {
      libxml::Position at = libxml::ErrorPosition(*e);
      if (!InCdata) at = libxml::NeverAllowedCharacterPosition(*e, at);
      Fail(std::move(reason), at.Line, at.Column + libxml::ColumnShift(*e, Depth > 0));
    }
  }
};

namespace {

// Hands an attribute value's pieces on, counting what entities add to the document.
class AttributeDataSender final : public AttributeValueSink {
 public:
  explicit AttributeDataSender(ReaderState& state) : state_(state) {}
  bool Piece(std::string_view piece, bool fromEntity) override {
    if (fromEntity && !state_.Expand(nullptr, piece.size())) return false;
    state_.Send([&](auto& to) { to.AttributeData(piece); });
    return true;
  }

 private:
  ReaderState& state_;
};

}  // namespace

void ReaderState::Attributes(int count, const xmlChar** attributes, bool interned) {
  // Five pointers per attribute: local name, prefix, URI, value, end of value.
  for (int i = 0; i < count && !Failed; ++i) {
    const xmlChar** attribute = attributes + 5 * i;
    const std::string_view value(reinterpret_cast<const char*>(attribute[3]),
                                 static_cast<std::size_t>(attribute[4] - attribute[3]));
    // An element from an entity's replacement text (its names not the document's
    // own) adds its values to what entities produce.
    if (!interned && !Expand(nullptr, value.size())) return;
    const auto* prefix = reinterpret_cast<const char*>(attribute[1]);
    const auto* local = reinterpret_cast<const char*>(attribute[0]);
    if (!libxml::AttributeValueHasReferences(value)) {
      Send([&](auto& to) { to.Attribute(prefix, local, interned, value); });
      continue;
    }
    Send([&](auto& to) { to.StartAttribute(prefix, local, interned); });
    AttributeDataSender sender(*this);
    if (!ExpandAttributeValue(libxml::Declarations(Ctxt), value, sender) && !Failed) {
      FailHere(kEntityExpansionMessage);
    }
    Send([](auto& to) { to.EndAttribute(); });
  }
}

namespace {

ReaderState* State(void* ctx) {
  return static_cast<ReaderState*>(libxml::PrivateData(static_cast<xmlParserCtxtPtr>(ctx)));
}

// Entity replacement text is parsed in a context of its own; it shares our state.
// After the first error the context that still calls is stopped.
[[gnu::noinline]] ReaderState* ActiveSlow(xmlParserCtxtPtr ctxt, ReaderState* state, std::size_t size) {
  if (ctxt != state->Ctxt && !state->Failed) state->Expand(ctxt, size);
  if (state->Failed) {
    xmlStopParser(ctxt);
    return nullptr;
  }
  return state;
}

// The state to report an event to, or null when the event is to be ignored. Every
// event passes here, so the common case, the document itself, is kept short: the
// event's size, counted only for entities, is measured only then.
template <class Size>
inline ReaderState* Active(void* ctx, Size size) {
  auto* ctxt = static_cast<xmlParserCtxtPtr>(ctx);
  ReaderState* state = State(ctx);
  if (state == nullptr) return nullptr;
  if (ctxt == state->Ctxt && !state->Failed) [[likely]]
    return state;
  return ActiveSlow(ctxt, state, size());
}

inline ReaderState* Active(void* ctx) {
  return Active(ctx, [] { return std::size_t{0}; });
}

void OnStartElement(void* ctx, const xmlChar* localName, const xmlChar* prefix, const xmlChar*, int,
                    const xmlChar**, int attributeCount, int defaulted, const xmlChar** attributes) {
  ReaderState* state = Active(ctx, [&] { return View(prefix).size() + View(localName).size(); });
  if (state == nullptr) return;
  // The document's own names come from its parser's dictionary; an entity's parser
  // may have a dictionary of its own, freed before the document ends.
  state->StartElement(prefix, localName, ctx == state->Ctxt, attributeCount, defaulted, attributes);
}

void OnEndElement(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
  if (ReaderState* state = Active(ctx)) state->EndElement();
}

void OnCharacters(void* ctx, const xmlChar* data, int size) {
  ReaderState* state = Active(ctx, [size] { return static_cast<std::size_t>(size); });
  if (state == nullptr || state->Depth == 0) return;
  state->Characters(reinterpret_cast<const char*>(data), static_cast<std::size_t>(size));
}

void OnCdata(void* ctx, const xmlChar* data, int size) {
  ReaderState* state = Active(ctx, [size] { return static_cast<std::size_t>(size); });
  if (state == nullptr || state->Depth == 0) return;
  state->Cdata(data, size);
}

void OnComment(void* ctx, const xmlChar* value) {
  ReaderState* state = Active(ctx, [value] { return View(value).size(); });
  if (state == nullptr || state->Depth == 0) return;
  state->Leaf(kCommentName, View(value));
}

void OnProcessingInstruction(void* ctx, const xmlChar* target, const xmlChar* data) {
  ReaderState* state = Active(ctx, [target, data] { return View(target).size() + View(data).size(); });
  if (state == nullptr || state->Depth == 0) return;
  state->Leaf({{}, View(target)}, View(data));
}

// An external entity is never read, and leaving its reference out would lose data
// silently, so a document that uses one is refused.
xmlEntityPtr OnGetEntity(void* ctx, const xmlChar* name) {
  auto* ctxt = static_cast<xmlParserCtxtPtr>(ctx);
  // A failure inside an entity's content stops only the entity's parser; the
  // document's own would go on expanding every further reference in the piece
  // (100,000 references to a 100 KB entity took 20 seconds). Stopped and marked
  // not well-formed, it looks up no entity any more.
  ReaderState* state = State(ctx);
  if (state != nullptr && state->Failed) {
    libxml::StopAsMalformed(ctxt);
    return nullptr;
  }
  xmlEntityPtr entity = xmlSAX2GetEntity(ctx, name);
  if (entity != nullptr && entity->etype == XML_EXTERNAL_GENERAL_PARSED_ENTITY && !libxml::InDocumentType(ctxt)) {
    if (state != nullptr) {
      state->FailHere("Entity '" + std::string(View(name)) + "' is external; external entities are not loaded");
    }
  }
  return entity;
}

// An external parameter entity is never read, and so are the declarations it holds.
xmlEntityPtr OnGetParameterEntity(void* ctx, const xmlChar* name) {
  xmlEntityPtr entity = xmlSAX2GetParameterEntity(ctx, name);
  if (entity != nullptr && entity->etype == XML_EXTERNAL_PARAMETER_ENTITY) {
    if (ReaderState* state = State(ctx)) state->UnreadDeclarations = true;
  }
  return entity;
}

// Nor is an external subset, nor the declarations it holds.
void OnInternalSubset(void* ctx, const xmlChar* name, const xmlChar* publicId, const xmlChar* systemId) {
  xmlSAX2InternalSubset(ctx, name, publicId, systemId);
  ReaderState* state = State(ctx);
  if (state == nullptr) return;
  if (publicId != nullptr || systemId != nullptr) state->UnreadDeclarations = true;
  const auto ctxt = static_cast<xmlParserCtxtPtr>(ctx);
  if (libxml::AtInternalSubset(ctxt)) state->SubsetStart = libxml::CurrentPosition(ctxt);
}

xmlParserInputPtr OnResolveEntity(void*, const xmlChar*, const xmlChar*) { return nullptr; }

void OnError(void* ctx, libxml::Error error) {
  if (ctx == nullptr) return;
  if (ReaderState* state = State(ctx)) state->ReportLibraryError(error);
}

}  // namespace

XmlReader::XmlReader(XmlEventHandler& handler, bool attributes) : state_(new ReaderState(handler)) {
  state_->KeepAttributes = attributes;
  Initialise();
}

XmlReader::XmlReader(EventRecorder& recorder, bool attributes) : state_(new ReaderState(recorder)) {
  state_->KeepAttributes = attributes;
  Initialise();
}

void XmlReader::Initialise() {
  InitialiseLibrary();
  xmlSetGenericErrorFunc(nullptr, IgnoreGenericError);  // this thread's own setting
  xmlSAXHandler& sax = state_->Sax;
  // The library's own handlers keep the document type declaration and the entities
  // it declares; the content goes to us instead of into a tree.
  xmlSAXVersion(&sax, 2);
  sax.startElementNs = OnStartElement;
  sax.endElementNs = OnEndElement;
  sax.characters = OnCharacters;
  sax.ignorableWhitespace = OnCharacters;
  sax.cdataBlock = OnCdata;
  sax.comment = OnComment;
  sax.processingInstruction = OnProcessingInstruction;
  sax.getEntity = OnGetEntity;
  sax.getParameterEntity = OnGetParameterEntity;
  sax.internalSubset = OnInternalSubset;
  sax.resolveEntity = OnResolveEntity;
  sax.externalSubset = nullptr;
  sax.reference = nullptr;
  sax.serror = OnError;
  sax.warning = nullptr;
  sax.error = nullptr;
  sax.fatalError = nullptr;
}

XmlReader::~XmlReader() {
  if (state_->Ctxt != nullptr) libxml::FreeContext(state_->Ctxt);
  delete state_;
}

void ReaderState::Parse(const char* data, std::size_t size) {
  if (Failed) return;
  if (Ctxt == nullptr) {
    Head.append(data, size);
    if (Head.size() < kDetectBytes && !Finishing) return;
    // The first bytes go to the context creation so that it detects the encoding.
    const std::size_t first = Head.size() < kDetectBytes ? Head.size() : kDetectBytes;
    Ctxt = xmlCreatePushParserCtxt(&Sax, nullptr, Head.data(), static_cast<int>(first), nullptr);
    if (Ctxt == nullptr) {
      Fail("The XML parser could not be created", 0, 0);
      return;
    }
    libxml::SetPrivateData(Ctxt, this);
    // No network, never XML_PARSE_NOENT (it would load external entities) nor
    // XML_PARSE_HUGE (it would lift the guard against entity expansion bombs).
    xmlCtxtUseOptions(Ctxt, XML_PARSE_NONET);
    const std::string rest = Head.substr(first);
    Head.clear();
    if (!rest.empty()) Chunk(rest.data(), static_cast<int>(rest.size()), false);
    return;
  }
  // Pieces stay far below INT_MAX, but a caller may pass more. After an error the
  // parser stops at the next event.
  constexpr std::size_t kMaxPiece = 1 << 30;
  while (size > 0 && !Failed) {
    const std::size_t piece = size < kMaxPiece ? size : kMaxPiece;
    Chunk(data, static_cast<int>(piece), false);
    data += piece;
    size -= piece;
  }
}

// Bytes that the declared (or detected) encoding can't decode stop the parser without
// an error of its own: the library only prints a line and halts, and the document
// would pass as well-formed with everything after them left out.
void ReaderState::Chunk(const char* data, int size, bool terminate) {
  if (terminate) {
    Terminating = true;
    BeforeEnd = libxml::CurrentPosition(Ctxt);
    UnreadBeforeEnd = libxml::UnreadBytes(Ctxt);
  }
  const int code = xmlParseChunk(Ctxt, data, size, terminate ? 1 : 0);
  if (Failed) return;
  if (Undecodable || code == XML_ERR_INVALID_ENCODING || (!terminate && libxml::StoppedWithoutError(Ctxt))) {
    const libxml::Position at = Undecodable ? libxml::UndecodablePosition(Ctxt) : libxml::CurrentPosition(Ctxt);
    Fail(UndecodableMessage(Ctxt), at.Line, at.Column);
  }
}

bool XmlReader::Feed(const char* data, std::size_t size) {
  ReaderState& s = *state_;
  if (s.Failed) return false;
  if (!s.SawNonBlankInput) {
    for (std::size_t i = 0; i < size; ++i) {
      if (!IsBlank(data[i])) {
        s.SawNonBlankInput = true;
        break;
      }
    }
  }
  s.BytesFed += size;
  if (!s.Carry.empty()) {
    s.Joined.assign(s.Carry);
    s.Joined.append(data, size);
    s.Carry.clear();
    data = s.Joined.data();
    size = s.Joined.size();
  }
  const std::size_t hold = HeldTail(data, size);
  s.Parse(data, size - hold);
  s.Carry.assign(data + size - hold, hold);
  return !s.Failed;
}

bool XmlReader::Finish() {
  ReaderState& s = *state_;
  if (s.Failed) return false;
  s.Finishing = true;
  if (!s.Carry.empty() || s.Ctxt == nullptr) {
    const std::string piece = std::move(s.Carry);
    s.Carry.clear();
    s.Parse(piece.data(), piece.size());
    if (s.Failed) return false;
  }
  s.Chunk(nullptr, 0, true);
  if (!s.Failed && libxml::FoundFault(s.Ctxt)) {
    // Every error goes through OnError; this only guards against a silent one.
    const libxml::Position at = libxml::CurrentPosition(s.Ctxt);
    s.Fail("The document is not well-formed", at.Line, at.Column);
  }
  if (!s.Failed && !s.RootSeen) s.Fail("Document is empty", 1, 1);
  return !s.Failed;
}

bool XmlReader::Failed() const { return state_->Failed; }

const ParseError& XmlReader::Error() const { return state_->Error; }

}  // namespace tessaline
