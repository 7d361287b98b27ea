// The first drive's tutorial. On a store where "UserTrain" is 0 a dialogue
// offers it; after its OK button seven hints are shown one after another,
// 3 s of game time each, then everything is hidden and "UserTrain" becomes 1.
// Afterwards every start hides it all at once.
#pragma once

#include <array>

#include "platform/scene.h"

namespace cl {

class TutorialScript : public Component {
 public:
  static constexpr double kHintSeconds = 3.0;
  static constexpr int kHints = 7;
  Ref<Object> Obj1, Obj2, Obj3, Obj4, Obj5, Obj6, Obj7;
  Ref<Object> BtnDialogue;
  Ref<Object> TutAnimatuon;
  Ref<Object> RaceBtnPanel;

  void onStart() override;
  void OkBtn_Click();
  void obj_True2();
  void obj_True3();
  void obj_True4();
  void obj_True5();
  void obj_True6();
  void obj_True7();
  void FalseTutorial();

  // The hint objects in the order they are shown.
  std::array<Ref<Object>*, kHints> hints() {
    return {&Obj1, &Obj2, &Obj3, &Obj4, &Obj5, &Obj6, &Obj7};
  }

 private:
  // Shows hint `n` (1..7) alone.
  void only(int n);
};

}  // namespace cl
