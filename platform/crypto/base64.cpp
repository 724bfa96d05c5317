/*
 * Converts between bytes and Base64 text in the standard and URL alphabets, using OpenSSL's block
 * functions for the real work. The URL variants only translate characters and padding around the
 * standard ones. Both decoders end in the same strict check, which takes the caller's name for its
 * error messages.
 */
#include "platform/crypto/base64.h"

#include <climits>

#include <openssl/evp.h>

#include "platform/crypto/crypto_error.h"

namespace nightdial {
namespace {

bool inAlphabet(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// EVP_DecodeBlock skips blanks and answers the length including the bytes
// that the padding stands for, so the text is checked strictly here first
// and the padding is accounted for afterwards.
Bytes decodeStrict(std::string_view text, std::string_view call) {
  if (text.size() % 4 != 0)
    throw CryptoError(std::string(call), "the length " + std::to_string(text.size()) + " is not a multiple of 4");
  if (text.size() > static_cast<std::size_t>(INT_MAX)) throw CryptoError(std::string(call), "input too large");
  std::size_t padding = 0;
  // A non-empty text has at least four characters here, so looking at the last two is in range.
  if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
  // Stops before the trailing padding, so an '=' anywhere else fails as an invalid character.
  for (std::size_t i = 0; i < text.size() - padding; ++i) {
    if (!inAlphabet(text[i]))
      throw CryptoError(std::string(call), "invalid character at position " + std::to_string(i));
  }
  Bytes out(text.size() / 4 * 3);
  if (text.empty()) return out;
  const int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                static_cast<int>(text.size()));
  if (n < 0) throw CryptoError("EVP_DecodeBlock", "invalid Base64");
  // OpenSSL counts three bytes per group of four: "QUI=" reports 3, and subtracting one padding
  // character leaves the 2 real bytes.
  out.resize(static_cast<std::size_t>(n) - padding);
  return out;
}

}  // namespace

std::string base64Encode(ByteView bytes) {
  // Four characters per started group of three bytes, plus one for the NUL that EVP_EncodeBlock
  // writes; the resize below cuts it off.
  std::string out((bytes.size() + 2) / 3 * 4 + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(),
                                static_cast<int>(bytes.size()));
  out.resize(static_cast<std::size_t>(n));
  return out;
}

Bytes base64Decode(std::string_view text) { return decodeStrict(text, "base64Decode"); }

std::string base64UrlEncode(ByteView bytes) {
  std::string out = base64Encode(bytes);
  while (!out.empty() && out.back() == '=') out.pop_back();
  for (char& c : out) {
    if (c == '+') c = '-';
    else if (c == '/') c = '_';
  }
  return out;
}

Bytes base64UrlDecode(std::string_view text) {
  std::string standard(text);
  for (std::size_t i = 0; i < standard.size(); ++i) {
    char& c = standard[i];
    if (c == '-') c = '+';
    else if (c == '_') c = '/';
    else if (c == '+' || c == '/')
      throw CryptoError("base64UrlDecode", "invalid character at position " + std::to_string(i));
  }
  // One leftover character carries only 6 bits, too few for a byte. Remainders of 2 and 3 are
  // filled up with '=' below.
  if (standard.size() % 4 == 1)
    throw CryptoError("base64UrlDecode", "the length " + std::to_string(text.size()) + " cannot be base64url");
  while (standard.size() % 4 != 0) standard += '=';
  return decodeStrict(standard, "base64UrlDecode");
}

}  // namespace nightdial
