#include "pod/encryption/retrieve_enc_key.h"

#include "pod/encryption/enc_fields.h"
#include "pod/keys/key_manager.h"
#include "pod/base/paths.h"

namespace nightdial {

DocumentKeySource keyManagerKeys() {
  return {[](const std::string& url) { return KeyManager::instance().getIndividualKey(url); },
          [](const std::string& url) { return KeyManager::instance().getSharedIndividualKey(url); }};
}

std::optional<SecureBuffer> retrieveEncKey(const std::string& documentUrl, const std::optional<std::string>& folderUrl,
                                           const DocumentKeySource& keys) {
  const std::string& lookup = folderUrl ? *folderUrl : documentUrl;
  if (auto own = keys.individualKey(lookup)) return own;
  return keys.sharedKey(lookup);
}

std::string inheritedKeyFolderUrl(const std::string& documentUrl, const std::string& inheritKeyFrom) {
  return generateResourceUrlFromPath(PathType::relativeToPod, inheritKeyFrom,
                                     generateWebIdFromResourceUrl(documentUrl));
}

std::optional<SecureBuffer> retrieveDocumentKey(const std::string& documentUrl, const std::string& turtle,
                                                const DocumentKeySource& keys) {
  std::optional<std::string> folderUrl;
  if (const auto fields = extractEncFields(turtle, documentUrl); fields && fields->inheritKeyFrom)
    folderUrl = inheritedKeyFolderUrl(documentUrl, *fields->inheritKeyFrom);
  return retrieveEncKey(documentUrl, folderUrl, keys);
}

bool checkFileEnc(const std::string& url, const DocumentKeySource& keys) { return keys.individualKey(url).has_value(); }

}  // namespace nightdial
