// Touch and keyboard input. Front ends (the window, a replay, a test) queue
// events at any time; the engine takes a snapshot at the start of each frame,
// so every component of a frame sees the same input.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"

namespace cl {

enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int id = 0;
  Vec2 position;       // screen pixels, origin bottom left
  Vec2 deltaPosition;  // movement since the last frame
  TouchPhase phase = TouchPhase::Began;
};

// Keys the game reads. Back is the Escape key (the phone's back button).
enum class Key : uint8_t {
  Back,
  J,
  K,
  L,
  Up,
  Down,
  Left,
  Right,
  Space,
  Enter,
  H,
  B,
  W,
  S,
  A,
  D,
  P,
  M,
  F12,
  Count
};

// A finger on a widget, by the widget's scene path. Widget events queued
// during a frame reach their widgets in the next frame, after its physics
// steps and before its frame hooks, as a touch reaches the interface.
enum class UiAction : uint8_t { Click, Press, Release, Set };

struct UiEvent {
  UiAction action = UiAction::Click;
  std::string path;
  float value = 0;
};

class Input {
 public:
  Input();

  // Front-end side.
  void queueKey(Key key, bool down) { queued_.push_back({key, down}); }
  void touchDown(int id, Vec2 at);
  void touchMove(int id, Vec2 at);
  void touchUp(int id);
  // Mouse-wheel steps (positive: away from the player), summed up to the
  // next frame's snapshot.
  void scroll(float steps) { pendingScroll_ += steps; }

  void queueUi(UiAction action, std::string_view path, float value = 0);
  // A front end that acts on widgets and keys itself reports what the
  // player did here, so that a run can record it.
  void setObservers(std::function<void(const UiEvent&)> ui, std::function<void(Key, bool)> key) {
    uiObserver_ = std::move(ui);
    keyObserver_ = std::move(key);
  }
  void noteUi(UiAction action, std::string_view path, float value = 0) {
    if (uiObserver_) uiObserver_({action, std::string(path), value});
  }
  // A key from the player: queued for the next frame, and reported.
  void pressKey(Key key, bool down) {
    queueKey(key, down);
    if (keyObserver_) keyObserver_(key, down);
  }

  // Engine side: take this frame's snapshot.
  void beginFrame();
  // The widget events of this frame's snapshot.
  std::span<const UiEvent> uiEvents() const {
    return std::span<const UiEvent>(frameUi_).first(frameUiCount_);
  }

  // Game side.
  int touchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& touch(int i) const { return touches_[static_cast<size_t>(i)]; }
  bool key(Key k) const { return held_[static_cast<size_t>(k)]; }
  bool keyDown(Key k) const { return pressed_[static_cast<size_t>(k)]; }
  bool keyUp(Key k) const { return released_[static_cast<size_t>(k)]; }
  float scrollDelta() const { return scroll_; }

 private:
  struct KeyEvent {
    Key key;
    bool down;
  };
  std::vector<KeyEvent> queued_;
  // Widget events in slots kept from frame to frame, so that their paths
  // reuse their storage: the first queuedUiCount_ (frameUiCount_) are live.
  std::vector<UiEvent> queuedUi_, frameUi_;
  size_t queuedUiCount_ = 0, frameUiCount_ = 0;
  std::function<void(const UiEvent&)> uiObserver_;
  std::function<void(Key, bool)> keyObserver_;
  std::array<bool, static_cast<size_t>(Key::Count)> held_{}, pressed_{}, released_{};
  std::vector<Touch> pendingTouches_;
  std::vector<Touch> touches_;
  float pendingScroll_ = 0, scroll_ = 0;
};

}  // namespace cl
