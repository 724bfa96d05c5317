#include "pod/keys/key_helpers.h"

#include <string.h>

#include <charconv>
#include <stdexcept>

#include "platform/crypto/aes.h"
#include "platform/crypto/base64.h"
#include "platform/crypto/digest.h"
#include "platform/crypto/hex.h"
#include "platform/crypto/random.h"
#include "platform/crypto/utf8.h"
#include "pod/http/rest_client.h"
#include "pod/rdf/turtle_reader.h"
#include "pod/rdf/turtle_writer.h"
#include "pod/keys/key_derivation_labels.h"
#include "pod/rdf/vocabulary.h"

namespace nightdial {
namespace {

constexpr std::size_t legacyKeyLength = 32;

std::runtime_error invalidContent(const std::string& url) {
  return std::runtime_error("Invalid content in file: \"" + url + "\"");
}

/// The one text of `predicate`, or nothing when it is absent. Several
/// values are refused with `duplicate`.
std::optional<std::string> singleValue(const OrderedMap<std::string, std::vector<std::string>>& predicates,
                                       std::string_view localName, const std::runtime_error& duplicate) {
  const auto* values = predicates.find(vocab::solidTerms()(localName));
  if (!values || values->empty()) return std::nullopt;
  if (values->size() > 1) throw duplicate;
  return values->front();
}

}  // namespace

Bytes generateSalt() { return randomBytes(saltLength); }

Bytes genRandIV() { return randomBytes(ivLength); }

RsaKeyPair genRandRSAKeyPair() { return generateRsaKeyPair(2048); }

std::string encryptPrivateKey(ByteView privateKeyPem, ByteView masterKey, ByteView iv) {
  return base64Encode(aes256Encrypt(AesMode::cbc, masterKey, iv, privateKeyPem));
}

SecureBuffer decryptPrivateKey(std::string_view encryptedB64, ByteView masterKey, ByteView iv) {
  return aes256Decrypt(AesMode::cbc, masterKey, iv, base64Decode(encryptedB64));
}

EncKeyFile readEncKeyFile(const std::string& url) {
  const VersionedDocument document = podRestClient().getVersionedResource(url);
  const std::string text = toValidUtf8(asText(document.body));
  const ParsedMap map = turtleToTripleMap(text, url);
  const auto* subject = map.find(url);
  if (!subject) throw invalidContent(url);

  const auto invalid = invalidContent(url);
  EncKeyFile file;
  auto encKey = singleValue(*subject, vocab::term::encKey, std::runtime_error("ERROR: Duplicated verification key"));
  auto prvKey = singleValue(*subject, vocab::term::prvKey, invalid);
  auto iv = singleValue(*subject, vocab::term::iv, invalid);
  if (!encKey || !prvKey || !iv) throw invalid;
  file.verificationKey = std::move(*encKey);
  file.record.encryptedB64 = std::move(*prvKey);
  file.record.ivB64 = std::move(*iv);
  file.saltB64 = singleValue(*subject, vocab::term::salt, invalid);
  if (auto version = singleValue(*subject, vocab::term::keyVersion, invalid)) {
    int parsed = 0;
    const char* end = version->data() + version->size();
    const auto [last, error] = std::from_chars(version->data(), end, parsed);
    if (error != std::errc() || last != end) throw invalid;
    file.version = parsed;
  }
  file.etag = document.etag;
  return file;
}

std::string genEncKeyTTLStr(const std::string& fileUrl, const std::string& verificationKey,
                            const PrvKeyRecord& record, const std::string& saltB64) {
  const auto& st = vocab::solidTerms();
  OrderedMap<std::string, TripleValue> predicates;
  predicates.insertOrAssign(vocab::terms()("title"), "Encryption keys");
  predicates.insertOrAssign(st(vocab::term::encKey), verificationKey);
  predicates.insertOrAssign(st(vocab::term::iv), record.ivB64);
  predicates.insertOrAssign(st(vocab::term::prvKey), record.encryptedB64);
  predicates.insertOrAssign(st(vocab::term::salt), saltB64);
  predicates.insertOrAssign(st(vocab::term::keyVersion), std::to_string(currentKeyVersion));
  TripleMap map;
  map.insertOrAssign(fileUrl, std::move(predicates));
  return tripleMapToTurtle(map, {st, vocab::terms()});
}

std::string genPubKeyTTLStr(const std::string& fileUrl, const std::string& publicKeyBody) {
  OrderedMap<std::string, TripleValue> predicates;
  predicates.insertOrAssign(vocab::terms()("title"), "Public key");
  predicates.insertOrAssign(vocab::solidTerms()(vocab::term::pubKey), publicKeyBody);
  TripleMap map;
  map.insertOrAssign(fileUrl, std::move(predicates));
  return tripleMapToTurtle(map, {vocab::solidTerms(), vocab::terms()});
}

bool constantTimeEquals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  unsigned char difference = 0;
  for (std::size_t i = 0; i < a.size(); ++i)
    difference |= static_cast<unsigned char>(a[i]) ^ static_cast<unsigned char>(b[i]);
  return difference == 0;
}

bool verifySecurityKey(ByteView securityKey, std::string_view verificationKey) {
  return constantTimeEquals(genLegacyVerificationKey(securityKey), verificationKey);
}

SecureBuffer genLegacyMasterKey(ByteView securityKey) {
  // The hex text is written straight into wiped memory (toHex would leave
  // a copy of key material in a std::string).
  Bytes digest = sha256(securityKey);
  static constexpr char digits[] = "0123456789abcdef";
  SecureBuffer key(legacyKeyLength);
  for (std::size_t i = 0; i < legacyKeyLength / 2; ++i) {
    key[2 * i] = static_cast<std::uint8_t>(digits[digest[i] >> 4]);
    key[2 * i + 1] = static_cast<std::uint8_t>(digits[digest[i] & 0x0f]);
  }
  explicit_bzero(digest.data(), digest.size());
  return key;
}

std::string genLegacyVerificationKey(ByteView securityKey) {
  return toHex(sha224(securityKey)).substr(0, legacyKeyLength);
}

std::string trimPubKeyStr(std::string_view pem) {
  std::string body;
  std::size_t start = 0;
  while (start < pem.size()) {
    std::size_t end = pem.find('\n', start);
    if (end == std::string_view::npos) end = pem.size();
    std::string_view line = pem.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.starts_with("-----")) body.append(line);
    start = end + 1;
  }
  return body;
}

}  // namespace nightdial
