#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/crypto/bytes.h"
#include "platform/crypto/secure_buffer.h"

namespace nightdial {

class SecureStore;

/// The secure store entry that holds the security key on the device.
inline constexpr std::string_view securityKeyEntryName = "_solid_security_key";

/// The security key in the secure store. The key is handed over in wiped
/// memory both ways. With no store (none installed yet), reads answer no
/// key and writes fail.
class KeyStorage {
 public:
  explicit KeyStorage(std::shared_ptr<SecureStore> store) : _store(std::move(store)) {}

  /// The stored key, or nothing; a failure is logged and reads as nothing.
  std::optional<SecureBuffer> readSecurityKey();
  /// Stores the key (see writeToSecureStorage). Throws the store's failure.
  void writeSecurityKey(ByteView securityKey);
  /// Removes the entry when it exists. Never throws: failures are logged.
  void deleteSecurityKey();

 private:
  SecureStore& store();
  std::shared_ptr<SecureStore> _store;
};

/// Deletes the entry `name`, then writes `value`. A write refused as a
/// duplicate item (-25299) deletes and writes once more; other failures
/// propagate.
void writeToSecureStorage(SecureStore& store, const std::string& name, ByteView value);
/// Deletes the entry `name`. A refusal for a missing keychain entitlement
/// (-34018) is ignored; other failures propagate.
void deleteFromSecureStorage(SecureStore& store, const std::string& name);

}  // namespace nightdial
