// The typewriter text: one character at most every 0.05 s of game time.
#include "menu/type_writter.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/engine.h"
#include "platform/widgets.h"

namespace cl {
namespace {

struct Typewriter : ::testing::Test {
  Engine engine;
  Text* label = nullptr;
  TypeWritter* writer = nullptr;

  // ShowText is connected before the first frame, so the writer has its label from its first
  // update. The scene owns both components; the raw pointers hold as long as it stays current.
  void SetUp() override {
    auto s = std::make_unique<Scene>(engine, "typewriter", 1);
    Object& o = s->create("Label");
    label = &o.add<Text>();
    writer = &o.add<TypeWritter>();
    writer->ShowText = label;
    engine.scenes().setCurrent(std::move(s), 1);
    engine.frame();
  }
  // The game times at which the shown text grew during `seconds` of real
  // time.
  std::vector<double> steps(double seconds) {
    std::vector<double> at;
    std::string last = label->text;
    const double end = engine.clock().realTime + seconds;
    // Bounded by real time, so the loop also ends when the game clock is stopped. A frame adds at
    // most one entry, so two characters typed in one frame would show up as a missing step.
    while (engine.clock().realTime < end) {
      engine.frame();
      if (label->text != last) at.push_back(engine.clock().gameTime);
      last = label->text;
    }
    return at;
  }
};

TEST_F(Typewriter, TenCharactersTakeTenStepsOfAtLeastFiftyMilliseconds) {
  writer->output = "Ten chars!";
  const std::vector<double> at = steps(2.0);
  ASSERT_EQ(at.size(), 10u);
  // The small allowance absorbs rounding in the difference of two clock readings.
  for (size_t i = 1; i < at.size(); ++i) EXPECT_GE(at[i] - at[i - 1], 0.05 - 1e-6) << i;
  EXPECT_EQ(label->text, "Ten chars!");
  EXPECT_EQ(writer->pos, 10);
}

TEST_F(Typewriter, AChineseCharacterIsOneStep) {
  // Each of these characters takes three bytes in UTF-8. Stepping by bytes would give 12 steps and
  // show broken characters in between.
  writer->restart("开门发车");
  const std::vector<double> at = steps(1.0);
  EXPECT_EQ(at.size(), 4u);
  EXPECT_EQ(label->text, "开门发车");
}

TEST_F(Typewriter, StopsWhileTheGameClockStands) {
  writer->output = "abcdef";
  // Too short for six characters at 0.05 s each, so the text is still incomplete when the clock
  // stops. The following 0.5 s of real time would be enough to finish it.
  steps(0.12);
  const std::string before = label->text;
  engine.clock().rate = 0;
  steps(0.5);
  EXPECT_EQ(label->text, before);
}

}  // namespace
}  // namespace cl
