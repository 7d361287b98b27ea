// Writes the format reference (Markdown) and the JSON Schema of level files
// from the field tables, so that both always say what the reader reads.
#pragma once

#include <string>

namespace cl::content {

std::string levelFormatMarkdown();
std::string levelFormatSchema();  // JSON Schema, draft 2020-12

// Writes docs/level-format.md and assets/levels/level.schema.json under
// `root`. Returns false with an error naming the file it could not write.
bool writeLevelFormat(const std::string& root, std::string& error);

}  // namespace cl::content
