// The traffic kinds of level files: what they build and their errors.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "content/level_builder.h"
#include "content/level_file.h"
#include "platform/engine.h"
#include "traffic/car_driver.h"
#include "traffic/crossing_gate.h"
#include "traffic/deer_run.h"
#include "traffic/traffic_car_collision.h"
#include "train/train_collision_script.h"

namespace cl::content {
namespace {

// Level 1 with its last actor followed by `extra` actors.
std::string levelOneWith(const std::string& extra) {
  std::ifstream in(levelFilePath(1));
  std::stringstream ss;
  ss << in.rdbuf();
  std::string text = ss.str();
  // The last ']' in the text must be the one that closes the actors array, since extra is spliced
  // in just before it. An empty extra adds no comma and gives the text back unchanged.
  const size_t end = text.rfind(']');
  return text.substr(0, end) + (extra.empty() ? "" : "," + extra) + text.substr(end);
}

// Indices start at zero, so this count is also the index that one appended actor gets in an error
// message.
size_t levelOneActorCount() {
  return nlohmann::json::parse(levelOneWith(""))["actors"].size();
}

// The scene is constructed from the engine, so the engine is declared first and destroyed last.
struct Built {
  Engine engine;
  std::unique_ptr<Scene> scene = std::make_unique<Scene>(engine);
  std::string error;
  bool build(const std::string& text) {
    LevelData level;
    // A failed parse skips buildLevel, so error keeps the parser's message.
    return parseLevel(text, "level01.json", level, error) && buildLevel(*scene, level, error);
  }
};

TEST(TrafficActors, LevelOneWiresItsCrossingCarsAndDeerToTheTrain) {
  Built b;
  ASSERT_TRUE(b.build(levelOneWith(""))) << b.error;
  Scene& s = *b.scene;
  const TrainCollisionScript* handler = nullptr;
  for (const TrainCollisionScript* h : s.componentsOf<TrainCollisionScript>()) handler = h;
  ASSERT_NE(handler, nullptr);
  EXPECT_EQ(handler->AICarScriptArray.size(), 2u);
  EXPECT_EQ(handler->DeerRunArray.size(), 2u);
  // The accidents total also proves that its loop ran, since expectations inside a loop over
  // nothing would pass.
  size_t accidents = 0, roadCars = 0, gates = 0;
  for (const TrafficCarCollision* a : s.componentsOf<TrafficCarCollision>()) {
    ++accidents;
    EXPECT_TRUE(a->TrainManager && a->DupPlayerTrain);
    EXPECT_EQ(a->AICarScriptArray.size(), 2u);
  }
  // enabled() adds 0 or 1, so a FollowScript that is switched off does not count.
  for (const FollowScript* f : s.componentsOf<FollowScript>()) roadCars += f->enabled();
  for (const CrossingGate* g : s.componentsOf<CrossingGate>()) gates += g->barriers.size();
  for (const AICarScript* c : s.componentsOf<AICarScript>())
    EXPECT_FALSE(c->enabled()) << "waits for its trafficCar zone";
  EXPECT_EQ(accidents, 2u);
  EXPECT_EQ(roadCars, 4u);
  EXPECT_EQ(gates, 2u);
}

TEST(TrafficActors, BadValuesGetOneLine) {
  // The bad actor goes last, after level 1's own.
  const std::string at = "level01.json: actors[" + std::to_string(levelOneActorCount()) + "]";
  const struct {
    const char* actor;
    std::string error;
  } cases[] = {
      {R"({"kind": "helicopter", "follows": "Nowhere/Car1"})",
       at + ".follows: expected the scene path of an object built before it"},
      {R"({"kind": "deer", "position": [0, 0, 0], "targets": [[1, 0, 0]]})",
       at + ".targets: expected exactly 3 points [x, y, z]"},
      {R"({"kind": "roadLoop", "track": "main", "at": 1780})",
       at + ".width: expected a distance from 0 to"},
  };
  for (const auto& c : cases) {
    // A new engine and scene for each case keep one failed build from affecting the next.
    Built b;
    EXPECT_FALSE(b.build(levelOneWith(c.actor)));
    // rfind from position 0 can match only at the start, so c.error is a prefix; the width case
    // stops before the upper limit.
    EXPECT_EQ(b.error.rfind(c.error, 0), 0u) << b.error;
  }
}

}  // namespace
}  // namespace cl::content
