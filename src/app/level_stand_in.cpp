/*
 * Builds a canvas with a message, the file's error line when there is one, and a button back to
 * the start-up scene. buildLevelStandIn hands `problem` to the component, whose onStart logs it,
 * and binds the button to its Menu_Click.
 */
#include "app/level_stand_in.h"

#include "common/hud_paths.h"
#include "common/scene_table.h"
#include "platform/engine.h"
#include "platform/widgets.h"

namespace cl::app {

void LevelStandIn::onStart() {
  engine().device().stopBusyIndicator();  // the menu's load started it
  if (!problem.empty()) engine().log().error(problem);
}

void LevelStandIn::Menu_Click() {
  engine().scenes().load(kStartupScene);
}

namespace {
template <class W>
W& widget(Scene& scene, Object& parent, const char* name, Vec2 offset, Vec2 size) {
  W& w = scene.create(name, &parent).add<W>();
  w.layout.offset = offset;
  w.layout.size = size;
  return w;
}
}  // namespace

void buildLevelStandIn(Scene& scene, const std::string& problem) {
  Object& canvas = scene.create(hud::Canvas);
  auto& standIn = canvas.add<LevelStandIn>();
  standIn.problem = problem;
  auto& message = widget<Text>(scene, canvas, "Message", {0, 90}, {1100, 60});
  message.textId = problem.empty() ? "level.notBuilt" : "level.fileBroken";
  message.fontSize = 34;
  if (!problem.empty()) {
    auto& detail = widget<Text>(scene, canvas, "Problem", {0, -10}, {1100, 120});
    detail.text = problem;
    detail.fontSize = 20;
  }
  // The names of the canvas and this button make up the path kStandInMenu, "Canvas/Menu", so they
  // have to change together with it.
  auto& menu = widget<Button>(scene, canvas, "Menu", {0, -150}, {220, 70});
  menu.labelId = "button.menu";
  menu.onClick.push_back(Binding::to(standIn, &LevelStandIn::Menu_Click));
}

}  // namespace cl::app
