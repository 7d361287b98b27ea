#include "platform/preferences.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/log.h"

namespace cl {
namespace {

namespace fs = std::filesystem;

struct StoreFixture : ::testing::Test {
  fs::path dir;
  std::string file;
  Log log;
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("cl-prefs-" + std::to_string(getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    file = (dir / "sub" / PreferenceStore::kFileName).string();
  }
  void TearDown() override { fs::remove_all(dir); }
};

TEST_F(StoreFixture, AbsentKeysReadZeroAndEmpty) {
  auto store = PreferenceStore::open(file, &log);
  EXPECT_EQ(store->readInt("HighScoreDB"), 0);
  EXPECT_EQ(store->readString("Sound Status"), "");
  store->writeString("Sound Status", "True");
  EXPECT_EQ(store->readInt("Sound Status"), 0);  // a string read as an integer
  store->writeInt("LanguageSet", 1);
  EXPECT_EQ(store->readString("LanguageSet"), "");
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(StoreFixture, FlushedWritesSurviveAReopenAndKeysAreCaseSensitive) {
  {
    auto store = PreferenceStore::open(file, &log);
    store->writeInt("UnlockedLevel2", 1);
    store->writeInt("HighScoreDB", 300);
    store->writeString("Sound Status", "False");
    store->writeString("key'; DROP TABLE preferences; --", "x\"y");
    store->flush();
    EXPECT_EQ(store->commits(), 1);
    store->flush();  // nothing new: no transaction
    EXPECT_EQ(store->commits(), 1);
  }
  auto again = PreferenceStore::open(file, &log);
  EXPECT_EQ(again->readInt("UnlockedLevel2"), 1);
  EXPECT_EQ(again->readInt("unlockedLevel2"), 0);
  EXPECT_EQ(again->readInt("HighScoreDB"), 300);
  EXPECT_EQ(again->readString("Sound Status"), "False");
  EXPECT_EQ(again->readString("key'; DROP TABLE preferences; --"), "x\"y");
}

TEST_F(StoreFixture, AWriterKilledRightAfterAFlushLosesNothingItFlushed) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto store = PreferenceStore::open(file, nullptr);
    for (int level = 2; level <= 20; ++level)
      store->writeInt("UnlockedLevel" + std::to_string(level), 1);
    store->writeInt("HighScoreDB", 5700);
    store->flush();
    store->writeInt("PassDropDB", 99);  // written, never flushed
    char c = 'k';
    if (write(ready[1], &c, 1) != 1) _exit(3);
    pause();
    _exit(0);
  }
  char c;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  kill(child, SIGKILL);
  int status;
  waitpid(child, &status, 0);
  close(ready[0]);
  close(ready[1]);
  auto store = PreferenceStore::open(file, &log);
  for (int level = 2; level <= 20; ++level)
    EXPECT_EQ(store->readInt("UnlockedLevel" + std::to_string(level)), 1) << level;
  EXPECT_EQ(store->readInt("HighScoreDB"), 5700);
  EXPECT_EQ(store->readInt("PassDropDB"), 0);
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(StoreFixture, ACorruptFileIsMovedAsideAndKept) {
  fs::create_directories(fs::path(file).parent_path());
  {
    std::ofstream junk(file, std::ios::binary);
    junk << "this is not a database, just some bytes of a broken save";
  }
  auto store = PreferenceStore::open(file, &log);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
  EXPECT_NE(log.lines()[0].text.find(file), std::string::npos);
  EXPECT_NE(log.lines()[0].text.find(file + ".corrupt-1"), std::string::npos);
  std::ifstream kept(file + ".corrupt-1");
  std::string content((std::istreambuf_iterator<char>(kept)), {});
  EXPECT_EQ(content, "this is not a database, just some bytes of a broken save");
  // The game goes on with an empty store that saves again.
  EXPECT_EQ(store->readInt("HighScoreDB"), 0);
  store->writeInt("HighScoreDB", 300);
  store->flush();
  EXPECT_EQ(PreferenceStore::open(file, &log)->readInt("HighScoreDB"), 300);
}

TEST(StoreLocation, OptionThenEnvironmentThenXdgThenHome) {
  const char* oldHome = std::getenv("HOME");
  std::string home = oldHome ? oldHome : "";
  ::setenv("COMMUTER_LINE_DATA_DIR", "/env/dir", 1);
  EXPECT_EQ(PreferenceStore::dataDirectory("/opt/dir"), "/opt/dir");
  EXPECT_EQ(PreferenceStore::dataDirectory(), "/env/dir");
  ::unsetenv("COMMUTER_LINE_DATA_DIR");
  ::setenv("XDG_DATA_HOME", "/xdg", 1);
  EXPECT_EQ(PreferenceStore::dataDirectory(), "/xdg/commuter-line");
  ::unsetenv("XDG_DATA_HOME");
  ::setenv("HOME", "/home/player", 1);
  EXPECT_EQ(PreferenceStore::dataDirectory(), "/home/player/.local/share/commuter-line");
  ::setenv("HOME", home.c_str(), 1);
}

}  // namespace
}  // namespace cl
