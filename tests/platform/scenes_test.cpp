/*
 * Drives whole engine frames to pin down when scene switches and preference writes take effect. A
 * load requested by table index waits for a frame to finish, and a background load leaves the
 * running scene in place until it is done. Marker's counter shows when the new scene's components
 * come alive. The last test watches the store file through a separate SQLite connection, so it
 * sees what was committed to the file and not what the engine holds in memory.
 */
#include "platform/scenes.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "platform/engine.h"
#include "platform/store_file.h"

namespace cl {
namespace {

struct Marker : Component {
  // Static, so the count is shared by every scene and test in the process and has to be zeroed
  // before it is measured.
  static inline int created = 0;
  void onCreate() override { ++created; }
};

void buildSmall(Scene& s) {
  s.create("Small").add<Marker>();
}
void buildBig(Scene& s) {
  // Big enough that the load spans frames on a loaded machine; built off
  // the main thread, it must not be live until switched in.
  Object& root = s.create("Big");
  for (int i = 0; i < 2000; ++i) s.create("Piece", &root).add<Marker>();
}

TEST(SceneManager, LoadTakesEffectAtTheEndOfTheFrame) {
  Engine engine;
  engine.scenes().setTable({{"Startup", buildSmall}, {"Menu", buildSmall}});
  engine.scenes().load(1);
  EXPECT_EQ(engine.scene(), nullptr);
  engine.frame();
  ASSERT_NE(engine.scene(), nullptr);
  EXPECT_EQ(engine.scenes().currentIndex(), 1);
  EXPECT_EQ(engine.scene()->name(), "Menu");
  EXPECT_TRUE(engine.sceneChangedLastFrame());
  engine.frame();
  EXPECT_FALSE(engine.sceneChangedLastFrame());
}

TEST(SceneManager, BackgroundLoadCompletesAndSwitchesScenes) {
  Engine engine;
  engine.scenes().setTable({{"Startup", buildSmall}, {"Menu", buildBig}});
  engine.scenes().load(0);
  engine.frame();
  Ref<Object> old(engine.scene()->find("Small"));
  // Clears what earlier scenes counted, so the final 2000 can only come from the pieces buildBig
  // makes.
  Marker::created = 0;
  const BackgroundLoad& load = engine.scenes().loadInBackground(1);
  int frames = 0;
  // The cap keeps a load that never finishes from hanging the test; the assertion after the loop
  // then fails instead.
  while (!load.done() && frames < 100000) {
    EXPECT_EQ(Marker::created, 0);  // nothing of the new scene is live yet
    EXPECT_TRUE(old);
    engine.frame();
    ++frames;
    if (!load.done()) std::this_thread::yield();
  }
  ASSERT_TRUE(load.done());
  EXPECT_EQ(engine.scenes().currentIndex(), 1);
  EXPECT_FALSE(old);
  EXPECT_EQ(Marker::created, 2000);
  EXPECT_NE(engine.scene()->find("Big/Piece"), nullptr);
}

struct Scorer : Component {
  void onFrame() override {
    // Writes in its first frame only, which is what leaves the second frame with nothing to
    // commit.
    if (!done)
      engine().prefs().writeInt("HighScoreDB", engine().prefs().readInt("HighScoreDB") + 300);
    done = true;
  }
  bool done = false;
};

TEST(Engine, WritesOfAFrameAreCommittedAtItsEnd) {
  auto dir = std::filesystem::temp_directory_path() / ("cl-engine-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  Engine::Options options;
  options.preferencesPath = (dir / PreferenceStore::kFileName).string();
  {
    Engine engine(options);
    // Opened after the engine because a read-only connection cannot create the file. Its
    // constructor takes the baseline version, so only later commits count.
    StoreCommits commits(options.preferencesPath);
    auto scene = std::make_unique<Scene>(engine);
    scene->create("S").add<Scorer>();
    engine.scenes().setCurrent(std::move(scene), 2);
    engine.frame();
    EXPECT_TRUE(commits.committedSinceLastLook());
    EXPECT_EQ(storedValues(options.preferencesPath)["HighScoreDB"].number, 300);
    engine.frame();
    EXPECT_FALSE(commits.committedSinceLastLook());  // nothing written: nothing committed
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace cl
