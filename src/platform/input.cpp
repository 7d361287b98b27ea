/*
 * Gathers key, touch, wheel and widget events as they arrive and turns them into one stable
 * snapshot per frame. The front-end calls write only the queued and pending members; beginFrame
 * moves these into the members the game reads, then readies the pending touches for the next
 * frame.
 */
#include "platform/input.h"

#include <algorithm>

namespace cl {

void Input::touchDown(int id, Vec2 at) {
  pendingTouches_.push_back({id, at, {}, TouchPhase::Began});
}

void Input::touchMove(int id, Vec2 at) {
  for (auto& t : pendingTouches_)
    if (t.id == id) {
      // Moves within a frame add up: from x 10, moves to 13 and 18 give a delta of 8. The old
      // position is needed here, so it is overwritten afterwards.
      t.deltaPosition = {t.deltaPosition.x + at.x - t.position.x,
                         t.deltaPosition.y + at.y - t.position.y};
      t.position = at;
      if (t.phase != TouchPhase::Began) t.phase = TouchPhase::Moved;
    }
}

void Input::touchUp(int id) {
  for (auto& t : pendingTouches_)
    if (t.id == id) t.phase = TouchPhase::Ended;
}

Input::Input() {
  queued_.reserve(32);
  touches_.reserve(10);
  for (auto* slots : {&queuedUi_, &frameUi_}) {
    slots->resize(4);
    for (UiEvent& e : *slots) e.path.reserve(64);
  }
}

void Input::queueUi(UiAction action, std::string_view path, float value) {
  if (queuedUiCount_ == queuedUi_.size()) queuedUi_.emplace_back();
  UiEvent& e = queuedUi_[queuedUiCount_++];
  e.action = action;
  e.path.assign(path);
  e.value = value;
}

void Input::beginFrame() {
  pressed_.fill(false);
  released_.fill(false);
  for (const KeyEvent& e : queued_) {
    size_t k = static_cast<size_t>(e.key);
    // Edges are judged against held_, so a repeated down is no new press, while a down and up in
    // one frame set both pressed_ and released_.
    if (e.down && !held_[k]) pressed_[k] = true;
    if (!e.down && held_[k]) released_[k] = true;
    held_[k] = e.down;
  }
  queued_.clear();
  frameUi_.swap(queuedUi_);
  frameUiCount_ = queuedUiCount_;
  queuedUiCount_ = 0;
  // Copied before the clean-up below, so an ended touch is seen for one frame before it goes.
  touches_ = pendingTouches_;
  scroll_ = pendingScroll_;
  pendingScroll_ = 0;
  // Prepare the next frame: ended touches go, the rest stand still unless moved.
  pendingTouches_.erase(std::remove_if(pendingTouches_.begin(), pendingTouches_.end(),
                                       [](const Touch& t) {
                                         return t.phase == TouchPhase::Ended ||
                                                t.phase == TouchPhase::Canceled;
                                       }),
                        pendingTouches_.end());
  for (auto& t : pendingTouches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {};
  }
}

}  // namespace cl
