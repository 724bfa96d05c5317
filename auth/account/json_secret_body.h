#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "platform/crypto/secure_buffer.h"

namespace nightdial {

/// A flat JSON object of text members, {"name":"value",...}, in wiped
/// memory. Written by hand rather than with the JSON library because that
/// library keeps copies of the values (passwords) that cannot be wiped.
SecureBuffer jsonSecretBody(const std::vector<std::pair<std::string_view, std::string_view>>& members);

}  // namespace nightdial
