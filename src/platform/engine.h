// The engine: the services every component reaches through engine(), and the
// frame loop.
//
// Frame order, every frame:
//  1. input snapshot;
//  2. the clock advances by the frame's duration times its rate; the outside
//     services (advertising, remote configuration) catch up on real time and
//     deliver what finished;
//  3. physics steps of 0.02 s of game time from the accumulator, at most 8:
//     each runs the physics-step hooks, the physics world's step, then that
//     step's trigger and collision events;
//  4. the frame's widget events (from the input snapshot), then frame hooks;
//  5. due delayed actions and timed sequences;
//  6. late hooks;
//  7. deferred destruction;
//  8. preference writes of the frame committed;
//  9. a requested scene load, or a finished background load switched in;
// 10. the frame's sound events published (Audio::endFrame).
// Pending first activations run after the clock advances (before the
// physics steps and the widget events), before the frame hooks and before
// the late hooks, so every component starts before its first step and
// before any input reaches it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio.h"
#include "platform/device.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/preferences.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/scenes.h"
#include "platform/time.h"

namespace cl {

class AdService;
class AnalyticsService;
class RemoteConfigService;

class Engine {
 public:
  struct Options {
    float fixedFrameDuration = 1.0f / 60.0f;  // headless frame length
    uint64_t seed = 1;
    // Empty: an in-memory store. Otherwise the store file's path.
    std::string preferencesPath;
  };

  Engine();
  explicit Engine(const Options& options);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  GameClock& clock() { return clock_; }
  const GameClock& clock() const { return clock_; }
  Input& input() { return input_; }
  Audio& audio() { return audio_; }
  Device& device() { return device_; }
  Log& log() { return log_; }
  Random& random() { return random_; }
  PreferenceStore& prefs() { return *prefs_; }
  SceneManager& scenes() { return scenes_; }
  Scene* scene() const { return scenes_.current(); }
  AdService* ads() const { return ads_.get(); }
  void setAds(std::unique_ptr<AdService> ads);
  // The outside services: remote configuration and analytics.
  RemoteConfigService* remoteConfig() const { return remoteConfig_.get(); }
  void setRemoteConfig(std::unique_ptr<RemoteConfigService> service);
  AnalyticsService* analytics() const { return analytics_.get(); }
  void setAnalytics(std::unique_ptr<AnalyticsService> service);
  void setPreferences(std::unique_ptr<PreferenceStore> prefs) { prefs_ = std::move(prefs); }
  const Options& options() const { return options_; }

  // One frame of the given unscaled duration, in the order above.
  void frame(float unscaledDuration);
  // One frame of the fixed headless duration.
  void frame() { frame(options_.fixedFrameDuration); }
  void runFrames(uint64_t count) {
    for (uint64_t i = 0; i < count; ++i) frame();
  }
  // Runs fixed frames until `seconds` of unscaled time have passed.
  void runFor(double seconds);

  // The application went to the background or came back.
  void setApplicationPaused(bool paused);
  bool applicationPaused() const { return appPaused_; }
  // Set by the frame loop when the scene changed at the end of the frame.
  bool sceneChangedLastFrame() const { return sceneChanged_; }

 private:
  void dispatchUi(Scene& scene);
  Options options_;
  GameClock clock_;
  Input input_;
  Audio audio_;
  Device device_;
  Log log_;
  Random random_;
  std::unique_ptr<PreferenceStore> prefs_;
  std::unique_ptr<AdService> ads_;
  std::unique_ptr<RemoteConfigService> remoteConfig_;
  std::unique_ptr<AnalyticsService> analytics_;
  SceneManager scenes_;
  bool appPaused_ = false;
  bool sceneChanged_ = false;
};

}  // namespace cl
