/*
 * Turns the links file into an OutsideLinks by way of a field table, and encodes text for use
 * inside a link. Loading reads the file into a string and hands it to the parser, which checks it
 * against the table built here; errors from either stage come back through the same string.
 */
#include "menu/outside_links.h"

#include <filesystem>

#include "common/assets_directory.h"
#include "common/field_table.h"
#include "common/section_reader.h"
#include "platform/data_file.h"

namespace cl {

namespace {

// Built on the first call and shared by later ones. Each entry ties a JSON name to a member
// pointer, so a new link needs both a struct member and an entry here.
const Section& linksSection() {
  static const Section s = [] {
    Section sec;
    sec.name = "links";
    sec.description = "Where the menu's outside links lead.";
    auto add = [&](const char* name, std::string OutsideLinks::*m, const char* what) {
      Field f = textField(name, m, what);
      f.max = 1000;
      sec.fields.push_back(f.need());
    };
    add("storePage", &OutsideLinks::storePage, "the game's page in the app store");
    add("developerPage", &OutsideLinks::developerPage, "the developer's listing in the app store");
    add("facebookShare", &OutsideLinks::facebookShare, "share page; the shared link is appended");
    add("googlePlusShare", &OutsideLinks::googlePlusShare,
        "share page; the shared link is appended");
    add("twitterShare", &OutsideLinks::twitterShare,
        "share page; the shared link and the title are appended");
    add("privacyPage", &OutsideLinks::privacyPage, "the game's privacy-policy page");
    add("shareTitle", &OutsideLinks::shareTitle, "the title a share carries");
    return sec;
  }();
  return s;
}

}  // namespace

bool parseOutsideLinks(const std::string& text, const std::string& file, OutsideLinks& out,
                       std::string& error) {
  // Parsing fills a local first, so a failure leaves the caller's `out` as it was.
  OutsideLinks links;
  if (!parseWithSection(text, file, linksSection(), &links, error)) return false;
  out = std::move(links);
  return true;
}

bool loadOutsideLinks(const std::string& file, OutsideLinks& out, std::string& error) {
  std::string text;
  if (!readDataFile(file, "a links file", text, error)) return false;
  return parseOutsideLinks(text, file, out, error);
}

std::string outsideLinksPath() {
  return (std::filesystem::path(assetsDirectory()) / "links.json").string();
}

std::string percentEncoded(const std::string& text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // The unsigned type matters: a negative char would index outside `hex`. Bytes are encoded
  // singly, so a space (0x20) becomes %20 and a two-byte UTF-8 é (C3 A9) becomes %C3%A9.
  for (unsigned char c : text) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
        c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

}  // namespace cl
