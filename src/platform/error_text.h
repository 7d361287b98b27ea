// Error lines stay one line: control characters are escaped and long values
// are cut with an ellipsis.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>

namespace cl {

inline constexpr size_t kShownValueBytes = 60;

// The text with newlines, tabs and other control bytes written as escapes.
std::string oneLine(const std::string& text);
// A value for an error line: escaped, and cut after kShownValueBytes.
std::string shortened(const std::string& value);
// A JSON value as an error line names what was found: "the text \"x\"",
// "a list of 3 items", "the number 1.5", ...
std::string describeValue(const nlohmann::json& value);

}  // namespace cl
