#include "platform/engine.h"

#include "platform/advertising.h"
#include "platform/analytics.h"
#include "platform/remote_config.h"
#include "platform/widgets.h"

namespace cl {

Engine::Engine() : Engine(Options{}) {}

Engine::Engine(const Options& options) : options_(options), random_(options.seed), scenes_(*this) {
  ads_ = std::make_unique<RecordingAdService>();
  remoteConfig_ = std::make_unique<RemoteConfigService>(RemoteConfigService::Settings{});
  analytics_ = std::make_unique<AnalyticsService>(std::string(), nullptr);
  prefs_ = options.preferencesPath.empty() ? PreferenceStore::inMemory()
                                           : PreferenceStore::open(options.preferencesPath, &log_);
}

Engine::~Engine() {
  // The scene goes first: its components may still talk to the services.
  scenes_.setCurrent(nullptr, -1);
  if (prefs_) prefs_->flush();
}

void Engine::setAds(std::unique_ptr<AdService> ads) {
  ads_ = std::move(ads);
}

void Engine::setRemoteConfig(std::unique_ptr<RemoteConfigService> service) {
  remoteConfig_ = std::move(service);
}

void Engine::setAnalytics(std::unique_ptr<AnalyticsService> service) {
  analytics_ = std::move(service);
}

void Engine::frame(float unscaled) {
  if (unscaled < 0) unscaled = 0;
  // 1. Input snapshot.
  input_.beginFrame();
  // 2. Clock.
  clock_.unscaledFrameDuration = unscaled;
  clock_.frameDuration = unscaled * clock_.rate;
  clock_.realTime += unscaled;
  clock_.gameTime += clock_.frameDuration;
  if (ads_) ads_->update(clock_.realTime);
  if (remoteConfig_) remoteConfig_->update(clock_.realTime);
  Scene* scene = scenes_.current();
  // Everything waiting for its first activation (a scene loaded at the end
  // of the last frame above all) starts now, before this frame's steps and
  // widget events reach it: a button pressed in a level's first frame finds
  // the level set up, not about to be set up over it.
  if (scene) scene->runPendingStarts();
  // 3. Physics steps from the accumulator.
  int steps = 0;
  while (clock_.physicsTime + clock_.physicsStep <= clock_.gameTime + 1e-9) {
    if (steps == clock_.maxPhysicsStepsPerFrame) {
      // Too far behind: drop the rest rather than spiral.
      clock_.physicsTime = clock_.gameTime;
      break;
    }
    clock_.physicsTime += clock_.physicsStep;
    ++steps;
    if (scene) {
      clock_.inPhysicsStep = true;
      scene->physicsStep(clock_.physicsStep);
      clock_.inPhysicsStep = false;
    }
  }
  if (scene) {
    dispatchUi(*scene);  // 4. the frame's widget events, then the frame hooks
    scene->frameHooks();
    scene->runDue();          // 5.
    scene->lateHooks();       // 6.
    scene->destroyPending();  // 7.
  }
  // 8. Progress written this frame becomes durable now.
  if (prefs_->hasPending()) prefs_->commitPending();
  // 9. Scene changes.
  sceneChanged_ = scenes_.endOfFrame();
  // 10. The frame's sound events are published.
  audio_.endFrame();
  ++clock_.frame;
}

void Engine::dispatchUi(Scene& scene) {
  if (input_.uiEvents().empty()) return;
  UiDriver ui(scene);
  for (const UiEvent& e : input_.uiEvents()) {
    bool ok = false;
    switch (e.action) {
      case UiAction::Click:
        ok = ui.click(e.path);
        break;
      case UiAction::Press:
        ok = ui.press(e.path);
        break;
      case UiAction::Release:
        ok = ui.release(e.path);
        break;
      case UiAction::Set:
        ok = ui.setValue(e.path, e.value);
        break;
    }
    if (!ok) log_.warning("input ignored: " + ui.error());
  }
}

void Engine::runFor(double seconds) {
  double end = clock_.realTime + seconds - 1e-9;
  while (clock_.realTime < end) frame();
}

void Engine::setApplicationPaused(bool paused) {
  if (appPaused_ == paused) return;
  appPaused_ = paused;
  if (Scene* s = scenes_.current()) s->applicationPause(paused);
}

}  // namespace cl
