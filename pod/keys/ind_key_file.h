#pragma once

#include <optional>
#include <string>

#include "platform/crypto/secure_buffer.h"
#include "pod/keys/individual_key_manager.h"

namespace nightdial {

/// The length of an individual key in bytes.
inline constexpr std::size_t individualKeyLength = 32;
/// The length of the IV an individual key is encrypted with.
inline constexpr std::size_t individualKeyIvLength = 16;

/// The title of the individual key file.
inline constexpr std::string_view indKeyFileTitle = "Individual Encryption Keys";

/// A new individual key: 32 bytes from the secure random generator.
SecureBuffer genRandIndividualKey();

/// ind-keys.ttl as read: the table and the entity tag it was read with.
struct IndKeyFileRead {
  IndKeyTable table;
  std::optional<std::string> etag;
};

/// Reads app/encryption/ind-keys.ttl of the logged-in user into a table.
/// Every subject with a "sessionKey" is one entry, kept under the file URL
/// of its "path" (not under the subject as written); other subjects (the
/// title) are skipped. When several subjects give the same path, the one
/// written in the app's own form (the subject is that URL, for a folder
/// also with its "/") is the entry and the others its `alternatives`; with
/// none in that form, the first read is the entry. Nothing read is dropped. A subject that gives "sessionKey", "iv" or "path"
/// more than once fails with "ERROR: Duplicated encryption key for
/// resource \"S\"", "ERROR: Duplicated IV for resource \"S\"" or "ERROR:
/// Duplicated path for resource \"S\""; one without "iv" or "path" with
/// "ERROR: Missing IV for resource \"S\"" or "ERROR: Missing path for
/// resource \"S\"". Read failures of the REST client propagate.
IndKeyTable readIndKeyFile();
/// The same, with the file's entity tag.
IndKeyFileRead readIndKeyFileVersioned();

/// The Turtle of the individual key file at `fileUrl`: the file's title
/// and, in table order, each entry's URL with its "path", "iv" and
/// "sessionKey". An entry read under another subject, and every
/// alternative, is written under the subject it was read under, with the
/// values read. No table, or an empty one, gives the title alone.
std::string genIndKeyTTLStr(const std::string& fileUrl, const IndKeyTable* table = nullptr);

/// The encrypted form ("sessionKey") of an individual key: AES-256 in
/// counter mode, with `masterKey` and `iv`, of the Base64 text of the key.
std::string encryptIndividualKey(ByteView key, ByteView masterKey, ByteView iv);

/// The key bytes back from a "sessionKey" and its IV (Base64). A wrong
/// master key or a damaged entry throws CryptoError.
SecureBuffer decryptIndividualKey(const std::string& sessionKey, const std::string& ivB64, ByteView masterKey);

}  // namespace nightdial
