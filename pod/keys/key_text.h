#pragma once

#include <string>
#include <string_view>

#include "platform/crypto/bytes.h"
#include "platform/crypto/secure_buffer.h"

namespace nightdial {

/// Key files hold keys as the Base64 text of their bytes. These helpers
/// convert between the two forms and wipe every temporary copy, so that
/// no key text lingers in freed memory.

/// The Base64 text of `key`. The caller wipes it with `wipeText` once used.
std::string keyToBase64Text(ByteView key);

/// The bytes of the Base64 text `text`. Throws CryptoError for text that is
/// not Base64.
SecureBuffer keyFromBase64Text(std::string_view text);

/// Overwrites the text's characters and empties it.
void wipeText(std::string& text);

/// Wipes a text when it goes out of scope.
class WipeOnExit {
 public:
  explicit WipeOnExit(std::string& text) : _text(text) {}
  ~WipeOnExit() { wipeText(_text); }
  WipeOnExit(const WipeOnExit&) = delete;
  WipeOnExit& operator=(const WipeOnExit&) = delete;

 private:
  std::string& _text;
};

}  // namespace nightdial
