// What is heard, rendered offline through OpenAL's loopback device: the
// engine's audio state as OpenAL sources, and a level's sound.
#if CL_HAVE_DESKTOP

#include "app/desktop/sound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "app/options.h"
#include "app/runner.h"
#include "common/assets_directory.h"
#include "common/preference_keys.h"
#include "menu/background_music.h"
#include "menu/menu_fixture.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/rendering.h"
#include "support/heard_sounds.h"
#include "train/train_move.h"

namespace cl::desktop {
namespace {

constexpr int kRate = 44100;

// The tests need no output device: OpenAL is kept to its silent back end
// (a sound server's client library, loaded otherwise, leaks at exit).
[[maybe_unused]] const bool kQuietOpenAl = setenv("ALSOFT_DRIVERS", "null", 0) == 0;

const AudioClip& clip(const char* file) {
  std::string error;
  const AudioClip* c = loadClip(assetsDirectory() + "/sounds/" + file, error);
  EXPECT_TRUE(c) << error;
  static const AudioClip none{"none"};
  return c ? *c : none;
}

// Renders `seconds` after the mixer's update of the last frame.
struct Ears {
  SoundDevice device;
  std::unique_ptr<SoundMixer> mixer;
  std::vector<float> heard;  // interleaved stereo
  Ears() {
    std::string error;
    if (device.openLoopback(kRate, error)) mixer = std::make_unique<SoundMixer>(device);
  }
  // One engine frame of `dt`, its sound appended to `heard`; returns the
  // frame's samples.
  std::vector<float> frame(Engine& engine, float dt = 1.0f / 60) {
    engine.frame(dt);
    return listen(engine, dt);
  }
  std::vector<float> listen(Engine& engine, float dt) {
    mixer->update(engine);
    std::vector<float> out(2 * static_cast<size_t>(std::lround(dt * kRate)));
    device.render(out.data(), static_cast<int>(out.size() / 2));
    heard.insert(heard.end(), out.begin(), out.end());
    return out;
  }
};

double rms(const std::vector<float>& s) {
  double e = 0;
  for (float x : s) e += static_cast<double>(x) * x;
  return s.empty() ? 0 : std::sqrt(e / static_cast<double>(s.size()));
}

// Power of the tone at `hz` in a stereo block (both channels summed, under a
// Hann window).
double tone(const std::vector<float>& s, double hz) {
  const double w = 2 * M_PI * hz / kRate;
  double re = 0, im = 0;
  const size_t n = s.size() / 2;
  for (size_t i = 0; i < n; ++i) {
    const double hann =
        0.5 - 0.5 * std::cos(2 * M_PI * static_cast<double>(i) / static_cast<double>(n));
    const double x = hann * (s[2 * i] + s[2 * i + 1]);
    re += x * std::cos(w * static_cast<double>(i));
    im += x * std::sin(w * static_cast<double>(i));
  }
  return (re * re + im * im) / (static_cast<double>(n) * static_cast<double>(n));
}

// A scene with a camera at the origin looking along +z and sources on
// objects of their own.
struct Rig {
  Engine engine;
  Scene* scene;
  Rig() {
    auto s = std::make_unique<Scene>(engine, "sound", 2);
    scene = s.get();
    s->create("Camera").add<Camera>();
    engine.scenes().setCurrent(std::move(s), 2);
  }
  AudioSource& source(const char* name, Vec3 at, bool spatial = true) {
    Object& o = scene->create(name);
    o.setPosition(at);
    auto& a = o.add<AudioSource>();
    a.spatial = spatial;
    return a;
  }
};

#define NEED_EARS(ears) \
  if (!(ears).mixer) GTEST_SKIP() << "OpenAL has no loopback device"

TEST(SoundMixer, LoopsFollowTheSourcesAndOneShotsPlayOnce) {
  Ears ears;
  NEED_EARS(ears);
  Rig r;
  AudioSource& hum = r.source("Engine", {0, 0, 10});
  hum.clip = &clip("train_running.wav");
  hum.loop = true;
  AudioSource& ui = r.source("Ui", {}, false);
  ears.frame(r.engine);
  EXPECT_EQ(ears.mixer->voiceCount(), 0u);

  hum.play();
  ui.playOneShot(&clip("button_click.wav"));
  ears.frame(r.engine);
  EXPECT_EQ(ears.mixer->loopCount(), 1u);
  EXPECT_EQ(ears.mixer->voiceCount(), 2u);
  for (int i = 0; i < 10; ++i) ears.frame(r.engine);  // the click has played out
  EXPECT_EQ(ears.mixer->voiceCount(), 1u);
  EXPECT_GT(rms(ears.frame(r.engine)), 0.01);

  hum.stop();
  for (int i = 0; i < 20; ++i) ears.frame(r.engine);  // its release
  EXPECT_EQ(ears.mixer->voiceCount(), 0u);
  EXPECT_EQ(rms(ears.frame(r.engine)), 0.0);
}

// The game's audio pause holds what plays and skips what starts meanwhile;
// what was held carries on after it.
TEST(SoundMixer, ThePauseIsSilent) {
  Ears ears;
  NEED_EARS(ears);
  Rig r;
  AudioSource& hum = r.source("Engine", {0, 0, 10});
  hum.clip = &clip("train_idle.wav");
  hum.loop = true;
  hum.play();
  for (int i = 0; i < 5; ++i) ears.frame(r.engine);
  EXPECT_GT(rms(ears.frame(r.engine)), 0.005);
  r.engine.audio().setPaused(true);
  r.source("Ui", {}, false).playOneShot(&clip("button_click.wav"));
  ears.frame(r.engine);
  for (int i = 0; i < 30; ++i) EXPECT_EQ(rms(ears.frame(r.engine)), 0.0) << "frame " << i;
  r.engine.audio().setPaused(false);
  ears.frame(r.engine);
  EXPECT_GT(rms(ears.frame(r.engine)), 0.005);
  EXPECT_EQ(ears.mixer->voiceCount(), 1u);  // the click was not kept for later
}

TEST(SoundMixer, ACarsHornIsLouderNearTheCamera) {
  double level[2] = {};
  const float distances[2] = {6, 150};
  for (int k = 0; k < 2; ++k) {
    Ears ears;
    NEED_EARS(ears);
    Rig r;
    AudioSource& car = r.source("Car", {0, 0, distances[k]});
    car.playOneShot(&clip("car_horn.wav"));
    for (int i = 0; i < 20; ++i) level[k] = std::max(level[k], rms(ears.frame(r.engine)));
  }
  EXPECT_GT(level[0], 8 * level[1]) << level[0] << " near, " << level[1] << " far";
  EXPECT_GT(level[1], 0.0);
}

// The running sound at a quarter of the speed and at the full: louder and
// brighter as the pitch rises with the speed.
TEST(SoundMixer, TheRunningSoundRisesWithThePitch) {
  double level[2] = {}, high[2] = {};
  const float pitches[2] = {0.25f, 1.0f};
  for (int k = 0; k < 2; ++k) {
    Ears ears;
    NEED_EARS(ears);
    Rig r;
    AudioSource& run = r.source("Engine", {0, 0, 10});
    run.clip = &clip("train_running.wav");
    run.loop = true;
    run.pitch = pitches[k];
    run.play();
    std::vector<float> all;
    for (int i = 0; i < 240; ++i) {
      std::vector<float> f = ears.frame(r.engine);
      all.insert(all.end(), f.begin(), f.end());
    }
    // Heard above the lowest octaves: a first-order high-pass at 150 Hz.
    std::vector<float> hp(all.size());
    const double a = 1.0 / (1 + 2 * M_PI * 150.0 / kRate);
    double prevX = 0, prevY = 0;
    for (size_t i = 0; i < all.size(); i += 2) {
      const double x = all[i];
      prevY = a * (prevY + x - prevX);
      prevX = x;
      hp[i] = hp[i + 1] = static_cast<float>(prevY);
    }
    level[k] = rms(hp);
    high[k] = rms(hp) / std::max(1e-12, rms(all));
  }
  EXPECT_GT(level[1], 2 * level[0]);
  EXPECT_GT(high[1], high[0]);
}

TEST(SoundDevice, NoDeviceIsOneMessageAndSilence) {
  SoundDevice device;
  std::string error;
  EXPECT_FALSE(device.open("no such sound device", error));
  EXPECT_EQ(error, "no sound: no sound device \"no such sound device\"");
  EXPECT_FALSE(device.isOpen());
}

// The menu with "Sound Status" "True" plays its tune and clicks; with
// "False" it is silent, tune and clicks alike.
struct MenuSound : MenuFixture {
  Ears ears;
  // The loudest frame of a few seconds of the menu, then of a click on the
  // settings button.
  std::pair<double, double> heard(const char* status) {
    engine.prefs().writeString(prefkeys::SoundStatus.name, status);
    open(kMenuScene);
    double tune = 0, click = 0;
    for (int i = 0; i < 180; ++i) tune = std::max(tune, rms(ears.frame(engine)));
    for (BackgroundMusic* m : engine.scene()->componentsOf<BackgroundMusic>())
      m->A1->volume = 0;  // the tune hushed
    for (int i = 0; i < 30; ++i) ears.frame(engine);
    MenuFixture::click(menupath::Settings);  // only the click is left
    for (int i = 0; i < 6; ++i) click = std::max(click, rms(ears.listen(engine, 1.0f / 60)));
    return {tune, click};
  }
};

TEST_F(MenuSound, SoundOnPlaysTheTuneAndClicks) {
  NEED_EARS(ears);
  auto [tune, click] = heard("True");
  EXPECT_GT(tune, 0.01);
  EXPECT_GT(click, 0.005);
}

TEST_F(MenuSound, SoundOffIsSilent) {
  NEED_EARS(ears);
  auto [tune, click] = heard("False");
  EXPECT_EQ(tune, 0.0);
  EXPECT_EQ(click, 0.0);
}

// Level 1 with the autopilot, its sound rendered: the horn's tones only
// while the horn is held, and no sample past full scale.
TEST(LevelSound, TheHornIsHeardOnlyWhileHeld) {
  Ears ears;
  NEED_EARS(ears);
  const auto dir =
      std::filesystem::temp_directory_path() / ("cl-sound-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  app::Session session;
  app::Options o;
  o.headless = o.autopilot = o.quiet = true;
  o.level = 1;
  o.dataDir = dir.string();
  std::string error;
  ASSERT_TRUE(session.init(o, error)) << error;
  Engine& engine = session.engine();
  HeardSounds heard(engine);
  double held = 1e9, free = 0, peak = 0;
  int heldBlocks = 0;
  double releasedAt = -1;
  std::vector<float> block;
  bool blockHeld = true, blockFree = true;
  double t = 0;
  // The player holds the horn twice while the autopilot drives.
  auto holding = [](double at) { return (at >= 20 && at < 23) || (at >= 30 && at < 31.5); };
  for (int f = 0; f < 60 * 40; ++f) {
    if (Scene* scene = engine.scene())
      for (TrainMove* m : scene->componentsOf<TrainMove>()) {
        if (holding(t) && !holding(t - 1.0 / 60)) m->Horn_Click();
        if (!holding(t) && holding(t - 1.0 / 60)) m->Horn_UnClick();
      }
    if (!session.step()) break;
    t += 1.0 / 60;
    std::vector<float> s = ears.listen(engine, engine.clock().unscaledFrameDuration);
    for (float x : s) peak = std::max(peak, static_cast<double>(std::fabs(x)));
    bool horn = false;
    if (Scene* scene = engine.scene())
      for (const TrainMove* m : scene->componentsOf<TrainMove>())
        horn = horn || (m->TrainHornSound && m->TrainHornSound->shownInHierarchy());
    if (!horn && blockHeld && releasedAt < 0 && heldBlocks > 0) releasedAt = t;
    if (horn) releasedAt = -1;
    blockHeld = blockHeld && horn;
    blockFree = blockFree && !horn && (releasedAt < 0 || t - releasedAt > 0.4);
    block.insert(block.end(), s.begin(), s.end());
    if (block.size() >= 2 * 4410) {
      // The horn's tones against the sound between them.
      // (Every one of them: the motors' whine sweeps through one at a time.)
      const double e =
          std::min({tone(block, 311), tone(block, 370), tone(block, 622), tone(block, 740)}) /
          (0.25 * (tone(block, 280) + tone(block, 340) + tone(block, 450) + tone(block, 680)) +
           1e-12);
      if (blockHeld) {
        held = std::min(held, e);
        ++heldBlocks;
      } else if (blockFree) {
        free = std::max(free, e);
      }
      block.clear();
      blockHeld = blockFree = true;
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  ASSERT_GT(heldBlocks, 20) << "the horn was not held";
  EXPECT_GT(held, 8) << "the horn's tones over the rest while held";
  EXPECT_LT(free, 4) << "the horn's tones over the rest while not held";
  EXPECT_LE(peak, 1.0);
  // What else the drive let be heard: the engine, the station, the doors.
  for (const char* clip : {"train_running.wav", "station_ambience.wav", "door_close.wav",
                           "door_chime.wav", "car_engine.wav", "helicopter.wav"})
    EXPECT_GT(heard.count(clip), 0u) << clip;
}

}  // namespace
}  // namespace cl::desktop

#endif
