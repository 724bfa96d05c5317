// A file whose name holds a space, "#", "%" and a non-ASCII letter, through
// every operation on it: the Pod lists such a name percent-encoded, the key
// file and the document keep it decoded, and each operation must find the
// one file the other made.

#include "pod/backup/solid_backup_service.h"
#include "pod/keys/ind_key_file.h"
#include "pod/keys/key_manager.h"
#include "pod/base/paths.h"
#include "pod/base/pod_exceptions.h"
#include "pod/files/pod_files.h"
#include "pod/http/rest_client.h"
#include "pod/acl/revoke_permission.h"
#include "pod/rdf/turtle_reader.h"
#include "pod/rdf/vocabulary.h"
#include "tests/e2e/pod_files/pod_files_fixture.h"
#include "tests/e2e/pod_files/share_as_sharing_app.h"

namespace nightdial::e2e {
namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(PodFilesE2e, ANameWithSpaceHashPercentAndUmlautWorksThroughEveryOperation) {
  useAppFolder("names", {alice, bob});
  actAs(*alice);
  const std::string name = "odd names/my file \xC3\xA4#1%41.ttl";
  const std::string listed = "my%20file%20%C3%A4%231%2541.ttl";
  const std::string text = "a note with an odd name";
  const std::string url = getDirUrl(getDataDirPath() + "/odd names") + listed;
  ASSERT_EQ(url, dataUrl(name)) << "the URL holds the name encoded once";

  // Write and read.
  writePod(name, text, {.encrypted = true});
  EXPECT_EQ(readPod(name), text);
  EXPECT_EQ(readPod(url, PathType::absoluteUrl), text);
  EXPECT_FALSE(contains(read(url), text)) << "stored encrypted";
  const ContainerListing listing = podRestClient().getResourcesInContainer(getDirUrl(getDataDirPath() + "/odd names"));
  EXPECT_EQ(listing.files, std::vector<std::string>{listed}) << "the server lists the name percent-encoded";

  // Key lookup: the entry's path and the document's path are decoded, the
  // entry's subject is the URL.
  const std::optional<SecureBuffer> key = KeyManager::instance().getIndividualKey(url);
  ASSERT_TRUE(key);
  const IndKeyTable table = readIndKeyFile();
  ASSERT_TRUE(table.find(url));
  EXPECT_EQ(table.find(url)->path, getDataDirPath() + "/" + name);
  const ParsedMap document = turtleToTripleMap(read(url), url);
  ASSERT_TRUE(document.find(url));
  const auto* documentPath = document.find(url)->find(vocab::solidTerms()(vocab::term::path));
  ASSERT_TRUE(documentPath);
  EXPECT_EQ(documentPath->front(), getDataDirPath() + "/" + name);

  // Share with bob, and revoke.
  grant(url, bob->account.webId);
  shareKeyWith(bob->account.webId, url, *key);
  actAs(*bob);
  EXPECT_EQ(readPod(url, PathType::absoluteUrl), text);
  actAs(*alice);
  EXPECT_EQ(revokePermissionToRecipients(url, true, true), SolidFunctionCallStatus::success);
  actAs(*bob);
  EXPECT_THROW(readPod(url, PathType::absoluteUrl), PodException);

  // Backup and restore: the backup holds the file; a restore after it was
  // deleted brings it back under the same name, and no second file.
  actAs(*alice);
  const SolidBackupExport exported = SolidBackupService::exportBackup(alice->securityKey);
  EXPECT_EQ(exported.fileCount, 1u);
  deleteFile(url);
  EXPECT_EQ(podRestClient().checkResourceStatus(url), ResourceStatus::notExist);
  EXPECT_FALSE(KeyManager::instance().getIndividualKey(url));
  writePod("other.ttl", "a file the backup lacks");

  const SolidBackupImport imported =
      SolidBackupService::importBackup(alice->securityKey, SolidBackupService::inspect(exported.bytes),
                                       alice->securityKey);
  EXPECT_EQ(imported.restored, 1u);
  EXPECT_TRUE(imported.failures.empty()) << imported.failures.begin()->second;
  EXPECT_EQ(readPod(name), text);
  EXPECT_EQ(podRestClient().getResourcesInContainer(getDirUrl(getDataDirPath() + "/odd names")).files,
            std::vector<std::string>{listed});
  EXPECT_EQ(podRestClient().checkResourceStatus(dataUrl("other.ttl")), ResourceStatus::notExist) << "what the backup lacks goes";
  std::set<std::string> paths;
  for (const auto& [entryUrl, record] : readIndKeyFile()) paths.insert(record.path);
  EXPECT_EQ(paths, std::set<std::string>{getDataDirPath() + "/" + name});
}

}  // namespace
}  // namespace nightdial::e2e
