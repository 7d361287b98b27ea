// The first drive's tutorial: the controller of the canvas's tutorial panel.
#include "common/hud_paths.h"
#include "content/actors/kinds.h"
#include "content/build_kit.h"
#include "level/tutorial_script.h"
#include "platform/widgets.h"

namespace cl::content::actors {

namespace {

// Creates the tutorial's controller and connects it to panel objects found in the scene by path.
// It has no settings, hence the empty struct and field list. The canvas must be built first, since
// build looks its objects up and creates none of them.
struct Tutorial {};

void build(ActorContext& c, const Tutorial&) {
  Scene& scene = c.kit.scene;
  auto& t = scene.create("Tutorial").add<TutorialScript>();
  Object* panel = scene.findAny(hud::TutorialPanel);
  auto hints = t.hints();
  // hints() gives pointers to the script's own slots, so this fills them in place; slot 0 gets
  // "Hint1".
  for (int i = 0; i < TutorialScript::kHints; ++i)
    *hints[static_cast<size_t>(i)] =
        scene.findAny(std::string(hud::TutorialPanel) + "/Hint" + std::to_string(i + 1));
  t.BtnDialogue = scene.findAny(hud::TutorialDialogue);
  t.TutAnimatuon = scene.findAny(hud::TutorialAnimation);
  t.RaceBtnPanel = panel;
  // The OK object must exist and carry a Button, as both are used directly.
  scene.findAny(hud::TutorialOk)
      ->get<Button>()
      ->onClick.push_back(Binding::to(t, &TutorialScript::OkBtn_Click));
}

}  // namespace

ActorKind tutorialKind() {
  return actorKind<Tutorial, build>(
      "tutorial",
      "The first drive's tutorial: offered while \"UserTrain\" is 0, seven hints of 3 s each "
      "after its OK button.",
      ActorStage::Passengers, 1, {});
}

}  // namespace cl::content::actors
