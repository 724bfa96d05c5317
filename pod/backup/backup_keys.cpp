/*
 * Derives two separate values from one security key and salt by running PBKDF2 over different
 * label prefixes: the AES key of the payload, and a fingerprint that can stand in the readable
 * header.
 */
#include "pod/backup/backup_keys.h"

#include "platform/crypto/base64.h"
#include "platform/crypto/kdf.h"
#include "pod/backup/backup_format_labels.h"

namespace nightdial {
namespace {

SecureBuffer derive(std::string_view label, std::string_view securityKey, ByteView salt) {
  // Sized for exactly label plus security key; another order or an extra byte would change every
  // derived value.
  SecureBuffer password(label.size() + securityKey.size());
  std::copy(label.begin(), label.end(), password.begin());
  std::copy(securityKey.begin(), securityKey.end(), password.begin() + label.size());
  return pbkdf2HmacSha256(password, salt, backupKdfIterations, 32);
}

}  // namespace

SecureBuffer backupEncryptionKey(std::string_view securityKey, ByteView salt) {
  return derive(backupEncryptionKeyLabel, securityKey, salt);
}

std::string backupKeyFingerprint(std::string_view securityKey, ByteView salt) {
  const SecureBuffer fingerprint = derive(backupFingerprintLabel, securityKey, salt);
  return base64Encode(fingerprint.view());
}

}  // namespace nightdial
