#pragma once

// Shares as the sharing app of the family makes them: the recipient's
// grant in the file's access list and the file's key, sealed for the
// recipient's public key, in the recipient's shared-keys.ttl.

#include <stdexcept>
#include <string>

#include "platform/crypto/base64.h"
#include "platform/crypto/rsa.h"
#include "platform/crypto/secure_buffer.h"
#include "pod/acl/acl.h"
#include "pod/base/paths.h"
#include "pod/http/rest_client.h"
#include "pod/acl/revoke_shared_keys.h"
#include "pod/rdf/sparql_update.h"
#include "pod/rdf/turtle_reader.h"
#include "pod/rdf/vocabulary.h"

namespace nightdial::e2e {

/// A user's public key as the sharing app finds it: the body stored in the
/// user's public-key.ttl, made a PEM again.
inline RsaPublicKey publicKeyOf(const std::string& webId) {
  const std::string url = getFileUrl(getPubKeyPath(), webId);
  const HttpBody body = podRestClient().getResource(url);
  const ParsedMap map = turtleToTripleMap(asText(body), url);
  std::string base64;
  for (const auto& [subject, predicates] : map)
    if (const auto* values = predicates.find(vocab::solidTerms()(vocab::term::pubKey))) base64 = values->front();
  if (base64.empty()) throw std::runtime_error("No public key in " + url);
  std::string pem = "-----BEGIN PUBLIC KEY-----\n";
  for (std::size_t at = 0; at < base64.size(); at += 64) pem += base64.substr(at, 64) + "\n";
  return RsaPublicKey::fromPem(pem + "-----END PUBLIC KEY-----\n");
}

/// What the sharing app writes into the recipient's shared-keys.ttl: the
/// path, the access list and the key's Base64 text, each encrypted for the
/// recipient's public key.
inline void shareKeyWith(const std::string& recipientWebId, const std::string& url, const SecureBuffer& key) {
  const RsaPublicKey recipientKey = publicKeyOf(recipientWebId);
  const auto sealed = [&](const std::string& text) { return base64Encode(recipientKey.encryptPkcs1(asBytes(text))); };
  const SparqlTerm subject = SparqlTerm::iri(vocab::resourceId()(getUniqueIdResUrl(url, recipientWebId)));
  const auto& data = vocab::data();
  podRestClient().updateFileByQuery(
                      sharedKeyFileUrlOf(recipientWebId),
                      sparqlInsertData({
                          {subject, SparqlTerm::iri(data(vocab::dataTerm::path)), SparqlTerm::literal(sealed(extractResourcePathFromUrl(url)))},
                          {subject, SparqlTerm::iri(data(vocab::dataTerm::accessList)), SparqlTerm::literal(sealed("read"))},
                          {subject, SparqlTerm::iri(data(vocab::dataTerm::sharedKey)), SparqlTerm::literal(sealed(base64Encode(key.view())))},
                      }));
}

inline void grant(const std::string& url, const std::string& recipientWebId) {
  AclGrants grants;
  grants.thirdPartyAccess[recipientWebId] = {AccessMode::read};
  podRestClient().updateAclFileContent(url, genAclTurtle(url, grants));
}

}  // namespace nightdial::e2e
