#include "platform/animation.h"

namespace cl {

void Animator::setBool(std::string_view name, bool value) {
  for (auto& p : params_)
    if (p.first == name) {
      p.second = value;
      return;
    }
  params_.emplace_back(std::string(name), value);
}

bool Animator::getBool(std::string_view name) const {
  for (auto& p : params_)
    if (p.first == name) return p.second;
  return false;
}

void ClipPlayer::play(std::string_view clip, bool loop) {
  clip_ = std::string(clip);
  loop_ = loop;
  playing_ = true;
  ++plays_;
}

}  // namespace cl
