/*
 * Turns the field tables that menu files are checked against into a Markdown reference and a JSON
 * Schema, so both follow a change to the tables. The prose around the tables is fixed text and has
 * to be edited by hand. One call writes both documents under a given root.
 */
#include "content/menu_format_writer.h"

#include <filesystem>

#include "common/field_table.h"
#include "content/level_file.h"
#include "content/level_format_writer.h"
#include "content/menu_file.h"
#include "platform/data_file.h"

namespace cl::content {

std::string menuFormatMarkdown() {
  const Section& root = menuFileSection();
  // The format number and the size limit come from constants, while the canvas size and the parent
  // rule are typed in. The limit is a whole-number division, so 1.5 MiB would print as 1.
  return "# Menu file format " + std::to_string(kMenuFormat) +
         "\n\n"
         "<!-- Written by the level-format tool from the field tables of src/content; do not "
         "edit. -->\n\n"
         "The menu file is one JSON object in `assets/menu/menu.json`: the start-up scene, the "
         "menu scene and the backdrop behind the menu. Each scene is a flat list of widgets on "
         "a canvas of 1280 by 720 units; a widget names its parent by its path under the canvas "
         "(\"MenuPanel/Links\"), and the parent must come earlier in the list. The controllers "
         "find their panels, labels and buttons by these names, and a button calls the handler "
         "it names. Every field is listed below with its type, default, bounds and whether it is "
         "required; a field that is not listed or is given twice is an error, and so is any value "
         "outside its bounds. Texts are string-table ids (assets/lang/). A file is at most " +
         std::to_string(kMaxFileBytes / (1024 * 1024)) +
         " MiB. The schema `assets/menu/menu.schema.json` says the same for a JSON Schema "
         "validator; the game's own reader also checks the parents and the names.\n\n"
         "## The top level\n\n" +
         root.description + "\n\n" + sectionReference(root);
}

std::string menuFormatSchema() {
  return sectionSchema(menuFileSection(),
                       "Commuter Line menu file, format " + std::to_string(kMenuFormat));
}

bool writeMenuFormat(const std::string& root, std::string& error) {
  const std::filesystem::path r(root);
  // The Markdown goes first, and && stops at the first failure: if it can't be written the schema
  // is not tried, and if the schema fails the new Markdown stays.
  return writeFormatFile((r / "docs" / "menu-format.md").string(), menuFormatMarkdown(), error) &&
         writeFormatFile((r / "assets" / "menu" / "menu.schema.json").string(), menuFormatSchema(),
                         error);
}

}  // namespace cl::content
