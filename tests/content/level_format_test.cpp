// The format reference and the schema are written from the field tables;
// the committed copies must be what the tables say now.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "content/actor_kind.h"
#include "content/level_builder.h"
#include "content/level_file.h"
#include "content/level_format_writer.h"
#include "platform/engine.h"
#include "platform/random.h"

namespace cl::content {
namespace {

// Reads in binary so that line ends are compared as they are. A file that cannot be opened gives
// an empty string, which then fails the comparison or the emptiness check in the tests below.
std::string slurp(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(LevelFormat, TheCommittedReferenceAndSchemaAreUpToDate) {
  const std::string root = std::string(CL_SOURCE_ASSETS) + "/..";
  // Comparing inside EXPECT_TRUE keeps a mismatch from printing both whole documents, and leaves
  // the message with the command to run.
  EXPECT_TRUE(slurp(root + "/docs/level-format.md") == levelFormatMarkdown())
      << "docs/level-format.md is out of date: run build/dev/level-format . and commit it";
  EXPECT_TRUE(slurp(root + "/assets/levels/level.schema.json") == levelFormatSchema())
      << "assets/levels/level.schema.json is out of date: run build/dev/level-format . and commit "
         "it";
}

TEST(LevelFormat, EveryKindAndFieldIsDescribedAndInTheSchema) {
  auto schema = nlohmann::json::parse(levelFormatSchema());
  // The schema holds one if/then pair for each actor kind, in the order of actorKinds(), so the
  // loop below can match them by index once the sizes agree.
  const auto& cases = schema["properties"]["actors"]["items"]["allOf"];
  ASSERT_EQ(cases.size(), actorKinds().size());
  std::string md = levelFormatMarkdown();
  for (size_t i = 0; i < actorKinds().size(); ++i) {
    const ActorKind& k = actorKinds()[i];
    EXPECT_FALSE(k.description.empty()) << k.name;
    // The line break in the pattern makes the heading match as a whole, so a longer name that
    // begins with this one does not count.
    EXPECT_NE(md.find("### " + k.name + "\n"), std::string::npos) << k.name;
    EXPECT_EQ(cases[i]["if"]["properties"]["kind"]["const"], k.name);
    const auto& then = cases[i]["then"];
    // Since other properties are refused, a field left out of the schema would make valid files
    // fail against it, hence the check of each field below.
    EXPECT_EQ(then["additionalProperties"], false);
    for (const Field& f : k.fields.fields) {
      EXPECT_FALSE(f.description.empty()) << k.name << "." << f.name;
      EXPECT_TRUE(then["properties"].contains(f.name)) << k.name << "." << f.name;
    }
  }
}

// Damaged copies of level 1 never crash the reader or the builder: each is
// refused with one line, or read and built.
TEST(LevelFormat, DamagedFilesAreRefusedOrBuiltNeverCrash) {
  const std::string good = slurp(levelFilePath(1));
  ASSERT_FALSE(good.empty());
  // The fixed seed gives the same damage on each run, so a failure can be repeated.
  Random rng(11);
  const char kBytes[] = "{}[]\":,-+.eE0123456789 \n\\ax";
  for (int n = 0; n < 150; ++n) {
    std::string text = good;
    // One to four bytes are overwritten: n = 0 changes one, n = 3 four, and n = 4 starts again at
    // one.
    for (int k = 0; k < 1 + n % 4; ++k) {
      size_t at = static_cast<size_t>(rng.range(0, static_cast<int>(text.size())));
      text[at] = kBytes[rng.range(0, static_cast<int>(sizeof kBytes) - 1)];
    }
    LevelData d;
    std::string error;
    // Either outcome is accepted, as a changed digit may still leave a valid level. Only the form
    // of a refusal is checked.
    if (!parseLevel(text, "damaged.json", d, error)) {
      EXPECT_EQ(error.rfind("damaged.json", 0), 0u) << error;
      EXPECT_EQ(error.find('\n'), std::string::npos) << error;
      continue;
    }
    Engine engine;
    Scene scene(engine, "l", 2);
    if (!buildLevel(scene, d, error)) {
      EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
  }
}

}  // namespace
}  // namespace cl::content
