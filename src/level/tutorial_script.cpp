/*
 * Runs the tutorial as a chain of delayed calls. OkBtn_Click shows the first hint, each obj_True
 * step shows its own and schedules the next, and the last schedules FalseTutorial. No counter
 * records the progress, so a step that failed to schedule its successor would leave its hint on
 * screen.
 */
#include "level/tutorial_script.h"

#include "common/preference_keys.h"
#include "common/scene_helpers.h"
#include "platform/engine.h"

namespace cl {

void TutorialScript::onStart() {
  if (engine().prefs().readInt(prefkeys::UserTrain.name) == 0) {
    show(BtnDialogue);
    return;
  }
  // FalseTutorial does not touch the dialogue, so it is hidden separately.
  hide(BtnDialogue);
  FalseTutorial();
}

void TutorialScript::only(int n) {
  auto all = hints();
  // Hints count from 1, the array from 0: n = 3 shows index 2, Obj3, and hides the rest.
  for (int i = 0; i < kHints; ++i) setShown(*all[static_cast<size_t>(i)], i + 1 == n);
}

void TutorialScript::OkBtn_Click() {
  only(1);
  hide(BtnDialogue);
  schedule("obj_True2", kHintSeconds, &TutorialScript::obj_True2);
}

void TutorialScript::obj_True2() {
  only(2);
  schedule("obj_True3", kHintSeconds, &TutorialScript::obj_True3);
}

void TutorialScript::obj_True3() {
  only(3);
  schedule("obj_True4", kHintSeconds, &TutorialScript::obj_True4);
}

void TutorialScript::obj_True4() {
  only(4);
  schedule("obj_True5", kHintSeconds, &TutorialScript::obj_True5);
}

void TutorialScript::obj_True5() {
  only(5);
  schedule("obj_True6", kHintSeconds, &TutorialScript::obj_True6);
}

void TutorialScript::obj_True6() {
  only(6);
  schedule("obj_True7", kHintSeconds, &TutorialScript::obj_True7);
}

void TutorialScript::obj_True7() {
  only(7);
  schedule("FalseTutorial", kHintSeconds, &TutorialScript::FalseTutorial);
}

void TutorialScript::FalseTutorial() {
  for (Ref<Object>* hint : hints()) hide(*hint);
  hide(RaceBtnPanel);
  hide(TutAnimatuon);
  // Until this is written, a start still offers the dialogue.
  engine().prefs().writeInt(prefkeys::UserTrain.name, 1);
}

}  // namespace cl
