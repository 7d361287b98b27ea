/*
 * Steps an animator through its controller's clips and cross-fades, once per late frame. Setting a
 * controller turns each transition's parameter name into an index; the late step tests the
 * transitions through those indices, takes at most one, then advances the clocks. The getters for
 * clip, weight and normalized time read the state that step leaves. Parameters are only ever
 * appended, so an index stays valid.
 */
#include "platform/animation.h"

#include <cmath>

#include "platform/engine.h"

namespace cl {

namespace {
const std::string kNoClip;
}  // namespace

int AnimationController::clipIndex(std::string_view clip) const {
  for (size_t i = 0; i < clips.size(); ++i)
    if (clips[i].name == clip) return static_cast<int>(i);
  return -1;
}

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

int Animator::parameterIndex(std::string_view name) {
  for (size_t i = 0; i < params_.size(); ++i)
    if (params_[i].first == name) return static_cast<int>(i);
  params_.emplace_back(std::string(name), false);
  return static_cast<int>(params_.size() - 1);
}

const std::string& Animator::currentClip() const {
  if (!controller_ || controller_->clips.empty()) return kNoClip;
  return controller_->clips[static_cast<size_t>(clip_)].name;
}

const std::string& Animator::previousClip() const {
  if (!controller_ || previous_ < 0) return kNoClip;
  return controller_->clips[static_cast<size_t>(previous_)].name;
}

float Animator::previousWeight() const {
  // Falls linearly from 1 to 0: with a 0.25 s blend and 0.2 s left, the weight is 0.8.
  if (previous_ < 0 || blendLength_ <= 0.0f) return 0.0f;
  return blend_ / blendLength_;
}

float Animator::normalizedTime() const {
  if (!controller_ || controller_->clips.empty()) return 0.0f;
  const AnimationClip& c = controller_->clips[static_cast<size_t>(clip_)];
  if (c.length <= 0.0f) return 1.0f;
  float t = time_ / c.length;
  // At 2.25 lengths a looping clip gives 0.25, any other gives 1.
  return c.loop ? t - std::floor(t) : (t > 1.0f ? 1.0f : t);
}

void Animator::setController(const AnimationController& c) {
  // Only the address is kept, so the controller must outlive its use here.
  controller_ = &c;
  // Parameter indices once, so the frames compare no names.
  conditionParams_.clear();
  for (const AnimationTransition& t : c.transitions)
    conditionParams_.push_back(parameterIndex(t.parameter));
}

void Animator::onLateFrame() {
  if (!controller_ || controller_->clips.empty()) return;
  const float dt = engine().clock().frameDuration;
  const auto& ts = controller_->transitions;
  for (size_t i = 0; i < ts.size(); ++i) {
    const AnimationTransition& t = ts[i];
    // Skipping transitions into the current clip keeps a condition that stays true from restarting
    // it every frame.
    if (t.to == clip_ || (t.from != AnimationTransition::kAnyClip && t.from != clip_)) continue;
    if (getBool(conditionParams_[i]) != t.value) continue;
    // Only one clip fades out at a time; a transition taken during a blend drops the older one.
    previous_ = clip_;
    previousTime_ = time_;
    clip_ = t.to;
    time_ = 0.0f;
    // With a zero duration the blend ends further down in this same call.
    blend_ = blendLength_ = t.duration;
    ++transitions_;
    break;
  }
  time_ += dt;
  if (previous_ >= 0) {
    previousTime_ += dt;
    blend_ -= dt;
    if (blend_ <= 0.0f) {
      previous_ = -1;
      blend_ = 0.0f;
    }
  }
}

void ClipPlayer::play(std::string_view clip, bool loop) {
  clip_.assign(clip);
  loop_ = loop;
  playing_ = true;
  ++plays_;
}

}  // namespace cl
