#include "frame/services/version/version_compare.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <vector>

namespace nightdial {
namespace {

std::vector<std::string_view> splitAtDots(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t dot = text.find('.', start);
    parts.push_back(text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    if (dot == std::string_view::npos) return parts;
    start = dot + 1;
  }
}

// A whole number is an optional sign followed by decimal digits and
// nothing else; anything else, and a number too large to hold, counts as 0.
long long partValue(const std::vector<std::string_view>& parts, std::size_t i) {
  if (i >= parts.size()) return 0;
  std::string_view part = parts[i];
  if (!part.empty() && part.front() == '+') part.remove_prefix(1);
  if (part.empty()) return 0;
  long long value = 0;
  const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
  if (error != std::errc() || end != part.data() + part.size()) return 0;
  // Kept in a range whose differences cannot overflow.
  constexpr long long limit = std::numeric_limits<long long>::max() / 2;
  return std::clamp(value, -limit, limit);
}

}  // namespace

long long compareVersions(std::string_view a, std::string_view b) {
  const auto left = splitAtDots(a);
  const auto right = splitAtDots(b);
  const std::size_t positions = std::max(left.size(), right.size());
  for (std::size_t i = 0; i < positions; ++i) {
    const long long x = partValue(left, i);
    const long long y = partValue(right, i);
    if (x != y) return x - y;
  }
  return 0;
}

bool isComparableVersion(std::string_view version) {
  return std::any_of(version.begin(), version.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace nightdial
