#include "pod/setup/pod_init.h"

#include <algorithm>
#include <stdexcept>

#include "pod/keys/key_manager.h"
#include "pod/base/paths.h"
#include "pod/acl/perm_log_ttl.h"
#include "pod/base/pod_exceptions.h"
#include "pod/setup/pod_init_flag.h"
#include "pod/http/rest_client.h"
#include "pod/base/web_id_source.h"

namespace nightdial {
namespace {

bool contains(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

/// Whether the resource at `url` is there. An answer that says neither
/// (a 500, a 401, a gateway's error) stops the set-up: taking it for "not
/// there" would write new keys over the Pod's own, and every file they
/// encrypt would be lost.
ResourceStatus knownStatus(const std::string& url, bool isFile) {
  const ResourceStatus status = podRestClient().checkResourceStatus(url, {.isFile = isFile});
  if (status == ResourceStatus::unknown)
    throw std::runtime_error("Failed to check resource status!\nURL: " + url + "\nThe Pod gave an unexpected answer.");
  return status;
}

/// Whether a resource that is made by POST (which never replaces: a second
/// POST makes a second resource) is there already. Any other answer leaves
/// it to the POST to succeed or say why not.
bool alreadyThere(const std::string& url, bool isFile) {
  return podRestClient().checkResourceStatus(url, {.isFile = isFile}) == ResourceStatus::exist;
}

std::vector<std::string> everyDefaultFileUrl() {
  std::vector<std::string> urls;
  for (const auto& [folder, names] : generateDefaultFiles())
    for (const auto& name : names) urls.push_back(getFileUrl(folder + "/" + name));
  return urls;
}

/// Whether `url` is among the files to create and really missing. The list
/// alone is not trusted: an empty list given to initPod stands for every
/// default file, and rewriting an existing ind-keys.ttl would lose every
/// individual key in it.
bool missingKeyFile(const std::vector<std::string>& files, const std::string& url) {
  return contains(files, url) && podRestClient().checkResourceStatus(url) == ResourceStatus::notExist;
}

/// Whether `aclUrl` is the list of the app folder's own sub-folder
/// `folder` ("nightdial/shared/.acl" below the Pod root). The Pod's own
/// name, a folder of that name elsewhere or one further down do not count:
/// a Pod called "shared" must not open its profile folder to everyone.
bool isFolderListOf(const std::string& aclUrl, std::string_view folder) {
  std::string path;
  try {
    path = extractResourcePathFromUrl(aclUrl);
  } catch (const PodPathError&) {
    return false;
  }
  return path == appDirName() + "/" + std::string(folder) + "/.acl";
}

}  // namespace

std::optional<SetupAcl> setupAclFor(const std::string& aclUrl) {
  const std::string name = aclUrl.substr(aclUrl.rfind('/') + 1);
  const auto dot = name.rfind('.');
  if (dot == std::string::npos || name.substr(dot + 1) != "acl") return std::nullopt;

  SetupAcl acl;
  acl.resourceUrl = aclUrl.substr(0, aclUrl.size() - 4);  // without ".acl"
  AclGrants& grants = acl.grants;
  if (name == "public-key.ttl.acl") {
    grants.isFile = true;
    grants.publicAccess = {AccessMode::read};
  } else if (name == "permissions-log.ttl.acl") {
    grants.isFile = true;
    grants.publicAccess = {AccessMode::append};
  } else if (isFolderListOf(aclUrl, "notifications")) {
    grants.isFile = false;
    grants.publicAccess = {AccessMode::append};
  } else if (isFolderListOf(aclUrl, "shared")) {
    grants.isFile = false;
    grants.publicAccess = {AccessMode::read};
    grants.authUserAccess = {AccessMode::read, AccessMode::write};
  } else {
    grants.isFile = false;
  }
  return acl;
}

void initPod(std::string_view securityKey, const std::vector<std::string>& missingFolders,
             const std::vector<std::string>& missingFiles, SecureStore& store) {
  const auto webId = sessionWebId();
  if (!webId || webId->empty()) throw NotLoggedInException("Can not initialise POD without logging in");

  const std::string encDirUrl = getDirUrl(getEncDirPath());
  const std::string encKeyUrl = getFileUrl(getEncKeyPath());
  const std::string indKeyUrl = getFileUrl(getIndKeyPath());
  const std::string pubKeyUrl = getFileUrl(getPubKeyPath());
  const bool encDirExists = knownStatus(encDirUrl, false) == ResourceStatus::exist;
  const bool keysExist = encDirExists && knownStatus(encKeyUrl, true) == ResourceStatus::exist;
  if (!encDirExists && !contains(missingFolders, encDirUrl))
    throw std::runtime_error("Can not initialise POD without creating " + encDirUrl);

  // A set-up that stopped part way made some of these already; the server
  // would make a second one under a random name of its own for each.
  for (const auto& folder : missingFolders)
    if (!alreadyThere(folder, false)) podRestClient().createResource(folder, "", ResourceContentType::directory,
                                                                     {.isFile = false});

  std::vector<std::string> files = missingFiles.empty() ? everyDefaultFileUrl() : missingFiles;

  KeyManager& keys = KeyManager::instance();
  // With keys on the Pod, the key typed must be theirs: a key held from an
  // earlier attempt proves nothing about this one.
  const auto useExistingKeys = [&] {
    keys.useSecurityKey(securityKey);
    // A set-up that stopped after writing enc-keys.ttl left the other two
    // key files missing; an update creates them from the verified keys, or
    // the Pod could never be completed.
    const bool individualKeys = missingKeyFile(files, indKeyUrl);
    const bool publicKey = missingKeyFile(files, pubKeyUrl);
    if (individualKeys || publicKey) keys.completePodKeys(individualKeys, publicKey);
  };
  if (keysExist) {
    useExistingKeys();
  } else {
    try {
      keys.initPodKeys(securityKey);
    } catch (const PreconditionFailedException&) {
      // Another device set up this Pod since the check: its key file
      // stands, and this set-up goes on only with its key.
      keys.clear(true);
      try {
        useExistingKeys();
      } catch (const SecurityKeyVerificationException&) {
        throw SecurityKeyVerificationException(
            "Unable to verify the security key! Another device has just set up this Pod with its own security key; "
            "enter that key.");
      }
    }
  }
  std::erase_if(files, [&](const std::string& url) { return url == encKeyUrl || url == indKeyUrl || url == pubKeyUrl; });

  for (const auto& url : files) {
    if (const auto acl = setupAclFor(url)) {
      podRestClient().createResource(url, genAclTurtle(acl->resourceUrl, acl->grants));
    } else if (!alreadyThere(url, true)) {
      // The permissions log: created, never replaced.
      podRestClient().createResource(url, genPermLogTTLStr(url), ResourceContentType::turtleText,
                                     {.replaceIfExist = false});
    }
  }

  markPodStructureInitialised(store);
}

}  // namespace nightdial
