#include "pod/encryption/enc_fields.h"

#include <vector>

#include "platform/log.h"
#include "pod/base/ordered_map.h"
#include "pod/rdf/turtle_parser.h"
#include "pod/rdf/vocabulary.h"

namespace nightdial {
namespace {

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

/// Subject → predicate → first object text, in document order.
using FirstValues = OrderedMap<std::string, OrderedMap<std::string, std::string>>;

std::optional<EncFields> fieldsOf(const FirstValues& subjects, const std::string& subject) {
  const auto* predicates = subjects.find(subject);
  if (!predicates) return std::nullopt;
  const auto& ns = vocab::solidTerms();
  const std::string* iv = predicates->find(ns(vocab::term::iv));
  const std::string* encData = predicates->find(ns(vocab::term::encData));
  if (!iv || !encData) return std::nullopt;
  EncFields fields{subject, *iv, *encData, std::nullopt};
  if (const std::string* inherit = predicates->find(ns(vocab::term::inheritKeyFrom))) fields.inheritKeyFrom = *inherit;
  return fields;
}

}  // namespace

std::optional<EncFields> extractEncFields(const std::string& text, const std::string& url) {
  // The strict parser rather than the tolerant reader: a document that is
  // not Turtle must be told apart from one without the fields, for the log.
  std::vector<RdfTriple> triples;
  try {
    triples = parseRdf(text, url);
  } catch (const TurtleParseError& error) {
    debugPrint("[_extractEncFields] failed to parse " + quoted(url) + ": " + error.what());
    return std::nullopt;
  }
  FirstValues subjects;
  for (const auto& triple : triples) {
    auto& predicates = subjects[triple.subject.text()];
    if (!predicates.contains(triple.predicate.value))
      predicates.insertOrAssign(triple.predicate.value, triple.object.text());
  }

  if (auto own = fieldsOf(subjects, url)) return own;
  for (const auto& [subject, predicates] : subjects) {
    if (subject == url) continue;
    if (auto other = fieldsOf(subjects, subject)) {
      debugPrint("[_extractEncFields] iv/encData found under fallback subject " + quoted(subject) + " instead of " +
                 quoted(url));
      return other;
    }
  }
  return std::nullopt;
}

}  // namespace nightdial
