/*
 * Follows the parser's events with a stack of the objects and lists now open, so that a repeated
 * key can be reported with its path. The callback passes each event on, and only the first repeat
 * is kept.
 */
#include "platform/json_keys.h"

#include "platform/error_text.h"

namespace cl {

using nlohmann::json;

json::parser_callback_t DuplicateKeys::callback() {
  return [this](int, json::parse_event_t e, json& parsed) {
    event(e, parsed);
    return true;
  };
}

void DuplicateKeys::event(json::parse_event_t e, const json& parsed) {
  using E = json::parse_event_t;
  switch (e) {
    case E::object_start:
    case E::array_start:
    case E::value:
      // A list counts an element as it starts, before the element's own frame is pushed, so the
      // current index is items - 1.
      if (!frames_.empty() && !frames_.back().object) ++frames_.back().items;
      if (e != E::value) frames_.push_back({e == E::object_start, {}, {}, 0});
      break;
    case E::object_end:
    case E::array_end:
      if (!frames_.empty()) frames_.pop_back();
      break;
    case E::key: {
      if (frames_.empty() || !parsed.is_string()) break;
      const std::string& key = parsed.get_ref<const std::string&>();
      Frame& f = frames_.back();
      if (!f.keys.insert(key).second && first_.empty()) first_ = place(key);
      f.key = key;
      break;
    }
  }
}

// The innermost frame is skipped, as its key is the argument: {"a":[{"b":1,"b":2}]} gives a[0].b.
std::string DuplicateKeys::place(const std::string& key) const {
  std::string path;
  for (size_t i = 0; i + 1 < frames_.size(); ++i) {
    const Frame& f = frames_[i];
    if (f.object) {
      if (!path.empty()) path += '.';
      path += shortened(f.key);
    } else {
      path += '[';
      path += std::to_string(f.items - 1);
      path += ']';
    }
  }
  if (!path.empty()) path += '.';
  path += shortened(key);
  return path;
}

}  // namespace cl
