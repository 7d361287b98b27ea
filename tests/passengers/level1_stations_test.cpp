// Level 1 end to end with the autopilot: the start station's passengers
// board and sit, the intermediate station's alight and both of its boarding
// groups board, and at the final station 12 passengers alight and reach the
// ends of their routes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/autopilot_run.h"
#include "app/runner.h"
#include "passengers/alighting_walker.h"
#include "passengers/boarding_walker.h"

namespace cl {
namespace {

struct GroupTally {
  int walkers = 0, done = 0;
};

// Walkers of a group and how many have finished: boarders seated (step 6,
// on the seat), alighters arrived (step 4, on their last point; the last
// marker counts them on within a frame's walk of it).
GroupTally tally(Scene& scene, const char* group) {
  GroupTally t;
  Object* g = scene.findAny(std::string("Passengers/") + group);
  if (!g) return t;
  auto visit = [&](Object& o) {
    if (auto* b = o.get<BoardingWalker>()) {
      ++t.walkers;
      const Object* seat = b->Target5.get();
      t.done += b->counter == 6 && seat && (seat->position() - o.position()).magnitude() < 0.1f;
    } else if (auto* a = o.get<AlightingWalker>()) {
      ++t.walkers;
      const Object* end = a->Target3.get();
      t.done += a->counter == 4 && end && (end->position() - o.position()).magnitude() < 0.1f;
    }
  };
  for (Object* o : g->children()) {
    visit(*o);
    for (Object* c : o->children()) visit(*c);  // boarders ride in their route once seated
  }
  return t;
}

TEST(Level1Stations, PassengersBoardAtTheStartAndTwelveAlightAtTheEnd) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("cl-walkers-" + std::to_string(getpid()));
  fs::remove_all(dir);
  app::Session session;
  ASSERT_TRUE(app::startAutopilot(session, 1, dir));
  Engine& engine = session.engine();
  GroupTally start, enter, again, exit0, exit;
  bool seatedBeforeLeaving = false;
  for (int frame = 0; frame < 60 * 400; ++frame) {
    const double runTime = engine.clock().realTime;
    if (session.finished(runTime)) break;
    session.beforeFrame(runTime);
    engine.frame();
    session.afterFrame(engine.clock().realTime);
    Scene* scene = engine.scene();
    if (!scene || scene->index() != 2) continue;
    GroupTally s = tally(*scene, "PassangerEnter0");
    if (s.walkers) start = s;
    if (Object* panel = scene->find("Canvas/PanelRaceBtnsPanel"); panel && !seatedBeforeLeaving)
      seatedBeforeLeaving = s.walkers > 0 && s.done == s.walkers;
    for (auto [group, out] :
         {std::pair{"PassangerEnter", &enter}, std::pair{"PassangerEnterAgian0", &again},
          std::pair{"PassangerExit0", &exit0}, std::pair{"PassangerExit", &exit}}) {
      GroupTally t = tally(*scene, group);
      if (t.walkers && t.done >= out->done) *out = t;
    }
  }
  EXPECT_EQ(session.exitCode(), 0);
  EXPECT_EQ(start.walkers, 8);
  EXPECT_EQ(start.done, 8);
  EXPECT_TRUE(seatedBeforeLeaving);
  EXPECT_EQ(enter.done, enter.walkers);
  EXPECT_GT(enter.walkers, 0);
  EXPECT_EQ(again.walkers, 2);
  EXPECT_EQ(again.done, 2);
  EXPECT_EQ(exit0.done, exit0.walkers);
  EXPECT_EQ(exit.walkers, 12);
  EXPECT_EQ(exit.done, 12);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace cl
