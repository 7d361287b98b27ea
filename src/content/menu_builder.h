// Builds the start-up scene and the menu scene from the menu file: the
// canvas widgets, the controllers wired to their widgets by name, the
// buttons bound to their handlers, and the menu's backdrop with the display
// train.
#pragma once

#include <string>

#include "content/menu_file.h"

namespace cl {
class Scene;
struct OutsideLinks;
}  // namespace cl

namespace cl::content {

// Scene paths of the controllers' objects.
inline constexpr const char* kMenuController = "MenuController";
inline constexpr const char* kConsentManager = "UserConsentManager";
inline constexpr const char* kDisplayTrain = "Backdrop/DisplayTrain";

// Each returns false with one error line ("file: menu.widgets: expected a
// widget named ...") when the file's widgets do not give a controller what
// it needs. `links` may be null.
bool buildStartupScene(Scene& scene, const MenuData& data, const OutsideLinks* links,
                       std::string& error);
bool buildMenuScene(Scene& scene, const MenuData& data, const OutsideLinks* links,
                    std::string& error);

}  // namespace cl::content
