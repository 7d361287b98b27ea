// The scene manager: the table of the game's scenes by number, loading at
// once or in the background, the current scene and quitting.
//
// A load requested with load() takes effect at the end of the frame. A
// background load builds the new scene on another thread into its own
// objects and its own handle table, so the running scene's handles resolve
// undisturbed meanwhile; the engine polls it once per frame and switches it
// in on the main thread when it is done. The old scene and everything in it go; the
// preference store and class-wide values stay.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace cl {

class Engine;
class Scene;

// Fills a new scene. It may run on a background thread: it builds objects
// and components only and touches no engine service.
using SceneBuilder = std::function<void(Scene&)>;

struct SceneEntry {
  std::string name;
  SceneBuilder build = nullptr;
};

// Progress of a background load; `done()` turns true once, on the main
// thread, in the frame the new scene is switched in.
class BackgroundLoad {
 public:
  bool done() const { return done_; }
  int sceneIndex() const { return index_; }

 private:
  friend class SceneManager;
  int index_ = -1;
  bool done_ = false;
  std::atomic<bool> built_{false};
  std::unique_ptr<Scene> scene_;
  std::thread thread_;
};

class SceneManager {
 public:
  explicit SceneManager(Engine& engine);
  ~SceneManager();

  void setTable(std::vector<SceneEntry> table) { table_ = std::move(table); }
  const std::vector<SceneEntry>& table() const { return table_; }
  int sceneCount() const { return static_cast<int>(table_.size()); }

  // Loads scene `index` at the end of this frame.
  void load(int index);
  // Starts building scene `index` in the background. The returned progress
  // lives until the next background load.
  const BackgroundLoad& loadInBackground(int index);
  int currentIndex() const { return currentIndex_; }
  Scene* current() const { return current_.get(); }
  // Makes `scene` current right away (tests and front ends).
  void setCurrent(std::unique_ptr<Scene> scene, int index);
  void quit() { quit_ = true; }
  bool quitRequested() const { return quit_; }
  int loadsCompleted() const { return loads_; }
  // Headless runs: a background load is switched in at the end of the frame
  // that started it, however long the build takes, so that a run is the same
  // on any machine.
  void setWaitForBackgroundLoads(bool wait) { waitForBackground_ = wait; }

  // End of frame: apply a requested load, or switch in a finished background
  // load. Returns true when the scene changed.
  bool endOfFrame();

 private:
  std::unique_ptr<Scene> build(int index) const;
  void switchTo(std::unique_ptr<Scene> scene, int index);

  Engine& engine_;
  std::vector<SceneEntry> table_;
  std::unique_ptr<Scene> current_;
  int currentIndex_ = -1;
  int requested_ = -1;
  std::unique_ptr<BackgroundLoad> background_;
  bool quit_ = false;
  bool waitForBackground_ = false;
  int loads_ = 0;
};

}  // namespace cl
