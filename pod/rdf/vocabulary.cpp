#include "pod/rdf/vocabulary.h"

#include "platform/settings.h"

namespace nightdial {
namespace vocab {
namespace {

std::string withoutTrailingSlash(std::string text) {
  while (!text.empty() && text.back() == '/') text.pop_back();
  return text;
}

}  // namespace

// The deployment's defaults. Pods written with other values are not
// readable by this build, so change them only together with every other
// reader and writer of the same Pods.
const std::string& vocabularyBase() {
  static const std::string base =
      withoutTrailingSlash(settings::value("NIGHTDIAL_VOCAB_BASE", "https://vocab.fenwright.com"));
  return base;
}

const std::string& qelOrigin() {
  static const std::string origin =
      withoutTrailingSlash(settings::value("NIGHTDIAL_QEL_ORIGIN", "https://qel.fenwright.com"));
  return origin;
}

const Namespace& solidTerms() {
  static const Namespace ns{vocabularyBase() + "/predicates/terms#", "solidTerms"};
  return ns;
}
const Namespace& data() {
  static const Namespace ns{vocabularyBase() + "/predicates/data#", "data"};
  return ns;
}
const Namespace& resourceId() {
  static const Namespace ns{vocabularyBase() + "/predicates/resourceid#", "resourceId"};
  return ns;
}
const Namespace& logId() {
  static const Namespace ns{vocabularyBase() + "/predicates/logid#", "logId"};
  return ns;
}
const Namespace& qel() {
  static const Namespace ns{qelOrigin() + "/qel/", "qel"};
  return ns;
}

const Namespace& terms() {
  static const Namespace ns{"http://purl.org/dc/terms/", "terms"};
  return ns;
}
const Namespace& acl() {
  static const Namespace ns{"http://www.w3.org/ns/auth/acl#", "acl"};
  return ns;
}
const Namespace& foaf() {
  static const Namespace ns{"http://xmlns.com/foaf/0.1/", "foaf"};
  return ns;
}
const Namespace& rdf() {
  static const Namespace ns{"http://www.w3.org/1999/02/22-rdf-syntax-ns#", "rdf"};
  return ns;
}
const Namespace& vcard() {
  static const Namespace ns{"http://www.w3.org/2006/vcard/ns#", "vcard"};
  return ns;
}
const Namespace& ldp() {
  static const Namespace ns{"http://www.w3.org/ns/ldp#", "ldp"};
  return ns;
}
const Namespace& xsd() {
  static const Namespace ns{"http://www.w3.org/2001/XMLSchema#", "xsd"};
  return ns;
}

const std::string& rdfType() {
  static const std::string type = rdf()("type");
  return type;
}

}  // namespace vocab

std::string_view qelPredicateName(QELPredicate predicate) {
  switch (predicate) {
    case QELPredicate::dataChunk:
      return "dataChunk";
    case QELPredicate::dataSize:
      return "dataSize";
    case QELPredicate::encryptionKey:
      return "encryptionKey";
    case QELPredicate::ivB64:
      return "ivB64";
  }
  return "";
}

std::string qelPredicateUrl(QELPredicate predicate) { return vocab::qel()(qelPredicateName(predicate)); }

std::string getPredicateUrl(std::string_view localName) { return vocab::solidTerms()(localName); }

std::string getPredicateUrl(std::string_view localName, const Namespace& ns) { return ns(localName); }

}  // namespace nightdial
