#pragma once

#include <string>
#include <string_view>

#include "platform/crypto/bytes.h"

namespace nightdial {

/// Lower-case hexadecimal text of the bytes ("0a1b...").
std::string toHex(ByteView bytes);

/// The bytes of a hexadecimal text (either case). Throws CryptoError on an
/// odd length or a character that is not a hexadecimal digit.
Bytes fromHex(std::string_view hex);

}  // namespace nightdial
