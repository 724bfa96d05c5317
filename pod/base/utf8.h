#pragma once

#include <string_view>

namespace nightdial {

/// Whether `text` is well-formed UTF-8: no stray continuation bytes, no
/// overlong forms, no surrogates (U+D800..U+DFFF) and nothing above
/// U+10FFFF. A NUL character is allowed, because RDF literals may hold it
/// (GLib's validator refuses it, which is why this check exists).
bool isValidUtf8(std::string_view text);

/// The same check over text that comes in pieces, a character possibly cut
/// between two of them.
class Utf8Check {
 public:
  /// Whether the text so far can still be well-formed.
  bool add(std::string_view piece);
  /// Whether the text ends well-formed (no character cut short).
  bool finish() const { return _ok && _needed == 0; }

 private:
  bool _ok = true;
  int _needed = 0;
  unsigned char _low = 0x80;
  unsigned char _high = 0xBF;
};

}  // namespace nightdial
