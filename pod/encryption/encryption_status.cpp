#include "pod/encryption/encryption_status.h"

#include "platform/crypto/bytes.h"
#include "platform/crypto/utf8.h"
#include "platform/log.h"
#include "pod/base/pod_exceptions.h"
#include "pod/http/rest_client.h"
#include "pod/rdf/turtle_reader.h"
#include "pod/rdf/vocabulary.h"
#include "pod/base/web_id_source.h"

namespace nightdial {
namespace {

bool endsWithTtl(std::string_view url) {
  constexpr std::string_view suffix = ".ttl";
  if (url.size() < suffix.size()) return false;
  const std::string_view tail = url.substr(url.size() - suffix.size());
  for (std::size_t i = 0; i < suffix.size(); ++i) {
    char c = tail[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != suffix[i]) return false;
  }
  return true;
}

}  // namespace

EncryptionStatus getFileEncryptionStatus(const std::string& path, PathType pathType) {
  if (!sessionWebId())
    throw NotLoggedInException("User must be logged in to check encryption status of a POD resource");
  std::string url = path;
  try {
    url = generateResourceUrlFromPath(pathType, path);
    switch (podRestClient().checkResourceStatus(url)) {
      case ResourceStatus::notExist: return EncryptionStatus::notExist;
      case ResourceStatus::forbidden: return EncryptionStatus::forbidden;
      case ResourceStatus::unknown: return EncryptionStatus::unknown;
      case ResourceStatus::exist: break;
    }
    if (!endsWithTtl(url)) return EncryptionStatus::notEncrypted;
    const HttpBody body = podRestClient().getResource(url);
    return isContentEncrypted(toValidUtf8(asText(body)), url) ? EncryptionStatus::encrypted
                                                              : EncryptionStatus::notEncrypted;
  } catch (const std::exception& error) {
    // C++ exceptions carry no stack trace; the error's own text says where.
    debugPrint("getFileEncryptionStatus() failed for \"" + url + "\": " + error.what());
    return EncryptionStatus::unknown;
  }
}

bool isFileEncrypted(const std::string& path, PathType pathType) {
  return getFileEncryptionStatus(path, pathType) == EncryptionStatus::encrypted;
}

bool isContentEncrypted(std::string_view text, const std::string& url) {
  if (!endsWithTtl(url)) return false;
  ParsedMap map;
  try {
    map = turtleToTripleMap(text, url);
  } catch (const std::exception& error) {
    debugPrint(std::string("isContentEncrypted() failed to parse Turtle: ") + error.what());
    return false;
  }
  const auto* predicates = map.find(url);
  if (!predicates) return false;
  const auto has = [predicates](const std::string& predicate) { return predicates->contains(predicate); };
  const auto& st = vocab::solidTerms();
  if (has(st(vocab::term::iv)) && has(st(vocab::term::encData))) return true;
  return has(qelPredicateUrl(QELPredicate::ivB64)) && has(qelPredicateUrl(QELPredicate::encryptionKey));
}

}  // namespace nightdial
