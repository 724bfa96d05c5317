#include "pod/keys/key_text.h"

#include <string.h>

#include "platform/crypto/base64.h"

namespace nightdial {

std::string keyToBase64Text(ByteView key) { return base64Encode(key); }

SecureBuffer keyFromBase64Text(std::string_view text) {
  Bytes decoded = base64Decode(text);
  SecureBuffer key(decoded);
  if (!decoded.empty()) explicit_bzero(decoded.data(), decoded.size());
  return key;
}

void wipeText(std::string& text) {
  if (!text.empty()) explicit_bzero(text.data(), text.size());
  text.clear();
}

}  // namespace nightdial
