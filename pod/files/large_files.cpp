#include "pod/files/large_files.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <utility>

#include "platform/crypto/random.h"
#include "platform/log.h"
#include "pod/acl/acl.h"
#include "pod/files/chunking.h"
#include "pod/keys/key_manager.h"
#include "pod/base/paths.h"
#include "pod/base/pod_exceptions.h"
#include "pod/files/pod_files.h"
#include "pod/http/rest_client.h"
#include "pod/acl/revoke_permission.h"
#include "pod/base/web_id_source.h"

namespace nightdial {

namespace {

bool exists(const std::string& url, bool isFile) {
  return podRestClient().checkResourceStatus(url, {.isFile = isFile, .useHead = true}) == ResourceStatus::exist;
}

// An owner-only access list for the resource at `url`.
void createOwnerAcl(const std::string& url, bool isFile) {
  AclGrants grants;
  grants.isFile = isFile;
  podRestClient().createResource(getResAclFile(url, isFile), genAclTurtle(url, grants),
                                                 ResourceContentType::turtleText);
}

// Whether a name in the chunk folder is a chunk ("0.bin", "17.bin").
bool isChunkName(const std::string& name) {
  if (!name.ends_with(".bin") || name.size() == 4) return false;
  return std::all_of(name.begin(), name.end() - 4, [](char c) { return c >= '0' && c <= '9'; });
}

// Deletes the file; one that is gone already (an earlier delete stopped
// part-way) is passed over, so that a second delete can finish the job.
void deleteUnlessGone(const std::string& url, ResourceContentType type) {
  // Only the large file's own parts come here, never a protected file.
  if (isFileProtected(url)) throw std::runtime_error("Delete protected file is not allowed");
  try {
    podRestClient().deleteResource(url, type);
  } catch (const AccessForbiddenException&) {
    throw;
  } catch (const std::runtime_error&) {
    if (podRestClient().checkResourceStatus(url, {.useHead = true}) != ResourceStatus::notExist) throw;
  }
}

// The URL of the folder that holds the folder at `folderUrl` (with its
// trailing "/").
std::string parentFolderUrl(std::string folderUrl) {
  folderUrl.pop_back();
  return folderUrl.substr(0, folderUrl.rfind('/') + 1);
}

// Makes the folder at `folderUrl` and every missing folder between it and
// `topUrl` (which must exist). The chunk folder is made with a POST to its
// parent, which a Solid server refuses (404) when the parent does not
// exist, unlike the PUT that makes a file with its folders: a large file in
// a sub-folder of the data folder needs that folder made first.
void ensureFolder(const std::string& folderUrl, const std::string& topUrl) {
  if (folderUrl.size() <= topUrl.size() || !folderUrl.starts_with(topUrl) || exists(folderUrl, false)) return;
  ensureFolder(parentFolderUrl(folderUrl), topUrl);
  podRestClient().createDir(folderUrl);
}

}  // namespace

void send(const ByteBlockSource& input, bool encrypted, const LargeFileProgress& progress, const std::string& path,
          std::uint64_t totalLength) {
  if (!sessionWebId()) throw NotLoggedInException("User must be logged in to write to a POD.");
  const LargeFileLocation location = largeFileLocation(path);
  if (exists(location.metadataUrl, true) || exists(location.chunkDirUrl, false))
    throw std::runtime_error("ERROR: " + path + " already exists.");

  ensureFolder(parentFolderUrl(location.chunkDirUrl), getDirUrl(getDataDirPath()));
  podRestClient().createResource(location.chunkDirUrl, "", ResourceContentType::directory,
                                 {.isFile = false, .replaceIfExist = false});
  podRestClient().createResource(location.chunkDirUrl + ".init.ttl", "", ResourceContentType::turtleText);
  createOwnerAcl(location.chunkDirUrl, false);

  LargeFileMetadata metadata;
  if (encrypted) {
    metadata.key = randomKey(32);
    metadata.iv = SecureBuffer(randomBytes(16));
  }

  std::uint64_t sent = 0;
  auto store = [&](Bytes plain) {
    const std::string url = chunkUrl(location.chunkDirUrl, metadata.chunkUrls.size());
    const std::size_t plainSize = plain.size();
    // The chunk is encrypted in its own buffer and handed on without a
    // copy: one chunk is held on its way out.
    if (encrypted) encryptChunkInPlace(plain, *metadata.key, *metadata.iv);
    podRestClient().createResource(url, std::move(plain), ResourceContentType::binary);
    createOwnerAcl(url, true);
    metadata.chunkUrls.push_back(url);
    sent += plainSize;
    if (progress) progress(sent, totalLength);
  };

  ChunkCutter cutter;
  while (std::optional<Bytes> block = input()) {
    if (std::optional<Bytes> chunk = cutter.add(*block)) store(std::move(*chunk));
  }
  if (std::optional<Bytes> last = cutter.finish()) store(std::move(*last));

  metadata.dataSize = sent;
  writePod(location.metadataPath, largeFileMetadataTurtle(location, metadata), {.encrypted = encrypted});
}

void writeLargeFile(bool encrypted, const std::filesystem::path& localFile, const std::string& path) {
  std::ifstream file(localFile, std::ios::binary);
  if (!file) throw std::runtime_error("Cannot open " + localFile.string() + " for reading");
  const std::uint64_t length = std::filesystem::file_size(localFile);
  constexpr std::size_t blockSize = 64 * 1024;
  ByteBlockSource input = [&]() -> std::optional<Bytes> {
    Bytes block(blockSize);
    file.read(reinterpret_cast<char*>(block.data()), static_cast<std::streamsize>(block.size()));
    if (file.bad()) throw std::runtime_error("Reading " + localFile.string() + " failed");
    block.resize(static_cast<std::size_t>(file.gcount()));
    if (block.empty()) return std::nullopt;
    return block;
  };
  send(input, encrypted, {}, path, length);
}

LargeFileChunks::LargeFileChunks(std::string path, LargeFileMetadata metadata)
    : _path(std::move(path)), _metadata(std::move(metadata)) {}

std::optional<Bytes> LargeFileChunks::next() {
  const auto mismatch = [this] {
    return std::runtime_error("The large file \"" + _path + "\" does not hold the " +
                              std::to_string(_metadata.dataSize) + " bytes its metadata names");
  };
  if (_next == _metadata.chunkUrls.size()) {
    if (_delivered != _metadata.dataSize) throw mismatch();
    return std::nullopt;
  }
  const bool last = _next + 1 == _metadata.chunkUrls.size();
  Bytes plain = podRestClient().getResource(_metadata.chunkUrls[_next++]);
  if (_metadata.key) decryptChunkInPlace(plain, *_metadata.key, *_metadata.iv);
  _delivered += plain.size();
  // Every chunk but the last is full: a short one means the file is not
  // what its metadata says, and is caught here rather than at the end.
  if (_delivered > _metadata.dataSize || (!last && plain.size() < largeFileChunkSize)) throw mismatch();
  return plain;
}

LargeFileChunks fetch(const std::string& path) {
  const LargeFileLocation location = largeFileLocation(path);
  if (!exists(location.metadataUrl, true) || !exists(location.chunkDirUrl, false))
    throw std::runtime_error("Failed to get the requested file \"" + path);
  const std::string text = readPod(location.metadataUrl, PathType::absoluteUrl);
  return LargeFileChunks(path, parseLargeFileMetadata(text, location));
}

Bytes readLargeFileAsBytes(const std::string& path) {
  LargeFileChunks chunks = fetch(path);
  return readLargeFileAsBytes(chunks);
}

Bytes readLargeFileAsBytes(LargeFileChunks& chunks) {
  // The size is the Pod's claim: nothing is set aside for it. The bytes
  // grow as they really arrive, and more than it names stop the read.
  Bytes all;
  while (std::optional<Bytes> chunk = chunks.next()) all.insert(all.end(), chunk->begin(), chunk->end());
  return all;
}

void deleteLargeFile(const std::string& path) {
  const LargeFileLocation location = largeFileLocation(path);
  const bool hasMetadata = exists(location.metadataUrl, true);
  const bool hasChunkDir = exists(location.chunkDirUrl, false);
  if (!hasMetadata && !hasChunkDir) {
    debugPrint("The requested file does not exist.");
    return;
  }
  // The metadata is read and checked before anything changes: one that
  // names anything but this file's own chunks stops the delete here.
  std::optional<LargeFileMetadata> metadata;
  if (hasMetadata && hasChunkDir)
    metadata = parseLargeFileMetadata(readPod(location.metadataUrl, PathType::absoluteUrl), location);

  // Shares go first, so that no one is left with a grant on what is gone.
  const auto revoke = [](const std::string& url, bool isFile) {
    try {
      revokePermissionToRecipients(url, isFile, true);
    } catch (const std::exception& error) {
      debugPrint("Warning: could not revoke permissions for \"" + url +
                 "\" (ACL may not exist or it was never shared): " + error.what());
    }
  };
  if (hasMetadata) revoke(location.metadataUrl, true);
  if (hasChunkDir) revoke(location.chunkDirUrl, false);

  const bool encrypted = metadata && metadata->key.has_value();
  if (hasChunkDir) {
    std::vector<std::string> chunks;
    if (metadata) {
      chunks = std::move(metadata->chunkUrls);
    } else {
      // An encrypted upload that failed as its metadata was being written
      // has entered the metadata's key already; with the upload gone the
      // key would be left for a file that does not exist. It goes first,
      // so that a failure here leaves the upload to be deleted again. No
      // entry: nothing is written; no key file: no key to remove.
      try {
        KeyManager::instance().removeIndividualKey(extractResourcePathFromUrl(location.metadataUrl));
      } catch (const ResourceNotExistException&) {
      }
      // An upload that failed part-way left no metadata: its chunks are
      // the folder's numbered files.
      for (const auto& name : podRestClient().getResourcesInContainer(location.chunkDirUrl).files)
        if (isChunkName(name)) chunks.push_back(location.chunkDirUrl + name);
    }
    for (const auto& url : chunks) deleteUnlessGone(url, ResourceContentType::binary);
    deleteUnlessGone(location.chunkDirUrl + ".init.ttl", ResourceContentType::turtleText);
    deleteAclForResource(location.chunkDirUrl);
    podRestClient().deleteResource(location.chunkDirUrl, ResourceContentType::directory);
  }
  if (hasMetadata) {
    podRestClient().deleteResource(location.metadataUrl, ResourceContentType::turtleText);
    // The metadata of an encrypted file was written with a key of its own;
    // as with any deleted file, the key goes with it.
    if (encrypted) KeyManager::instance().removeIndividualKey(extractResourcePathFromUrl(location.metadataUrl));
  }
}

}  // namespace nightdial
