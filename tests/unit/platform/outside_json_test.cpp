#include "platform/outside_json.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nightdial {
namespace {

std::string nested(std::size_t depth, char open = '[', char close = ']') {
  return std::string(depth, open) + std::string(depth, close);
}

/// An object nested `depth` deep: {"a":{"a":...{}}}.
std::string nestedObjects(std::size_t depth) {
  std::string text;
  for (std::size_t i = 1; i < depth; ++i) text += R"({"a":)";
  text += "{}";
  text += std::string(depth - 1, '}');
  return text;
}

TEST(OutsideJson, RefusesWhatIsTooLargeTooDeepOrNoJsonWithTheReason) {
  struct Case {
    const char* name;
    std::string text;
    std::size_t maxBytes;
    int maxDepth;
    std::string problem;  // empty: accepted
  };
  const std::vector<Case> cases = {
      {"an object", R"({"a":[1,2,{"b":null}]})", 1024, 64, ""},
      {"a plain value", "42", 1024, 64, ""},
      {"arrays at the limit", nested(64), 1024, 64, ""},
      {"arrays one past it", nested(65), 1024, 64, "nests deeper than 64 levels"},
      {"objects at the limit", nestedObjects(64), 1024, 64, ""},
      {"objects one past it", nestedObjects(65), 1024, 64, "nests deeper than 64 levels"},
      {"a smaller limit", nested(3), 1024, 2, "nests deeper than 2 levels"},
      {"2,000,000 deep", nested(2000000), 8000000, 64, "nests deeper than 64 levels"},
      {"2,000,000 deep, unclosed", std::string(2000000, '['), 8000000, 64, "nests deeper than 64 levels"},
      {"at the size limit", R"(["abcd"])", 8, 64, ""},
      {"one byte past it", R"(["abcde"])", 8, 64, "is larger than 8 bytes (9)"},
      {"not JSON", "{not json", 1024, 64, "is not JSON"},
      {"empty", "", 1024, 64, "is not JSON"},
      {"trailing text", "{} {}", 1024, 64, "is not JSON"},
      {"deep but broken before the limit", "[[[x", 1024, 64, "is not JSON"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string problem;
    const nlohmann::json value = parseOutsideJsonOrDiscarded(c.text, c.maxBytes, &problem, c.maxDepth);
    EXPECT_EQ(value.is_discarded(), !c.problem.empty());
    EXPECT_EQ(problem, c.problem);
    if (c.problem.empty()) {
      EXPECT_EQ(parseOutsideJson(c.text, c.maxBytes, c.maxDepth), nlohmann::json::parse(c.text));
    } else {
      try {
        parseOutsideJson(c.text, c.maxBytes, c.maxDepth);
        ADD_FAILURE() << "accepted";
      } catch (const OutsideJsonError& error) {
        EXPECT_EQ(error.what(), c.problem);
      }
    }
  }
}

// Whatever is accepted can be copied, compared and dumped: none of these
// walks goes deeper than the limit.
TEST(OutsideJson, AnAcceptedValueCanBeCopiedComparedAndDumped) {
  const nlohmann::json value = parseOutsideJson(nested(kOutsideJsonMaxDepth), 1024);
  const nlohmann::json copy = value;  // NOLINT(performance-unnecessary-copy-initialization)
  EXPECT_EQ(copy, value);
  EXPECT_EQ(copy.dump(), nested(kOutsideJsonMaxDepth));
}

}  // namespace
}  // namespace nightdial
