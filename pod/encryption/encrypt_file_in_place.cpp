#include "pod/encryption/encrypt_file_in_place.h"

#include "platform/crypto/random.h"
#include "platform/log.h"
#include "pod/encryption/enc_fields.h"
#include "pod/encryption/enc_ttl.h"
#include "pod/encryption/platform_cipher.h"
#include "pod/http/rest_client.h"

namespace nightdial {
namespace {

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

void encryptFileInPlace(const std::string& url, const DocumentKeySource& keys) {
  debugPrint("[encryptFileInPlace] start url=" + quoted(url) + " isExternalRes=false");

  const std::optional<SecureBuffer> key = keys.individualKey(url);
  if (!key) {
    debugPrint("[encryptFileInPlace] no individual key for " + quoted(url) + ", leaving file as plaintext");
    return;
  }

  const HttpBody body = podRestClient().getResource(url);
  const std::string text(body.begin(), body.end());
  if (extractEncFields(text, url)) {
    debugPrint("[encryptFileInPlace] file already encrypted, nothing to do: " + quoted(url));
    return;
  }

  const Bytes iv = randomBytes(encryptionIvLength);
  podRestClient().createResource(url, getEncTTLStr(text, url, iv, *key, platformContentCipher()));
  debugPrint("[encryptFileInPlace] re-encrypted " + quoted(url));
}

}  // namespace nightdial
