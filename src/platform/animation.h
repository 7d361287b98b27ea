// Animation: controllers with named boolean parameters and a clip player.
// Headless they hold their state; the desktop front end poses models by it.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/scene.h"

namespace cl {

class Animator : public Component {
 public:
  uint8_t tickHooks() const override { return kNoTicks; }
  void setBool(std::string_view name, bool value);
  // Absent parameters read false.
  bool getBool(std::string_view name) const;

 private:
  std::vector<std::pair<std::string, bool>> params_;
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
