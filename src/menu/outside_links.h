// Where the menu's outside links lead: the game's store page, the
// developer's listing, the three share pages, the privacy page and the title
// a share carries. Configuration, read from assets/links.json.
#pragma once

#include <string>

namespace cl {

struct OutsideLinks {
  std::string storePage;
  std::string developerPage;
  std::string facebookShare;    // the shared link is appended, encoded
  std::string googlePlusShare;  // likewise
  std::string twitterShare;     // likewise, then "&text=" and the title
  std::string privacyPage;
  std::string shareTitle;
};

// Reads the links file. On bad input returns false with one line naming the
// file, the field and what was expected.
bool loadOutsideLinks(const std::string& file, OutsideLinks& out, std::string& error);
bool parseOutsideLinks(const std::string& text, const std::string& file, OutsideLinks& out,
                       std::string& error);
// assets/links.json in the assets folder.
std::string outsideLinksPath();

// `text` with everything but letters, digits and -_.~ as %XX.
std::string percentEncoded(const std::string& text);

}  // namespace cl
