/*
 * Loads the English and Chinese texts and finds them by id. Each file is parsed into a map, the
 * two sets of ids must match exactly, and the pairs become one sorted vector that lookups search
 * by halves. The game's own table is loaded on first use and kept. shownText joins it to the
 * widgets, choosing the language from the saved setting at each call.
 */
#include "common/strings.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "common/assets_directory.h"
#include "common/preference_keys.h"
#include "platform/data_file.h"
#include "platform/engine.h"
#include "platform/error_text.h"
#include "platform/preferences.h"
#include "platform/widgets.h"

namespace cl {

namespace {

using nlohmann::json;
using Texts = std::map<std::string, std::string, std::less<>>;

// "file:line:col" of the byte at `offset`.
std::string place(std::string_view text, const std::string& file, size_t offset) {
  size_t line = 1, col = 1;
  for (size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      col = 1;
    } else {
      ++col;
    }
  }
  return file + ":" + std::to_string(line) + ":" + std::to_string(col);
}

// The place of the `nth` (0 = first) key `id` in the file, or the file
// alone when it cannot be found (an id written with escapes).
std::string placeOfKey(std::string_view text, const std::string& file, const std::string& id,
                       int nth = 0) {
  std::string quoted = "\"" + id + "\"";
  size_t at = 0;
  // Only a match followed by a colon counts as a key; for others --seen cancels the loop's
  // increment. In {"a": "a", "a": "b"} with nth 1, the value at offset 6 is passed over and the
  // key at offset 11 is reported as 1:12.
  for (int seen = 0;; ++seen, ++at) {
    at = text.find(quoted, at);
    if (at == std::string_view::npos) return file;
    size_t after = text.find_first_not_of(" \t\r\n", at + quoted.size());
    if (after == std::string_view::npos || text[after] != ':') {
      --seen;
      continue;
    }
    if (seen == nth) return place(text, file, at);
  }
}

bool validId(const std::string& id) {
  // Refusing a leading dot here also keeps id[i - 1] below within the string. Two dots in a row
  // are refused as well.
  if (id.empty() || id.front() == '.' || id.back() == '.') return false;
  for (size_t i = 0; i < id.size(); ++i) {
    char c = id[i];
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '_' || (c == '.' && id[i - 1] != '.');
    if (!ok) return false;
  }
  return true;
}

// Leaves `out` untouched unless the whole file passes.
bool parseTexts(std::string_view text, const std::string& file, Texts& out, std::string& error) {
  json root;
  std::set<std::string> seen;
  std::string twice;
  // Repeats must be noticed during parsing, since the finished object holds each key once. Depth 1
  // means the keys of the outermost object, and returning true keeps every value.
  json::parser_callback_t noteKeys = [&](int depth, json::parse_event_t event, json& parsed) {
    if (event == json::parse_event_t::key && depth == 1 && parsed.is_string()) {
      std::string key = parsed.get<std::string>();
      if (!seen.insert(key).second && twice.empty()) twice = key;
    }
    return true;
  };
  try {
    root = json::parse(text.begin(), text.end(), noteKeys);
  } catch (const json::parse_error& e) {
    // The parser's own words, without its prefix and without the bytes it
    // last read (which may be broken UTF-8).
    std::string what = e.what();
    // The search for ": " starts at the column number, so the cut falls right after the position,
    // which is given anew by place.
    size_t column = what.find("column ");
    size_t colon = what.find(": ", column == std::string::npos ? 0 : column);
    if (colon != std::string::npos) what = what.substr(colon + 2);
    what = what.substr(0, what.find("; last read"));
    error = place(text, file, e.byte > 0 ? e.byte - 1 : 0) + ": not valid JSON (" + what + ")";
    return false;
  }
  if (!root.is_object()) {
    error = file + ": expected an object of text ids and their texts, got " + describeValue(root);
    return false;
  }
  if (!twice.empty()) {
    error = placeOfKey(text, file, twice, 1) + ": \"" + twice +
            "\": expected each id once, but it appears twice";
    return false;
  }
  Texts texts;
  for (auto it = root.begin(); it != root.end(); ++it) {
    const std::string& id = it.key();
    if (!validId(id)) {
      error = placeOfKey(text, file, id) + ": \"" + id +
              "\": expected an id of letters, digits and dots, such as \"hud.brake\"";
      return false;
    }
    if (!it.value().is_string() || it.value().get_ref<const std::string&>().empty()) {
      error = placeOfKey(text, file, id) + ": \"" + id + "\": expected a text, got " +
              (it.value().is_string() ? std::string("an empty text") : describeValue(it.value()));
      return false;
    }
    texts.emplace(id, it.value().get<std::string>());
  }
  out = std::move(texts);
  return true;
}

// The first id of `a` that `b` lacks, or null.
const std::string* firstMissing(const Texts& a, const Texts& b) {
  // The result points into `a` and lives only as long as that map does.
  for (const auto& [id, text] : a)
    if (b.find(id) == b.end()) return &id;
  return nullptr;
}

}  // namespace

Language storedLanguage(const PreferenceStore& prefs) {
  return languageOfSetting(prefs.readInt(prefkeys::LanguageSet.name));
}

// Reads both files before parsing either; on failure the table keeps its earlier texts.
bool StringTable::loadDirectory(const std::string& directory, std::string& error) {
  namespace fs = std::filesystem;
  std::string en = (fs::path(directory) / "en.json").string();
  std::string zh = (fs::path(directory) / "zh.json").string();
  std::string enText, zhText;
  if (!readDataFile(en, "a language file", enText, error) ||
      !readDataFile(zh, "a language file", zhText, error))
    return false;
  return loadTexts(enText, en, zhText, zh, error);
}

// Checks the ids in both directions, so every entry has both languages. An id that only English
// has is reported without a position, because the Chinese file has no place to point at.
bool StringTable::loadTexts(std::string_view englishJson, const std::string& englishFile,
                            std::string_view chineseJson, const std::string& chineseFile,
                            std::string& error) {
  Texts en, zh;
  if (!parseTexts(englishJson, englishFile, en, error)) return false;
  if (!parseTexts(chineseJson, chineseFile, zh, error)) return false;
  if (const std::string* id = firstMissing(en, zh)) {
    error = chineseFile + ": \"" + *id + "\": expected a text for this id (" + englishFile +
            " has one), but it is missing";
    return false;
  }
  if (const std::string* id = firstMissing(zh, en)) {
    error = placeOfKey(chineseJson, chineseFile, *id) + ": \"" + *id +
            "\": expected only the ids of " + englishFile + ", which has no such id";
    return false;
  }
  std::vector<Entry> entries;
  entries.reserve(en.size());
  // Dereferencing the result of find relies on the firstMissing checks above.
  for (auto& [id, text] : en) entries.push_back({id, text, zh.find(id)->second});
  entries_ = std::move(entries);  // std::map iterates in id order
  return true;
}

// Needs entries_ sorted by id. lower_bound gives the first id not less than the one sought, so the
// equality test is required: a search for "hud.b" could land on "hud.brake".
const StringTable::Entry* StringTable::entry(std::string_view id) const {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
                             [](const Entry& e, std::string_view key) { return e.id < key; });
  return it != entries_.end() && it->id == id ? &*it : nullptr;
}

// The pointer refers into the table and holds until the next successful load replaces the entries.
const std::string* StringTable::find(std::string_view id, Language language) const {
  const Entry* e = entry(id);
  if (!e) return nullptr;
  return language == Language::English ? &e->english : &e->chinese;
}

// An unknown id is shown as itself. The result may then refer to the caller's `id`, so that string
// must outlive the use of the reference.
const std::string& StringTable::text(const std::string& id, Language language) const {
  const std::string* t = find(id, language);
  return t ? *t : id;
}

std::string languageDirectory() {
  return (std::filesystem::path(assetsDirectory()) / "lang").string();
}

namespace {
struct GameStrings {
  StringTable table;
  std::string error;
};
const GameStrings& gameStrings() {
  // A static local is initialised once, on the first call. If loading fails, the table stays
  // empty, the error is kept for stringsError, and each lookup returns its id.
  static const GameStrings loaded = [] {
    GameStrings g;
    g.table.loadDirectory(languageDirectory(), g.error);
    return g;
  }();
  return loaded;
}
}  // namespace

const StringTable& strings() {
  return gameStrings().table;
}

const std::string& stringsError() {
  return gameStrings().error;
}

const std::string& shownText(const Text& text, Engine& engine) {
  // Without an id the widget's own text is shown, the same in both languages.
  if (text.textId.empty()) return text.text;
  return strings().text(text.textId, storedLanguage(engine.prefs()));
}

const std::string& shownText(const Button& button, Engine& engine) {
  if (button.labelId.empty()) return button.label;
  return strings().text(button.labelId, storedLanguage(engine.prefs()));
}

// Replaces every {name} in the pattern: "{n} of {n}" with n as 3 gives "3 of 3".
std::string fillIn(const std::string& pattern, std::string_view name, std::string_view value) {
  std::string key;
  key.reserve(name.size() + 2);
  key.append("{").append(name).append("}");
  std::string out = pattern;
  // The search resumes behind the inserted value, so a value that itself contains the key is not
  // filled again and the loop ends.
  for (size_t at = out.find(key); at != std::string::npos; at = out.find(key, at + value.size()))
    out.replace(at, key.size(), value);
  return out;
}

}  // namespace cl
