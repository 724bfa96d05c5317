#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace nightdial {

/// How deeply a JSON document from outside may nest (the top-level object
/// or array is the first level). No document the app reads comes near it;
/// it bounds every later walk of the tree (copy, comparison, dump), each of
/// which takes a stack frame per level.
inline constexpr int kOutsideJsonMaxDepth = 64;

/// A JSON document from outside was refused: larger than its limit, nested
/// deeper than its limit, or not JSON. `what()` says which, as a phrase to
/// follow the document's name ("is not JSON").
class OutsideJsonError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Parses a JSON document that came from outside the app (a server, the
/// keyring, a file). It is refused before any tree is built when it is
/// longer than `maxBytes`, when a container opens deeper than `maxDepth`
/// levels, or when it is not JSON: the text is first read through without
/// building anything, so no value deeper than the limit ever exists.
/// Throws OutsideJsonError.
nlohmann::json parseOutsideJson(std::string_view text, std::size_t maxBytes, int maxDepth = kOutsideJsonMaxDepth);

/// The same, answering a discarded value (`is_discarded()`) instead of
/// throwing; `problem`, when given, receives the reason.
nlohmann::json parseOutsideJsonOrDiscarded(std::string_view text, std::size_t maxBytes,
                                           std::string* problem = nullptr, int maxDepth = kOutsideJsonMaxDepth);

}  // namespace nightdial
