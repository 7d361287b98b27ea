/*
 * Turns JSON text into a struct under the direction of a field table and words one error line when
 * something does not fit. parseWithSection parses the text, refuses repeated keys, then lets a
 * Reader walk table and JSON together, storing values through each field's callbacks. Nested
 * objects, lists and actors recurse through Reader::section with a growing path. A mismatch throws
 * ReadError, which parseWithSection catches. Track names are compared last, once the whole file
 * has been read.
 */
#include "common/section_reader.h"

#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string_view>

#include "common/field_table.h"
#include "platform/error_text.h"
#include "platform/json_keys.h"

namespace cl {

using nlohmann::json;

namespace {

// Carries a finished message up through the nested reads; parseWithSection catches it and puts the
// file name in front.
struct ReadError {
  std::string message;
};

// At the top level the path is empty, so a field there is named without a leading dot.
std::string join(const std::string& path, const std::string& key) {
  return path.empty() ? key : path + "." + key;
}
std::string index(const std::string& path, size_t i) {
  return path + "[" + std::to_string(i) + "]";
}

// A null `got` means the value is absent, and the message then says so instead of describing it.
[[noreturn]] void fail(const std::string& path, const std::string& expected, const json* got) {
  throw ReadError{path + ": expected " + expected +
                  (got ? ", got " + describeValue(*got) : std::string(", but it is missing"))};
}

// A number of the file as a double; integers beyond double range do not
// occur (the parser keeps them as 64-bit integers).
bool numberOf(const json& v, double& out) {
  if (v.is_number_integer() || v.is_number_unsigned() || v.is_number_float()) {
    out = v.get<double>();
    return std::isfinite(out);
  }
  return false;
}

// Accepts integers only: 3.0 is stored as a float by the parser and is refused. The limit of 2^53
// on either side of zero keeps the conversion to double exact.
bool wholeNumber(const json& v, double lo, double hi, double& out) {
  // Must come before the signed test, since is_number_integer is also true for unsigned values and
  // a huge one would not fit int64_t.
  if (v.is_number_unsigned()) {
    uint64_t u = v.get<uint64_t>();
    if (static_cast<double>(u) > hi || u > (uint64_t{1} << 53)) return false;
    out = static_cast<double>(u);
    return out >= lo;
  }
  if (v.is_number_integer()) {
    int64_t i = v.get<int64_t>();
    if (i > (int64_t{1} << 53) || i < -(int64_t{1} << 53)) return false;
    out = static_cast<double>(i);
    return out >= lo && out <= hi;
  }
  return false;
}

// Reads one file. `uses` and `groups` gather names across all nested sections, so one Reader must
// serve the whole file and checkNames must follow the outermost section call.
class Reader {
 public:
  // Fills `target` from one JSON object. `extraKey` is a key the caller has already dealt with,
  // allowed here although the table does not declare it.
  void section(const Section& s, const json& v, void* target, const std::string& path,
               const char* extraKey = nullptr) {
    if (!v.is_object()) fail(path.empty() ? "(top level)" : path, "an object", &v);
    // Unknown keys are refused before any field of this object is stored, so a misspelt optional
    // field is reported rather than quietly replaced by its default.
    for (auto it = v.begin(); it != v.end(); ++it) {
      bool known = extraKey && it.key() == extraKey;
      for (const Field& f : s.fields) known = known || f.name == it.key();
      if (!known) {
        std::string list = extraKey ? std::string(extraKey) : std::string();
        for (const Field& f : s.fields) list += (list.empty() ? "" : ", ") + f.name;
        throw ReadError{join(path, shortened(it.key())) + ": unknown field (expected one of " +
                        list + ")"};
      }
    }
    for (const Field& f : s.fields) {
      auto it = v.find(f.name);
      std::string p = join(path, f.name);
      if (it == v.end()) {
        if (f.required) fail(p, "a value", nullptr);
        // A default clip goes through readClipField just as a written one does, and can fail there
        // too; the message then says that the value came from the default.
        if (f.type == FieldType::Clip) {
          FieldValue clip = f.defaultValue;
          std::string expected;
          if (!readClipField(clip, expected)) {
            const json shown = clip.text;
            fail(p + " (left out, so the default)", expected, &shown);
          }
          f.store(target, clip);
          continue;
        }
        // An optional field without a default leaves the target's member as it was.
        if (f.hasDefault && f.store) f.store(target, f.defaultValue);
        continue;
      }
      field(f, *it, target, p);
    }
    // Runs after every field is stored, so the check can compare fields with each other. The text
    // it returns becomes the whole message, which is why it is given the path.
    if (s.check) {
      std::string problem = s.check(target, path);
      if (!problem.empty()) throw ReadError{problem};
    }
  }

  // Names used by texts, checked once every name is known.
  void checkNames() {
    // A text may name a track that stands later in the file, so the comparison waits until all
    // groups are filled. With no tracks at all the group is empty and every use of one fails.
    for (const auto& [path, value, what] : uses)
      if (what == NameOf::Track && !groups["tracks"].count(value))
        throw ReadError{path + ": expected the name of a track, got the text \"" +
                        shortened(value) + "\""};
  }

 private:
  // Simple types fill `out` and reach the store call at the end. Object, List and Actors return
  // early, because they write directly into what `open` hands them.
  void field(const Field& f, const json& v, void* target, const std::string& p) {
    FieldValue out;
    switch (f.type) {
      case FieldType::Integer:
        if (!wholeNumber(v, f.min, f.max, out.number)) fail(p, expectedText(f), &v);
        break;
      case FieldType::Number:
        if (!numberOf(v, out.number) || out.number < f.min || out.number > f.max)
          fail(p, expectedText(f), &v);
        break;
      case FieldType::Text: {
        if (!v.is_string()) fail(p, expectedText(f), &v);
        out.text = v.get<std::string>();
        // For a text, `max` is a length in bytes, so a Chinese character takes up several.
        if (out.text.empty() || out.text.size() > static_cast<size_t>(f.max))
          fail(p, "a text of 1 to " + std::to_string(static_cast<int>(f.max)) + " bytes", &v);
        if (f.names != NameOf::Nothing) uses.push_back({p, out.text, f.names});
        // insert reports false when the group already has the name. Fields that share a `unique`
        // group share one set, wherever they stand in the file.
        if (!f.unique.empty() && !groups[f.unique].insert(out.text).second)
          fail(p, "a name no other of the " + f.unique + " has", &v);
        break;
      }
      case FieldType::Clip: {
        if (!v.is_string()) fail(p, expectedText(f), &v);
        out.text = v.get<std::string>();
        std::string expected;
        if (!readClipField(out, expected)) fail(p, expected, &v);
        break;
      }
      case FieldType::Choice: {
        bool found = false;
        if (v.is_string())
          for (size_t i = 0; i < f.choices.size() && !found; ++i)
            if (f.choices[i] == v.get_ref<const std::string&>()) {
              // The stored choice is the position in `choices`, so the order of that list carries
              // meaning.
              out.choice = static_cast<int>(i);
              found = true;
            }
        if (!found) fail(p, expectedText(f), &v);
        break;
      }
      case FieldType::Point:
        out.point = point(v, p, f.min, f.max, expectedText(f));
        break;
      case FieldType::Color: {
        Vec3 c = point(v, p, 0, 1, expectedText(f));
        // The file gives three parts from 0 to 1; alpha is fixed at 1.
        out.color = {c.x, c.y, c.z, 1};
        break;
      }
      case FieldType::Points: {
        if (!v.is_array() || v.size() > static_cast<size_t>(f.max)) fail(p, expectedText(f), &v);
        // Here `max` limits the number of points, so the coordinate bounds come from a makeshift
        // Point field, which also supplies the wording of the error.
        Field one;
        one.type = FieldType::Point;
        one.min = -kMaxCoordinate;
        one.max = kMaxCoordinate;
        for (size_t i = 0; i < v.size(); ++i)
          out.points.push_back(point(v[i], index(p, i), one.min, one.max, expectedText(one)));
        break;
      }
      case FieldType::Area: {
        if (!v.is_array() || v.size() != 4) fail(p, expectedText(f), &v);
        for (size_t i = 0; i < 4; ++i) {
          double d = 0;
          if (!numberOf(v[i], d) || d < f.min || d > f.max) fail(p, expectedText(f), &v);
          out.area[i] = static_cast<float>(d);
        }
        break;
      }
      case FieldType::Object:
        section(*f.section, v, f.open(target), p);
        return;
      case FieldType::List:
        // For a list, `min` and `max` count elements.
        if (!v.is_array() || v.size() < static_cast<size_t>(f.min) ||
            v.size() > static_cast<size_t>(f.max))
          fail(p, expectedText(f), &v);
        // `open` is called once for each element, so every call has to provide the place for one
        // more.
        for (size_t i = 0; i < v.size(); ++i)
          section(*f.section, v[i], f.open(target), index(p, i));
        return;
      case FieldType::Actors:
        actors(f, v, target, p);
        return;
    }
    if (f.store) f.store(target, out);
  }

  // A wrong shape is reported at the field itself, a wrong coordinate at its index: a bad second
  // value of `p` is named p[1].
  Vec3 point(const json& v, const std::string& p, double lo, double hi,
             const std::string& expected) {
    if (!v.is_array() || v.size() != 3) fail(p, expected, &v);
    double c[3];
    for (size_t i = 0; i < 3; ++i)
      if (!numberOf(v[i], c[i]) || c[i] < lo || c[i] > hi) fail(index(p, i), expected, &v[i]);
    return {static_cast<float>(c[0]), static_cast<float>(c[1]), static_cast<float>(c[2])};
  }

  // Reads a list of mixed objects, where the "kind" of each one picks the table for its other
  // fields.
  void actors(const Field& f, const json& v, void* target, const std::string& p) {
    if (!v.is_array() || v.size() > static_cast<size_t>(f.max)) fail(p, expectedText(f), &v);
    void* list = f.open(target);
    std::map<const ItemKind*, int> counts;
    for (size_t i = 0; i < v.size(); ++i) {
      std::string ip = index(p, i);
      const json& a = v[i];
      if (!a.is_object()) fail(ip, "an object with a \"kind\"", &a);
      auto k = a.find("kind");
      const ItemKind* kind =
          k != a.end() && k->is_string() ? f.kinds->find(k->get<std::string>()) : nullptr;
      if (!kind) {
        fail(join(ip, "kind"), "one of the kinds " + f.kinds->names(),
             k != a.end() ? &*k : nullptr);
      }
      // Counted before the actor is read: with a maxCount of 1, the second actor of that kind
      // raises the count to 2 and fails.
      if (++counts[kind] > kind->maxCount)
        throw ReadError{ip + ": expected at most " + std::to_string(kind->maxCount) +
                        " actors of kind \"" + kind->name + "\", this is one more"};
      // The data is filled completely before it joins the list, so an actor that fails to read is
      // not added.
      std::shared_ptr<void> data = kind->make();
      section(kind->fields, a, data.get(), ip, "kind");
      f.kinds->add(list, *kind, std::move(data));
    }
  }

  struct Use {
    std::string path, value;
    NameOf what;
  };
  std::vector<Use> uses;
  std::map<std::string, std::set<std::string>> groups;
};

// Line and column of a byte offset.
std::string place(const std::string& text, size_t at) {
  size_t line = 1, col = 1;
  for (size_t i = 0; i < at && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      col = 1;
    } else {
      ++col;
    }
  }
  return std::to_string(line) + ":" + std::to_string(col);
}

// nlohmann's parse message in plain words; `at` moves to the start of a bad
// literal.
std::string plainParseError(const std::string& what, const std::string& text, size_t& at) {
  // "[json.exception.parse_error.101] parse error at line 2, column 12: syntax
  // error while parsing value - invalid literal; last read: 'tru'"
  size_t dash = what.find(" - ");
  std::string detail = dash != std::string::npos ? what.substr(dash + 3) : what;
  size_t lr = detail.find("; last read: ");
  if (lr != std::string::npos) detail = detail.substr(0, lr);
  // The parser stops at the first wrong character, so the word is found by walking back to a
  // separator. In {"a": trux} it stops at offset 9, the walk ends at 6, and the message quotes
  // 'trux'.
  if (detail.find("invalid literal") != std::string::npos) {
    size_t end = std::min(at + 1, text.size()), start = std::min(at, text.size());
    while (start > 0 && std::string_view(" \t\r\n:,[{").find(text[start - 1]) == std::string::npos)
      --start;
    at = start;
    detail = "expected a number, a \"text\", a list, an object, true, false or null; got '" +
             shortened(text.substr(start, end - start)) + "'";
  } else if (detail.find("unexpected end of input") != std::string::npos) {
    detail = "the file ends too early";
  }
  return detail;
}

}  // namespace

bool parseWithSection(const std::string& text, const std::string& file, const Section& section,
                      void* target, std::string& error) {
  json root;
  DuplicateKeys keys;
  // The specific handlers must stand before std::exception, their base class, or it would take
  // their errors.
  try {
    root = json::parse(text, keys.callback());
  } catch (const json::parse_error& e) {
    // The parser counts bytes from 1, while place expects an offset from 0.
    size_t at = e.byte > 0 ? e.byte - 1 : 0;
    std::string detail = plainParseError(e.what(), text, at);
    error = oneLine(file + ":" + place(text, at) + ": not valid JSON (" + detail + ")");
    return false;
  } catch (const json::out_of_range& e) {
    // A number beyond the range of numbers ("1e400").
    std::string what = e.what();
    // The number is taken from between the quotes of the parser's message and looked up in the
    // text, as this exception carries no position.
    size_t q = what.find('\''), q2 = what.rfind('\'');
    std::string token = q != std::string::npos && q2 > q ? what.substr(q + 1, q2 - q - 1) : "";
    size_t at = token.empty() ? std::string::npos : text.find(token);
    error = oneLine(file + (at != std::string::npos ? ":" + place(text, at) : std::string()) +
                    ": not valid JSON (the number " + shortened(token) +
                    " is beyond the range of numbers)");
    return false;
  } catch (const std::exception& e) {
    error = oneLine(file + ": not valid JSON (" + std::string(e.what()) + ")");
    return false;
  }
  // Has to come from the parse callback, since the finished JSON object holds a single value for
  // each key.
  if (!keys.first().empty()) {
    error =
        oneLine(file + ": " + keys.first() + ": expected each field once, but it appears twice");
    return false;
  }
  try {
    // Values are stored while reading, so after a failure `target` may be partly filled and should
    // be discarded.
    Reader r;
    r.section(section, root, target, "");
    r.checkNames();
  } catch (const ReadError& e) {
    error = oneLine(file + ": " + e.message);
    return false;
  } catch (const std::exception& e) {
    error = oneLine(file + ": " + e.what());
    return false;
  }
  return true;
}

}  // namespace cl
