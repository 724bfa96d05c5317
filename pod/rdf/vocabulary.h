#pragma once

#include <string>
#include <string_view>

namespace nightdial {

/// A vocabulary as documents bind it: its namespace IRI and the prefix
/// name it is written with.
struct Namespace {
  std::string iri;
  std::string prefix;

  /// The namespace followed by a local name.
  std::string operator()(std::string_view localName) const { return iri + std::string(localName); }

  friend bool operator==(const Namespace&, const Namespace&) = default;
};

/// Every vocabulary the app reads or writes, in one place.
///
/// The app's own vocabularies live under a vocabulary base address
/// (NIGHTDIAL_VOCAB_BASE) and the "qel" vocabulary under a second origin
/// (NIGHTDIAL_QEL_ORIGIN). These are names, never contacted; every reader
/// and writer of the same Pods must use the same values. Both are read once,
/// on first use.
namespace vocab {

/// The vocabulary base address (an HTTPS origin, without a trailing "/").
const std::string& vocabularyBase();
/// The origin of the "qel" vocabulary (without a trailing "/").
const std::string& qelOrigin();

/// Key files, encrypted documents, inherited keys: base + "/predicates/terms#".
const Namespace& solidTerms();
/// Shared-key records and permission log entries (SPARQL only).
const Namespace& data();
/// Subjects of shared-key records (SPARQL only).
const Namespace& resourceId();
/// Subjects of permission log entries (SPARQL only).
const Namespace& logId();
/// Metadata of large files and class-wide shared keys: origin + "/qel/".
const Namespace& qel();

/// Dublin Core terms (document titles).
const Namespace& terms();
/// W3C Web Access Control.
const Namespace& acl();
const Namespace& foaf();
const Namespace& rdf();
const Namespace& vcard();
const Namespace& ldp();
const Namespace& xsd();

/// rdf:type.
const std::string& rdfType();

/// Local names of the solidTerms predicates.
namespace term {
inline constexpr std::string_view encKey = "encKey";
inline constexpr std::string_view prvKey = "prvKey";
inline constexpr std::string_view iv = "iv";
inline constexpr std::string_view salt = "salt";
inline constexpr std::string_view keyVersion = "keyVersion";
inline constexpr std::string_view pubKey = "pubKey";
inline constexpr std::string_view path = "path";
inline constexpr std::string_view sessionKey = "sessionKey";
inline constexpr std::string_view encData = "encData";
inline constexpr std::string_view inheritKeyFrom = "inheritKeyFrom";
inline constexpr std::string_view encryptionKey = "encryptionKey";
}  // namespace term

/// Local names of the data predicates.
namespace dataTerm {
inline constexpr std::string_view path = "path";
inline constexpr std::string_view accessList = "accessList";
inline constexpr std::string_view sharedKey = "sharedKey";
inline constexpr std::string_view log = "log";
}  // namespace dataTerm

}  // namespace vocab

/// The predicates of the "qel" vocabulary (large-file metadata).
enum class QELPredicate { dataChunk, dataSize, encryptionKey, ivB64 };

/// The member name of a QELPredicate ("dataChunk", …).
std::string_view qelPredicateName(QELPredicate predicate);
/// The predicate's IRI: the qel namespace followed by its member name.
std::string qelPredicateUrl(QELPredicate predicate);

/// The IRI of a predicate: the namespace (solidTerms unless `ns` is given)
/// followed by the local name.
std::string getPredicateUrl(std::string_view localName);
std::string getPredicateUrl(std::string_view localName, const Namespace& ns);

}  // namespace nightdial
