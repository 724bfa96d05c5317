#include "pod/base/utf8.h"

#include <cstdint>

namespace nightdial {

bool isValidUtf8(std::string_view text) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto* end = p + text.size();
  while (p < end) {
    const std::uint8_t lead = *p;
    if (lead < 0x80) {
      ++p;
      continue;
    }
    int extra;
    std::uint32_t cp;
    if ((lead & 0xE0) == 0xC0) {
      extra = 1;
      cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2;
      cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3;
      cp = lead & 0x07;
    } else {
      return false;
    }
    if (end - p <= extra) return false;
    for (int i = 1; i <= extra; ++i) {
      if ((p[i] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (p[i] & 0x3F);
    }
    static constexpr std::uint32_t minimum[] = {0, 0x80, 0x800, 0x10000};
    if (cp < minimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    p += extra + 1;
  }
  return true;
}

bool Utf8Check::add(std::string_view piece) {
  for (const char c : piece) {
    if (!_ok) return false;
    const auto b = static_cast<unsigned char>(c);
    if (_needed > 0) {
      if (b < _low || b > _high) return _ok = false;
      --_needed;
      _low = 0x80;
      _high = 0xBF;
      continue;
    }
    if (b < 0x80) continue;
    // The lead byte says how many follow and, where overlong forms,
    // surrogates or code points past U+10FFFF begin, which second bytes
    // are allowed.
    _low = 0x80;
    _high = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
      _needed = 1;
    } else if (b == 0xE0) {
      _needed = 2;
      _low = 0xA0;
    } else if (b == 0xED) {
      _needed = 2;
      _high = 0x9F;
    } else if (b >= 0xE1 && b <= 0xEF) {
      _needed = 2;
    } else if (b == 0xF0) {
      _needed = 3;
      _low = 0x90;
    } else if (b >= 0xF1 && b <= 0xF3) {
      _needed = 3;
    } else if (b == 0xF4) {
      _needed = 3;
      _high = 0x8F;
    } else {
      return _ok = false;
    }
  }
  return _ok;
}

}  // namespace nightdial
