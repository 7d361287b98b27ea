// Sound cues: a one-shot when an animator's boolean turns on, a loop while a
// clip plays; neither touches what it watches.
#include "platform/audio_cues.h"

#include <gtest/gtest.h>

#include "platform/engine.h"
#include "support/heard_sounds.h"

namespace cl {
namespace {

// Checks that sound cues start and stop audio by watching an animator's parameter or a clip
// player. The scene is live from SetUp on, so objects join it while it runs; a test then changes
// what is watched, runs a frame and looks at the sounds collected by heard, which is declared
// after the engine it listens to.
struct Cues : ::testing::Test {
  Engine engine;
  Scene* scene = nullptr;
  HeardSounds heard{engine};
  AudioClip open{"open"}, chime{"chime"}, hooves{"hooves"};
  void SetUp() override {
    auto s = std::make_unique<Scene>(engine, "cues", 2);
    scene = s.get();
    engine.scenes().setCurrent(std::move(s), 2);
  }
};

TEST_F(Cues, AnAnimatorsBooleanTurningOnPlaysOnce) {
  Object& o = scene->create("Doors");
  auto& anim = o.add<Animator>();
  auto& source = o.add<AudioSource>();
  auto& cue = o.add<AnimatorSoundCue>();
  cue.animator = &anim;
  cue.parameter = "DoorOpen";
  cue.source = &source;
  cue.clip = &open;
  cue.second = &chime;
  anim.setBool("DoorOpen", true);  // as the scene starts: no change
  engine.frame();
  engine.frame();
  EXPECT_EQ(heard.size(), 0u);
  // The cue has to see the parameter false in a frame of its own; only then is the next true a
  // change. The second frame after it must not play again.
  anim.setBool("DoorOpen", false);
  engine.frame();
  anim.setBool("DoorOpen", true);
  engine.frame();
  engine.frame();
  EXPECT_EQ(heard.count("open"), 1u);
  EXPECT_EQ(heard.count("chime"), 1u);
  EXPECT_TRUE(anim.getBool("DoorOpen"));
}

TEST_F(Cues, ALoopSoundsWhileItsClipPlays) {
  Object& o = scene->create("Deer");
  auto& player = o.add<ClipPlayer>();
  auto& source = o.add<AudioSource>();
  source.clip = &hooves;
  source.loop = true;
  auto& cue = o.add<ClipSoundCue>();
  cue.player = &player;
  // The name of the player's clip to watch, not the sound, which the source holds itself.
  cue.clip = "run";
  cue.source = &source;
  engine.frame();
  EXPECT_FALSE(source.isPlaying());
  player.play("run", true);
  engine.frame();
  EXPECT_TRUE(source.isPlaying());
  engine.frame();
  EXPECT_EQ(heard.count("hooves"), 1u);
  player.play("idle", true);
  engine.frame();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(player.currentClip(), "idle");
}

}  // namespace
}  // namespace cl
