/*
 * Declares the menu file's fields as nested tables, widget inside scene inside file, and hands the
 * outermost one to the shared reader, which fills a MenuData. Loading goes from path to text to
 * checked result: one function reads the file, the next parses it into a fresh value and passes
 * that on only when every check holds. Rules that span fields or widgets sit in check functions,
 * which return an empty string on success and otherwise an error that starts with the field's
 * path. The tables are built on first use and then shared by reference.
 */
#include "content/menu_file.h"

#include <filesystem>
#include <memory>
#include <set>

#include "common/assets_directory.h"
#include "common/field_table.h"
#include "common/section_reader.h"
#include "content/level_file.h"
#include "menu/menu_handlers.h"
#include "platform/data_file.h"
#include "platform/error_text.h"

namespace cl::content {

namespace {

// Takes the names from menuHandlers(), so a handler added there becomes a legal word in the file
// with no second list to keep.
std::vector<std::string> handlerNames() {
  std::vector<std::string> names;
  for (const MenuHandler& h : menuHandlers()) names.push_back(h.name);
  return names;
}

// A choice pairs its words with its values by position: "panel" is second in one list, so
// MenuWidgetKind::Panel must be second in the other. The defaults repeat the initialisers of
// MenuWidgetDef; change both together. "start" writes to `hidden`, hence "shown" gives false.
const Section& widgetSection() {
  static const Section s{
      "widget",
      "One widget of a scene's canvas.",
      {textField("name", &MenuWidgetDef::name,
                 "the widget's name; the controllers find theirs by it")
           .need(),
       withDefault(textField("parent", &MenuWidgetDef::parent,
                             "path of the parent under the canvas (\"MenuPanel/Links\")"),
                   ""),
       withDefault(
           choiceField("kind", &MenuWidgetDef::kind,
                       {"group", "panel", "text", "button", "image", "progress", "richtext"},
                       {MenuWidgetKind::Group, MenuWidgetKind::Panel, MenuWidgetKind::Text,
                        MenuWidgetKind::Button, MenuWidgetKind::Image, MenuWidgetKind::Progress,
                        MenuWidgetKind::RichText},
                       "what the widget is"),
           "panel"),
       textField("text", &MenuWidgetDef::text,
                 "string-table id of what it shows (label, caption, rich text)"),
       textField("value", &MenuWidgetDef::value, "literal text where there is no id"),
       choiceField("handler", &MenuWidgetDef::handler, handlerNames(), handlerNames(),
                   "the handler a button calls"),
       textField("sprite", &MenuWidgetDef::sprite, "an image's picture"),
       withDefault(numberField("x", &MenuWidgetDef::x, 0, 1, "anchor across the parent"), 0.5),
       withDefault(numberField("y", &MenuWidgetDef::y, 0, 1, "anchor up the parent"), 0.5),
       withDefault(numberField("dx", &MenuWidgetDef::dx, -4000, 4000, "offset right"), 0),
       withDefault(numberField("dy", &MenuWidgetDef::dy, -4000, 4000, "offset up"), 0),
       withDefault(numberField("w", &MenuWidgetDef::w, 0, 4000, "width"), 200),
       withDefault(numberField("h", &MenuWidgetDef::h, 0, 4000, "height"), 60),
       withDefault(numberField("font", &MenuWidgetDef::font, 4, 200, "text size"), 28),
       withDefault(colorField("color", &MenuWidgetDef::color, "colour [r, g, b]"), Color::white()),
       withDefault(numberField("opacity", &MenuWidgetDef::opacity, 0, 1, "opacity of the colour"),
                   1),
       withDefault(choiceField("start", &MenuWidgetDef::hidden, {"shown", "hidden"}, {false, true},
                               "shown or hidden when the scene starts"),
                   "shown")},
      "a handler only on a button",
      [](const void* t, const std::string& path) -> std::string {
        const auto& w = *static_cast<const MenuWidgetDef*>(t);
        // A button without a handler passes. A widget that leaves out its kind counts as a panel,
        // so giving it a handler fails here.
        if (!w.handler.empty() && w.kind != MenuWidgetKind::Button)
          return path + ".handler: expected no handler on a widget that is not a button";
        return "";
      }};
  return s;
}

// Walks the list once, keeping the full path of each widget passed so far. "MenuPanel", then
// "Links" with parent "MenuPanel", stores "MenuPanel" and "MenuPanel/Links"; a third widget must
// then name "MenuPanel/Links" as its parent, as plain "Links" is not in the set.
std::string checkScene(const MenuSceneDef& d, const std::string& path) {
  std::set<std::string> paths;
  for (size_t i = 0; i < d.widgets.size(); ++i) {
    const MenuWidgetDef& w = d.widgets[i];
    std::string at = path + ".widgets[" + std::to_string(i) + "]";
    // Looked up before the widget's own path goes in, so a widget can't be its own parent and no
    // cycle can form.
    if (!w.parent.empty() && !paths.count(w.parent))
      return at + ".parent: expected a widget listed before this one, got the text \"" +
             shortened(w.parent) + "\"";
    std::string full = w.parent.empty() ? w.name : w.parent + "/" + w.name;
    // The full path is compared, not the bare name, so two widgets may both be called "Title"
    // under different parents.
    if (!paths.insert(full).second)
      return at + ".name: expected a name no sibling has, got the text \"" + shortened(w.name) +
             "\"";
  }
  return "";
}

// Builds a new table on each call and does not look for an earlier one of the same name, so call
// it once a scene and keep the reference.
const Section& sceneSection(const char* name, const char* description) {
  // One table a scene; the two differ only in their names.
  static std::vector<std::unique_ptr<Section>> made;
  auto s = std::make_unique<Section>();
  s->name = name;
  s->description = description;
  s->fields = {listField("widgets", &MenuSceneDef::widgets, widgetSection(), kMaxMenuWidgets,
                         "the widgets of the canvas, parents before their children")
                   .need()};
  s->rule = "every parent is listed before its children; no two siblings share a name";
  s->check = [](const void* t, const std::string& path) {
    return checkScene(*static_cast<const MenuSceneDef*>(t), path);
  };
  // Adding the second table may move the vector's pointers, but not the tables they own, so the
  // reference returned for the first scene stays valid.
  made.push_back(std::move(s));
  return *made.back();
}

// The defaults match the initialisers of BackdropDef and must change with them. With them the
// train has 50 units to go, from x -40 to 10, which takes about 8.3 seconds at a steady 6 units
// per second.
const Section& backdropSection() {
  static const Section s{
      "backdrop",
      "The scene behind the menu: a short track with the display train.",
      {withDefault(pointField("trainStart", &BackdropDef::trainStart, "where the train starts"),
                   Vec3{-40, 0, 30}),
       withDefault(pointField("target", &BackdropDef::target, "where it drives to"),
                   Vec3{10, 0, 30}),
       withDefault(pointField("look", &BackdropDef::look, "the point it turns to face"),
                   Vec3{60, 0, 30}),
       withDefault(numberField("speed", &BackdropDef::speed, 0, 100, "units per second"), 6),
       withDefault(integerField("coaches", &BackdropDef::coaches, 0, 8, "coaches behind it"), 3),
       withDefault(pointField("camera", &BackdropDef::camera, "where the camera stands"),
                   Vec3{0, 6, 0}),
       withDefault(pointField("cameraLook", &BackdropDef::cameraLook, "what it looks at"),
                   Vec3{0, 2, 30})},
      "",
      nullptr};
  return s;
}

}  // namespace

const Section& menuFileSection() {
  // Static, so that sceneSection runs once for each scene; as plain locals, these two would add
  // two more tables on every call.
  static const Section& startup =
      sceneSection("startup", "Scene 0: the consent question over a backdrop.");
  static const Section& menu = sceneSection("menu", "Scene 1: the menu's panels.");
  // The lower and upper bound of "format" are both kMenuFormat, so with format 1 a file that says
  // 2 is refused.
  static const Section s{
      "menu file",
      "The start-up scene and the menu scene.",
      {integerField("format", &MenuData::format, kMenuFormat, kMenuFormat, "the format number")
           .need(),
       objectField("startup", &MenuData::startup, startup, "the start-up scene").need(),
       objectField("menu", &MenuData::menu, menu, "the menu scene").need(),
       objectField("backdrop", &MenuData::backdrop, backdropSection(), "the menu's backdrop"),
       clipField("clickSound", &MenuData::clickSound, "button_click.wav",
                 "the click of the menu's buttons"),
       clipField("tune1", &MenuData::tune1, "menu_tune1.wav", "one of the two menu tunes"),
       clipField("tune2", &MenuData::tune2, "menu_tune2.wav", "the other menu tune")},
      "",
      nullptr};
  return s;
}

// `file` is only a label for the result and the error lines; nothing is opened here.
bool parseMenu(const std::string& text, const std::string& file, MenuData& out,
               std::string& error) {
  // Parsing fills a local value, so on failure `out` keeps what it held before.
  MenuData d;
  d.file = file;
  if (!parseWithSection(text, file, menuFileSection(), &d, error)) return false;
  out = std::move(d);
  return true;
}

// A failed read and a failed parse both return false with `out` untouched.
bool loadMenuFile(const std::string& file, MenuData& out, std::string& error) {
  std::string text;
  if (!readDataFile(file, "a menu file", text, error)) return false;
  return parseMenu(text, file, out, error);
}

std::string menuFilePath() {
  return (std::filesystem::path(assetsDirectory()) / "menu" / "menu.json").string();
}

}  // namespace cl::content
