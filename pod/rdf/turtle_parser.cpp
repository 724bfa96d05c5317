#include "pod/rdf/turtle_parser.h"

#include <serd/serd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>

#include "pod/base/utf8.h"

namespace nightdial {
namespace {

std::string nodeText(const SerdNode* node) {
  return std::string(reinterpret_cast<const char*>(node->buf), node->n_bytes);
}

bool startsWithDigitAfter(std::string_view label, char first) {
  return label.size() >= 2 && label[0] == first && label[1] >= '0' && label[1] <= '9';
}

// serd reads a NUL byte as the end of its input, which would cut a document
// short without an error. A raw NUL is only valid inside a string literal
// (and in comments), where the escape \u0000 means the same character, so it
// is written as that escape. Where the NUL follows an unpaired backslash it
// was never valid; U+0001 keeps it invalid there.
std::string withoutRawNul(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\0') {
      out.push_back(text[i]);
      continue;
    }
    std::size_t backslashes = 0;
    for (std::size_t j = i; j > 0 && text[j - 1] == '\\'; --j) ++backslashes;
    if (backslashes % 2 == 1) {
      out.push_back('\x01');
    } else {
      out += "\\u0000";
    }
  }
  return out;
}

// RFC 3986 section 5.2.4. serd merges a relative reference with its base
// but leaves "." and ".." segments in the path, so they are removed here.
std::string removeDotSegments(std::string input) {
  std::string output;
  auto dropLastSegment = [&output]() {
    const auto slash = output.rfind('/');
    output.erase(slash == std::string::npos ? 0 : slash);
  };
  while (!input.empty()) {
    if (input.starts_with("../")) {
      input.erase(0, 3);
    } else if (input.starts_with("./")) {
      input.erase(0, 2);
    } else if (input.starts_with("/./")) {
      input.erase(0, 2);
    } else if (input == "/.") {
      input = "/";
    } else if (input.starts_with("/../")) {
      input.erase(0, 3);
      dropLastSegment();
    } else if (input == "/..") {
      input = "/";
      dropLastSegment();
    } else if (input == "." || input == "..") {
      input.clear();
    } else {
      const auto next = input.find('/', input[0] == '/' ? 1 : 0);
      output += input.substr(0, next);
      input.erase(0, next == std::string::npos ? input.size() : next);
    }
  }
  return output;
}

// Removes the dot segments from the path of an absolute IRI.
std::string normalisePath(const std::string& iri) {
  const auto colon = iri.find(':');
  if (colon == std::string::npos) return iri;
  std::size_t pathStart = colon + 1;
  if (iri.compare(pathStart, 2, "//") == 0) {
    pathStart = iri.find_first_of("/?#", pathStart + 2);
    if (pathStart == std::string::npos) return iri;
  }
  const auto pathEnd = std::min(iri.find_first_of("?#", pathStart), iri.size());
  return iri.substr(0, pathStart) + removeDotSegments(iri.substr(pathStart, pathEnd - pathStart)) +
         iri.substr(pathEnd);
}

// serd reads nested blank nodes and collections recursively, so a document
// nested deeply enough (tens of thousands of "[" or "(") overflows the stack.
// This scan skips strings, IRIs and comments the way the grammar does and
// reports the deepest nesting; a malformed document may be miscounted, but
// serd then refuses it anyway.
std::size_t nestingDepth(std::string_view text) {
  std::size_t depth = 0;
  std::size_t deepest = 0;
  std::size_t i = 0;
  auto skipString = [&](char quote) {
    const bool longForm = text.substr(i, 3) == std::string(3, quote);
    i += longForm ? 3 : 1;
    while (i < text.size()) {
      if (text[i] == '\\') {
        i += 2;
      } else if (longForm ? text.substr(i, 3) == std::string(3, quote) : text[i] == quote) {
        i += longForm ? 3 : 1;
        return;
      } else if (!longForm && (text[i] == '\n' || text[i] == '\r')) {
        return;
      } else {
        ++i;
      }
    }
  };
  while (i < text.size()) {
    const char c = text[i];
    if (c == '"' || c == '\'') {
      skipString(c);
    } else if (c == '<') {
      const auto close = text.find_first_of(">\n", i + 1);
      i = close == std::string_view::npos ? text.size() : close + 1;
    } else if (c == '#') {
      const auto eol = text.find_first_of("\r\n", i);
      i = eol == std::string_view::npos ? text.size() : eol;
    } else if (c == '\\') {
      i += 2;
    } else {
      if (c == '[' || c == '(') {
        deepest = std::max(deepest, ++depth);
      } else if ((c == ']' || c == ')') && depth > 0) {
        --depth;
      }
      ++i;
    }
  }
  return deepest;
}

constexpr std::size_t maxNestingDepth = 1000;

class Reader {
 public:
  Reader(std::string_view baseUri, std::string_view text) : _base(baseUri) {
    // serd renames a labelled node "b<digit>…" to "B<digit>…" so that it
    // cannot meet the labels it makes up for anonymous nodes ("b1", "b2",
    // …). When the document itself has no "_:B<digit>" label, every such
    // name can be turned back into the label the document gave.
    for (std::size_t at = text.find("_:B"); at != std::string_view::npos; at = text.find("_:B", at + 1)) {
      if (at + 3 < text.size() && text[at + 3] >= '0' && text[at + 3] <= '9') {
        _documentHasUpperLabels = true;
        break;
      }
    }
  }

  static SerdStatus onBase(void* handle, const SerdNode* uri) {
    auto* self = static_cast<Reader*>(handle);
    self->_base = self->resolve(nodeText(uri));
    return SERD_SUCCESS;
  }

  static SerdStatus onPrefix(void* handle, const SerdNode* name, const SerdNode* uri) {
    auto* self = static_cast<Reader*>(handle);
    self->_prefixes[nodeText(name)] = self->resolve(nodeText(uri));
    return SERD_SUCCESS;
  }

  static SerdStatus onStatement(void* handle, SerdStatementFlags, const SerdNode*, const SerdNode* subject,
                                const SerdNode* predicate, const SerdNode* object, const SerdNode* datatype,
                                const SerdNode* language) {
    auto* self = static_cast<Reader*>(handle);
    RdfTriple triple;
    if (!self->toTerm(subject, triple.subject) || !self->toTerm(predicate, triple.predicate) ||
        !self->toTerm(object, triple.object)) {
      return SERD_ERR_BAD_SYNTAX;
    }
    if (triple.object.isLiteral()) {
      if (datatype && datatype->type != SERD_NOTHING) {
        RdfTerm type;
        if (!self->toTerm(datatype, type) || !type.isIri()) return SERD_ERR_BAD_SYNTAX;
        triple.object.datatype = type.value;
      }
      if (language && language->type != SERD_NOTHING) triple.object.language = nodeText(language);
    }
    self->_triples.push_back(std::move(triple));
    return SERD_SUCCESS;
  }

  static SerdStatus onError(void* handle, const SerdError* error) {
    auto* self = static_cast<Reader*>(handle);
    if (self->_error) return SERD_SUCCESS;
    char buffer[512];
    va_list args;
    va_copy(args, *error->args);
    std::vsnprintf(buffer, sizeof buffer, error->fmt, args);
    va_end(args);
    std::string message(buffer);
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
    self->fail("line " + std::to_string(error->line) + ": " + message);
    return SERD_SUCCESS;
  }

  void fail(std::string message) {
    if (!_error) _error = std::move(message);
  }
  const std::optional<std::string>& error() const { return _error; }

  std::vector<RdfTriple> takeTriples() {
    relabelBlankNodes();
    return std::move(_triples);
  }

 private:
  std::string resolve(const std::string& iri) const {
    if (_base.empty() || serd_uri_string_has_scheme(reinterpret_cast<const uint8_t*>(iri.c_str()))) {
      return iri;
    }
    SerdURI base;
    serd_uri_parse(reinterpret_cast<const uint8_t*>(_base.c_str()), &base);
    SerdNode resolved = serd_node_new_uri_from_string(reinterpret_cast<const uint8_t*>(iri.c_str()), &base, nullptr);
    std::string out = nodeText(&resolved);
    serd_node_free(&resolved);
    return normalisePath(out);
  }

  bool toTerm(const SerdNode* node, RdfTerm& term) {
    std::string text = nodeText(node);
    if (!isValidUtf8(text)) {
      fail("invalid UTF-8 or an escaped surrogate in a node");
      return false;
    }
    switch (node->type) {
      case SERD_LITERAL:
        term.kind = RdfTerm::Kind::literal;
        term.value = std::move(text);
        return true;
      case SERD_URI:
        term.kind = RdfTerm::Kind::iri;
        term.value = resolve(text);
        return true;
      case SERD_CURIE:
        return expand(text, term);
      case SERD_BLANK:
        term.kind = RdfTerm::Kind::blank;
        term.value = std::move(text);
        return true;
      default:
        fail("unexpected kind of node");
        return false;
    }
  }

  bool expand(const std::string& curie, RdfTerm& term) {
    const auto colon = curie.find(':');
    if (colon == std::string::npos) {
      fail("\"" + curie + "\" is neither a prefixed name nor a keyword");
      return false;
    }
    const auto ns = _prefixes.find(curie.substr(0, colon));
    if (ns == _prefixes.end()) {
      fail("undeclared prefix \"" + curie.substr(0, colon) + ":\"");
      return false;
    }
    term.kind = RdfTerm::Kind::iri;
    term.value = ns->second + unescapeLocal(curie.substr(colon + 1));
    return true;
  }

  // Drops the backslash of the local-name escapes (\_ \~ \. \- \! …) in case
  // the reader hands a local name over still escaped.
  static std::string unescapeLocal(const std::string& local) {
    std::string out;
    out.reserve(local.size());
    for (std::size_t i = 0; i < local.size(); ++i) {
      if (local[i] == '\\' && i + 1 < local.size()) ++i;
      out.push_back(local[i]);
    }
    return out;
  }

  void relabelBlankNodes() {
    std::set<std::string> documentLabels;
    auto isGenerated = [](const std::string& label) { return startsWithDigitAfter(label, 'b'); };
    auto documentLabel = [this](const std::string& label) {
      if (!_documentHasUpperLabels && startsWithDigitAfter(label, 'B')) return "b" + label.substr(1);
      return label;
    };
    for (const auto& t : _triples) {
      for (const RdfTerm* term : {&t.subject, &t.object}) {
        if (term->isBlank() && !isGenerated(term->value)) documentLabels.insert(documentLabel(term->value));
      }
    }
    // Anonymous nodes get "genid" + serd's number, with the prefix made
    // longer until no labelled node of the document starts with it.
    std::string prefix = "genid";
    auto clashes = [&documentLabels](const std::string& p) {
      auto it = documentLabels.lower_bound(p);
      return it != documentLabels.end() && it->compare(0, p.size(), p) == 0;
    };
    while (clashes(prefix)) prefix += "x";
    for (auto& t : _triples) {
      for (RdfTerm* term : {&t.subject, &t.object}) {
        if (!term->isBlank()) continue;
        term->value = isGenerated(term->value) ? prefix + term->value.substr(1) : documentLabel(term->value);
      }
    }
  }

  std::string _base;
  std::unordered_map<std::string, std::string> _prefixes;
  std::vector<RdfTriple> _triples;
  std::optional<std::string> _error;
  bool _documentHasUpperLabels = false;
};

}  // namespace

std::vector<RdfTriple> parseRdf(std::string_view text, std::string_view baseUri, RdfSyntax syntax) {
  if (!isValidUtf8(text)) throw TurtleParseError("Invalid Turtle: the document is not valid UTF-8");
  // serd reads past the end of an empty string; an empty document simply
  // holds no triples.
  if (text.empty()) return {};
  if (nestingDepth(text) > maxNestingDepth) {
    throw TurtleParseError("Invalid Turtle: blank nodes or collections nested deeper than " +
                           std::to_string(maxNestingDepth) + " levels");
  }
  const std::string input = withoutRawNul(text);

  Reader state(baseUri, text);
  std::unique_ptr<SerdReader, decltype(&serd_reader_free)> reader(
      serd_reader_new(syntax == RdfSyntax::turtle ? SERD_TURTLE : SERD_NTRIPLES, &state, nullptr, &Reader::onBase,
                      &Reader::onPrefix, &Reader::onStatement, nullptr),
      &serd_reader_free);
  if (!reader) throw TurtleParseError("Invalid Turtle: cannot create a reader");
  serd_reader_set_strict(reader.get(), true);
  serd_reader_set_error_sink(reader.get(), &Reader::onError, &state);

  const SerdStatus status = serd_reader_read_string(reader.get(), reinterpret_cast<const uint8_t*>(input.c_str()));
  if (state.error()) throw TurtleParseError("Invalid Turtle: " + *state.error());
  if (status != SERD_SUCCESS) {
    throw TurtleParseError(std::string("Invalid Turtle: ") + reinterpret_cast<const char*>(serd_strerror(status)));
  }
  return state.takeTriples();
}

}  // namespace nightdial
