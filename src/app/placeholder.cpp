/*
 * Runs an engine without a window through a table of near-empty scenes and prints the totals.
 * runPlaceholder reads its own small set of options, installs the table, then loads the scenes in
 * index order and runs each for the same time. A counter component in the scenes adds up the frame
 * hooks for the closing summary.
 */
#include "app/placeholder.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/scene_table.h"
#include "platform/engine.h"

namespace cl::app {

namespace {

// Counts the frames its scene ran; stands in for the content to come.
class FrameCounter : public Component {
 public:
  // runPlaceholder does not reset this, so a second call in the same process would count on from
  // the first.
  static inline int total = 0;  // class-wide: survives scene loads
  void onFrame() override { ++total; }
};

void buildPlaceholder(Scene& scene) {
  Object& root = scene.create(scene.name());
  root.add<FrameCounter>();
}

// Position in the table is the scene index: Startup 0, Menu 1, and level N at N + 1, so Level3 is
// at 4. The loop in runPlaceholder loads indices up to kSceneCount - 1, so the table needs that
// many entries.
std::vector<SceneEntry> placeholderTable() {
  std::vector<SceneEntry> t;
  t.push_back({"Startup", buildPlaceholder});
  t.push_back({"Menu", buildPlaceholder});
  for (int level = 1; level <= kLevelCount; ++level)
    t.push_back({"Level" + std::to_string(level), buildPlaceholder});
  return t;
}

void usage(std::FILE* out) {
  std::fprintf(out,
               "usage: commuter-line [--headless] [--seconds S] [--data-dir DIR] [--seed N]\n"
               "                     [--help] [--version]\n");
}

}  // namespace

int runPlaceholder(int argc, char** argv) {
  double seconds = 1.0;
  std::string dataDir;
  uint64_t seed = 1;
  // Options act in order: --help or --version ends the run at once, even if a bad option follows.
  // --headless is accepted and changes nothing.
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](const char* what) -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "commuter-line: option %s needs %s\n", a.c_str(), what);
        // Exits instead of returning null, so callers can use the result unchecked. The engine is
        // not built yet at this point.
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--help") {
      usage(stdout);
      return 0;
    } else if (a == "--version") {
      std::printf("commuter-line %s\n", CL_VERSION);
      return 0;
    } else if (a == "--headless") {
    } else if (a == "--seconds") {
      char* end = nullptr;
      const char* v = value("a number of seconds");
      seconds = std::strtod(v, &end);
      if (!end || *end || seconds < 0) {
        std::fprintf(stderr,
                     "commuter-line: option --seconds: expected a number of seconds, got \"%s\"\n",
                     v);
        return 2;
      }
    } else if (a == "--data-dir") {
      dataDir = value("a folder");
    } else if (a == "--seed") {
      char* end = nullptr;
      const char* v = value("a whole number");
      seed = std::strtoull(v, &end, 10);
      if (!end || *end) {
        std::fprintf(stderr, "commuter-line: option --seed: expected a whole number, got \"%s\"\n",
                     v);
        return 2;
      }
    } else {
      std::fprintf(stderr, "commuter-line: unknown option \"%s\"\n", a.c_str());
      usage(stderr);
      return 2;
    }
  }

  Engine::Options options;
  options.seed = seed;
  options.preferencesPath =
      PreferenceStore::dataDirectory(dataDir) + "/" + PreferenceStore::kFileName;
  Engine engine(options);
  engine.log().setEcho(true);
  engine.scenes().setTable(placeholderTable());
  for (int s = 0; s < kSceneCount; ++s) {
    engine.scenes().load(s);
    // This frame comes on top of the timed run, so --seconds 0 still gives each scene a frame
    // call.
    engine.frame();
    engine.runFor(seconds);
  }
  // The summary is printed while `engine` is still alive, since its clock and preferences path are
  // read here.
  std::printf(
      "Commuter Line %s: ran the engine headless over its %d placeholder scenes, %.2f s each\n"
      "(%llu frames, %.2f s of game time, %d frame hooks); preferences at %s.\n"
      "Level content and the window come with later work.\n",
      CL_VERSION, kSceneCount, seconds, static_cast<unsigned long long>(engine.clock().frame),
      engine.clock().gameTime, FrameCounter::total, engine.prefs().path().c_str());
  return 0;
}

}  // namespace cl::app
