// Writes the format reference (Markdown) and the JSON Schema of level files
// from the field tables, so that both always say what the reader reads.
#pragma once

#include <string>

namespace cl {
struct Section;
}

namespace cl::content {

// The pieces other data files share: a section's field tables with the
// tables of every section under it, its JSON Schema with a title, and a
// file written with its folders.
std::string sectionReference(const Section& root);
std::string sectionSchema(const Section& root, const std::string& title);
bool writeFormatFile(const std::string& file, const std::string& text, std::string& error);

std::string levelFormatMarkdown();
std::string levelFormatSchema();  // JSON Schema, draft 2020-12

// Writes docs/level-format.md and assets/levels/level.schema.json under
// `root`. Returns false with an error naming the file it could not write.
bool writeLevelFormat(const std::string& root, std::string& error);

}  // namespace cl::content
