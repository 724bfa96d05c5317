#pragma once

#include <string>
#include <string_view>

#include "platform/crypto/bytes.h"

namespace nightdial {

/// Standard Base64 (RFC 4648 section 4) with "=" padding.
std::string base64Encode(ByteView bytes);

/// Decodes standard Base64. The length must be a multiple of four and only
/// the alphabet and trailing padding may occur; anything else is a
/// CryptoError that says where it went wrong.
Bytes base64Decode(std::string_view text);

/// base64url (RFC 4648 section 5) without padding, as JOSE uses it.
std::string base64UrlEncode(ByteView bytes);

/// Decodes base64url, with or without the "=" padding.
Bytes base64UrlDecode(std::string_view text);

}  // namespace nightdial
