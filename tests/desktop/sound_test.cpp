// Synthesized sounds, the mixer and how the engine's audio state becomes
// voices.
#if CL_HAVE_DESKTOP

#include "app/desktop/sound.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio.h"
#include "platform/engine.h"
#include "support/heard_sounds.h"

namespace cl::desktop {
namespace {

TEST(Sound, NamesMapToSounds) {
  struct Case {
    const char* clip;
    const char* object;
    SoundId id;
  } cases[] = {
      {"horn", "", SoundId::Horn},
      {"", "TrainHornSound", SoundId::Horn},
      {"", "TrainBrakeSound", SoundId::Brake},
      {"", "TrainIdleSound", SoundId::Idle},
      {"engine", "", SoundId::Engine},
      {"TrainRunning", "", SoundId::Engine},
      {"crash", "", SoundId::Crash},
      {"click", "MenuPanel", SoundId::Click},
      {"menu1", "", SoundId::Menu1},
      {"menu2", "", SoundId::Menu2},
      {"whistle", "TrainHornSound", SoundId::Beep},  // the clip's name decides
      {"", "", SoundId::Beep},
  };
  for (const Case& c : cases)
    EXPECT_EQ(soundFor(c.clip, c.object), c.id) << c.clip << " / " << c.object;
}

TEST(Sound, EveryClipIsAudibleAndInRange) {
  SoundBank bank(8000);
  for (int i = 0; i < static_cast<int>(SoundId::Count); ++i) {
    const auto& s = bank.samples(static_cast<SoundId>(i));
    ASSERT_FALSE(s.empty()) << i;
    double energy = 0;
    for (float v : s) {
      ASSERT_LE(std::fabs(v), 1.0f) << i;
      energy += static_cast<double>(v) * v;
    }
    EXPECT_GT(energy / static_cast<double>(s.size()), 1e-4) << i;
  }
}

float loudness(Mixer& m, int frames) {
  std::vector<float> out(static_cast<size_t>(frames));
  m.mix(out.data(), frames);
  float peak = 0;
  for (float v : out) peak = std::max(peak, std::fabs(v));
  return peak;
}

TEST(Mixer, OneShotsEndLoopsLastUntilDropped) {
  SoundBank bank(8000);
  Mixer m(bank);
  m.playOnce(SoundId::Click, 1);
  EXPECT_GT(loudness(m, 100), 0.05f);
  loudness(m, 8000);
  EXPECT_EQ(m.voiceCount(), 0u);

  m.beginLoops();
  m.keepLoop(7, SoundId::Horn, 1, 1);
  m.endLoops();
  loudness(m, 16000);  // two seconds of a one-second clip
  EXPECT_GT(loudness(m, 400), 0.05f);
  m.beginLoops();
  m.keepLoop(7, SoundId::Horn, 1.2f, 1);  // the same loop, a new pitch
  m.endLoops();
  EXPECT_EQ(m.voiceCount(), 1u);
  m.setPaused(true);
  EXPECT_EQ(loudness(m, 400), 0.0f);
  m.setPaused(false);
  m.beginLoops();
  m.endLoops();  // not kept: fades out and goes
  loudness(m, 2000);
  EXPECT_EQ(m.voiceCount(), 0u);
}

struct Rig {
  Engine engine;
  Scene* scene;
  AudioClip hornClip{"horn"}, clickClip{"click"}, crashClip{"crash"};
  AudioSource* engineHum;
  AudioSource* horn;
  AudioSource* ui;
  AudioSource* bell;
  Rig() {
    auto s = std::make_unique<Scene>(engine, "sound", 2);
    scene = s.get();
    engineHum = &s->create("Engine").add<AudioSource>();
    engineHum->loop = true;
    // Made as the train's horn is: a loop that plays while its object is
    // shown.
    Object& h = s->create("TrainHornSound");
    horn = &h.add<AudioSource>();
    horn->clip = &hornClip;
    horn->loop = true;
    horn->playOnEnable = true;
    h.hide();
    ui = &s->create("Ui").add<AudioSource>();
    bell = &s->create("Bell").add<AudioSource>();
    bell->clip = &crashClip;  // not a loop: plays once when started
    engine.scenes().setCurrent(std::move(s), 2);
  }
};

TEST(SoundDirector, LoopsFollowTheSourcesAndOneShotsPlayOnce) {
  SoundBank bank(8000);
  Mixer m(bank);
  Rig r;
  SoundDirector d;
  r.engine.frame();
  d.update(r.engine, m);
  EXPECT_EQ(m.voiceCount(), 0u);

  r.engineHum->play();      // a looping source: one loop, not also a one-shot
  r.horn->object().show();  // loops while shown
  r.ui->playOneShot(&r.clickClip);
  r.engine.frame();
  d.update(r.engine, m);
  EXPECT_EQ(m.loopCount(), 2u);
  EXPECT_EQ(m.voiceCount(), 3u);
  r.engine.frame();
  d.update(r.engine, m);  // the one-shot is not played again
  EXPECT_EQ(m.voiceCount(), 3u);

  r.horn->object().hide();
  r.engine.frame();
  d.update(r.engine, m);
  EXPECT_EQ(m.loopCount(), 1u);

  // The game's audio pause: silent, and sounds started meanwhile are skipped.
  r.engine.audio().setPaused(true);
  r.ui->playOneShot(&r.clickClip);
  r.engine.frame();
  d.update(r.engine, m);
  EXPECT_EQ(loudness(m, 400), 0.0f);
  EXPECT_EQ(m.loopCount(), 0u);
}

TEST(SoundDirector, AStartThatDoesNotLoopPlaysOnceAndStopEndsIt) {
  SoundBank bank(8000);
  Mixer m(bank);
  Rig r;
  SoundDirector d;
  r.bell->play();
  r.engine.frame();
  d.update(r.engine, m);
  EXPECT_EQ(m.voiceCount(), 1u);
  EXPECT_EQ(m.loopCount(), 0u);
  EXPECT_GT(loudness(m, 400), 0.01f);
  r.bell->stop();
  r.engine.frame();
  d.update(r.engine, m);
  loudness(m, 400);  // fades out, then goes
  EXPECT_EQ(m.voiceCount(), 0u);
}

// A week of play, a one-shot every few seconds: the desktop still hears the
// last one, and nothing it keeps grows.
TEST(SoundDirector, HearsTheLastOneShotOfAWeek) {
  SoundBank bank(8000);
  Mixer m(bank);
  Rig r;
  HeardSounds heard(r.engine);
  SoundDirector d;
  const uint64_t frames = 7ull * 24 * 3600 / 5;
  std::vector<float> out(300);  // longer than the click
  for (uint64_t f = 0; f < frames; ++f) {
    r.ui->playOneShot(&r.clickClip);
    r.engine.frame(5.0f);
    d.update(r.engine, m);
    ASSERT_EQ(m.voiceCount(), 1u) << "frame " << f;
    m.mix(out.data(), static_cast<int>(out.size()));
  }
  EXPECT_EQ(m.voiceCount(), 0u);  // the last click has played out
  EXPECT_EQ(heard.count("click"), frames);
  EXPECT_TRUE(r.engine.audio().events().empty());
}

}  // namespace
}  // namespace cl::desktop

#endif
