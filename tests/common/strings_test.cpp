/*
 * Checks the texts the game shows, first as shipped and then in small tables made in memory. The
 * shipped language files are compared with each other, with the ids written in the sources and
 * with the ids on the widgets of a built level. The later tests follow a text from its id and the
 * stored language setting to what a label or button displays, and pin down the exact error for
 * language files that are refused. The table from strings() is shared by the whole program, while
 * the tests of lookup and bad files fill tables of their own.
 */
#include "common/strings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "common/preference_keys.h"
#include "content/level_builder.h"
#include "content/level_file.h"
#include "platform/engine.h"
#include "platform/widgets.h"

namespace cl {
namespace {

namespace fs = std::filesystem;

// Reads the bytes unchanged, without newline translation. A file that cannot be opened gives an
// empty string, not an error.
std::string slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Parsing throws on malformed JSON, so callers should know the file is valid first. A set cannot
// show an id written twice; that is left to the loader's own check.
std::set<std::string> idsOf(const fs::path& file) {
  std::set<std::string> ids;
  nlohmann::json j = nlohmann::json::parse(slurp(file));
  for (auto it = j.begin(); it != j.end(); ++it) ids.insert(it.key());
  return ids;
}

// ---------------------------------------------------------------- the files

TEST(ShippedTexts, LoadWithoutErrorAndBothLanguagesHoldTheSameIds) {
  // Must stay first and fatal: idsOf below would throw on a file that does not parse.
  ASSERT_EQ(stringsError(), "");
  fs::path dir = languageDirectory();
  std::set<std::string> en = idsOf(dir / "en.json"), zh = idsOf(dir / "zh.json");
  EXPECT_EQ(en, zh);
  // Equal sets alone would not show that the loaded table has the same number of entries as the
  // files.
  EXPECT_EQ(strings().entries().size(), en.size());
  for (const StringTable::Entry& e : strings().entries()) {
    EXPECT_FALSE(e.english.empty()) << e.id;
    EXPECT_FALSE(e.chinese.empty()) << e.id;
  }
}

TEST(ShippedTexts, EveryLevelHasItsCatalogueDescription) {
  for (int n = 1; n <= 20; ++n)
    EXPECT_TRUE(strings().contains("level." + std::to_string(n) + ".description")) << n;
  const std::string level1 = "level.1.description", level13 = "level.13.description",
                    level16 = "level.16.description";
  EXPECT_EQ(strings().text(level1, Language::English),
            "Drive Train from Camellia Railway Station to Rydalmere and Dundas Railway Station.");
  EXPECT_EQ(strings().text(level13, Language::English),
            "Drive Train from Wentworth Falls Railway Station to Leura and Katoomba Railway "
            "Station.");
  EXPECT_EQ(strings().text(level13, Language::Chinese),
            "驾驶 培养 从 Wentworth 铁路 站 至 Leura 和 Katoomba 铁路 站.");
  EXPECT_EQ(strings().text(level16, Language::Chinese), "达到 Darwin 铁路 站 之前 对手");
}

// Every literal in the game's sources that looks like an id of one of the
// table's groups ("hud.", "panel.", ...) must be in the table.
TEST(ShippedTexts, EveryIdTheCodeUsesIsInTheTable) {
  // The groups come from the table itself, so a literal is looked at only when its first part is a
  // group the table already has. For "hud.brake" the group is "hud".
  std::set<std::string> groups;
  for (const StringTable::Entry& e : strings().entries())
    groups.insert(e.id.substr(0, e.id.find('.')));
  auto idChar = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '.';
  };
  // The sources are found as the folder beside the assets, so this test needs the source tree at
  // run time.
  fs::path src = fs::path(CL_SOURCE_ASSETS).parent_path() / "src";
  std::set<std::string> used;
  for (const auto& f : fs::recursive_directory_iterator(src)) {
    std::string ext = f.path().extension().string();
    if (!f.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
    std::string code = slurp(f.path());
    for (const std::string& g : groups) {
      // The opening quote is part of the search, which keeps the scan to literals that begin with
      // the group and passes over the same letters in the middle of a longer text.
      const std::string open = "\"" + g + ".";
      for (size_t at = code.find(open); at != std::string::npos; at = code.find(open, at + 1)) {
        size_t end = at + open.size();
        while (end < code.size() && idChar(code[end])) ++end;
        // Skips a prefix with nothing after its dot, such as "level." that is joined with a number
        // at run time, and literals that hold other characters before the closing quote.
        if (end == at + open.size() || end >= code.size() || code[end] != '"') continue;
        // In "hud.brake" with its opening quote at 0, the closing quote is at 10, so this takes 9
        // characters from 1 and leaves both quotes out.
        std::string id = code.substr(at + 1, end - at - 1);
        if (id.size() > 5 && id.compare(id.size() - 5, 5, ".json") == 0) continue;  // a file name
        used.insert(id);
        EXPECT_TRUE(strings().contains(id)) << id << " in " << f.path().string();
      }
    }
  }
  // The scan sees the sources at all.
  EXPECT_TRUE(used.count("level.notBuilt")) << src;
  // Without these two known ids, a wrong folder or a broken scan would find nothing to check and
  // the test would still pass.
  EXPECT_TRUE(used.count("hud.autopilot")) << src;
}

TEST(ShippedTexts, EveryIdOfABuiltLevelIsInTheTable) {
  Engine engine;
  content::LevelData data;
  std::string error;
  ASSERT_TRUE(content::loadLevelFile(content::levelFilePath(1), data, error)) << error;
  Scene scene(engine, "level", 2);
  ASSERT_TRUE(content::buildLevel(scene, data, error)) << error;
  // Walks the whole object tree with an explicit stack. The order of the visits does not matter,
  // since each object is checked by itself.
  std::vector<const Object*> todo(scene.roots().begin(), scene.roots().end());
  while (!todo.empty()) {
    const Object* o = todo.back();
    todo.pop_back();
    todo.insert(todo.end(), o->children().begin(), o->children().end());
    // An empty id means the widget shows its literal text, so there is nothing to look up.
    if (const Text* t = o->get<Text>(); t && !t->textId.empty()) {
      EXPECT_TRUE(strings().contains(t->textId)) << t->textId << " at " << o->path();
    }
    if (const Button* b = o->get<Button>(); b && !b->labelId.empty()) {
      EXPECT_TRUE(strings().contains(b->labelId)) << b->labelId << " at " << o->path();
    }
  }
}

// ------------------------------------------------------------------ lookup

const char* kEnglish = R"({"hud.brake": "BRAKE", "panel.pause.title": "Paused"})";
// Both languages must hold the same ids, or loadTexts refuses the pair.
const char* kChinese = R"({"hud.brake": "刹车", "panel.pause.title": "已暂停"})";

// Uses EXPECT_TRUE because the fatal ASSERT macros can only be used in functions that return void.
StringTable smallTable() {
  StringTable t;
  std::string error;
  EXPECT_TRUE(t.loadTexts(kEnglish, "en.json", kChinese, "zh.json", error)) << error;
  return t;
}

TEST(StringTable, LooksUpByIdAndLanguage) {
  StringTable t = smallTable();
  const std::string brake = "hud.brake";
  EXPECT_EQ(t.text(brake, Language::English), "BRAKE");
  EXPECT_EQ(t.text(brake, Language::Chinese), "刹车");
  ASSERT_NE(t.find("panel.pause.title", Language::Chinese), nullptr);
  EXPECT_EQ(*t.find("panel.pause.title", Language::Chinese), "已暂停");
  // The same text every time, not a copy.
  EXPECT_EQ(&t.text(brake, Language::English), &t.text(brake, Language::English));
}

TEST(StringTable, AMissingIdShowsTheIdItself) {
  StringTable t = smallTable();
  const std::string id = "hud.nothing";
  EXPECT_EQ(t.find(id, Language::English), nullptr);
  EXPECT_FALSE(t.contains(id));
  // A missing id comes back as a reference to the caller's own string, so that string must outlive
  // the use of the result.
  EXPECT_EQ(&t.text(id, Language::Chinese), &id);
  StringTable empty;
  EXPECT_EQ(empty.text(id, Language::English), "hud.nothing");
}

// One stored setting and the language it must give. With stored false the key is never written and
// value is ignored, which tests the default.
struct SettingCase {
  const char* name;
  bool stored;
  int value;
  Language expected;
};

class LanguageSetting : public ::testing::TestWithParam<SettingCase> {};

TEST_P(LanguageSetting, ZeroIsEnglishAnythingElseChinese) {
  const SettingCase& c = GetParam();
  Engine engine;
  if (c.stored) engine.prefs().writeInt(prefkeys::LanguageSet.name, c.value);
  EXPECT_EQ(storedLanguage(engine.prefs()), c.expected);
  // A label follows the stored setting.
  Scene scene(engine, "menu", 1);
  Text& label = scene.create("Label").add<Text>();
  label.textId = "button.restart";
  // The label only holds an id, and its text comes from the shipped table, so a change of wording
  // there has to be made here too.
  EXPECT_EQ(shownText(label, engine), c.expected == Language::English ? "RESTART" : "重新开始");
}

INSTANTIATE_TEST_SUITE_P(Values, LanguageSetting,
                         ::testing::Values(SettingCase{"Absent", false, 0, Language::English},
                                           SettingCase{"Zero", true, 0, Language::English},
                                           SettingCase{"One", true, 1, Language::Chinese},
                                           SettingCase{"Two", true, 2, Language::Chinese},
                                           SettingCase{"MinusOne", true, -1, Language::Chinese}),
                         [](const ::testing::TestParamInfo<SettingCase>& info) {
                           // The name becomes part of the test's name, where GoogleTest takes only
                           // letters, digits and underscores; hence "MinusOne" and not "-1".
                           return std::string(info.param.name);
                         });

// ------------------------------------------------------ widgets' shown text

struct ShownTextFixture : ::testing::Test {
  Engine engine;
  // Does not own the scene; the engine's scene list holds it after SetUp.
  Scene* scene = nullptr;
  void SetUp() override {
    auto s = std::make_unique<Scene>(engine);
    // Has to be taken before the move below, which leaves s null. The scene itself stays at the
    // same address.
    scene = s.get();
    engine.scenes().setCurrent(std::move(s), 2);
  }
};

TEST_F(ShownTextFixture, TheIdWinsOverTheLiteralAndFollowsTheLanguage) {
  Text& speed = scene->create("Speed").add<Text>();
  speed.text = "036";
  Text& title = scene->create("Title").add<Text>();
  title.text = "ignored";
  title.textId = "panel.missionFailed.title";
  Button& next = scene->create("Next").add<Button>();
  next.labelId = "button.next";
  Button& rank = scene->create("Rank").add<Button>();
  rank.label = "1st";

  EXPECT_EQ(shownText(speed, engine), "036");
  EXPECT_EQ(shownText(title, engine), "Mission failed");
  EXPECT_EQ(shownText(next, engine), "NEXT");
  EXPECT_EQ(shownText(rank, engine), "1st");
  // Only the setting changes here. The widgets are not touched again, so the new texts show that
  // the language is read at each call and not kept in the widget.
  engine.prefs().writeInt(prefkeys::LanguageSet.name, 1);
  EXPECT_EQ(shownText(speed, engine), "036");
  EXPECT_EQ(shownText(title, engine), "任务失败");
  EXPECT_EQ(shownText(next, engine), "下一关");
  EXPECT_EQ(shownText(rank, engine), "1st");
}

TEST_F(ShownTextFixture, AnUnknownIdShowsItself) {
  Button& b = scene->create("B").add<Button>();
  b.label = "literal";
  b.labelId = "hud.noSuchText";
  // The id is shown even though a literal is set, so a missing text is visible on screen instead
  // of being hidden by the label.
  EXPECT_EQ(shownText(b, engine), "hud.noSuchText");
}

// -------------------------------------------------------------- bad files

struct BadCase {
  // Names the case in the test list; the next two are the contents of the two files and the last
  // is the whole expected message.
  const char* name;
  const char* english;
  const char* chinese;
  const char* error;
};

class BadTexts : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadTexts, OneLineNamingTheFileThePlaceAndWhatWasExpected) {
  const BadCase& c = GetParam();
  // Starts from a table of two ids, so that the size check at the end can tell an untouched table
  // from a cleared or partly filled one.
  StringTable t = smallTable();
  std::string error;
  EXPECT_FALSE(t.loadTexts(c.english, "lang/en.json", c.chinese, "lang/zh.json", error));
  EXPECT_EQ(error, c.error);
  // A failed load leaves the table as it was.
  EXPECT_EQ(t.entries().size(), 2u);
}

// Places are line:column, both counted from 1, and a bad entry is placed at the opening quote of
// its id: in {"hud.a": ""} that is 1:2. Columns count bytes. In BrokenUtf8 the two bytes of an
// unfinished three-byte character stand at 12 and 13, so the error falls on the closing quote at
// 14. A missing id has no place of its own, so its message names only the file. The English file's
// faults are reported even where the Chinese one is an empty object.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadTexts,
    ::testing::Values(
        BadCase{"NotJson", "{\"hud.a\": \"A\",\n \"hud.b\" }", "{}",
                "lang/en.json:2:10: not valid JSON (syntax error while parsing object separator - "
                "unexpected '}'; expected ':')"},
        BadCase{
            "TopLevelList", "[\"BRAKE\"]", "{}",
            "lang/en.json: expected an object of text ids and their texts, got a list of 1 item"},
        BadCase{"NumberForText", "{\"hud.a\": \"A\",\n \"hud.b\": 3}", "{}",
                "lang/en.json:2:2: \"hud.b\": expected a text, got the number 3"},
        BadCase{"EmptyText", "{\"hud.a\": \"\"}", "{}",
                "lang/en.json:1:2: \"hud.a\": expected a text, got an empty text"},
        BadCase{"BadId", "{\"hud brake\": \"BRAKE\"}", "{}",
                "lang/en.json:1:2: \"hud brake\": expected an id of letters, digits and dots, "
                "such as \"hud.brake\""},
        BadCase{"IdTwice", "{\"hud.a\": \"A\",\n \"hud.a\": \"B\"}", "{\"hud.a\": \"A\"}",
                "lang/en.json:2:2: \"hud.a\": expected each id once, but it appears twice"},
        BadCase{"MissingInChinese", "{\"hud.a\": \"A\", \"hud.b\": \"B\"}", "{\"hud.a\": \"甲\"}",
                "lang/zh.json: \"hud.b\": expected a text for this id (lang/en.json has one), "
                "but it is missing"},
        BadCase{"OnlyInChinese", "{\"hud.a\": \"A\"}", "{\"hud.a\": \"甲\",\n\"hud.c\": \"丙\"}",
                "lang/zh.json:2:1: \"hud.c\": expected only the ids of lang/en.json, which has "
                "no such id"},
        BadCase{"BrokenUtf8", "{\"hud.a\": \"A\"}", "{\"hud.a\": \"\xe5\x88\"}",
                "lang/zh.json:1:14: not valid JSON (syntax error while parsing value - invalid "
                "string: ill-formed UTF-8 byte)"}),
    [](const ::testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

TEST(BadTexts, AMissingFileIsNamed) {
  StringTable t;
  std::string error;
  fs::path dir = fs::temp_directory_path() / "cl-no-such-lang-folder";
  EXPECT_FALSE(t.loadDirectory(dir.string(), error));
  // Neither file exists, yet only the English one is named: loading stops at the first failure.
  EXPECT_EQ(error, (dir / "en.json").string() + ": cannot be read");
}

TEST(FillIn, ReplacesEveryNamedPlace) {
  EXPECT_EQ(fillIn("PLAY LEVEL {level}", "level", "12"), "PLAY LEVEL 12");
  EXPECT_EQ(fillIn("开始第 {level} 关", "level", "3"), "开始第 3 关");
  // Inserted text is not searched again. Otherwise replacing {n} by "{n}" would never end. Places
  // with another name, such as {m}, stay as they are.
  EXPECT_EQ(fillIn("{n}/{n} {m}", "n", "{n}"), "{n}/{n} {m}");
}

}  // namespace
}  // namespace cl
