#include "pod/backup/solid_backup_service.h"

#include <chrono>
#include <ctime>
#include <fstream>
#include <set>

#include "platform/crypto/base64.h"
#include "platform/log.h"
#include "pod/backup/backup_entry_path.h"
#include "pod/backup/backup_exceptions.h"
#include "pod/backup/backup_listing.h"
#include "pod/backup/backup_temp_dir.h"
#include "pod/encryption/encryption_status.h"
#include "pod/keys/key_manager.h"
#include "pod/files/large_files.h"
#include "pod/base/paths.h"
#include "pod/base/pod_exceptions.h"
#include "pod/files/pod_files.h"
#include "pod/http/rest_client.h"
#include "pod/keys/verify_app_security_key.h"
#include "pod/base/web_id_source.h"

namespace nightdial {
namespace {

constexpr const char* kOwner = "SolidBackupService";

void logLine(const std::string& message) { debugPrint("[SolidBackupService] " + message); }

/// The text in double quotation marks, with control characters shown as
/// \xNN so that a hostile path cannot forge log lines.
std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    // Where char is signed, a UTF-8 byte such as 0xc3 would be negative, pass the test below 0x20
    // and index outside the hex table. A newline (0x0a) comes out as \x0a.
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) {
      static constexpr char hex[] = "0123456789abcdef";
      out += "\\x";
      out += hex[u >> 4];
      out += hex[u & 0xf];
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string errorText(const std::exception& e) { return e.what(); }

/// The data-folder-relative path as a Pod-relative one.
std::string inData(const std::string& path) { return getDataDirPath() + "/" + path; }

/// Holds the verified key for the Pod reads and writes that need it.
void holdSecurityKey(std::string_view key) { KeyManager::instance().setSecurityKey(key); }

/// Creates the folders of `path` (relative to the data folder) that are
/// missing, from the data folder down.
void ensureFolders(const std::string& path) {
  std::string folder = getDataDirPath();
  std::size_t start = 0;
  for (std::size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', start)) {
    folder += "/" + path.substr(start, slash - start);
    start = slash + 1;
    const std::string url = getDirUrl(folder);
    if (podRestClient().checkResourceStatus(url,
                                            {.isFile = false}) != ResourceStatus::exist) podRestClient().createDir(url);
  }
}

/// Writes the large file of `entry` through a temporary folder that is
/// removed whatever happens.
void restoreLargeFile(const BackupEntry& entry, bool heldAsLarge) {
  const Bytes bytes = base64Decode(entry.content);
  const std::string path = decodedListedPath(entry.path);
  BackupTempDir temp("hearthkit_backup_");
  const auto file = temp.file(lastPathSegment(entry.path));
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) throw std::runtime_error("Cannot write the temporary file for " + quoted(entry.path));
  }
  if (heldAsLarge) deleteLargeFile(path);
  ensureFolders(path);
  writeLargeFile(entry.encrypted, file, path);
}

}  // namespace

std::string SolidBackupService::currentAppId() {
  const std::string data = getDataDirPath();
  // Without a slash, find gives npos and the whole path is the id. "notes/data" gives "notes",
  // while "/data" gives an empty id and the exception below.
  const std::string id = data.substr(0, data.find('/'));
  if (id.empty()) throw std::runtime_error("Unable to determine the current application name.");
  return id;
}

SolidBackupExport SolidBackupService::exportBackup(std::string_view securityKey, const BackupProgress& progress) {
  if (!sessionWebId()) throw NotLoggedInException("You must be logged in to create a backup.");
  const std::string appId = currentAppId();
  const std::string appUrl = getDirUrl(appDirName());
  const std::string dataUrl = getDirUrl(getDataDirPath());
  verifyAppSecurityKey(appUrl, securityKey);
  holdSecurityKey(securityKey);

  std::vector<BackupListedFile> files;
  collectBackupFiles(dataUrl, "", files);
  std::vector<BackupEntry> entries;
  std::size_t done = 0;
  for (const auto& file : files) {
    try {
      // Entries keep the path as the server lists it (percent-encoded);
      // the file is read under its decoded path.
      const std::string path = decodedListedPath(file.path);
      if (file.large) {
        // A plain large file stays plain when it is restored.
        LargeFileChunks chunks = fetch(path);
        const bool encrypted = chunks.encrypted();
        entries.push_back({file.path, base64Encode(readLargeFileAsBytes(chunks)), encrypted, true});
      } else {
        std::string content = readPod(path);
        entries.push_back({file.path, std::move(content), isFileEncrypted(path), false});
      }
    } catch (const std::exception& e) {
      logLine("skipping " + quoted(file.path) + ": " + errorText(e));
    }
    if (progress) progress(++done, files.size());
  }

  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  SolidBackupExport result;
  result.bytes = buildBackupFile(entries, securityKey, appId, dataUrl, backupTimestamp(now));
  result.fileName = backupFileName(appId, local);
  result.fileCount = entries.size();
  debugLog(kOwner, "exported " + std::to_string(result.fileCount) + " files");
  return result;
}

SolidBackupHeader SolidBackupService::inspect(ByteView bytes) {
  return inspectBackup(bytes, backupMaxUncompressedBytes());
}

bool SolidBackupService::isSameApplication(const SolidBackupHeader& header) {
  return !header.appId.empty() && header.appId == currentAppId();
}

bool SolidBackupService::verifyOriginalKey(const SolidBackupHeader& header, std::string_view key) {
  return backupKeyMatches(header, key);
}

SolidBackupImport SolidBackupService::importBackup(std::string_view currentKey, const SolidBackupHeader& header,
                                                   std::string_view originalKey, const BackupProgress& progress) {
  if (!sessionWebId()) throw NotLoggedInException("You must be logged in to restore a backup.");
  const std::string appId = currentAppId();
  if (header.appId.empty() || header.appId != appId) throw BackupAppMismatchException(header.appId, appId);
  if (!verifyOriginalKey(header, originalKey))
    throw SecurityKeyVerificationException("The original security key does not match this backup.");
  verifyAppSecurityKey(getDirUrl(appDirName()), currentKey);
  const std::vector<ParsedBackupEntry> entries = decryptBackupPayload(header, originalKey);
  holdSecurityKey(currentKey);

  const std::string dataUrl = getDirUrl(getDataDirPath());
  std::vector<BackupListedFile> current;
  try {
    collectBackupFiles(dataUrl, "", current);
  } catch (const std::exception& e) {
    logLine("nothing to list at " + quoted(dataUrl) + ": " + errorText(e));
    current.clear();
  }

  std::set<std::string> backupPaths;
  for (const auto& parsed : entries) backupPaths.insert(parsed.entry.path);
  std::set<std::string> largeNow;
  for (const auto& file : current) {
    if (file.large) largeNow.insert(file.path);
    if (backupPaths.contains(file.path)) continue;
    try {
      // The names come from the Pod's listings: one that would lead out
      // of its folder is not followed.
      if (const auto problem = backupPathProblem(file.path)) throw std::runtime_error(*problem);
      if (file.large)
        deleteLargeFile(decodedListedPath(file.path));
      else
        deleteFile(getFileUrl(inData(decodedListedPath(file.path))));
    } catch (const std::exception& e) {
      logLine("could not remove " + quoted(file.path) + ": " + errorText(e));
    }
  }

  SolidBackupImport result;
  std::size_t done = 0;
  for (const auto& parsed : entries) {
    const BackupEntry& entry = parsed.entry;
    try {
      if (!parsed.problem.empty()) throw std::runtime_error(parsed.problem);
      if (const auto problem = backupPathProblem(entry.path)) throw std::runtime_error(*problem);
      if (entry.large) {
        restoreLargeFile(entry, largeNow.contains(entry.path));
      } else {
        // A large file of the same name would stay beside the restored one.
        const std::string path = decodedListedPath(entry.path);
        if (largeNow.contains(entry.path)) deleteLargeFile(path);
        writePod(path, entry.content, {.encrypted = entry.encrypted, .overwrite = true});
      }
      ++result.restored;
    } catch (const std::exception& e) {
      result.failures[entry.path] = errorText(e);
      ++result.skipped;
      logLine("failed to restore " + quoted(entry.path) + ": " + errorText(e));
    }
    if (progress) progress(++done, entries.size());
  }
  return result;
}

}  // namespace nightdial
