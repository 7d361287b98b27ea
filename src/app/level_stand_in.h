// The scene of a level that cannot be played: a level without a file yet,
// or one whose file has an error. Its canvas says which (with the file's
// error line) and offers the Menu button, which leads to the start-up scene
// as a level's Menu button does.
#pragma once

#include <string>

#include "platform/scene.h"

namespace cl::app {

class LevelStandIn : public Component {
 public:
  // The error line of the level's file; empty for a level without a file.
  std::string problem;

  // Stops the busy indicator, as a level does at its start, and writes the
  // error line to the log.
  void onStart() override;
  void Menu_Click();
};

// Path of the stand-in's Menu button.
inline constexpr const char* kStandInMenu = "Canvas/Menu";

// `problem`: as LevelStandIn's.
void buildLevelStandIn(Scene& scene, const std::string& problem);

}  // namespace cl::app
