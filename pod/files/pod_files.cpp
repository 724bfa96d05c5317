// Reading and writing the app's own files in the Pod. Deleting a file
// (which revokes its shares first) lives in pod_file_delete.cpp.

#include "pod/files/pod_files.h"

#include <cctype>
#include <stdexcept>

#include "platform/crypto/aes.h"
#include "platform/crypto/base64.h"
#include "platform/crypto/random.h"
#include "platform/crypto/utf8.h"
#include "platform/log.h"
#include "pod/acl/acl.h"
#include "pod/encryption/enc_ttl.h"
#include "pod/keys/ind_key_file.h"
#include "pod/keys/key_manager.h"
#include "pod/http/media_types.h"
#include "pod/encryption/platform_cipher.h"
#include "pod/base/pod_exceptions.h"
#include "pod/http/rest_client.h"
#include "pod/encryption/retrieve_enc_key.h"
#include "pod/rdf/turtle_reader.h"
#include "pod/rdf/vocabulary.h"
#include "pod/base/web_id_source.h"

namespace nightdial {
namespace {

/// The length of the individual key a new encrypted file gets.
constexpr std::size_t individualKeyLength = 32;

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

bool endsWithTtl(const std::string& url) {
  if (url.size() < 4) return false;
  std::string tail = url.substr(url.size() - 4);
  for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return tail == ".ttl";
}

/// The first value of a solidTerms predicate, or nothing.
const std::string* firstValue(const OrderedMap<std::string, std::vector<std::string>>& predicates,
                              std::string_view localName) {
  const auto* values = predicates.find(vocab::solidTerms()(localName));
  if (!values || values->empty()) return nullptr;
  return &values->front();
}

/// Whether ind-keys.ttl, as the Pod holds it now, has an entry for the
/// file at `url`. No key file: none.
bool hasOwnKeyEntry(const std::string& url) {
  try {
    return readIndKeyFile().contains(url);
  } catch (const ResourceNotExistException&) {
    return false;
  }
}

/// A plain answer for a file that has a key of its own: the file was
/// written encrypted, so this is not its content (a redirect to another
/// document, or a document put in its place) and is not taken for it.
std::string plainUnlessKeyed(std::string text, const std::string& url) {
  if (hasOwnKeyEntry(url))
    throw PlainAnswerForEncryptedFile("The encrypted file " + url + " came back unencrypted; its answer is not taken");
  return text;
}

/// Steps after the status check: the text of the file, decrypted when it
/// is an encrypted document of this app.
std::string readText(const std::string& url) {
  const HttpBody body = podRestClient().getResource(url);
  std::string text = toValidUtf8(asText(body));
  // Only Turtle documents are ever written encrypted.
  if (!endsWithTtl(url)) return text;

  const ParsedMap map = turtleToTripleMap(text, url);
  const auto* predicates = map.find(url);
  if (!predicates) return plainUnlessKeyed(std::move(text), url);
  const std::string* iv = firstValue(*predicates, vocab::term::iv);
  const std::string* encData = firstValue(*predicates, vocab::term::encData);
  if (!iv || !encData) return plainUnlessKeyed(std::move(text), url);

  std::optional<std::string> folderUrl;
  if (const std::string* inherit = firstValue(*predicates, vocab::term::inheritKeyFrom))
    folderUrl = inheritedKeyFolderUrl(url, *inherit);

  const std::optional<SecureBuffer> key = retrieveEncKey(url, folderUrl);
  if (!key) throw std::runtime_error("No encryption key found for " + url);
  return decryptData(*encData, key->view(), base64Decode(*iv), AesMode::ctr);
}

/// The file's own individual key, or a new random one entered under its
/// Pod-relative path. Should another device enter one for the path
/// meanwhile, that one is taken: the file must be encrypted with the key
/// the key file keeps.
SecureBuffer individualKeyFor(const std::string& url) {
  KeyManager& keys = KeyManager::instance();
  if (std::optional<SecureBuffer> key = keys.getIndividualKey(url)) return std::move(*key);
  const SecureBuffer key = randomKey(individualKeyLength);
  return keys.addIndividualKeyUnlessPresent(key.view(), extractResourcePathFromUrl(url, true));
}

std::string alreadyExists(const std::string& path) {
  return "File " + quoted(path) + " already exists and overwrite=" + "false" + ", writePod() aborted";
}

}  // namespace

std::string readPod(const std::string& path, PathType pathType) {
  if (!sessionWebId()) throw NotLoggedInException("User must be logged in to read from POD");
  const std::string url = generateResourceUrlFromPath(pathType, path);

  switch (podRestClient().checkResourceStatus(url, {.useHead = true})) {
    case ResourceStatus::exist: break;
    case ResourceStatus::notExist: throw ResourceNotExistException(url + " does not exist");
    case ResourceStatus::forbidden: throw AccessForbiddenException("Access to " + url + " is not allowed");
    case ResourceStatus::unknown: throw std::runtime_error("Unknown error.");
  }

  try {
    return readText(url);
  } catch (const std::exception& e) {
    // C++20 offers no portable stack trace; the exception's type and text
    // name where the read failed.
    debugPrint(std::string("readPod() failed for ") + quoted(url) + ": " + e.what());
    throw;
  }
}

void writePod(const std::string& path, const std::string& content, PodWriteOptions options) {
  const auto [encrypted, createAcl, overwrite, pathType] = options;
  if (!sessionWebId()) throw NotLoggedInException("User must be logged in to write to POD");
  const std::string url = generateResourceUrlFromPath(pathType, path);
  if (isFileProtected(url)) throw std::runtime_error("Write to protected file is not allowed");

  if (!podMediaType(url)) throw std::runtime_error("Unable to determine content type of file " + path);
  if (encrypted && !endsWithTtl(url))
    throw std::runtime_error(
        "Encrypted text file should be in turtle format, but the extension of provided filename " + quoted(path) +
        " is not " + quoted(".ttl"));

  switch (podRestClient().checkResourceStatus(url, {.useHead = true})) {
    case ResourceStatus::exist:
      if (!overwrite) throw std::runtime_error(alreadyExists(path));
      debugPrint("NOTE: Overwriting existing file " + quoted(path));
      break;
    case ResourceStatus::notExist: break;
    case ResourceStatus::forbidden:
      throw AccessForbiddenException("Access to file " + quoted(url) + " is forbidden, writePod() aborted");
    case ResourceStatus::unknown:
      throw std::runtime_error("Unable to determine if file " + quoted(url) + " exists, writePod() aborted");
  }

  // Without overwrite the file is created only if it is still missing:
  // another device may have made it since the status check.
  const WriteCondition condition = overwrite ? WriteCondition{} : WriteCondition::createOnly();
  try {
    if (encrypted) {
      // The key is looked up (or made and entered) only once the write is
      // going ahead: a refused write must not leave a key that marks a file
      // it never encrypted as encrypted.
      const SecureBuffer key = individualKeyFor(url);
      podRestClient().putResource(url, getEncTTLStrWithRandomIV(content, url, key.view(), platformContentCipher()),
                                                  condition, ResourceContentType::turtleText);
    } else {
      podRestClient().putResource(url, content, condition, ResourceContentType::autoDetect);
    }
  } catch (const PreconditionFailedException&) {
    throw std::runtime_error(alreadyExists(path));
  }
  // A file that was encrypted before is plain now: its key goes, or the key
  // would mark its plain content as a forgery at the next read. No key file:
  // there is no key to remove.
  if (!encrypted && endsWithTtl(url)) {
    try {
      KeyManager::instance().removeIndividualKey(extractResourcePathFromUrl(url));
    } catch (const ResourceNotExistException&) {
    }
  }

  if (createAcl) {
    const std::string aclUrl = url + ".acl";
    if (podRestClient().checkResourceStatus(aclUrl) == ResourceStatus::notExist) {
      try {
        // A list another device gave the file meanwhile is left alone too.
        podRestClient().putResource(aclUrl, genAclTurtle(url), WriteCondition::createOnly());
      } catch (const PreconditionFailedException&) {
        debugPrint("NOTE: the access list of " + quoted(path) + " appeared meanwhile; left as it is");
      }
    }
  }
}

void deleteAclForResource(const std::string& url) {
  const std::string aclUrl = url + ".acl";
  switch (podRestClient().checkResourceStatus(aclUrl)) {
    case ResourceStatus::exist: podRestClient().deleteResource(aclUrl, ResourceContentType::turtleText); return;
    case ResourceStatus::notExist:
      debugPrint("ACL file " + quoted(aclUrl) + " for " + quoted(url) + " does not exist.");
      return;
    case ResourceStatus::forbidden:
      debugPrint("Access to ACL file " + quoted(aclUrl) + " for " + quoted(url) + " is forbidden.");
      return;
    case ResourceStatus::unknown:
      throw std::runtime_error("Error occurred when checking status of ACL file " + quoted(aclUrl) + " for " +
                               quoted(url));
  }
}

}  // namespace nightdial
