#include "platform/json_keys.h"

#include <gtest/gtest.h>

namespace cl {
namespace {

// The place of the first key an object has twice, or "" when none has.
TEST(DuplicateKeys, NameThePlaceOfTheFirstKeyMetTwice) {
  struct Case {
    const char* json;
    const char* first;
  } cases[] = {
      {R"({"a": 1, "b": 2})", ""},
      {R"({"a": 1, "b": {"a": 2}, "l": [{"x": 1}, {"x": 2}]})", ""},
      {R"({"a": 1, "a": 2})", "a"},
      {R"({"a": {"b": 1, "c": [], "b": 2}})", "a.b"},
      {R"({"l": [1, [2, 3], {"x": 1}, {"x": 1, "x": 2}], "y": 0, "y": 1})", "l[3].x"},
      {R"([[1], [{"k": {}}, {"k": 1, "k": 2}]])", "[1][1].k"},
      {"{\"s\": {\"t\\n\": 1, \"t\\n\": 2}}", "s.t\\n"},
  };
  for (const Case& c : cases) {
    DuplicateKeys keys;
    nlohmann::json parsed = nlohmann::json::parse(c.json, keys.callback());
    EXPECT_EQ(keys.first(), c.first) << c.json;
    EXPECT_FALSE(parsed.is_discarded());
  }
}

}  // namespace
}  // namespace cl
