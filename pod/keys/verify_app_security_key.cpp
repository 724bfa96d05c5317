#include "pod/keys/verify_app_security_key.h"

#include <charconv>
#include <stdexcept>

#include "platform/crypto/base64.h"
#include "platform/crypto/utf8.h"
#include "pod/keys/key_derivation.h"
#include "pod/keys/key_derivation_labels.h"
#include "pod/keys/key_helpers.h"
#include "pod/base/pod_exceptions.h"
#include "pod/http/rest_client.h"
#include "pod/rdf/turtle_reader.h"
#include "pod/rdf/vocabulary.h"
#include "pod/base/web_id_source.h"

namespace nightdial {
namespace {

using Predicates = OrderedMap<std::string, std::vector<std::string>>;

/// The first text of a predicate (a value given as a list counts by its
/// first element), or nothing.
std::optional<std::string> firstText(const Predicates& predicates, std::string_view localName) {
  const auto* values = predicates.find(vocab::solidTerms()(localName));
  if (!values || values->empty()) return std::nullopt;
  return values->front();
}

}  // namespace

void verifyAppSecurityKey(const std::string& appFolderUrl, std::string_view securityKey) {
  if (!sessionWebId()) throw NotLoggedInException("User must be logged in to read from POD");
  std::string folderUrl = appFolderUrl;
  if (!folderUrl.ends_with('/')) folderUrl.push_back('/');
  const std::string fileUrl = folderUrl + "encryption/enc-keys.ttl";
  if (podRestClient().checkResourceStatus(fileUrl) != ResourceStatus::exist)
    throw AppEncryptionNotSetupException("No encryption keys found for the app at " + folderUrl);

  const HttpBody body = podRestClient().getResource(fileUrl);
  const ParsedMap map = turtleToTripleMap(toValidUtf8(asText(body)), fileUrl);
  const std::string encKeyPredicate = vocab::solidTerms()(vocab::term::encKey);
  const Predicates* subject = map.find(fileUrl);
  if (!subject || !subject->contains(encKeyPredicate)) {
    subject = nullptr;
    for (const auto& [iri, predicates] : map) {
      if (predicates.contains(encKeyPredicate)) {
        subject = &predicates;
        break;
      }
    }
  }
  if (!subject) throw AppEncryptionNotSetupException("Malformed encryption keys file at " + fileUrl);

  const auto verificationKey = firstText(*subject, vocab::term::encKey);
  if (!verificationKey || verificationKey->empty())
    throw AppEncryptionNotSetupException("No verification key found in " + fileUrl);

  int version = 1;
  if (const auto text = firstText(*subject, vocab::term::keyVersion)) {
    const char* end = text->data() + text->size();
    const auto [last, error] = std::from_chars(text->data(), end, version);
    if (error != std::errc() || last != end)
      throw AppEncryptionNotSetupException("Malformed encryption keys file at " + fileUrl);
  }

  const SecureBuffer key = SecureBuffer::fromText(securityKey);
  bool matches = false;
  if (version < currentKeyVersion) {
    matches = verifySecurityKey(key, *verificationKey);
  } else {
    const auto salt = firstText(*subject, vocab::term::salt);
    if (!salt)
      throw std::runtime_error("Missing key-derivation salt for a version " + std::to_string(version) + " POD");
    matches = constantTimeEquals(deriveKeys(key, base64Decode(*salt)).verificationKey, *verificationKey);
  }
  if (!matches) throw SecurityKeyVerificationException("Unable to verify the security key");
}

}  // namespace nightdial
