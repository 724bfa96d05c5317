#include "pod/keys/key_derivation.h"

#include "platform/crypto/base64.h"
#include "platform/crypto/kdf.h"
#include "pod/keys/key_derivation_labels.h"

namespace nightdial {

namespace {
constexpr std::size_t derivedKeyLength = 32;
}

DerivedKeys deriveKeys(ByteView securityKey, ByteView salt) {
  const SecureBuffer stretched = argon2id(securityKey, salt, Argon2idParams::app());
  DerivedKeys keys;
  keys.masterKey = hkdfSha256(stretched, salt, asBytes(masterKeyInfoLabel), derivedKeyLength);
  const SecureBuffer verification = hkdfSha256(stretched, salt, asBytes(verificationKeyInfoLabel), derivedKeyLength);
  keys.verificationKey = base64Encode(verification);
  return keys;
}

}  // namespace nightdial
