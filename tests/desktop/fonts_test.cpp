// The window's fonts draw every text of the string table, Chinese included.
#if CL_HAVE_DESKTOP

#include <gtest/gtest.h>
#include <imgui/imgui.h>

#include <filesystem>

#include "app/desktop/ui_draw.h"
#include "common/strings.h"

namespace cl::desktop {
namespace {

TEST(Fonts, EveryTextOfTheTableHasItsGlyphs) {
  std::error_code ec;
  if (!std::filesystem::exists(kLatinFont, ec) || !std::filesystem::exists(kChineseFont, ec))
    GTEST_SKIP() << "DejaVu Sans or WenQuanYi Micro Hei is not installed";
  ASSERT_EQ(stringsError(), "");
  ImGui::CreateContext();
  UiPainter painter;
  std::string fonts = painter.loadFonts();
  EXPECT_EQ(fonts, "DejaVu Sans + WenQuanYi Micro Hei");
  for (const StringTable::Entry& e : strings().entries()) {
    EXPECT_TRUE(painter.missingGlyphs(e.english).empty()) << e.id << ": " << e.english;
    std::vector<unsigned> missing = painter.missingGlyphs(e.chinese);
    EXPECT_TRUE(missing.empty()) << e.id << ": " << e.chinese << " lacks U+" << std::hex
                                 << (missing.empty() ? 0 : missing.front());
  }
  // A character beyond the baked ranges (a Hangul syllable) is reported.
  EXPECT_EQ(painter.missingGlyphs("A\xea\xb0\x80"), std::vector<unsigned>{0xAC00});
  ImGui::DestroyContext();
}

}  // namespace
}  // namespace cl::desktop

#endif
