// The menu file: the start-up scene and the menu scene as data, one JSON
// file (assets/menu/menu.json). Each scene is a flat list of widgets under
// its canvas, each naming its parent; buttons name the handler they call.
// The controllers find their panels and labels by widget name (a field
// `QuitPanel` is the widget named "QuitPanel"). The menu scene also has a
// backdrop: a short track with the display train.
//
// Declared once as field tables (menu_file.cpp), read by the same reader
// as level files, with the same error lines.
#pragma once

#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/math.h"
#include "platform/rendering.h"

namespace cl {
struct Section;
}

namespace cl::content {

constexpr int kMenuFormat = 1;
inline constexpr int kMaxMenuWidgets = 400;

enum class MenuWidgetKind { Group, Panel, Text, Button, Image, Progress, RichText };

struct MenuWidgetDef {
  std::string name;
  std::string parent;  // path under the canvas; empty: the canvas itself
  MenuWidgetKind kind = MenuWidgetKind::Panel;
  std::string text;         // string-table id of a label, a button's caption or rich text
  std::string value;        // literal text where there is no id (numbers)
  std::string handler;      // a button's handler, by name
  std::string sprite;       // an image's picture ("lock", "badge", ...)
  double x = 0.5, y = 0.5;  // anchor in the parent, 0..1
  double dx = 0, dy = 0;    // offset from the anchor, canvas units
  double w = 200, h = 60;   // size, canvas units
  double font = 28;
  Color color = Color::white();
  double opacity = 1;
  bool hidden = false;  // hidden when the scene starts
};

struct MenuSceneDef {
  std::vector<MenuWidgetDef> widgets;
};

// The menu's backdrop: ground, a short straight track and the display train.
struct BackdropDef {
  Vec3 trainStart{-40, 0, 30};
  Vec3 target{10, 0, 30};
  Vec3 look{60, 0, 30};
  double speed = 6;
  int coaches = 3;
  Vec3 camera{0, 6, 0};
  Vec3 cameraLook{0, 2, 30};
};

struct MenuData {
  std::string file;
  int format = 0;
  MenuSceneDef startup;
  MenuSceneDef menu;
  BackdropDef backdrop;
  const AudioClip* clickSound = nullptr;
  const AudioClip* tune1 = nullptr;
  const AudioClip* tune2 = nullptr;
};

const Section& menuFileSection();

// Reads and checks the menu file; on bad input false with one error line
// naming the file, the field and what was expected.
bool loadMenuFile(const std::string& file, MenuData& out, std::string& error);
bool parseMenu(const std::string& text, const std::string& file, MenuData& out, std::string& error);
std::string menuFilePath();  // assets/menu/menu.json

}  // namespace cl::content
