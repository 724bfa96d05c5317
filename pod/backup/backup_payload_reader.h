#pragma once

#include <string_view>
#include <vector>

#include "pod/backup/backup_format.h"

namespace nightdial {

/// The entries of a decrypted payload's JSON ({"files": [entry, ...]}),
/// read as it is parsed, without building a tree: each entry's texts are
/// taken over once, from the parser. An entry that is not an object, or
/// has no text "path" or "content", is kept with its problem; "encrypted"
/// reads as true unless it is false, "large" as false unless it is true; no
/// "files" array gives no entries. Throws std::runtime_error for text that
/// is not JSON, not an object ("the payload is not a JSON object") or that
/// nests deeper than a payload can.
std::vector<ParsedBackupEntry> readBackupPayload(std::string_view json);

}  // namespace nightdial
