#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/crypto/secure_buffer.h"

namespace nightdial {

/// Where the keys of documents come from: the user's own individual keys
/// and the keys other users shared with the user, each looked up by
/// resource URL.
struct DocumentKeySource {
  std::function<std::optional<SecureBuffer>(const std::string& url)> individualKey;
  std::function<std::optional<SecureBuffer>(const std::string& url)> sharedKey;
};

/// The keys of the process-wide KeyManager (with the master key and the
/// private key it holds).
DocumentKeySource keyManagerKeys();

/// The key to read the document at `documentUrl` with, looked up under
/// `folderUrl` when the document inherits its folder's key, else under the
/// document's URL: the user's own individual key, or else a key shared with
/// the user, or else nothing.
std::optional<SecureBuffer> retrieveEncKey(const std::string& documentUrl,
                                           const std::optional<std::string>& folderUrl = std::nullopt,
                                           const DocumentKeySource& keys = keyManagerKeys());

/// The URL of the folder named by "inheritKeyFrom" (a Pod-relative path) of
/// the document at `documentUrl`, in the Pod of the document's owner (whose
/// WebID is derived from the document's URL), not the reader's.
std::string inheritedKeyFolderUrl(const std::string& documentUrl, const std::string& inheritKeyFrom);

/// The key of an encrypted document whose Turtle is `turtle`: the key of
/// the folder it inherits from when it names one, else its own.
std::optional<SecureBuffer> retrieveDocumentKey(const std::string& documentUrl, const std::string& turtle,
                                                const DocumentKeySource& keys = keyManagerKeys());

/// Whether the user holds an individual key for the resource at `url`.
bool checkFileEnc(const std::string& url, const DocumentKeySource& keys = keyManagerKeys());

}  // namespace nightdial
