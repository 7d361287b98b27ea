// Writes the menu file's format reference (Markdown) and JSON Schema from
// its field tables, as the level files' are written from theirs.
#pragma once

#include <string>

namespace cl::content {

std::string menuFormatMarkdown();
std::string menuFormatSchema();  // JSON Schema, draft 2020-12

// Writes docs/menu-format.md and assets/menu/menu.schema.json under `root`.
bool writeMenuFormat(const std::string& root, std::string& error);

}  // namespace cl::content
