#include "pod/profile/profile_pod.h"

#include <algorithm>
#include <stdexcept>

#include "platform/crypto/utf8.h"
#include "platform/log.h"
#include "pod/acl/acl.h"
#include "pod/acl/acl_reader.h"
#include "pod/encryption/encryption_status.h"
#include "pod/keys/key_manager.h"
#include "pod/base/paths.h"
#include "pod/files/pod_files.h"
#include "pod/profile/profile_turtle.h"
#include "pod/http/rest_client.h"
#include "pod/base/web_id_source.h"

namespace nightdial {

namespace {

std::string appRelative(const std::string& path) { return appDirName() + "/" + path; }

bool exists(const std::string& url, bool isFile = true) {
  return podRestClient().checkResourceStatus(url, {.isFile = isFile}) == ResourceStatus::exist;
}

/// A document now stored in plain has no key: the entry goes.
void dropKeyOf(const std::string& url) {
  try {
    KeyManager::instance().removeIndividualKey(extractResourcePathFromUrl(url));
  } catch (const std::exception& error) {
    debugLog("ProfilePod", "could not remove the key of " + url + ": " + error.what());
  }
}

/// Whether the profile folder's access list lets everyone read it.
bool folderIsPublic() {
  try {
    const PermissionMap permissions = extractAclPerm(readAcl(ProfilePod::folderUrl(), false));
    const AclPermission* everyone = permissions.find(publicAgentClass());
    return everyone && std::find(everyone->permissions.begin(), everyone->permissions.end(), "Read") !=
                           everyone->permissions.end();
  } catch (const std::exception& error) {
    debugLog("ProfilePod", std::string("the profile folder's access list could not be read: ") + error.what());
    return false;
  }
}

template <class Extract>
ProfileDocumentRead readDocument(const std::string& url, Extract extract) {
  ProfileDocumentRead read;
  if (!exists(url)) return read;
  read.exists = true;
  try {
    read.value = extract(readPod(url, PathType::absoluteUrl));
  } catch (const PlainAnswerForEncryptedFile&) {
    // Earlier versions made a profile public in plain and kept the key it
    // had while it was private. In a folder everyone may read, a plain
    // document is the public profile: it is taken, and the stale key goes.
    // A private profile's plain answer stays refused.
    if (!folderIsPublic()) throw;
    debugLog("ProfilePod", "the public profile document " + url + " kept a key from when it was private: removed");
    read.value = extract(toValidUtf8(asText(podRestClient().getResource(url))));
    dropKeyOf(url);
  }
  return read;
}

/// Rewrites every profile document still stored encrypted in plain, so
/// that the folder can be made readable by everyone: a public profile must
/// never be ciphertext. Without the security key the plain content cannot
/// be had, and the profile is not made public.
void makeDocumentsPlain() {
  for (const auto& url : {ProfilePod::displayNameUrl(), ProfilePod::avatarUrl()}) {
    if (!exists(url) || !isFileEncrypted(url, PathType::absoluteUrl)) continue;
    std::string text;
    try {
      text = readPod(url, PathType::absoluteUrl);
    } catch (const std::exception& error) {
      debugLog("ProfilePod", "cannot decrypt " + url + " to publish it: " + error.what());
      throw std::runtime_error(
          "Your profile is stored encrypted and cannot be made public without your security key. Enter your "
          "security key and try again.");
    }
    writePod(url, text, {.createAcl = false, .overwrite = true, .pathType = PathType::absoluteUrl});
    dropKeyOf(url);
  }
}

}  // namespace

std::string ProfilePod::folderUrl() { return getDirUrl(appRelative("profile")); }
std::string ProfilePod::displayNameUrl() { return getFileUrl(appRelative(displayNamePath)); }
std::string ProfilePod::avatarUrl() { return getFileUrl(appRelative(avatarPath)); }

void ProfilePod::ensureFolder(bool publicRead) {
  const std::string folder = folderUrl();
  if (!exists(folder, false)) podRestClient().createResource(folder, "", ResourceContentType::directory,
                                                             {.isFile = false});
  if (!exists(folder + ".acl")) writeFolderAcl(publicRead);
}

void ProfilePod::writeFolderAcl(bool publicRead) {
  if (publicRead) makeDocumentsPlain();
  const std::string folder = folderUrl();
  AclGrants grants;
  grants.isFile = false;
  if (publicRead) grants.publicAccess = {AccessMode::read};
  podRestClient().createResource(folder + ".acl", genAclTurtle(folder, grants), ResourceContentType::turtleText);
}

std::optional<bool> ProfilePod::detectEncrypted() {
  // The first document found settles the answer; the avatar is not looked at when a display name
  // exists.
  for (const auto& url : {displayNameUrl(), avatarUrl()}) {
    if (exists(url)) return isFileEncrypted(url, PathType::absoluteUrl);
  }
  return std::nullopt;
}

ProfileDocumentRead ProfilePod::readDisplayName() {
  return readDocument(displayNameUrl(), [](const std::string& text) { return extractDisplayName(text); });
}

ProfileDocumentRead ProfilePod::readAvatar() {
  return readDocument(avatarUrl(), [](const std::string& text) { return extractAvatarBytes(text); });
}

void ProfilePod::writeDisplayName(const std::string& name, bool encrypted) {
  writePod(displayNamePath, displayNameTurtle(sessionWebId().value_or(""), name),
           {.encrypted = encrypted, .createAcl = false, .overwrite = true, .pathType = PathType::relativeToApp});
  if (!encrypted) dropKeyOf(displayNameUrl());
}

void ProfilePod::writeAvatar(const std::string& png, bool encrypted) {
  writePod(avatarPath, avatarTurtle(sessionWebId().value_or(""), png),
           {.encrypted = encrypted, .createAcl = false, .overwrite = true, .pathType = PathType::relativeToApp});
  if (!encrypted) dropKeyOf(avatarUrl());
}

void ProfilePod::deleteAvatar() {
  const std::string url = avatarUrl();
  // The document and its list are looked up separately, so a list whose document is already gone
  // is still removed.
  if (exists(url)) deleteFile(url);
  if (exists(url + ".acl")) deleteAclForResource(url);
}

}  // namespace nightdial
