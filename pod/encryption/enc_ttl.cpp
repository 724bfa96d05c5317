#include "pod/encryption/enc_ttl.h"

#include <stdexcept>

#include "platform/crypto/base64.h"
#include "pod/base/paths.h"
#include "pod/rdf/turtle_writer.h"
#include "pod/rdf/vocabulary.h"

namespace nightdial {
namespace {

std::string base64(std::span<const std::uint8_t> bytes) { return base64Encode(bytes); }

}  // namespace

std::string getEncTTLStr(std::string_view content, const std::string& fileUrl, std::span<const std::uint8_t> iv,
                         std::span<const std::uint8_t> key, const ContentCipher& cipher,
                         const std::optional<std::string>& inheritKeyFrom) {
  if (iv.size() != encryptionIvLength) {
    throw std::invalid_argument("The IV of an encrypted document must be 16 bytes, not " +
                                std::to_string(iv.size()));
  }
  if (!cipher.encryptData) throw std::invalid_argument("No cipher given to encrypt the document");

  const auto& ns = vocab::solidTerms();
  OrderedMap<std::string, TripleValue> predicates;
  predicates.insertOrAssign(ns(vocab::term::path), extractResourcePathFromUrl(fileUrl));
  predicates.insertOrAssign(ns(vocab::term::iv), base64(iv));
  if (inheritKeyFrom) predicates.insertOrAssign(ns(vocab::term::inheritKeyFrom), *inheritKeyFrom);
  predicates.insertOrAssign(ns(vocab::term::encData), cipher.encryptData(content, key, iv));

  TripleMap map;
  map.insertOrAssign(fileUrl, std::move(predicates));
  return tripleMapToTurtle(map, {ns});
}

std::string getEncTTLStrWithRandomIV(std::string_view content, const std::string& fileUrl,
                                     std::span<const std::uint8_t> key, const ContentCipher& cipher,
                                     const std::optional<std::string>& inheritKeyFrom) {
  if (!cipher.randomBytes) throw std::invalid_argument("No random source given to draw the IV");
  const std::vector<std::uint8_t> iv = cipher.randomBytes(encryptionIvLength);
  return getEncTTLStr(content, fileUrl, iv, key, cipher, inheritKeyFrom);
}

}  // namespace nightdial
