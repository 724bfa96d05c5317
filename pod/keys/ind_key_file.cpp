#include "pod/keys/ind_key_file.h"

#include <stdexcept>

#include "platform/crypto/aes.h"
#include "platform/crypto/base64.h"
#include "platform/crypto/random.h"
#include "pod/keys/key_text.h"
#include "pod/base/paths.h"
#include "pod/http/rest_client.h"
#include "pod/rdf/turtle_reader.h"
#include "pod/rdf/turtle_writer.h"
#include "pod/rdf/vocabulary.h"

namespace nightdial {
namespace {

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

/// The one value of `predicate` under a subject, or nothing; more than one
/// fails with `duplicateMessage` and the subject.
std::optional<std::string> singleValue(const OrderedMap<std::string, std::vector<std::string>>& predicates,
                                       const std::string& predicate, const std::string& subject,
                                       const char* duplicateMessage) {
  const auto* values = predicates.find(predicate);
  if (!values || values->empty()) return std::nullopt;
  if (values->size() > 1) throw std::runtime_error(duplicateMessage + quoted(subject));
  return values->front();
}

}  // namespace

SecureBuffer genRandIndividualKey() { return randomKey(individualKeyLength); }

IndKeyTable readIndKeyFile() { return readIndKeyFileVersioned().table; }

IndKeyFileRead readIndKeyFileVersioned() {
  const std::string url = getFileUrl(getIndKeyPath());
  const VersionedDocument document = podRestClient().getVersionedResource(url);
  const ParsedMap parsed = turtleToTripleMap(asText(document.body), url);

  const auto& ns = vocab::solidTerms();
  const std::string sessionKeyIri = ns(vocab::term::sessionKey);
  const std::string ivIri = ns(vocab::term::iv);
  const std::string pathIri = ns(vocab::term::path);

  IndKeyTable table;
  for (const auto& [subject, predicates] : parsed) {
    if (!predicates.contains(sessionKeyIri)) continue;
    const auto sessionKey =
        singleValue(predicates, sessionKeyIri, subject, "ERROR: Duplicated encryption key for resource ");
    const auto iv = singleValue(predicates, ivIri, subject, "ERROR: Duplicated IV for resource ");
    const auto path = singleValue(predicates, pathIri, subject, "ERROR: Duplicated path for resource ");
    if (!iv) throw std::runtime_error("ERROR: Missing IV for resource " + quoted(subject));
    if (!path) throw std::runtime_error("ERROR: Missing path for resource " + quoted(subject));

    IndKeyRecord record;
    record.path = *path;
    record.sessionKey = *sessionKey;
    record.ivB64 = *iv;
    // Other apps of the family may write an entry under a subject of their
    // own; lookups go by the file URL of the path, so the entry goes there.
    // A second entry for the same path must not replace the first: it may
    // be a stray or a forged one, and the key that opens the file would be
    // lost with the next save. Both are kept; the app's own form leads.
    const std::string entryUrl = getFileUrl(record.path);
    // The app's own form: the path's URL, for a folder with or without its
    // trailing "/".
    if (subject != entryUrl && subject != entryUrl + "/") record.subject = subject;
    IndKeyRecord* present = table.find(entryUrl);
    if (!present) {
      table.insertOrAssign(entryUrl, std::move(record));
    } else if (record.subject.empty()) {
      record.alternatives = std::move(present->alternatives);
      present->alternatives.clear();
      record.alternatives.insert(record.alternatives.begin(), std::move(*present));
      *present = std::move(record);
    } else {
      present->alternatives.push_back(std::move(record));
    }
  }
  return {std::move(table), document.etag};
}

std::string genIndKeyTTLStr(const std::string& fileUrl, const IndKeyTable* table) {
  const auto& solidTerms = vocab::solidTerms();
  const auto& terms = vocab::terms();

  TripleMap map;
  map[fileUrl].insertOrAssign(terms("title"), std::string(indKeyFileTitle));
  const auto write = [&](const std::string& subject, const IndKeyRecord& record) {
    auto& predicates = map[subject];
    predicates.insertOrAssign(solidTerms(vocab::term::path), record.path);
    predicates.insertOrAssign(solidTerms(vocab::term::iv), record.ivB64);
    predicates.insertOrAssign(solidTerms(vocab::term::sessionKey), record.sessionKey);
  };
  if (table) {
    for (const auto& [url, record] : *table) {
      write(record.subject.empty() ? url : record.subject, record);
      for (const IndKeyRecord& other : record.alternatives) write(other.subject.empty() ? url : other.subject, other);
    }
  }
  return tripleMapToTurtle(map, {solidTerms, terms});
}

std::string encryptIndividualKey(ByteView key, ByteView masterKey, ByteView iv) {
  std::string keyText = keyToBase64Text(key);
  WipeOnExit wipe(keyText);
  return encryptData(keyText, masterKey, iv, AesMode::ctr);
}

SecureBuffer decryptIndividualKey(const std::string& sessionKey, const std::string& ivB64, ByteView masterKey) {
  const Bytes iv = base64Decode(ivB64);
  std::string keyText = decryptData(sessionKey, masterKey, iv, AesMode::ctr);
  WipeOnExit wipe(keyText);
  return keyFromBase64Text(keyText);
}

}  // namespace nightdial
