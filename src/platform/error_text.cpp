/*
 * Turns raw text and JSON values into pieces of a one-line error message. Strings and numbers
 * found by describeValue go through shortened, which escapes with oneLine before it measures, so
 * the limit counts escaped bytes.
 */
#include "platform/error_text.h"

#include <cstdio>
#include <nlohmann/json.hpp>

namespace cl {

std::string oneLine(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    switch (c) {
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        // Bytes from 0x80 up pass unchanged, which keeps UTF-8 intact; as a signed char they would
        // be negative and get escaped here.
        if (c < 0x20 || c == 0x7f) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\x%02x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out;
}

std::string shortened(const std::string& value) {
  std::string s = oneLine(value);
  if (s.size() <= kShownValueBytes) return s;
  // s[cut] is the first byte dropped: a two-byte character at bytes 59 and 60 goes whole, leaving
  // 59 bytes.
  size_t cut = kShownValueBytes;
  // Do not cut inside a UTF-8 sequence.
  while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
  return s.substr(0, cut) + "...";
}

std::string describeValue(const nlohmann::json& v) {
  using nlohmann::json;
  switch (v.type()) {
    case json::value_t::null:
      return "null";
    case json::value_t::boolean:
      return v.get<bool>() ? "true" : "false";
    case json::value_t::string:
      return "the text \"" + shortened(v.get_ref<const std::string&>()) + "\"";
    case json::value_t::array:
      return "a list of " + std::to_string(v.size()) + (v.size() == 1 ? " item" : " items");
    case json::value_t::object:
      return "an object";
    default:
      return "the number " + shortened(v.dump());
  }
}

}  // namespace cl
