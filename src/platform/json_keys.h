// Duplicate keys: the JSON parser keeps the last of two equal keys of an
// object, and a data file that says a thing twice would be read as whichever
// came last. The data files refuse them instead: this parser callback notes
// the first key an object has twice, with its place in the file's structure.
#pragma once

#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

namespace cl {

class DuplicateKeys {
 public:
  // The callback to hand the parser; it keeps every value. It refers to
  // this object, which outlives the parse.
  nlohmann::json::parser_callback_t callback();
  // Empty, or the place of the first key met twice: "stations[1].at", each
  // key shortened for an error line.
  const std::string& first() const { return first_; }

 private:
  struct Frame {
    bool object = true;
    std::set<std::string> keys;
    std::string key;   // the object's current key
    size_t items = 0;  // the list's items so far
  };
  void event(nlohmann::json::parse_event_t event, const nlohmann::json& parsed);
  std::string place(const std::string& key) const;

  std::vector<Frame> frames_;
  std::string first_;
};

}  // namespace cl
