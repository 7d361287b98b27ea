// Sources, the live-source list, the frame's sound events and the observer
// told of what starts.
#include "platform/audio.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/engine.h"
#include "support/heard_sounds.h"

namespace cl {
namespace {

// Exercises audio sources and the two records behind them: the queue of sound events for a frame,
// and the longer history of what was heard. Each test builds a Stage, which hands its scene to the
// engine and keeps a raw pointer for adding sources. Sounds are then started through the sources,
// engine.frame() publishes the events, and the tests read or drain them. A further frame replaces
// events already published, so checks on kinds() belong right after the frame they concern.
struct Stage {
  Engine engine;
  Scene* scene;
  AudioClip hum{"engine"}, click{"click"}, bang{"crash"};
  explicit Stage() {
    auto s = std::make_unique<Scene>(engine, "audio", 2);
    scene = s.get();
    engine.scenes().setCurrent(std::move(s), 2);
  }
  Audio& audio() { return engine.audio(); }
  AudioSource& source(const char* name, Object* parent = nullptr) {
    return scene->create(name, parent).add<AudioSource>();
  }
  // Counts matches instead of stopping at the first, so a source entered twice fails just as a
  // missing one does.
  bool listed(const AudioSource& s) {
    size_t n = 0;
    for (const AudioSource* l : audio().sources()) n += l == &s ? 1 : 0;
    return n == 1;
  }
  std::vector<SoundEventKind> kinds() {
    std::vector<SoundEventKind> out;
    for (const SoundEvent& e : audio().events()) out.push_back(e.kind);
    return out;
  }
};

using K = SoundEventKind;

TEST(AudioSources, ListedWhileActiveOnly) {
  Stage st;
  AudioSource& a = st.source("A");
  Object& holder = st.scene->create("Holder");
  AudioSource& b = st.source("B", &holder);
  AudioSource& c = st.source("C");
  c.setEnabled(false);
  EXPECT_TRUE(st.listed(a));
  EXPECT_TRUE(st.listed(b));
  EXPECT_FALSE(st.listed(c));

  holder.hide();  // a parent hidden takes its child's source off the list
  EXPECT_FALSE(st.listed(b));
  holder.show();
  // The repeated show must not enter B a second time; listed() would then count 2 and return
  // false.
  holder.show();
  EXPECT_TRUE(st.listed(b));
  c.setEnabled(true);
  EXPECT_TRUE(st.listed(c));
  EXPECT_EQ(st.audio().sources().size(), 3u);

  // The size is checked only after a frame has run, leaving B and C. The reference a must not be
  // used from here on.
  st.scene->destroy(a.object());
  st.engine.frame();
  EXPECT_EQ(st.audio().sources().size(), 2u);
  // Replacing the current scene with null leaves st.scene and the source references dangling, so
  // only the engine's own list is read afterwards.
  st.engine.scenes().setCurrent(nullptr, -1);  // the scene goes, and its sources with it
  EXPECT_TRUE(st.audio().sources().empty());
}

TEST(AudioSources, ALoopOnAShownObjectPlaysWhileShown) {
  // How the train's idle, brake and horn sounds are made.
  Stage st;
  AudioSource& horn = st.source("TrainHornSound");
  horn.clip = &st.hum;
  horn.loop = true;
  horn.playOnEnable = true;
  horn.object().hide();
  st.engine.frame();
  EXPECT_FALSE(horn.isPlaying());
  EXPECT_TRUE(st.audio().events().empty());

  horn.object().show();
  st.engine.frame();
  EXPECT_TRUE(horn.isPlaying());
  EXPECT_EQ(st.kinds(), std::vector<K>{K::Play});
  EXPECT_TRUE(st.audio().events()[0].loop);
  EXPECT_EQ(st.audio().events()[0].source.get(), &horn);

  // Hiding alone ends the loop, with no call to stop(). The list then holds just Stop, as the Play
  // of the frame before has been replaced.
  horn.object().hide();
  st.engine.frame();
  EXPECT_FALSE(horn.isPlaying());
  EXPECT_EQ(st.kinds(), std::vector<K>{K::Stop});
}

TEST(AudioEvents, AFrameTellsWhatStartedStoppedAndChanged) {
  Stage st;
  AudioSource& hum = st.source("Hum");
  hum.clip = &st.hum;
  hum.loop = true;
  AudioSource& ui = st.source("Ui");
  st.engine.frame();
  EXPECT_TRUE(st.audio().events().empty());

  hum.play();
  ui.playOneShot(&st.click, 0.5f);
  ui.playOneShot(nullptr);  // nothing to play: no event
  st.audio().setPaused(true);
  st.audio().setPaused(true);  // no change: no event
  st.engine.frame();
  // Events keep the order of the calls that made them, so the indexes used below are fixed: 1 is
  // the one-shot and 2 the pause.
  ASSERT_EQ(st.kinds(), (std::vector<K>{K::Play, K::OneShot, K::Pause}));
  const SoundEvent& shot = st.audio().events()[1];
  EXPECT_EQ(shot.clip, &st.click);
  EXPECT_EQ(shot.volume, 0.5f);
  EXPECT_TRUE(st.audio().events()[2].paused);

  // A plain field write queues nothing by itself; the next frame reports the new pitch, and the
  // one after stays silent because the value has not moved again.
  hum.pitch = 1.5f;  // a field the game writes every frame: told once per change
  st.engine.frame();
  ASSERT_EQ(st.kinds(), std::vector<K>{K::Change});
  EXPECT_EQ(st.audio().events()[0].pitch, 1.5f);
  st.engine.frame();
  EXPECT_TRUE(st.audio().events().empty());

  hum.stop();
  hum.stop();
  st.audio().setPaused(false);
  st.engine.frame();
  // The second stop() adds nothing, as the source is already stopped. Resuming is reported with
  // the same Pause kind as pausing, so a consumer has to read the paused flag to tell them apart.
  EXPECT_EQ(st.kinds(), (std::vector<K>{K::Stop, K::Pause}));
}

TEST(AudioEvents, ADrainEmptiesTheQueueAndEventsBetweenFramesCarryOver) {
  Stage st;
  AudioSource& ui = st.source("Ui");
  st.engine.frame();
  ui.playOneShot(&st.click);  // between frames, as a test or a tool would
  EXPECT_EQ(st.audio().events().size(), 1u);
  st.engine.frame();
  EXPECT_EQ(st.audio().events().size(), 1u);  // published by the frame that followed
  int drained = 0;
  st.audio().drain([&](const SoundEvent&) { ++drained; });
  EXPECT_EQ(drained, 1);
  EXPECT_TRUE(st.audio().events().empty());
  st.engine.frame();
  EXPECT_TRUE(st.audio().events().empty());
}

TEST(AudioEvents, AFrameOverTheCapacityDropsAndCounts) {
  Stage st;
  HeardSounds heard(st.engine);
  AudioSource& ui = st.source("Ui");
  const size_t extra = 10;
  for (size_t i = 0; i < Audio::kEventCapacity + extra; ++i) ui.playOneShot(&st.click);
  EXPECT_EQ(st.audio().events().size(), Audio::kEventCapacity);
  EXPECT_EQ(st.audio().droppedEvents(), extra);
  EXPECT_EQ(heard.count("click"), Audio::kEventCapacity + extra);  // the observer hears them all
  st.engine.frame();
  st.engine.frame();
  EXPECT_TRUE(st.audio().events().empty());
}

TEST(AudioObserver, IsToldOfEachStartOfAnActiveSourceWhileInstalled) {
  Stage st;
  AudioSource& crash = st.source("Crash", &st.scene->create("Train"));
  AudioSource& hidden = st.source("Hidden");
  hidden.object().hide();
  crash.playOneShot(&st.bang);  // nobody listening yet
  {
    HeardSounds heard(st.engine);
    EXPECT_EQ(st.audio().observer(), &heard);
    st.engine.frame(0.5f);
    crash.playOneShot(&st.click, 0.25f);
    crash.playOneShot(nullptr);  // nothing to play
    hidden.clip = &st.hum;
    hidden.play();  // not active: nothing starts
    crash.clip = &st.hum;
    crash.volume = 0.75f;
    crash.play();
    st.engine.frame(0.5f);
    crash.clip = nullptr;
    crash.play();  // a start without a clip is still a start

    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[0].source, "Train/Crash");
    EXPECT_EQ(heard[0].clip, "click");
    EXPECT_EQ(heard[0].volume, 0.25f);
    EXPECT_TRUE(heard[0].oneShot);
    EXPECT_DOUBLE_EQ(heard[0].realTime, 0.5);
    EXPECT_EQ(heard[1].clip, "engine");
    EXPECT_EQ(heard[1].volume, 0.75f);
    EXPECT_FALSE(heard[1].oneShot);
    EXPECT_EQ(heard[2].clip, "");
    EXPECT_DOUBLE_EQ(heard[2].realTime, 1.0);
    EXPECT_EQ(heard.count("click"), 1u);
    EXPECT_EQ(heard.count("crash"), 0u);
  }
  EXPECT_EQ(st.audio().observer(), nullptr);
  crash.playOneShot(&st.bang);  // uninstalled: told to nobody
}

// A one-shot every few seconds for a simulated week, through the frame loop:
// a consumer draining each frame hears every one, the last included, and
// the queue does not grow.
struct Chime : Component {
  uint8_t tickHooks() const override { return kFrameTick; }
  const AudioClip* clips[2] = {};
  // Both the tally and the clip selector: even counts play clips[0], odd ones clips[1].
  uint64_t played = 0;
  // Needs an AudioSource on the same object and both clips set before the first frame.
  void onFrame() override {
    object().get<AudioSource>()->playOneShot(clips[played % 2], 1.0f);
    ++played;
  }
};

TEST(AudioEvents, AWeekOfOneShotsIsHeardToTheLast) {
  Stage st;
  HeardSounds heard(st.engine);
  Object& bell = st.scene->create("Bell");
  bell.add<AudioSource>();
  Chime& chime = bell.add<Chime>();
  chime.clips[0] = &st.click;
  chime.clips[1] = &st.bang;
  const float step = 4.0f;
  const uint64_t frames = 7ull * 24 * 3600 / 4;
  uint64_t consumed = 0;
  const AudioClip* last = nullptr;
  for (uint64_t f = 0; f < frames; ++f) {
    st.engine.frame(step);
    st.audio().drain([&](const SoundEvent& e) {
      consumed += e.kind == K::OneShot ? 1 : 0;
      last = e.clip;
    });
  }
  EXPECT_EQ(chime.played, frames);
  EXPECT_EQ(consumed, frames);
  EXPECT_EQ(last, chime.clips[(frames - 1) % 2]);
  EXPECT_EQ(st.audio().droppedEvents(), 0u);
  EXPECT_EQ(heard.size(), frames);
  EXPECT_EQ(heard.count("click") + heard.count("crash"), frames);
  EXPECT_DOUBLE_EQ(heard.back().realTime, st.engine.clock().realTime);

  // With nobody draining, the queue holds one frame's events only.
  st.engine.runFrames(100);
  EXPECT_EQ(st.audio().events().size(), 1u);
}

}  // namespace
}  // namespace cl
