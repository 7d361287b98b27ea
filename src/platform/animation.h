// Animation: controllers with named boolean parameters that drive clips
// through transitions, and a clip player that plays named clips.
//
// An Animator holds its parameters. With a controller it also plays clips:
// each frame, after the frame and late hooks of the game have set the
// parameters (it runs in the late phase, after every component created
// before it), the first transition whose source is the current clip (or any
// clip) and whose condition holds starts its target clip, blending from the
// one before over the transition's duration; then the clip's time advances
// by the frame's game duration. A clip that does not loop holds its last
// pose. Headless the parameters and the current clip are the whole result;
// the desktop front end poses the figures from them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/scene.h"

namespace cl {

struct AnimationClip {
  std::string name;
  float length = 1.0f;  // seconds
  bool loop = true;
};

// To `to` when parameter `parameter` equals `value`, from clip `from` (or
// from any other clip when `from` is kAnyClip).
struct AnimationTransition {
  static constexpr int kAnyClip = -1;
  int from = kAnyClip;
  int to = 0;
  std::string parameter;
  bool value = true;
  float duration = 0.25f;  // blend seconds
};

struct AnimationController {
  std::string name;
  std::vector<AnimationClip> clips;  // the first is the entry clip
  std::vector<AnimationTransition> transitions;
  int clipIndex(std::string_view clip) const;
};

class Animator : public Component {
 public:
  // Set while the scene is built, before the animator's object is first
  // shown; may stay null (the doors of a train: parameters only). Makes the
  // parameters its transitions read, so that neither a figure's first frames
  // nor its walker's start add any.
  void setController(const AnimationController& c);
  const AnimationController* controller() const { return controller_; }

  uint8_t tickHooks() const override { return controller_ ? kLateFrameTick : kNoTicks; }
  void setBool(std::string_view name, bool value);
  // Absent parameters read false.
  bool getBool(std::string_view name) const;
  // A parameter's index for the fast forms below (made false when absent).
  int parameterIndex(std::string_view name);
  void setBool(int index, bool value) { params_[static_cast<size_t>(index)].second = value; }
  bool getBool(int index) const { return params_[static_cast<size_t>(index)].second; }

  // The clip playing (empty without a controller), its time in seconds and
  // the clip blended out with its weight (0 once the blend is over).
  const std::string& currentClip() const;
  float clipTime() const { return time_; }
  // 0..1 through the clip; a looping clip wraps.
  float normalizedTime() const;
  const std::string& previousClip() const;
  float previousWeight() const;
  float previousTime() const { return previousTime_; }
  int transitionCount() const { return transitions_; }

  void onLateFrame() override;

 private:
  const AnimationController* controller_ = nullptr;
  std::vector<std::pair<std::string, bool>> params_;
  std::vector<int> conditionParams_;  // per transition of the controller
  int clip_ = 0, previous_ = -1;
  float time_ = 0.0f, previousTime_ = 0.0f, blend_ = 0.0f, blendLength_ = 0.0f;
  int transitions_ = 0;
};

class ClipPlayer : public Component {
 public:
  uint8_t tickHooks() const override { return kNoTicks; }
  void play(std::string_view clip, bool loop = false);
  void stop() { playing_ = false; }
  bool isPlaying() const { return playing_; }
  bool looping() const { return loop_; }
  const std::string& currentClip() const { return clip_; }
  int playCount() const { return plays_; }

 private:
  std::string clip_;
  bool loop_ = false;
  bool playing_ = false;
  int plays_ = 0;
};

}  // namespace cl
