// The reader of every data file declared by a field table (the level files,
// the menu file, the links file): the JSON text read into a struct by the
// table, with one error line naming the file, the place and what was
// expected.
#pragma once

#include <string>

namespace cl {

struct Section;

// Reads `text` as JSON into `target` by `section`; `file` names it in errors.
// A key an object has twice is refused, as is any field the table does not
// declare.
bool parseWithSection(const std::string& text, const std::string& file, const Section& section,
                      void* target, std::string& error);

}  // namespace cl
