// Every text a player reads, in English and Chinese, by stable id
// ("hud.brake", "panel.missionFailed.title", "level.1.description").
//
// The texts live in assets/lang/en.json and assets/lang/zh.json: flat JSON
// objects of id -> UTF-8 text, both with exactly the same ids. The game's
// table is read once, on first use, and never changes afterwards; a lookup
// allocates nothing. An id that is not in the table shows as the id itself.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace cl {

class Button;
class Engine;
class PreferenceStore;
class Text;

enum class Language { English, Chinese };

// The stored "LanguageSet": 0 English, any other value Chinese.
constexpr Language languageOfSetting(int value) {
  return value == 0 ? Language::English : Language::Chinese;
}
Language storedLanguage(const PreferenceStore& prefs);

class StringTable {
 public:
  struct Entry {
    std::string id;
    std::string english, chinese;
  };

  // Reads `directory`/en.json and `directory`/zh.json. On failure returns
  // false with one line naming the file, the place and what was expected,
  // and leaves the table as it was.
  bool loadDirectory(const std::string& directory, std::string& error);
  // The same from the files' contents; the names are for the messages.
  bool loadTexts(std::string_view englishJson, const std::string& englishFile,
                 std::string_view chineseJson, const std::string& chineseFile, std::string& error);

  // The text of `id`, or null when the table has no such id.
  const std::string* find(std::string_view id, Language language) const;
  // The text of `id`, or `id` itself when the table has no such id.
  const std::string& text(const std::string& id, Language language) const;
  const std::string& text(std::string&& id, Language language) const = delete;
  bool contains(std::string_view id) const { return entry(id) != nullptr; }
  // Sorted by id.
  const std::vector<Entry>& entries() const { return entries_; }

 private:
  const Entry* entry(std::string_view id) const;
  std::vector<Entry> entries_;
};

// The folder the game's texts are read from: "lang" in the assets folder.
std::string languageDirectory();
// The game's table, read from languageDirectory() on first use; empty when
// the files are bad.
const StringTable& strings();
// Empty, or why the game's table could not be read.
const std::string& stringsError();

// What a label or a button shows: the table's text for its id in the stored
// language when it has an id, else its literal text.
const std::string& shownText(const Text& text, Engine& engine);
const std::string& shownText(const Button& button, Engine& engine);

// `pattern` with every "{name}" replaced by `value` (menu texts that carry a
// number). Not for per-frame use.
std::string fillIn(const std::string& pattern, std::string_view name, std::string_view value);

}  // namespace cl
