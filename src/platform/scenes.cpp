/*
 * Destroys the current scene, installs the next and begins it, all through one switch. A plain
 * load only records an index and a background load builds on a worker thread; endOfFrame() applies
 * at most one of them per call, the plain request first.
 */
#include "platform/scenes.h"

#include "platform/engine.h"

namespace cl {

SceneManager::SceneManager(Engine& engine) : engine_(engine) {}

SceneManager::~SceneManager() {
  // Destroying a joinable std::thread terminates the program, and the worker reads this manager's
  // table.
  if (background_ && background_->thread_.joinable()) background_->thread_.join();
}

void SceneManager::load(int index) {
  // The last call before the end of the frame wins; a negative index withdraws the request.
  requested_ = index;
}

std::unique_ptr<Scene> SceneManager::build(int index) const {
  // With three entries, index 3 gives an empty scene named "scene".
  const bool known = index >= 0 && index < static_cast<int>(table_.size());
  auto scene = std::make_unique<Scene>(engine_, known ? table_[index].name : "scene", index);
  if (known && table_[index].build) table_[index].build(*scene);
  return scene;
}

const BackgroundLoad& SceneManager::loadInBackground(int index) {
  if (background_ && background_->thread_.joinable()) background_->thread_.join();
  background_ = std::make_unique<BackgroundLoad>();
  BackgroundLoad* load = background_.get();
  load->index_ = index;
  load->thread_ = std::thread([this, load, index] {
    load->scene_ = build(index);
    load->built_.store(true, std::memory_order_release);
  });
  return *load;
}

void SceneManager::setCurrent(std::unique_ptr<Scene> scene, int index) {
  switchTo(std::move(scene), index);
}

void SceneManager::switchTo(std::unique_ptr<Scene> scene, int index) {
  current_.reset();  // the old scene's hooks run before the new one exists
  current_ = std::move(scene);
  currentIndex_ = index;
  if (current_) {
    ++loads_;
    current_->begin();
  }
}

bool SceneManager::endOfFrame() {
  if (requested_ >= 0) {
    int index = requested_;
    // Cleared before the switch, so a load() made by the new scene's hooks survives until the next
    // call.
    requested_ = -1;
    switchTo(build(index), index);
    return true;
  }
  if (background_ && !background_->done_ &&
      (waitForBackground_ || background_->built_.load(std::memory_order_acquire))) {
    background_->thread_.join();
    background_->done_ = true;
    switchTo(std::move(background_->scene_), background_->index_);
    return true;
  }
  return false;
}

}  // namespace cl
