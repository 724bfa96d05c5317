#pragma once

#include <string>

#include "pod/encryption/retrieve_enc_key.h"

namespace nightdial {

/// Encrypts the plain Turtle document at `url` with the user's individual
/// key for it and writes it back in place (after public or authenticated
/// access to it was revoked). A document already encrypted is left as it
/// is, and so is one the user holds no individual key for. Every step is
/// logged. Read and write failures propagate.
void encryptFileInPlace(const std::string& url, const DocumentKeySource& keys = keyManagerKeys());

}  // namespace nightdial
