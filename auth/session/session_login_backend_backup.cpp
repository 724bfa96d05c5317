// The backup calls of the login side: the service's typed exceptions turned
// into the outcome kinds that cross to the frame.

#include "auth/session/session_login_backend.h"
#include "platform/crypto/secure_buffer.h"
#include "platform/log.h"
#include "pod/backup/backup_exceptions.h"
#include "pod/backup/solid_backup_service.h"
#include "pod/base/pod_exceptions.h"

namespace nightdial {
namespace {

/// Runs `work`, filling `failure` from what it throws.
template <class Work>
void catchBackupFailure(BackupFailure& failure, Work&& work) {
  // Handlers are tried in order, so the typed ones stand before std::exception. When `work`
  // completes, `failure` is not touched and a default one still reads as ok().
  try {
    work();
  } catch (const NotLoggedInException& e) {
    failure = {BackupFailureKind::notLoggedIn, e.message(), {}};
  } catch (const SecurityKeyVerificationException& e) {
    failure = {BackupFailureKind::wrongKey, e.message(), {}};
  } catch (const InvalidBackupFileException& e) {
    failure = {BackupFailureKind::invalidFile, e.message(), {}};
  } catch (const BackupAppMismatchException& e) {
    // The only kind that fills backupAppId; the others leave it empty.
    failure = {BackupFailureKind::appMismatch, e.message(), e.backupAppId()};
  } catch (const std::exception& e) {
    failure = {BackupFailureKind::failed, e.what(), {}};
  }
  if (!failure.ok()) debugLog("SessionLoginBackend", "backup: " + failure.message);
}

}  // namespace

BackupExportOutcome SessionLoginBackend::exportBackup(const std::string& securityKey, BackupProgressFn progress) {
  const SecureBuffer key = SecureBuffer::fromText(securityKey);
  BackupExportOutcome outcome;
  // The fields are filled only once the export has returned, so a failed one has no bytes, no name
  // and a count of 0.
  catchBackupFailure(outcome.failure, [&] {
    SolidBackupExport exported = SolidBackupService::exportBackup(key.text(), progress);
    outcome.bytes = std::move(exported.bytes);
    outcome.fileName = std::move(exported.fileName);
    outcome.fileCount = exported.fileCount;
  });
  return outcome;
}

BackupInspectOutcome SessionLoginBackend::inspectBackup(const std::vector<std::uint8_t>& bytes) {
  BackupInspectOutcome outcome;
  catchBackupFailure(outcome.failure, [&] {
    const SolidBackupHeader header = SolidBackupService::inspect(bytes);
    outcome.appId = header.appId;
    outcome.fileCount = header.fileCount;
    // A backup of another app is no failure here, just a false flag. An unreadable file leaves the
    // flag false too, so look at `failure` first.
    outcome.sameApplication = SolidBackupService::isSameApplication(header);
  });
  return outcome;
}

BackupImportOutcome SessionLoginBackend::importBackup(const std::vector<std::uint8_t>& bytes,
                                                      const std::string& currentKey, const std::string& originalKey,
                                                      BackupProgressFn progress) {
  const SecureBuffer current = SecureBuffer::fromText(currentKey);
  const SecureBuffer original = SecureBuffer::fromText(originalKey);
  BackupImportOutcome outcome;
  catchBackupFailure(outcome.failure, [&] {
    // The header is read afresh from the bytes, so an import does not depend on an earlier
    // inspectBackup.
    const SolidBackupHeader header = SolidBackupService::inspect(bytes);
    SolidBackupImport imported = SolidBackupService::importBackup(current.text(), header, original.text(), progress);
    // Skipped files do not fail the call: 8 restored and 2 skipped still leave failure.ok() true,
    // so the caller has to look at `skipped` as well.
    outcome.restored = imported.restored;
    outcome.skipped = imported.skipped;
    outcome.failures = std::move(imported.failures);
  });
  return outcome;
}

}  // namespace nightdial
