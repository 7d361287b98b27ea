// The game clock and timed sequences.
//
// One clock serves the whole game. Each frame has an unscaled duration (fixed
// in headless runs, real time in a window) and a game duration, the unscaled
// one times the clock's rate. Physics runs in fixed steps of 0.02 s of game
// time from an accumulator, at most 8 steps a frame. Game logic never reads
// the wall clock: `realTime` is the sum of unscaled frame durations.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>

namespace cl {

class Scene;

struct GameClock {
  float rate = 1.0f;                   // game seconds per unscaled second
  float frameDuration = 0.0f;          // this frame's game duration
  float unscaledFrameDuration = 0.0f;  // this frame's duration at rate 1
  float physicsStep = 0.02f;           // game seconds per physics step
  int maxPhysicsStepsPerFrame = 8;
  double gameTime = 0.0;     // game seconds since start
  double physicsTime = 0.0;  // game time reached by the physics steps
  double realTime = 0.0;     // unscaled seconds since start
  uint64_t frame = 0;        // frames completed
  bool inPhysicsStep = false;

  // The duration a component should integrate over: the physics step inside
  // physics-step hooks and physics events, the frame's game duration elsewhere.
  float deltaTime() const { return inPhysicsStep ? physicsStep : frameDuration; }
};

// A timed sequence: a coroutine of a component that runs in steps separated
// by waits. Start one with Component::startSequence(); it runs at once up to
// its first wait. Sequences of a component end when its object is hidden or
// destroyed, and all end with their scene. Resuming never allocates: the
// coroutine frame is allocated once when the sequence starts.
class Sequence {
 public:
  struct promise_type {
    Scene* scene = nullptr;
    uint32_t slot = 0;  // index in the scene's sequence table
    Sequence get_return_object() {
      return Sequence{std::coroutine_handle<promise_type>::from_promise(*this)};
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  explicit Sequence(Handle h) : handle_(h) {}
  Sequence(Sequence&& o) noexcept : handle_(o.handle_) { o.handle_ = nullptr; }
  Sequence(const Sequence&) = delete;
  ~Sequence() {
    if (handle_) handle_.destroy();
  }
  Handle release() {
    Handle h = handle_;
    handle_ = nullptr;
    return h;
  }

 private:
  Handle handle_;
};

namespace detail {
void waitGame(Sequence::Handle h, double seconds);
void waitReal(Sequence::Handle h, double seconds);
void waitFrame(Sequence::Handle h);
void waitCondition(Sequence::Handle h, bool (*test)(void*), void* ctx);
}  // namespace detail

// co_await waitSeconds(3): three seconds of game time (scaled by the rate).
struct waitSeconds {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const { detail::waitGame(h, seconds); }
  void await_resume() const noexcept {}
};

// co_await waitRealSeconds(1): one second of unscaled time.
struct waitRealSeconds {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const { detail::waitReal(h, seconds); }
  void await_resume() const noexcept {}
};

// co_await nextFrame(): resume in the next frame's sequence phase.
struct nextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const { detail::waitFrame(h); }
  void await_resume() const noexcept {}
};

// co_await waitUntil([&]{ return load.done(); }): checked once per frame.
template <class F>
struct waitUntil {
  F test;
  explicit waitUntil(F f) : test(f) {}
  bool await_ready() { return test(); }
  void await_suspend(Sequence::Handle h) {
    detail::waitCondition(
        h, [](void* self) { return static_cast<waitUntil*>(self)->test(); }, this);
  }
  void await_resume() const noexcept {}
};

}  // namespace cl
