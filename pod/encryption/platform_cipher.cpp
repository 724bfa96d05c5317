#include "pod/encryption/platform_cipher.h"

#include "platform/crypto/aes.h"
#include "platform/crypto/random.h"

namespace nightdial {

ContentCipher platformContentCipher() {
  return {[](std::string_view text, std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv) {
            return encryptData(text, key, iv, AesMode::ctr);
          },
          [](std::size_t count) { return randomBytes(count); }};
}

}  // namespace nightdial
